// Any bytes: decoded as a table file is, split record by record; every
// record's fields joined and split again must come back unchanged.

#include "qvx/files/qvxcsvstring.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wxString text = qvx::DecodeTextFileBytes(reinterpret_cast<const char*>(data), size, wxConvAuto());
  const wxString quote = qvx::DefaultCsvQuote();
  const wxString separator = qvx::DetectCsvSeparator(text.BeforeFirst('\n'), quote);
  qvx::CsvTableSequential table(text, separator.empty() ? wxString(wxT(",")) : separator, wxT("\n"), quote);
  wxArrayString fields;
  wxArrayString again;
  for (int records = 0; records < 100000 && table.ReadLine(fields); ++records) {
    const wxString sep = separator.empty() ? wxString(wxT(",")) : separator;
    qvx::SplitCsvLine(qvx::JoinCsvFields(fields, sep, quote), again, sep, quote);
    // An empty record joins to an empty line, which splits into no fields.
    if (!(fields.size() == 1 && fields[0].empty()) && again != fields) std::abort();
  }
  return 0;
}
