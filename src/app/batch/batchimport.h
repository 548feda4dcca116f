#pragma once
// The order import's tables: three ";" tables of one drive (application,
// power, HMI), no header, fourteen columns, read into parameter rows. No
// window, no drive.

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "qv/numbers/typedvalue.h"

namespace app::batch {

enum class ImportTable { kApplication, kPower, kHmi };

// The power table's row that is read first: the drive's parameter set.
constexpr uint32_t kImportParameterSetIndex = 257;

struct ImportRow {
  uint32_t index = 0;  // column 1, low 16 bits
  // Columns 2 to 14 as (property key, typed value), in column order.
  std::vector<std::pair<wxString, qv::TypedValue>> properties;
};

// Reads one data row. False when one of the columns 11 to 14 is not a
// number (*badText gets it): the import then fails. Columns 1 to 7 never
// fail (a text without a number reads as 0), nor do the HMI table's values.
bool ParseImportRow(const wxString& line, ImportTable table, ImportRow* row, wxString* badText);

// The non-empty lines of a table (a byte-order mark chooses UTF-8, UTF-16
// or UTF-32, else UTF-8 with a single-byte fallback; CR, LF and CR LF end
// lines) with their line numbers from 1. A table that cannot be opened
// gives none.
std::vector<std::pair<size_t, wxString>> ReadImportLines(const wxString& path);

}  // namespace app::batch
