// The open exports: parameters as XML, the readable parameters as a ";"
// table, the device information file and the EtherCAT device description. Every export is written to a
// temporary file renamed into place, so a failed one leaves the previous
// file as it was.

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <string>

#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"

namespace pkey = qvx::pkey;

namespace {

// The text as UTF-8 without byte-order mark, replacing the file whole;
// *failure (may be null) receives the reason of a failure.
bool WriteUtf8File(const wxString& path, const wxString& text, qvx::FileResult* failure = nullptr) {
  const wxScopedCharBuffer bytes = text.utf8_str();
  const qvx::FileResult written = qvx::WriteWholeFile(path, bytes.data(), bytes.length());
  if (failure != nullptr) *failure = written;
  return written.IsOk();
}

// WriteUtf8File with its failure and the system's reason in the common
// error box.
bool WriteUtf8FileReporting(wxWindow* parent, const wxString& path, const wxString& text) {
  qvx::FileResult failure;
  if (WriteUtf8File(path, text, &failure)) return true;
  qvx::ShowErrorMessage(parent, qvx::FormatFileError(path, failure));
  return false;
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

// Text inserted between tags: a value table's label may hold "&" or "<".
wxString XmlText(const wxString& text) {
  wxString out = text;
  out.Replace(wxT("&"), wxT("&amp;"));
  out.Replace(wxT("<"), wxT("&lt;"));
  out.Replace(wxT(">"), wxT("&gt;"));
  return out;
}

// The process-data slots of the EtherCAT description: one parameter per slot.
struct EtherCatSlots {
  const wchar_t* marker;
  const wchar_t* index;
  uint32_t firstId;
  uint32_t count;
};
constexpr EtherCatSlots kEtherCatSlots[] = {
    {L"<QvxInputEntry", L"#x3000", 0x20070, 8},
    {L"<QvxOutputEntry", L"#x2000", 0x20086, 4},
};
// Sub-indexes 1 and 2 of both objects are the module's own.
constexpr uint32_t kFirstSubIndex = 3;

// The template is ISO-8859-1 text and says so in its XML declaration; the
// description is written as UTF-8, so its declaration has to say that.
wxString DeclaredAsUtf8(const wxString& line) {
  if (!line.StartsWith(wxT("<?xml"))) return line;
  const size_t end = line.find(wxT("?>"));
  const size_t at = line.find(wxT("encoding"));
  if (end == wxString::npos || at == wxString::npos || at > end) return line;
  size_t pos = at + 8;
  while (pos < end && (line[pos] == wxT(' ') || line[pos] == wxT('='))) ++pos;
  if (pos >= end || (line[pos] != wxT('"') && line[pos] != wxT('\''))) return line;
  const size_t close = line.find(line[pos], pos + 1);
  if (close == wxString::npos || close > end) return line;
  return line.Left(pos + 1) + wxT("UTF-8") + line.Mid(close);
}

}  // namespace

wxString InverterDocument::GetEtherCatDataType(uint32_t) const { return wxString(); }

wxString InverterDocument::GetEtherCatDataTypesFile() const { return wxString(); }

bool InverterDocument::ExportEtherCatFile(const wxString& path) {
  wxWindow* parent = GetDocumentWindow();
  const wxString templatePath = qvx::GetAppServices().GetResourcePath(wxT("EtherCatTemplate.xml"));
  if (!wxFileName::FileExists(templatePath)) {
    qvx::ShowErrorMessage(parent, DocumentTexts::EtherCatTemplateMissing.Format(templatePath));
    return false;
  }
  wxFFile in(templatePath, wxT("rb"));
  wxString content;
  if (!in.IsOpened() || !in.ReadAll(&content, wxCSConv(wxFONTENCODING_ISO8859_1))) return false;
  in.Close();

  wxString text;
  const wxArrayString lines = wxSplit(content, wxT('\n'), 0);
  for (size_t n = 0; n < lines.size(); ++n) {
    wxString line = lines[n];
    if (line.EndsWith(wxT("\r"))) line.RemoveLast();
    // A file that ends with a line break has no line after it.
    if (n + 1 == lines.size() && line.empty()) break;
    const EtherCatSlots* slots = nullptr;
    int at = wxNOT_FOUND;
    for (const EtherCatSlots& s : kEtherCatSlots) {
      at = line.Find(s.marker);
      if (at != wxNOT_FOUND) {
        slots = &s;
        break;
      }
    }
    if (slots == nullptr) {
      text << (n == 0 ? DeclaredAsUtf8(line) : line) << wxT("\r\n");
      continue;
    }
    const wxString prefix = line.Left(static_cast<size_t>(at));
    for (uint32_t k = 0; k < slots->count; ++k) {
      const uint32_t id = slots->firstId + k;
      const wxString name = vector_ ? vector_->GetValueText(id, pkey::kValue, wxString()) : wxString();
      if (name.empty()) continue;
      const wxString type = GetEtherCatDataType(id);
      if (type.empty()) {
        const wxString value = GetParameterPropertyString(id, pkey::kValue, wxString());
        qvx::ShowErrorMessage(parent, DocumentTexts::EtherCatUnknownType.Format(
                                          wxString::Format(wxT("%d"), static_cast<int16_t>(id & 0xFFFF)), value,
                                          GetEtherCatDataTypesFile()));
        return false;
      }
      text << prefix << wxT("<Entry>\r\n");
      text << prefix << wxT("\t<Index>") << slots->index << wxT("</Index>\r\n");
      text << prefix << wxString::Format(wxT("\t<SubIndex>%u</SubIndex>\r\n"), k + kFirstSubIndex);
      text << prefix << wxT("\t<BitLen>32</BitLen>\r\n");
      text << prefix << wxT("\t<Name>") << XmlText(name) << wxT("</Name>\r\n");
      text << prefix << wxT("\t<DataType>") << XmlText(type) << wxT("</DataType>\r\n");
      text << prefix << wxT("</Entry>\r\n");
    }
  }
  return WriteUtf8FileReporting(parent, path, text);
}

bool InverterDocument::ExportXml(const wxString& path, bool wholeDocument) {
  if (!vector_) return false;
  wxWindow* parent = GetDocumentWindow();
  qvx::ParameterIdList ids;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (IsSecretParameterId(o->GetId())) continue;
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
  return WriteUtf8FileReporting(parent, path, text);
}

bool InverterDocument::ExportCsv(const wxString& path, qvx::FileResult* failure) {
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
      if (o->GetGroup() == 2 && o->GetLong(pkey::kPwlRd, 0) <= level && !IsSecretParameterId(o->GetId())) {
        readable.Add(o->GetId());
      }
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
  return WriteUtf8File(path, text, failure);
}

bool InverterDocument::ExportInfoFile(const wxString& path, qvx::FileResult* failure) {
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
  return WriteUtf8File(path, text, failure);
}
