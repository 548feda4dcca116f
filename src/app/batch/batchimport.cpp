// The order import: three tables of one drive into a device parameter file
// (".default" and the device type) and a parameter-update file, through a
// device document of the step's own that never connects.

#include "app/batch/batchimport.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

#include "app/batch/batchplan.h"
#include "app/batch/batchrun.h"
#include "app/batch/batchtexts.h"
#include "documents/documenttemplates.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxlog.h"

namespace pkey = qvx::pkey;

namespace app::batch {

namespace {

constexpr size_t kColumns = 14;
constexpr size_t kTextLength = 16;

// The number at the start of the text (blanks skipped, a sign allowed),
// clamped to 32 bits; 0 without one.
int32_t LeadingLong(const wxString& text) {
  const std::wstring wide = text.ToStdWstring();
  errno = 0;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(wide.c_str(), &end, 10);
  if (end == wide.c_str()) return 0;
  if (value > INT32_MAX || (errno == ERANGE && value > 0)) return INT32_MAX;
  if (value < INT32_MIN || (errno == ERANGE && value < 0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The leading hexadecimal number, clamped to 32 bits; 0 without one.
uint32_t LeadingHex(const wxString& text) {
  const std::wstring wide = text.ToStdWstring();
  errno = 0;
  wchar_t* end = nullptr;
  const unsigned long long value = std::wcstoull(wide.c_str(), &end, 16);
  if (end == wide.c_str() || wide.find(L'-') != std::wstring::npos) return 0;
  return value > UINT32_MAX || errno == ERANGE ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The whole text as a number: leading blanks allowed, nothing after it.
bool WholeDouble(const wxString& text, bool programLocale, double* value) {
  const wxString trimmed = wxString(text).Trim(false);
  if (trimmed.empty()) return false;
  return programLocale ? trimmed.ToDouble(value) : trimmed.ToCDouble(value);
}

// A text column as the parameter keeps it: its first 16 characters, up to
// a NUL character (a stored text ends there).
wxString TextColumn(const wxString& field) {
  wxString text = field.Left(kTextLength);
  const size_t nul = text.find(wxUniChar(0));
  if (nul != wxString::npos) text.erase(nul);
  return text;
}

}  // namespace

bool ParseImportRow(const wxString& line, ImportTable table, ImportRow* row, wxString* badText) {
  std::vector<wxString> fields;
  wxStringTokenizer tokens(line, wxT(";"), wxTOKEN_DEFAULT);
  while (tokens.HasMoreTokens() && fields.size() < kColumns) fields.push_back(tokens.GetNextToken());
  fields.resize(kColumns);

  row->index = static_cast<uint32_t>(LeadingLong(fields[0])) & 0xFFFF;
  row->properties.clear();
  static const wxString* const kLongKeys[] = {&pkey::kGroup,  &pkey::kPwlRd,  &pkey::kPwlWr,
                                              &pkey::kUcsel,  &pkey::kStatus, &pkey::kGroupIndex};
  for (size_t i = 0; i < 6; ++i) row->properties.emplace_back(*kLongKeys[i], qv::TypedValue(LeadingLong(fields[1 + i])));
  static const wxString* const kTextKeys[] = {&pkey::kDefName, &pkey::kUsrName, &pkey::kUnit};
  for (size_t i = 0; i < 3; ++i) {
    row->properties.emplace_back(*kTextKeys[i], qv::TypedValue(TextColumn(fields[7 + i]).ToStdWstring()));
  }

  const bool hmi = table == ImportTable::kHmi;
  const wxString* const keys[] = {hmi ? &pkey::kMmiLimitLo : &pkey::kLimitLo, hmi ? &pkey::kMmiLimitHi : &pkey::kLimitHi,
                                  hmi ? &pkey::kMmiValueDef : &pkey::kValue2, hmi ? &pkey::kMmiValue : &pkey::kValue};
  if (hmi) {
    for (size_t i = 0; i < 4; ++i) {
      const wxString text = fields[10 + i].Lower();
      wxString digits;
      if (text.EndsWith(wxT("h"), &digits)) {
        row->properties.emplace_back(*keys[i], qv::TypedValue(LeadingHex(digits)));
      } else {
        row->properties.emplace_back(*keys[i], qv::TypedValue(LeadingLong(text)));
      }
    }
    return true;
  }
  const bool address = table == ImportTable::kApplication && TextColumn(fields[9]) == wxT("ipv4");
  const bool programLocale = address || (table == ImportTable::kPower && row->index == kImportParameterSetIndex);
  for (size_t i = 0; i < 4; ++i) {
    wxString text = fields[10 + i];
    if (!programLocale) text.Replace(wxT(","), wxT("."));
    double value = 0;
    if (!WholeDouble(text, programLocale, &value)) {
      if (badText != nullptr) *badText = fields[10 + i];
      return false;
    }
    // An address parameter spans the whole 32-bit range whatever its row says.
    if (address && i == 0) value = 0;
    if (address && i == 1) value = 4294967295.0;
    row->properties.emplace_back(*keys[i], qv::TypedValue(value));
  }
  return true;
}

std::vector<std::pair<size_t, wxString>> ReadImportLines(const wxString& path) {
  std::vector<std::pair<size_t, wxString>> lines;
  wxFFile file;
  {
    wxLogNull quiet;
    if (!file.Open(path, wxT("rb"))) return lines;
  }
  wxString text;
  if (!file.ReadAll(&text, wxConvAuto())) return lines;
  size_t number = 0;
  size_t start = 0;
  const size_t length = text.length();
  while (start <= length) {
    size_t end = start;
    while (end < length && text[end] != wxT('\r') && text[end] != wxT('\n')) ++end;
    ++number;
    const wxString line = text.Mid(start, end - start);
    if (!line.empty()) lines.emplace_back(number, line);
    if (end >= length) break;
    start = end + (text[end] == wxT('\r') && end + 1 < length && text[end + 1] == wxT('\n') ? 2 : 1);
  }
  return lines;
}

}  // namespace app::batch

namespace app {

namespace {

using batch::ImportRow;
using batch::ImportTable;

// The tables into the document: the first row of an index wins.
class OrderImport {
 public:
  explicit OrderImport(InverterDocument& document) : document_(document) {}

  // Reads the table's rows (only index 257 and only the first of it, or
  // every row but the skipped indexes); false at the first value that is
  // not a number, with the reason logged.
  bool Read(const wxString& path, ImportTable table, bool parameterSetOnly) {
    for (const auto& [number, line] : batch::ReadImportLines(path)) {
      ImportRow row;
      wxString bad;
      const bool parsed = batch::ParseImportRow(line, table, &row, &bad);
      const bool parameterSet = table == ImportTable::kPower && row.index == batch::kImportParameterSetIndex;
      if (parameterSetOnly != parameterSet) continue;
      if (table == ImportTable::kHmi && (row.index == 31 || row.index == 32)) continue;
      if (!parsed) {
        qvx::Log::WriteError(batch::texts::ImportBadNumber.Format(path, wxString::Format(wxT("%zu"), number), bad));
        return false;
      }
      if (parameterSetOnly) {
        Store(row, 2);
        return true;
      }
      Store(row, table == ImportTable::kHmi ? 14 : 2);
    }
    return true;
  }

 private:
  // Straight into the vector: the import builds a file for the drive's
  // definition, so the user's write rights (which the document checks for a
  // value change) do not apply; the run has the service access code.
  void Store(const ImportRow& row, uint32_t group) {
    const uint32_t id = document_.AddParameter(group, row.index, false);
    if (id == 0) return;
    InverterParameterObjectVector* vector = document_.GetParameterVector();
    for (const auto& [key, value] : row.properties) vector->SetProperty(id, key, value, qvx::kSetAssign, nullptr);
  }

  InverterDocument& document_;
};

}  // namespace

int batch::BatchRun::ImportCsv(const wxString& file) {
  batch::ImportNames names;
  if (!batch::DeriveImportNames(file, BrandText(wxT("DownloadFileExtension"), wxT("zeldownload")), &names)) {
    qvx::Log::WriteError(batch::texts::ImportBadName.Format(file));
    return batch::kStepFailed;
  }
  ZelmorDeviceDocument document;
  document.SetDataComplete();
  OrderImport import(document);
  if (!import.Read(names.power, ImportTable::kPower, true)) return batch::kStepFailed;
  document.GetParameterVector()->SetValueString(0x5000C, names.deviceType, nullptr);
  if (!import.Read(names.application, ImportTable::kApplication, false) ||
      !import.Read(names.power, ImportTable::kPower, false) || !import.Read(names.hmi, ImportTable::kHmi, false)) {
    return batch::kStepFailed;
  }
  if (!document.WriteParameterFile(names.deviceFile, ZelmorFileFormat::ParameterFile())) {
    qvx::Log::WriteError(batch::texts::ImportNotWritten.Format(names.deviceFile));
    return batch::kStepFailed;
  }
  if (!document.WriteParameterUpdateFile(names.updateFile)) {
    qvx::Log::WriteError(batch::texts::ImportNotWritten.Format(names.updateFile));
    return batch::kStepFailed;
  }
  return batch::kStepOk;
}

}  // namespace app
