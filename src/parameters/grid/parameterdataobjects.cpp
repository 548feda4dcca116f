#include "parameters/grid/parameterdataobjects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "qv/text/unicode.h"

namespace {

// What the live drag sources of this process publish.
const void* g_draggedSource = nullptr;
uint32_t g_draggedId = 0;

wxString& DraggedUnit() {
  static wxString unit = DataObjectValue::NoUnit();
  return unit;
}

void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t GetU32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The text as UTF-16LE bytes, cut after the largest number of code units
// the unit field holds.
std::string UnitUnits(const wxString& text) {
  std::string bytes = qv::ToUtf16LE(text.ToStdWstring());
  if (bytes.size() > 2 * DataObjectValue::kMaxUnitUnits) {
    bytes.resize(2 * DataObjectValue::kMaxUnitUnits);
    // A cut through a surrogate pair leaves its first half out too.
    const unsigned char last = static_cast<unsigned char>(bytes.back());
    if (last >= 0xD8 && last <= 0xDB) bytes.resize(bytes.size() - 2);
  }
  return bytes;
}

// The byte length of the unit field's text: up to the first zero code unit,
// at most the whole field (a record from another process may lack it).
size_t UnitByteLength(const unsigned char* field) {
  for (size_t i = 0; i < DataObjectValue::kUnitUnits; ++i) {
    if (field[2 * i] == 0 && field[2 * i + 1] == 0) return 2 * i;
  }
  return 2 * DataObjectValue::kUnitUnits;
}

}  // namespace

// ---- Column ------------------------------------------------------------------------

DataObjectColumn::DataObjectColumn() : FixedRecordDataObject(dragformat::kColumn) {}

DataObjectColumn::DataObjectColumn(int column, const void* source)
    : FixedRecordDataObject(dragformat::kColumn), publishes_(true) {
  PutU32(record_.data(), static_cast<uint32_t>(column));
  g_draggedSource = source;
}

DataObjectColumn::~DataObjectColumn() {
  if (publishes_) g_draggedSource = nullptr;
}

int DataObjectColumn::GetColumn() const { return static_cast<int32_t>(GetU32(record_.data())); }

const void* DataObjectColumn::GetDraggedSource() { return g_draggedSource; }


// ---- Parameter id --------------------------------------------------------------------

DataObjectSPFNativeID::DataObjectSPFNativeID(uint32_t id)
    : FixedRecordDataObject(dragformat::kNativeId), publishes_(id != 0) {
  PutU32(record_.data(), id);
  if (publishes_) g_draggedId = id;
}

DataObjectSPFNativeID::~DataObjectSPFNativeID() {
  if (publishes_) g_draggedId = 0;
}

uint32_t DataObjectSPFNativeID::GetId() const { return GetU32(record_.data()); }

uint32_t DataObjectSPFNativeID::GetDragged() { return g_draggedId; }


// ---- Value with unit ---------------------------------------------------------------

const wxString& DataObjectValue::NoUnit() {
  static const wxString text(wxT("#noUnit#"));
  return text;
}

DataObjectValue::DataObjectValue() : FixedRecordDataObject(dragformat::kValue) {
  SetRecord(std::numeric_limits<double>::quiet_NaN(), NoUnit());
  DraggedUnit() = NoUnit();
}

DataObjectValue::DataObjectValue(double value, const wxString& unit)
    : FixedRecordDataObject(dragformat::kValue) {
  SetRecord(value, unit);
  DraggedUnit() = unit;
}

DataObjectValue::~DataObjectValue() { DraggedUnit() = NoUnit(); }

void DataObjectValue::SetRecord(double value, const wxString& unit) {
  record_.fill(0);
  uint64_t bits = 0;
  // Every NaN travels as the one quiet NaN of the format.
  if (std::isnan(value)) {
    bits = 0x7FF8000000000000ULL;
  } else {
    std::memcpy(&bits, &value, sizeof bits);
  }
  PutU32(record_.data(), static_cast<uint32_t>(bits));
  PutU32(record_.data() + 4, static_cast<uint32_t>(bits >> 32));
  const std::string units = UnitUnits(unit);
  std::memcpy(record_.data() + kUnitOffset, units.data(), units.size());
}

double DataObjectValue::GetValue() const {
  const uint64_t bits = GetU32(record_.data()) | static_cast<uint64_t>(GetU32(record_.data() + 4)) << 32;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

wxString DataObjectValue::GetUnit() const {
  const unsigned char* field = record_.data() + kUnitOffset;
  return wxString(qv::FromUtf16LE(field, UnitByteLength(field)));
}

bool DataObjectValue::UnitMatches(const wxString& text) const {
  const unsigned char* field = record_.data() + kUnitOffset;
  const std::string units = UnitUnits(text);
  return units.size() == UnitByteLength(field) && std::memcmp(units.data(), field, units.size()) == 0;
}

const wxString& DataObjectValue::GetDraggedUnit() { return DraggedUnit(); }

bool DataObjectValue::IsDraggedUnitKnown() { return DraggedUnit() != NoUnit(); }

