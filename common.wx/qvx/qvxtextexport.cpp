// The developer export of all registered texts as a text table.

#include "platform/files.h"
#include "qvx/qvxcsvstring.h"
#include "qvx/qvxmessage.h"
#include "qvx/qvxrestext.h"
#include "qvx/qvxstocktexts.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace qvx {

namespace {

const wxString kBrandDomain = wxT("Brand");
const wxString kApplicationDomain = wxT("Application");

void ShowError(wxWindow* parent, const wxString& message) { ShowErrorMessage(parent, message, nullptr, kMsgErrorBox); }

}  // namespace

// The file goes into the working directory, not beside the program, and takes the program's name
// without its extension: tool.exe started in C:\work gives C:\work\tool plus a dot and kTextTable.
wxString ResText::GetExportPath() {
  const wxString program = wxFileName(wxString::FromUTF8(qv::platform::ProgramFile())).GetName();
  wxFileName path(wxGetCwd(), program + wxT(".") + kTextTable);
  path.MakeAbsolute();
  return path.GetFullPath();
}

// False means that the file is missing or cannot be opened. Lines with too few fields do not fail
// the read: they are left out, gathered and shown in one box at the end, while the other rows are
// kept.
bool ResText::ReadTextTableRows(const wxString& path, wxWindow* parent, std::vector<wxArrayString>& rows) {
  CsvTextFile file(path);
  if (!file.Exists()) {
    ShowError(parent, langtext::ErrorFileNotFound.Format(path));
    return false;
  }
  if (!file.Open(wxConvAuto())) {
    ShowError(parent, langtext::ErrorFileOpen.Format(path));
    return false;
  }
  wxArrayString errors;
  wxArrayString fields;
  while (!file.Eof()) {
    file.ReadLine(fields);
    if (fields.empty()) continue;
    // Type, domain and key take the first three fields, so a row needs a fourth to hold a text.
    if (fields.size() <= 3) {
      errors.Add(langtext::ErrorFields.Format(wxString::Format(wxT("%zu"), file.GetLineNumber())));
      continue;
    }
    rows.push_back(fields);
  }
  if (!errors.empty()) ShowErrorMessage(parent, langtext::ErrorFile.Format(path), &errors, kMsgErrorBox);
  return true;
}

// A row of the table with the same type, domain and key is copied with all its fields, so further
// language columns survive. Without such a row the registered default text is written.
bool ResText::WriteLanguageFileRow(size_t index, CsvFileSequential& file, const std::vector<wxArrayString>& rows) {
  const ResText* text = GetStatic(index);
  if (text == nullptr) return false;
  const wxString type = text->GetType();
  // Row 0 holds the headings; among duplicates the first match wins.
  for (size_t r = 1; r < rows.size(); ++r) {
    const wxArrayString& row = rows[r];
    if (row[0] == type && row[1] == text->GetDomain() && row[2] == text->GetKey()) {
      bool ok = true;
      // The write stands left of && so that it still runs after an earlier failure.
      for (const wxString& field : row) ok = file.WriteText(field) && ok;
      return file.EndLine() && ok;
    }
  }
  bool ok = file.WriteValue(type);
  ok = file.WriteValue(text->GetDomain()) && ok;
  ok = file.WriteValue(text->GetKey()) && ok;
  ok = file.WriteText(text->GetDefaultText()) && ok;
  return file.EndLine() && ok;
}

void ResText::WriteLanguageFile(const wxString& existingTable, wxWindow* parent) {
  std::vector<wxArrayString> rows;
  if (!existingTable.empty() && !ReadTextTableRows(existingTable, parent, rows)) return;
  const wxString path = GetExportPath();
  if (wxFileExists(path)) {
    ShowError(parent, langtext::ErrorFileExists.Format(path));
    return;
  }
  CsvFileSequential file;
  if (!file.Create(path)) {
    ShowError(parent, langtext::ErrorFileOpen.Format(path));
    return;
  }
  file.SetSeparator(wxT("\t"));
  bool ok = true;
  // Also the case for a table that was read but held no usable row.
  if (rows.empty()) {
    ok = file.WriteValue(wxT("Text Type")) && file.WriteValue(wxT("Domain")) && file.WriteValue(wxT("Key")) &&
         file.WriteValue(GetCurrentLanguageName() + wxT("|") + GetCurrentLanguageId());
  } else {
    for (const wxString& field : rows[0]) ok = file.WriteValue(field) && ok;
  }
  ok = file.EndLine() && ok;
  // Application texts come first, then the other domains in registration order; Brand texts are
  // left out.
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    if (GetStatic(i)->GetDomain() == kApplicationDomain) ok = WriteLanguageFileRow(i, file, rows) && ok;
  }
  for (size_t i = 0; i < GetStaticCount(); ++i) {
    const wxString& domain = GetStatic(i)->GetDomain();
    if (domain != kApplicationDomain && domain != kBrandDomain) ok = WriteLanguageFileRow(i, file, rows) && ok;
  }
  // A failed write leaves no file behind (the temporary file is dropped), so
  // it must not be reported as written.
  if (!file.Close() || !ok) {
    ShowError(parent, stock::ErrorFileWrite.Format(path));
    return;
  }
  ShowMessage(parent, langtext::FileWritten.Format(path), GetAppDisplayName(), kMsgNotice);
}

}  // namespace qvx
