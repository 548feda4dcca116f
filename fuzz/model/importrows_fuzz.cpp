// The import tables: the order import's rows (ParseImportRow) and lines
// (ReadImportLines), and the administration frames' configuration import
// (ParseImportIndex and the rows through ImportConfigRows into a document).
//
// What must hold:
// - a row that reads has its index below 65536, thirteen properties, texts
//   of at most 16 characters, and written back (numbers in full precision)
//   reads to the same values; a refused row names one of its value columns;
//   the HMI table refuses nothing;
// - the lines of a table hold no line break, are not empty, and their
//   numbers rise; written back as UTF-8 they read alike;
// - an index that reads is at most 65535 and is the digits' number;
// - a configuration list reads the same way twice into fresh documents, and
//   a second reading into the same document changes no object.
//
// Input: [selector] then a row (selector 0-2: application, power, HMI
// table), a table file (3), an index text (4), or a configuration list
// (5 parameters, 6 MMI entries).
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../accesslevel.h"
#include "../documenttext.h"
#include "app/batch/batchimport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "model/parameterobject.h"
#include "parameters/grid/parameterimport.h"
#include "qv/text/unicode.h"

namespace {

using app::batch::ImportRow;
using app::batch::ImportTable;

bool SameValue(const qv::TypedValue& a, const qv::TypedValue& b) {
  if (a.GetType() != b.GetType()) return false;
  if (a.GetKind() == qv::TypedValue::kKindFloating) {
    const double x = a.GetDouble(0);
    const double y = b.GetDouble(0);
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a.ToString() == b.ToString();
}

wxString WriteValue(const qv::TypedValue& value, bool hmi) {
  if (value.GetKind() == qv::TypedValue::kKindFloating) return wxString::Format(wxT("%.17g"), value.GetDouble(0));
  if (hmi && value.GetKind() == qv::TypedValue::kKindUnsigned) {
    return wxString::Format(wxT("%Xh"), value.GetULong(0));
  }
  return wxString(value.ToString());
}

void RunRow(const wxString& line, ImportTable table) {
  ImportRow row;
  wxString bad = wxT("unset");
  const bool parsed = app::batch::ParseImportRow(line, table, &row, &bad);
  if (!parsed) {
    if (table == ImportTable::kHmi || bad == wxT("unset")) std::abort();
    return;
  }
  if (row.index > 0xFFFF || row.properties.size() != 13) std::abort();
  for (size_t i = 6; i < 9; ++i) {
    if (row.properties[i].second.GetTextLength() > 16) std::abort();
  }
  const bool hmi = table == ImportTable::kHmi;
  wxString written = wxString::Format(wxT("%u"), row.index);
  for (const auto& [key, value] : row.properties) written << wxT(";") << WriteValue(value, hmi);
  ImportRow again;
  if (!app::batch::ParseImportRow(written, table, &again, nullptr) || again.index != row.index ||
      again.properties.size() != row.properties.size()) {
    std::abort();
  }
  for (size_t i = 0; i < row.properties.size(); ++i) {
    if (again.properties[i].first != row.properties[i].first ||
        !SameValue(again.properties[i].second, row.properties[i].second)) {
      std::abort();
    }
  }
}

wxString TempPath() {
  static const wxString path =
      wxFileName::GetTempDir() + wxString::Format(wxT("/importrows_fuzz_%ld.csv"), static_cast<long>(getpid()));
  return path;
}

bool WriteFile(const wxString& path, const void* data, size_t size) {
  wxFFile file(path, wxT("wb"));
  return file.IsOpened() && file.Write(data, size) == size && file.Close();
}

void RunLines(const uint8_t* data, size_t size) {
  const wxString path = TempPath();
  if (!WriteFile(path, data, size)) std::abort();
  const auto lines = app::batch::ReadImportLines(path);
  size_t last = 0;
  wxString text;
  for (const auto& [number, line] : lines) {
    if (number <= last || line.empty() || line.find_first_of(wxT("\r\n")) != wxString::npos) std::abort();
    for (; last + 1 < number; ++last) text << wxT("\n");
    text << line << wxT("\n");
    last = number;
  }
  // A character UTF-8 cannot hold (an unpaired surrogate of a UTF-16 file)
  // cannot be written back as it was read.
  for (const wxUniChar c : text) {
    const wxUint32 value = c.GetValue();
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return;
  }
  std::string bytes = "\xEF\xBB\xBF" + qv::ToUtf8(text.ToStdWstring());
  if (!WriteFile(path, bytes.data(), bytes.size())) std::abort();
  if (app::batch::ReadImportLines(path) != lines) std::abort();
}

void RunIndex(const wxString& text) {
  uint32_t index = 0;
  if (!parameters::ParseImportIndex(text, &index)) return;
  if (index > 65535) std::abort();
  unsigned long digits = 0;
  if (!wxString(text).Trim(false).ToULong(&digits, 10) || digits != index) std::abort();
}

void RunConfiguration(const uint8_t* data, size_t size, uint32_t group) {
  const wxString path = TempPath();
  if (!WriteFile(path, data, size)) std::abort();
  ZelmorDeviceDocument first;
  first.SetDataComplete();
  wxString errors;
  const parameters::ConfigImport outcome = parameters::ImportConfigRows(first, group, path, &errors);
  if (outcome == parameters::ConfigImport::kCannotOpen) std::abort();
  if (outcome != parameters::ConfigImport::kRead && first.GetParameterVector()->GetObjectCount() != 0) std::abort();
  const wxString made = fuzzsupport::Describe(first);

  ZelmorDeviceDocument second;
  second.SetDataComplete();
  wxString secondErrors;
  if (parameters::ImportConfigRows(second, group, path, &secondErrors) != outcome || secondErrors != errors ||
      fuzzsupport::Describe(second) != made) {
    std::abort();
  }
  wxString again;
  if (parameters::ImportConfigRows(first, group, path, &again) != outcome || fuzzsupport::Describe(first) != made) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseAtLevel(5);  // the import frames are the developer's
  if (size < 1 || size > 4096) return 0;
  const uint8_t selector = data[0] % 7;
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (selector) {
    case 0: RunRow(text, ImportTable::kApplication); break;
    case 1: RunRow(text, ImportTable::kPower); break;
    case 2: RunRow(text, ImportTable::kHmi); break;
    case 3: RunLines(data + 1, size - 1); break;
    case 4: RunIndex(text); break;
    case 5: RunConfiguration(data + 1, size - 1, 2); break;
    default: RunConfiguration(data + 1, size - 1, 14); break;
  }
  return 0;
}
