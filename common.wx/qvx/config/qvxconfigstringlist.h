#pragma once
// A most-recently-used list of texts kept in the configuration store: newest
// first, each text once, at most a maximum number of texts.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

namespace qvx {

// Stored under its path as "Number" (the maximum, a long) and "Entry1",
// "Entry2", ... (the texts, newest first) in the global configuration object
// (wxConfigBase::Get), which is fetched anew for every operation; without one
// every operation does nothing. Operations that use the store leave its
// current path at the list's path.
class ConfigStringList {
 public:
  // Reads the stored list.
  explicit ConfigStringList(const wxString& path);

  // Replaces the list with the stored one; a stored "Number" below 1 reads
  // no texts.
  void Load();
  // Writes "Number" and every text; keys beyond the count stay as stored.
  // Returns the number of texts written.
  int Save();
  // Reads the stored list, puts `text` first (once; case matters), drops the
  // oldest beyond the maximum and writes the list.
  void Add(const wxString& text);

  // The text at `index`; empty when out of range.
  wxString GetEntry(int index) const;
  int GetCount() const { return int(entries_.size()); }
  int GetMaxCount() const { return maximum_; }
  // Deletes the stored group and keeps the first n texts; writes nothing.
  void SetMaxCount(int n);
  // Deletes the stored group and empties the list.
  void Clear();

 private:
  void DeleteStoredGroup();
  void DropBeyondMaximum();

  wxArrayString entries_;
  wxString path_;
  int32_t maximum_ = 10;
};

}  // namespace qvx
