// The configuration import of the administration frames: a ";"-separated
// list ("Paraconfig" file for parameters, "HMI config" file for MMI
// entries) whose rows create new objects in the document and set their
// description properties. Existing objects are never changed, and nothing
// is sent to the drive. Problems are gathered and shown together.

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "model/parameteridlist.h"
#include "model/parameterobject.h"
#include "parameters/grid/parameterframe.h"
#include "parameters/grid/parameterimport.h"
#include "qvx/files/qvxcsvstring.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"

namespace {

const qvx::ResText kParaFilter(wxT("ParameterFrame"), wxT("fileparacsv.filter"), wxT("Paraconfig files"));
const qvx::ResText kParaTitle(wxT("ParameterFrame"), wxT("importParaconfigFile"), wxT("Select Paraconfig file"));
const qvx::ResText kMmiFilter(wxT("ParameterFrame"), wxT("fileMMIcsv.filter"), wxT("HMI config files"));
const qvx::ResText kMmiTitle(wxT("ParameterFrame"), wxT("importMMIFile"), wxT("Select HMI config file"));

// Column 0 holds the object number, columns 1 to 13 its properties. Rows with fewer fields are
// passed over and fields beyond the 14th are never read.
constexpr size_t kColumns = 14;

// Fills an application error text with up to four arguments. When no text is found under the key,
// the bare key (such as E602) is returned without the arguments, so the user still sees something.
wxString AppErrorFormat(const wxString& key, const wxString& a1, const wxString& a2 = wxString(),
                        const wxString& a3 = wxString(), const wxString& a4 = wxString()) {
  const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), wxT("Application"), key);
  return text ? text->Format(a1, a2, a3, a4) : key;
}

// The property of each column 1 to 13.
const wxChar* const kParaKeys[kColumns] = {
    nullptr,      wxT("group"),   wxT("pwl_rd"),   wxT("pwl_wr"),   wxT("ucsel"),    wxT("status"),  wxT("group_index"),
    wxT("def_name"), wxT("usr_name"), wxT("unit"), wxT("limit_lo"), wxT("limit_hi"), wxT("value_2"), wxT("value"),
};
// Differs from the parameter keys only in columns 10 to 13, the same four that ImportConfigRows
// converts to integers for group 14. Both tables are indexed by file column, so their order is the
// file format.
const wxChar* const kMmiKeys[kColumns] = {
    nullptr,         wxT("group"),        wxT("pwl_rd"),       wxT("pwl_wr"),        wxT("ucsel"),
    wxT("status"),   wxT("group_index"),  wxT("def_name"),     wxT("usr_name"),      wxT("unit"),
    wxT("mmi_limit_lo"), wxT("mmi_limit_hi"), wxT("mmi_value_def"), wxT("mmi_value"),
};

wxString TrimmedRight(const wxString& text) {
  wxString trimmed = text;
  trimmed.Trim(true);
  return trimmed;
}

}  // namespace

int ParameterFrame::GroupForFrameType(FrameType type) {
  switch (type) {
    case kParAdmin: return 2;
    case kMMIAdmin: return 14;
    case kParValue:
    case kParSelect: return 0;
    default:
      // An unknown type is reported and then treated like a mode without import: ImportConfigFile
      // returns on 0 before it touches the document.
      SPF::ShowDefaultCaseError(wxString::Format(wxT("%d"), static_cast<int>(type)), wxT("parameterframeimport.cpp"),
                                __LINE__);
      return 0;
  }
}

