#include "qvx/config/qvxconfigstringlist.h"

#include <wx/config.h>

#include <algorithm>
#include <climits>

namespace qvx {

namespace {

wxString EntryKey(size_t position) { return wxString::Format("Entry%d", int(position)); }

}  // namespace

ConfigStringList::ConfigStringList(const wxString& path) : path_(path) { Load(); }

void ConfigStringList::Load() {
  wxConfigBase* config = wxConfigBase::Get();
  if (!config) return;
  config->SetPath(path_);
  long number = 0;
  if (config->Read("Number", &number)) maximum_ = int32_t(std::clamp<long>(number, INT32_MIN, INT32_MAX));
  if (maximum_ < 1) return;
  entries_.Clear();
  for (size_t i = 1; i <= size_t(maximum_); ++i) {
    wxString text;
    if (!config->Read(EntryKey(i), &text)) break;
    entries_.Add(text);
  }
}

int ConfigStringList::Save() {
  wxConfigBase* config = wxConfigBase::Get();
  if (!config) return 0;
  config->SetPath(path_);
  config->Write("Number", long(maximum_));
  int written = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (config->Write(EntryKey(i + 1), entries_[i])) ++written;
  }
  return written;
}

void ConfigStringList::Add(const wxString& text) {
  Load();
  entries_.Insert(text, 0);
  for (size_t i = entries_.size(); i-- > 1;) {
    if (entries_[i] == text) entries_.RemoveAt(i);
  }
  DropBeyondMaximum();
  Save();
}

wxString ConfigStringList::GetEntry(int index) const {
  if (index < 0 || size_t(index) >= entries_.size()) return wxString();
  return entries_[size_t(index)];
}

void ConfigStringList::SetMaxCount(int n) {
  DeleteStoredGroup();
  maximum_ = n;
  DropBeyondMaximum();
}

void ConfigStringList::Clear() {
  DeleteStoredGroup();
  entries_.Clear();
}

void ConfigStringList::DeleteStoredGroup() {
  if (wxConfigBase* config = wxConfigBase::Get()) config->DeleteGroup(path_);
}

void ConfigStringList::DropBeyondMaximum() {
  const size_t keep = maximum_ > 0 ? size_t(maximum_) : 0;
  if (entries_.size() > keep) entries_.RemoveAt(keep, entries_.size() - keep);
}

}  // namespace qvx
