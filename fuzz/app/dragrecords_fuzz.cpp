// The drag and clipboard records parameters travel in between program
// instances (another process's drop hands over any bytes): a column index,
// a parameter id and a value with its unit, taken with SetData.
//
// What must hold: a record shorter than its size is refused and changes
// nothing; a record taken reads a unit of at most the field's 100 code
// units with no NUL in it, which the record matches (unless it held
// unpaired surrogates or filled the field); a value and unit made into a record
// (the unit cut to 99 code units) and taken by another object read the
// same.
//
// Input: [selector] then the record's bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../toolkit.h"
#include "parameters/grid/parameterdataobjects.h"
#include "qv/text/unicode.h"

namespace {

void RunValue(const uint8_t* data, size_t size) {
  DataObjectValue taken;
  const auto before = taken.GetRecord();
  const bool ok = taken.SetData(size, data);
  if (ok != (size >= DataObjectValue::kRecordSize)) std::abort();
  if (!ok) {
    if (taken.GetRecord() != before) std::abort();
    return;
  }
  const wxString unit = taken.GetUnit();
  const size_t units = qv::ToUtf16LE(unit.ToStdWstring()).size() / 2;
  if (units > DataObjectValue::kUnitUnits || unit.Find(wxT('\0')) != wxNOT_FOUND) std::abort();
  // A record of another process may hold unpaired surrogates, which read
  // as U+FFFD, or fill the field (a comparison takes 99 code units); every
  // other unit matches the text it reads as.
  if (units <= DataObjectValue::kMaxUnitUnits && unit.Find(wxUniChar(0xFFFD)) == wxNOT_FOUND &&
      !taken.UnitMatches(unit)) {
    std::abort();
  }

  // The value and the unit made into a record of this process read alike.
  const double value = taken.GetValue();
  const DataObjectValue made(value, unit);
  if (!made.UnitMatches(unit)) std::abort();
  std::vector<uint8_t> bytes(made.GetDataSize());
  if (!made.GetDataHere(bytes.data())) std::abort();
  DataObjectValue again;
  if (!again.SetData(bytes.size(), bytes.data())) std::abort();
  const double back = again.GetValue();
  if (std::memcmp(&back, &value, sizeof value) != 0 && !(std::isnan(back) && std::isnan(value))) std::abort();
  if (again.GetUnit() != made.GetUnit()) std::abort();
  if (units <= DataObjectValue::kMaxUnitUnits ? made.GetUnit() != unit : !unit.StartsWith(made.GetUnit())) std::abort();
}

void RunSmall(const uint8_t* data, size_t size) {
  DataObjectColumn column;
  DataObjectSPFNativeID id;
  const bool ok = column.SetData(size, data);
  if (ok != (size >= 4) || id.SetData(size, data) != ok) std::abort();
  if (!ok) {
    if (column.GetColumn() != 0 || id.GetId() != 0) std::abort();
    return;
  }
  const uint32_t word = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  if (id.GetId() != word || static_cast<uint32_t>(column.GetColumn()) != word) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 1024) return 0;
  if (data[0] & 1) {
    RunSmall(data + 1, size - 1);
  } else {
    RunValue(data + 1, size - 1);
  }
  return 0;
}
