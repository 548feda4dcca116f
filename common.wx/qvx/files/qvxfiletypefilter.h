#pragma once
// Wildcard texts of the file dialogs, built from translatable descriptions
// and extensions, with a type number per entry that maps the entry the user
// chose (the dialog's filter index) back to what to do with the file: for
// image exports the bitmap type to save with.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx {

class FileTypeFilter {
 public:
  // Entries are joined by "|"; each is the description, " (", the patterns,
  // ")", "|" and the patterns again; a pattern is "*." and an extension,
  // several joined by ";": "Data (*.csv;*.txt)|*.csv;*.txt".
  const wxString& GetWildcard() const { return wildcard_; }
  void Clear();

  void Add(const wxString& description, const wxString& extension, int32_t type);
  void Add(const wxString& description, const wxString& extension1, const wxString& extension2, int32_t type);
  void Add(const wxString& description, const wxString& extension1, const wxString& extension2,
           const wxString& extension3, int32_t type);
  // One entry of type 0 with all the extensions; false, and nothing added,
  // for an empty list.
  bool Add(const wxString& description, const wxArrayString& extensions);

  // The fixed entries, translated; type 0 unless given.
  // "All files": every file, the pattern "*" (a name need not hold a dot).
  void AddAllFiles();
  void AddExcelAsciiCsv(int32_t type);
  void AddExcelUnicodeCsv();
  void AddCsv();
  void AddTxt();
  void AddXml();
  // The entry of a bitmap type (BMP, TIFF, GIF, PNG, JPEG) with the bitmap
  // type as its type; false, and nothing added, for any other type.
  bool AddImageType(wxBitmapType type);

  size_t GetCount() const { return types_.size(); }
  // The type of the entry at a filter index; wxBITMAP_TYPE_PNG (15) for an
  // index past the entries (negative ones included).
  int32_t GetType(int index) const;

 private:
  void AddEntry(const wxString& description, const wxString& patterns, int32_t type);

  wxString wildcard_;
  std::vector<int32_t> types_;
};

}  // namespace qvx
