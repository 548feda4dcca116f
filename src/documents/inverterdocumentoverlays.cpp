// Custom parameter overlays, the factory-settings file and the schematic page
// of InverterDocument: files beside the program that complete a document.

#include <wx/filename.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "platform/files.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

// Format fills $1 to $4 in the order LoadCustomParameterFile passes them: path, line, column and
// the parser's own text. The two numbers are turned into text first.
const qvx::ResTextError XmlFileError(wxT("Application"), wxT("E1001"),
                                     wxT("E1001 Error in line $2, column $3 in XML-File '$1':\n'$4'!"));

wxString ProgramPath(const wxString& relative) {
  // The base is the program file: its folder is the one the files lie in.
  return qvx::MakeFilePath(wxString::FromUTF8(qv::platform::ProgramFile()), relative).GetFullPath();
}

}  // namespace

// Lays the file's parameters over those in the vector. A missing file or a missing vector ends the
// call silently; a parse error is shown and returns before the vector is touched.
void InverterDocument::LoadCustomParameterFile(wxWindow* parent, const wxString& relativeName) {
  // Without a view the parent stays null, since the document window is asked for only when a first
  // view exists.
  if (parent == nullptr && GetFirstView() != nullptr) parent = GetDocumentWindow();
  const wxString path = ProgramPath(relativeName);
  if (!wxFileName::FileExists(path) || !vector_) return;
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(path, wxT("CustomParameterVector"), &results);
  if (results.error != qvx::kXmlOk) {
    qvx::ShowErrorMessage(parent, XmlFileError.Format(path, wxString::Format(wxT("%d"), results.line),
                                                      wxString::Format(wxT("%d"), results.column),
                                                      qvx::XmlNode::GetErrorText(results.error)));
    return;
  }
  vector_->ReadFromXML(root);
  // The loop runs over the whole vector, not just the objects named in the file, so marks set
  // before this call are cleared as well.
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) vector_->GetObjectAt(i)->MarkAllClean();
  JoinDeviceName();
}

// Depends on deviceTypeCode_, so DeriveDeviceTypeCode has to run first. 0 and 0xFFFFFFFF both
// count as no usable code. Whether the named file exists is not checked here.
void InverterDocument::DetermineFactorySettingsFile() {
  if (deviceTypeCode_ == 0 || deviceTypeCode_ == 0xFFFFFFFF) {
    factorySettingsFile_.clear();
    SetProperty(wxT("FactorySettings"), qv::TypedValue(false));
    return;
  }
  wxString suffix;
  if (IsTypeRS()) {
    suffix = wxT("rs");
  } else if (IsTypeRSR()) {
    suffix = wxT("rsr");
  } else if (IsTypeRSS()) {
    suffix = wxT("rss");
  } else if (IsTypeRD1()) {
    suffix = wxT("rd1");
  }
  // The high half comes first: 0x0003000C gives "03.12.default", and with the suffix "rs" the path
  // ends in "files/03.12.defaultrs".
  const wxString name = wxString::Format(wxT("%02u.%02u.default"), deviceTypeCode_ >> 16, deviceTypeCode_ & 0xFFFF);
  factorySettingsFile_ = ProgramPath(wxT("files/") + name + suffix);
  SetProperty(wxT("FactorySettings"), qv::TypedValue(true));
}

// A text that is not exactly five characters long leaves the previous code standing. The character
// at index 2 is skipped unchecked: "12.34" gives (12 << 16) + 34 = 0x000C0022.
void InverterDocument::DeriveDeviceTypeCode() {
  const wxString text = GetParameterPropertyString(0xC0001, qvx::pkey::kValue, wxString());
  if (text.length() != 5) return;
  const auto digit = [&text](size_t i) { return text[i] >= wxT('0') && text[i] <= wxT('9'); };
  const auto value = [&text](size_t i) { return static_cast<uint32_t>(text[i].GetValue() - wxT('0')); };
  // A leading character that is no digit counts as 0, so "V3.12" gives (3 << 16) + 12 =
  // 0x0003000C.
  const uint32_t d0 = digit(0) ? value(0) : 0;
  if (digit(1) && digit(3) && digit(4)) {
    deviceTypeCode_ = ((10 * d0 + value(1)) << 16) + 10 * value(3) + value(4);
  } else {
    deviceTypeCode_ = 0xFFFFFFFF;
  }
}

// The tests are not exclusive: when several hold, the last one wins. If none applies, a page set
// earlier is kept as long as its file exists. Otherwise the standard page is used, and an empty
// name when that is missing too.
void InverterDocument::ChooseSchematic() {
  if (IsDevice()) {
    if (UsesSchematics()) schematic_ = wxFileName(wxT("schematics/cockpit.xml"));
    if (IsQuendalBase()) schematic_ = wxFileName(wxT("schematics/cockpit2.xml"));
    if (IsQuendalE()) schematic_ = wxFileName(wxT("schematics/cockpit3.xml"));
  }
  if (!schematic_.GetFullPath().empty() && wxFileName::FileExists(ProgramPath(schematic_.GetFullPath()))) return;
  schematic_ = wxFileName(wxT("schematics/standard.xml"));
  if (!wxFileName::FileExists(ProgramPath(schematic_.GetFullPath()))) schematic_ = wxFileName();
}

void InverterDocument::SetSchematic(const wxString& relativeName) {
  if (wxFileName::FileExists(ProgramPath(relativeName))) schematic_ = wxFileName(relativeName);
}