wxString ParameterFrame::ChooseImportFile(const wxString& title, const wxString& folder, const wxString& wildcard) {
  wxFileDialog dialog(this, title, folder, wxString(), wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                      wxDefaultSize, wxT("filedlg"));
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void ParameterFrame::OnImport(wxCommandEvent&) {
  qvx::FileTypeFilter filter;
  // Every type but parameter administration gets the HMI texts here; whether anything is imported
  // is decided later by GroupForFrameType.
  const bool parameters = type_ == kParAdmin;
  filter.Add((parameters ? kParaFilter : kMmiFilter).GetText(), wxT("csv"), 0);
  wxString folder;
  qvx::ReadWindowConfig(this, wxT("ImportPath"), &folder);
  const wxString path = ChooseImportFile((parameters ? kParaTitle : kMmiTitle).GetText(), folder,
                                         filter.GetWildcard());
  if (path.empty()) return;
  // The folder is stored before the import runs, so the next dialog starts there even when this
  // file is rejected. A cancelled dialog leaves the stored folder as it was.
  qvx::WriteWindowConfig(this, wxT("ImportPath"), wxFileName(path).GetPath());
  ImportConfigFile(path);
  FillFilterCombo();
}

void ParameterFrame::AppendImportError(wxString& errors, const wxString& indexText, unsigned line, unsigned column,
                                       int status) {
  if (status == 0) return;
  // The line break goes between entries only, so the gathered text neither starts nor ends with an
  // empty line.
  if (!errors.empty()) errors << wxT("\n");
  errors << AppErrorFormat(wxT("E604"), wxString::Format(wxT("%u"), line), wxString::Format(wxT("%u"), column),
                           indexText, InverterDocument::GetParameterErrorText(status, wxString()));
}

namespace parameters {

// Accepts plain decimal digits from 0 to 65535 after optional leading blanks. A sign, an inner or
// trailing blank or an empty text gives false, and *index is written only on success. Leading
// zeros do no harm: "007" gives 7.
bool ParseImportIndex(const wxString& text, uint32_t* index) {
  wxString digits = text;
  digits.Trim(false);
  if (digits.empty()) return false;
  unsigned long value = 0;
  for (wxUniChar c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c.GetValue() - '0');
    // Testing after each digit keeps the sum small: at most 65535 goes into the next round, giving
    // 655359 at worst, so a long digit string cannot overflow. "65536" fails at its last digit, as
    // 6553 * 10 + 6.
    if (value > 65535) return false;
  }
  *index = static_cast<uint32_t>(value);
  return true;
}

// Runs through the file once and adds objects only from the start row on, so any result other than
// kRead leaves the document untouched. Problems of single rows do not stop the run; they are
// appended to *errors, which must not be null.
ConfigImport ImportConfigRows(InverterDocument& document, uint32_t group, const wxString& path, wxString* errors) {
  // A byte-order mark decides, else UTF-8 when the bytes are valid UTF-8,
  // else the Windows code page the lists are written in.
  qvx::CsvTextFile file(wxT(";"), wxT("\""));
  if (!file.Open(path, qvx::ConvAutoWindows1252())) return ConfigImport::kCannotOpen;
  const wxChar* const* keys = group == 2 ? kParaKeys : kMmiKeys;
  bool searching = true;
  wxArrayString fields;
  while (!file.Eof()) {
    file.ReadLine(fields);
    if (fields.size() < kColumns) continue;
    const unsigned line = static_cast<unsigned>(file.GetLineNumber());
    const wxString first = TrimmedRight(fields[0]);
    // Until the start row is found, rows only serve to check the header. The start row is the
    // first whose first field is exactly "0"; it is not skipped but falls through and is imported
    // itself as index 0.
    if (searching) {
      if (line == 1 && !first.StartsWith(wxT("PLK"))) return ConfigImport::kNoHeader;
      if (first != wxT("0")) continue;
      searching = false;
    }
    if (first.empty()) continue;
    uint32_t index = 0;
    // An id of 0 stands for both an unreadable number and a refusal by AddParameter; either way
    // E602 is noted with the number and line, and the next row is read.
    const uint32_t id = ParseImportIndex(first, &index) ? document.AddParameter(group, index, true) : 0;
    if (id == 0) {
      if (!errors->empty()) *errors << wxT("\n");
      *errors << AppErrorFormat(wxT("E602"), first, wxString::Format(wxT("%u"), line));
      continue;
    }
    // A row is imported whole or not at all: every column is tried (each
    // refusal is reported), and a row with any refusal takes its new
    // object out again, so a half-described parameter never stays behind.
    const bool wasModified = document.IsModified();
    bool refused = false;
    for (size_t column = 1; column < kColumns; ++column) {
      // For MMI entries the two limits, the default and the value go in as numbers, everything
      // else as text. A "12" in column 10 becomes the integer 12 for group 14 but stays the text
      // "12" for group 2.
      const bool integer = group == 14 && column >= 10;
      const qv::TypedValue value = integer ? qv::TypedValue(qvx::ParseLong(fields[column]))
                                           : qv::TypedValue(fields[column].ToStdWstring());
      const int status = document.SetParameterValue(id, keys[column], value, false, nullptr, -1);
      ParameterFrame::AppendImportError(*errors, first, line, static_cast<unsigned>(column), status);
      refused = refused || status != 0;
    }
    if (refused) {
      qvx::ParameterIdList taken;
      // The list names this row's object alone, so objects made from earlier rows stay in the
      // document.
      taken.Add(id);
      qvx::ParameterObjectVector discarded;
      discarded.TakeObjects(*document.GetParameterVector(), &taken);
      document.Modify(wasModified);
    }
  }
  return searching ? ConfigImport::kNoStartRow : ConfigImport::kRead;
}

}  // namespace parameters

void ParameterFrame::ImportConfigFile(const wxString& path) {
  InverterDocument* doc = GetInverterDocument();
  const uint32_t group = static_cast<uint32_t>(GroupForFrameType(type_));
  if (!doc || group == 0) return;
  wxString errors;
  // The first three results end the import with one box and no grid refresh, since no object was
  // added by then.
  switch (parameters::ImportConfigRows(*doc, group, path, &errors)) {
    case parameters::ConfigImport::kCannotOpen: qvx::ShowErrorMessage(this, AppErrorFormat(wxT("E1003"), path)); return;
    case parameters::ConfigImport::kNoHeader: qvx::ShowErrorMessage(this, AppErrorFormat(wxT("E601"), path)); return;
    case parameters::ConfigImport::kNoStartRow: qvx::ShowErrorMessage(this, AppErrorFormat(wxT("E603"), path)); return;
    case parameters::ConfigImport::kRead: break;
  }
  // Row problems do not prevent the refresh below: the rows that were accepted are already in the
  // document and have to appear in the grid.
  if (!errors.empty()) qvx::ShowErrorMessage(this, errors);
  RefreshGrid();
}
