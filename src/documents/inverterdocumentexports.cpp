// The open exports: parameters as XML, the readable parameters as a ";"
// table, and the device information file. Every export is written to a
// temporary file renamed into place, so a failed one leaves the previous
// file as it was.

#include <wx/datetime.h>

#include <string>

#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "platform/files.h"
#include "qvx/qvxappservices.h"
#include "qvx/qvxmessage.h"
#include "qvx/qvxstocktexts.h"

namespace pkey = qvx::pkey;

namespace {

enum class WriteResult { kOk, kCannotCreate, kCannotWrite };

// The text as UTF-8 without byte-order mark, replacing the file whole.
WriteResult WriteUtf8File(const wxString& path, const wxString& text) {
  qv::platform::AtomicFileWriter writer;
  if (!writer.Open(std::string(path.utf8_str()))) return WriteResult::kCannotCreate;
  const wxScopedCharBuffer bytes = text.utf8_str();
  if (!writer.Write(bytes.data(), bytes.length()) || !writer.Commit()) return WriteResult::kCannotWrite;
  return WriteResult::kOk;
}

// XML 1.0 admits no C0 control other than tab, line feed and carriage
// return, not even as a reference; value tables separate their entries
// with U+001F. In the export each such character becomes its control
// picture (U+2400 + code, U+241F for the separator), so that other XML
// tools read the file.
wxString MakeWellFormed(const wxString& text) {
  wxString out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    const wxUint32 v = c.GetValue();
    if (v < 0x20 && v != 0x09 && v != 0x0A && v != 0x0D) {
      out += wxUniChar(0x2400 + v);
    } else {
      out += c;
    }
  }
  return out;
}

// A field of the ";" table: quoted when it holds the separator, a quote or
// a line break; a text that a spreadsheet would take for a formula gets a
// leading apostrophe, numbers ("-1.5", "+3") stay as they are.
wxString CsvField(const wxString& text) {
  wxString field = text;
  if (!field.empty() && wxString(wxT("=+-@")).Find(field[0]) != wxNOT_FOUND) {
    double unused = 0;
    if (!field.ToCDouble(&unused)) field = wxT("'") + field;
  }
  if (field.find_first_of(wxT(";\"\r\n")) != wxString::npos) {
    field.Replace(wxT("\""), wxT("\"\""));
    field = wxT("\"") + field + wxT("\"");
  }
  return field;
}

}  // namespace

bool InverterDocument::ExportXml(const wxString& path, bool wholeDocument) {
  if (!vector_) return false;
  wxWindow* parent = GetDocumentWindow();
  qvx::ParameterIdList ids;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (wholeDocument || o->GetGroup() == 2 || o->GetGroup() == 14) ids.Add(o->GetId());
  }
  qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxT("DevParameterVector"));
  if (!qvx::WriteParameterVectorXml(root, *vector_, &ids) ||
      (wholeDocument && !WriteScopeRoots(root, true, true, true))) {
    qvx::ShowErrorMessage(parent, DocumentTexts::XmlDataUnwritable.GetText());
    return false;
  }
  wxString text = wxT("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
  wxString tree = MakeWellFormed(root.CreateString(true));
  tree.Replace(wxT("\r\n"), wxT("\n"));
  tree.Replace(wxT("\n"), wxT("\r\n"));
  text += tree;
  if (!text.EndsWith(wxT("\r\n"))) text += wxT("\r\n");
  switch (WriteUtf8File(path, text)) {
    case WriteResult::kOk:
      return true;
    case WriteResult::kCannotCreate:
      qvx::ShowErrorMessage(parent, qvx::stock::ErrorFileCreate.Format(path));
      return false;
    case WriteResult::kCannotWrite:
      qvx::ShowErrorMessage(parent, qvx::stock::ErrorFileWrite.Format(path));
      return false;
  }
  return false;
}

bool InverterDocument::ExportCsv(const wxString& path) {
  static const wxString* const kColumns[] = {&pkey::kLabel,   &pkey::kPwlRd,    &pkey::kPwlWr,   &pkey::kStatus,
                                             &pkey::kDefName, &pkey::kUsrName,  &pkey::kUnit,    &pkey::kLimitLo,
                                             &pkey::kLimitHi, &pkey::kValue,    &pkey::kValue2};
  wxString text =
      wxT("Number;Name;Read Level;Write Level;Acceptance;local Name;English Name;Unit;Min Value;Max Value;Value 1;"
          "Value 2\r\n");
  qvx::ParameterIdList readable;
  if (vector_) {
    const int level = GetApplicationLevel();
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      const qvx::ParameterObject* o = vector_->GetObjectAt(i);
      // The same default as the read right: a parameter without "pwl_rd" is readable.
      if (o->GetGroup() == 2 && o->GetLong(pkey::kPwlRd, 0) <= level) readable.Add(o->GetId());
    }
  }
  qvx::ParameterIdList ordered;
  if (vector_) vector_->SortIdsByGroupOrder(ordered, readable);
  for (uint32_t id : ordered) {
    const wxString number = wxString::Format(wxT("%d"), static_cast<int>(static_cast<int16_t>(id & 0xFFFF)));
    wxString line = CsvField(vector_->GetString(id, pkey::kZelmorId, number));
    for (const wxString* key : kColumns) line += wxT(";") + CsvField(vector_->GetString(id, *key, wxString()));
    text += line + wxT("\r\n");
  }
  // As many fields as the header.
  if (ordered.IsEmpty()) text += wxT("NO_DATA;;;;;;;;;;;\r\n");
  return WriteUtf8File(path, text) == WriteResult::kOk;
}

bool InverterDocument::ExportInfoFile(const wxString& path) {
  static const struct {
    const wxChar* key;
    uint32_t id;
  } kLines[] = {{wxT("VERSION"), 0x5000C},  {wxT("BARCODE"), 0x5000B},   {wxT("SERIAL"), 0x50006},
                {wxT("HARDWARE"), 0x50001}, {wxT("SOFTWARE"), 0xC0001},  {wxT("PARAMETER"), 0x50003},
                {wxT("PCSVERSION"), 0xC0002}};
  wxString text = wxT("DATETIME\t") + wxDateTime::Now().Format(wxT("%c")) + wxT("\r\n");
  for (const auto& line : kLines) {
    if (!HasParameter(line.id)) continue;
    text += wxString(line.key) + wxT("\t") + vector_->GetString(line.id, pkey::kValue, wxString()) + wxT("\r\n");
  }
  return WriteUtf8File(path, text) == WriteResult::kOk;
}
