/*
 * Turns the records read from a drive into parameter objects, and parameter objects back into
 * words to write. ApplyValueRecord first offers a record to the rules of the drive kind, which may
 * rescale, split or format it, and stores it plainly if none applies; the block records spread
 * their fields over fixed ids. Every value is kept together with its scaling factor, and
 * GetDriveValue relies on that pair to recover the raw count. Speeds need more care: their factor
 * depends on two reference parameters, so they are stored with a known factor first and rescaled
 * afterwards.
 */
#include "quendal/quendalparametervector.h"

#include <chrono>
#include <cmath>

#include "model/inverterparametertemplates.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "quendal/quendaleparametertemplates.h"

namespace pk = qvx::pkey;

namespace {

// Kind-2 actual values whose raw count is scaled by 125/512 (signed).
constexpr uint32_t kKind2ScaledValues[] = {0x60001, 0x60002};
constexpr uint32_t kKind2Times[] = {0x6000A, 0x6000B, 0x6000C, 0x6000E, 0x60017, 0x60018, 0x6001B, 0x6002B};
// ApplyKind1Value scales these by 1000/4096.
constexpr uint32_t kKind1ScaledValues[] = {0x60008, 0x60009, 0x6000A, 0x6000C};
constexpr uint32_t kKind1Times[] = {0x60017, 0x60018, 0x6001F, 0x60020, 0x60021, 0x60022, 0x60041};
// One record carries two values: the first is stored 1000 above the id, the second 2000 above it.
constexpr uint32_t kKind1Pairs[] = {0x6001A, 0x6001B, 0x60023, 0x60035, 0x60036, 0x60039, 0x6004D, 0x6004E};
// Actual value 13 (run time) and its copies of sets 1 to 4.
constexpr uint32_t kRunTime = 0x6000D;
constexpr uint32_t kRunTimeOfSets[] = {0x603F5, 0x607DD, 0x60BC5, 0x60FAD};
// Four entries, 0xB0000 to 0xB0003. Actual value 13 supplies their values, its copies for sets 1
// to 4 their times.
constexpr uint32_t kRunTimeEntries = 0xB0000;
constexpr uint32_t kSerialNumber = 0x6001E;
// Positions of the access list: kind 2 covers parameters 1-60, kind 1 the
// menus 1-9 (position 0 names nothing).
constexpr size_t kKind2AccessListSize = 60;
// Positions run to 247, the last one that Kind1Offset knows.
constexpr size_t kKind1AccessListSize = 248;
constexpr uint32_t kLimitParameterKind1 = 0x20065;
// The largest single-precision magnitude: an unlimited new parameter.
constexpr double kLargestFloat = 3.4028234663852886e38;

template <size_t N>
bool In(const uint32_t (&list)[N], uint32_t id) {
  for (uint32_t entry : list) {
    if (entry == id) return true;
  }
  return false;
}

// A time value: hours in the value, minutes and seconds in the maximum.
wxString HoursMinutesSeconds(const QuendalValueRecord& record) {
  // A value of 12 with a maximum of 125 gives "12:02:05".
  return wxString::Format(wxS("%d:%02d:%02d"), record.value, record.max / 60, record.max % 60);
}

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

uint64_t NowMilliseconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The reference parameters of the speed parameters.
uint32_t ReferenceA(bool kind1) { return kind1 ? 0x2006D : 0x20009; }
// While this parameter is above 0, speeds are shown in min⁻¹, otherwise in Hz.
uint32_t ReferenceB(bool kind1) { return kind1 ? 0x2006E : 0x2000A; }

// Index offsets of the kind-1 access list by position (menu 1 starts at 1).
uint32_t Kind1Offset(size_t position) {
  struct Range {
    size_t last;
    uint32_t offset;
  };
  // Ordered by last position, since the first range that reaches the position wins. Each range
  // restarts the index at a new hundred: position 26 is index 126 and position 27 is 201.
  static constexpr Range kRanges[] = {{26, 100}, {67, 174}, {88, 233},  {109, 312}, {130, 391},
                                      {161, 470}, {182, 539}, {203, 618}, {247, 697}};
  for (const Range& range : kRanges) {
    if (position <= range.last) return range.offset;
  }
  return 0;
}

// The last part of a split value or serial number: aux1, decimals and aux2
// as its digits in bases 16 and 256, wrapping at 32 bits like the drive's
// words (a record's fields can hold anything).
int32_t LastPart(const QuendalValueRecord& record) {
  // Unsigned arithmetic, because signed overflow would be undefined. With aux1 1, decimals 2 and
  // aux2 3 the result is 18 * 256 + 3 = 4611, or 0x1203.
  const uint32_t high = static_cast<uint32_t>(record.aux1) * 16u + static_cast<uint32_t>(record.decimals);
  return static_cast<int32_t>(high * 256u + static_cast<uint32_t>(record.aux2));
}

}  // namespace

const std::vector<QuendalParameterObjectVector::PackedParameter>& QuendalParameterObjectVector::PackedParameters() {
  // Each drive word is listed with the fields it holds. A field's id is the word's index plus
  // 1000, 2000 or 3000: 0x2001E is index 30, its fields 1030, 2030 and 3030. The masks within a
  // word must not overlap, because GetDriveValue adds the parts up.
  static const std::vector<PackedParameter> list = {
      {0x2001E, {{0x20406, 0x00FF, 0}, {0x207EE, 0x0F00, 8}, {0x20BD6, 0xF000, 12}}},
      {0x20020, {{0x20408, 0x00FF, 0}, {0x207F0, 0xFF00, 8}}},
      {0x20024, {{0x2040C, 0x00FF, 0}, {0x207F4, 0x0F00, 8}, {0x20BDC, 0xF000, 12}}},
      {0x20028, {{0x20410, 0x3FFF, 0}, {0x207F8, 0xC000, 14}}},
      {0x2003C, {{0x20424, 0x000F, 0}, {0x2080C, 0x00F0, 4}}},
  };
  return list;
}

const std::vector<uint32_t>& QuendalParameterObjectVector::SpeedIdsKind2() {
  // An id listed here is stored with the speed factor whatever decimals its record names, and is
  // converted again whenever the speeds are rescaled. 0x70101 is the speed from the status record.
  static const std::vector<uint32_t> list = {0x20001, 0x20002, 0x20014, 0x20015, 0x20016, 0x20017, 0x60003, 0x70101};
  return list;
}

const std::vector<uint32_t>& QuendalParameterObjectVector::SpeedIdsKind1() {
  static const std::vector<uint32_t> list = {0x20065, 0x20066, 0x200C9, 0x200CA, 0x200CB, 0x200CC, 0x200CD, 0x200CE,
                                             0x200CF, 0x200D0, 0x200D1, 0x200D2, 0x2013A, 0x2032A, 0x20331, 0x20332,
                                             0x60004, 0x60006, 0x60007, 0x60019, 0x6003B, 0x6003F, 0x70101};
  return list;
}

const std::vector<uint32_t>& QuendalParameterObjectVector::SymmetricLimitIdsKind1() {
  // These ids are also in the kind-1 speed list, as is the parameter that limits them, so limit
  // and values share one scale.
  static const std::vector<uint32_t> list = {0x200C9, 0x200CA, 0x200CB, 0x200CC, 0x200CD,
                                             0x200CE, 0x200CF, 0x200D0, 0x2032A};
  return list;
}

// ---- Storing ---------------------------------------------------------------------------

void QuendalParameterObjectVector::StoreDevice(uint32_t id, const wxString& key, const qv::TypedValue& value,
                                               qvx::ParameterObjectObserver* observer) {
  SetProperty(id, key, value, qvx::kSetConvert, observer);
}

// No observer hears of this store. Code that wants a notification calls OnValueUpdated itself.
void QuendalParameterObjectVector::StoreQuietly(uint32_t id, const wxString& key, const qv::TypedValue& value) {
  SetProperty(id, key, value, qvx::kSetAssign, nullptr);
}

void QuendalParameterObjectVector::StampNow(uint32_t id) { StoreQuietly(id, pk::kTimestamp, qv::TypedValue(NowMilliseconds())); }

const QuendalParameterObjectVector::PackedParameter* QuendalParameterObjectVector::FindPacked(uint32_t driveId) const {
  // Kind 1 has no packed words, so its ids are handled as plain ones by every caller.
  if (kind1_) return nullptr;
  for (const PackedParameter& packed : PackedParameters()) {
    if (packed.driveId == driveId) return &packed;
  }
  return nullptr;
}

bool QuendalParameterObjectVector::IsSpeedParameter(uint32_t id) const {
  for (uint32_t speed : SpeedIds()) {
    if (speed == id) return true;
  }
  return false;
}

QuendalValueRecord QuendalParameterObjectVector::ExtractField(const QuendalValueRecord& record, uint32_t mask,
                                                              uint32_t shift) {
  const auto field = [mask, shift](int32_t number) {
    // The cast to unsigned keeps the shift from dragging in sign bits. Value 0x1234 with mask
    // 0x0F00 and shift 8 gives 2.
    return static_cast<int32_t>((static_cast<uint32_t>(number) & mask) >> shift);
  };
  QuendalValueRecord out = record;
  out.value = field(record.value);
  out.max = field(record.max);
  out.min = field(record.min);
  // A field is a whole number, so the decimals of the packed word must not scale it.
  out.decimals = 0;
  return out;
}

uint32_t QuendalParameterObjectVector::PackField(uint32_t value, uint32_t mask, uint32_t shift) {
  // The mask comes last and cuts a value that is too wide, so it cannot spill into the
  // neighbouring field.
  return (value << shift) & mask;
}

// ---- Value records ---------------------------------------------------------------------

bool QuendalParameterObjectVector::ApplyValueRecord(uint32_t id, const QuendalValueRecord& record,
                                                    qvx::ParameterObjectObserver* observer) {
  // The kind's rules come first: they return true once they have dealt with the record, even if
  // they stored it under other ids or dropped it. The result here is true in either case.
  const bool handled = kind1_ ? ApplyKind1Value(id, record, observer) : ApplyKind2Value(id, record, observer);
  if (!handled) ApplyPlainValueRecord(id, record, observer);
  return true;
}

void QuendalParameterObjectVector::ApplyPlainValueRecord(uint32_t id, const QuendalValueRecord& record,
                                                         qvx::ParameterObjectObserver* observer) {
  CreateObject(id, observer);
  const uint32_t group = id >> 16;
  // Two decimals give a factor of 0.01.
  double factor = std::pow(10.0, -static_cast<double>(record.decimals));
  int32_t shownDecimals = record.decimals;
  // Such a value is stored as its raw count. The factor still follows the decimals of the record,
  // but GetDriveValue ignores it while the precision is 0.
  if (kind1_ && record.aux2 == 109) shownDecimals = 0;
  const bool speed = IsSpeedParameter(id);
  // The base factor, not the final one: the rescale at the end needs a factor that matches the
  // stored value.
  if (speed) factor = GetSpeedBaseFactor();
  StoreQuietly(id, pk::kRawValue, qv::TypedValue(record.value));
  StoreQuietly(id, pk::kPrec, qv::TypedValue(shownDecimals));
  StoreQuietly(id, pk::kScalingFactor, qv::TypedValue(factor));
  if (group == 6) {
    StampNow(id);
    if (observer) observer->OnValueUpdated(id, nullptr);
    // One raw step, expressed in the unit of the value.
    StoreQuietly(id, pk::kPhysSlop, qv::TypedValue(factor));
  }
  // A speed parameter's number is its raw count, as the status speed's is:
  // stored scaled, so the rescale and a write give back the number read.
  if (shownDecimals == 0 && !speed) {
    StoreDevice(id, pk::kValue, qv::TypedValue(record.value), observer);
    if (group == 2) {
      StoreQuietly(id, pk::kLimitLo, qv::TypedValue(record.min));
      StoreQuietly(id, pk::kLimitHi, qv::TypedValue(record.max));
    }
  } else {
    // A raw 1234 with two decimals is stored as 12.34. Limits are scaled alike, so that they can
    // be compared with the value.
    StoreDevice(id, pk::kValue, qv::TypedValue(record.value * factor), observer);
    if (group == 2) {
      StoreQuietly(id, pk::kLimitLo, qv::TypedValue(record.min * factor));
      StoreQuietly(id, pk::kLimitHi, qv::TypedValue(record.max * factor));
    }
  }
  UpdateDerivedProperties(id);
  // Comes last, because it divides value and limits by the stored factor to get the counts back.
  // With base 1/60 a count of 3000 is stored as 50 and rescaled from there.
  if (speed) RescaleSpeedParameter(id, nullptr);
}

void QuendalParameterObjectVector::ApplyTime(uint32_t id, const wxString& text, qvx::ParameterObjectObserver* observer) {
  CreateObject(id, observer);
  StoreDevice(id, pk::kValue, Text(text), observer);
  StampNow(id);
  if (observer) observer->OnValueUpdated(id, nullptr);
  UpdateDerivedProperties(id);
}

void QuendalParameterObjectVector::ApplyRunTime(const QuendalValueRecord& record,
                                                qvx::ParameterObjectObserver* observer) {
  // Each word holds two entries, low byte first: a value of 0x0201 gives 1 and 2.
  const int32_t entries[] = {record.value & 0xFF, record.value >> 8, record.max & 0xFF, record.max >> 8};
  for (uint32_t i = 0; i < 4; ++i) {
    CreateObject(kRunTimeEntries + i, observer);
    StoreDevice(kRunTimeEntries + i, pk::kValue, qv::TypedValue(entries[i]), observer);
  }
}

void QuendalParameterObjectVector::ApplyRunTimeOfSet(uint32_t id, const QuendalValueRecord& record,
                                                     qvx::ParameterObjectObserver* observer) {
  // Index 1013 belongs to set 1 and so to the first entry, 0xB0000.
  const uint32_t set = (id & 0xFFFF) / 1000;
  const uint32_t target = kRunTimeEntries + set - 1;
  CreateObject(target, observer);
  // Whole hours are in the value and the remaining seconds in the maximum: 2 and 90 give 7290. The
  // product is formed in 64 bits so that it cannot overflow. It goes into kTimeStamp, which is not
  // the kTimestamp property that StampNow sets.
  const int64_t seconds = int64_t{record.value} * 3600 + record.max;
  StoreDevice(target, pk::kTimeStamp, qv::TypedValue(static_cast<int32_t>(seconds)), observer);
}

void QuendalParameterObjectVector::ApplySplitInFour(uint32_t id, const QuendalValueRecord& record,
                                                    qvx::ParameterObjectObserver* observer) {
  // The parts go to the id plus 1000, 2000, 3000 and 4000, so 0x60015 fills 0x603FD, 0x607E5,
  // 0x60BCD and 0x60FB5. The id itself gets no object here.
  const int32_t parts[] = {record.value, record.max, record.min, LastPart(record)};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t target = id + 1000 * (i + 1);
    CreateObject(target, observer);
    StoreDevice(target, pk::kValue, qv::TypedValue(parts[i]), observer);
  }
  // Separate loops, so that all four parts are stored, completed and stamped before the observer
  // hears of the first one.
  for (uint32_t i = 0; i < 4; ++i) UpdateDerivedProperties(id + 1000 * (i + 1));
  for (uint32_t i = 0; i < 4; ++i) StampNow(id + 1000 * (i + 1));
  if (observer) {
    for (uint32_t i = 0; i < 4; ++i) observer->OnValueUpdated(id + 1000 * (i + 1), nullptr);
  }
}

void QuendalParameterObjectVector::ApplySerialNumber(uint32_t id, const QuendalValueRecord& record,
                                                     qvx::ParameterObjectObserver* observer) {
  CreateObject(id, observer);
  const int32_t last = LastPart(record);
  // The widths are minimums padded with zeros: 12, 345, 6 and 7 give "12034506007". A larger
  // number lengthens the text and is not cut.
  StoreDevice(id, pk::kValue, Text(wxString::Format(wxS("%02d%04d%02d%03d"), record.value, record.max, record.min, last)),
              observer);
  UpdateDerivedProperties(id);
}

bool QuendalParameterObjectVector::ApplyKindsValue(uint32_t id, const QuendalValueRecord& record,
                                                   qvx::ParameterObjectObserver* observer) {
  // The rules that both kinds share. False means that nothing was stored and the caller goes on
  // with its own rules.
  if (id == kRunTime) {
    ApplyRunTime(record, observer);
    return true;
  }
  if (In(kRunTimeOfSets, id)) {
    ApplyRunTimeOfSet(id, record, observer);
    return true;
  }
  if (id == kSerialNumber) {
    ApplySerialNumber(id, record, observer);
    return true;
  }
  return false;
}

// The record is taken by value, because several rules alter it before passing it on. False leaves
// it to the plain store, which then gets the caller's unaltered copy.
bool QuendalParameterObjectVector::ApplyKind2Value(uint32_t id, QuendalValueRecord record,
                                                   qvx::ParameterObjectObserver* observer) {
  if (const PackedParameter* packed = FindPacked(id)) {
    for (const PackedField& field : packed->fields) {
      // Only the fields become objects. GetDriveValue later rebuilds the word from them, so the
      // packed id needs no value.
      ApplyPlainValueRecord(field.fieldId, ExtractField(record, field.mask, field.shift), observer);
    }
    return true;
  }
  if (In(kKind2ScaledValues, id)) {
    // Multiplied in 64 bits before dividing, so large counts do not overflow. A count of 1000
    // becomes 244; the fraction is cut toward zero.
    record.value = static_cast<int32_t>(int64_t{record.value} * 125 / 512);
    ApplyPlainValueRecord(id, record, observer);
    return true;
  }
  if (In(kKind2Times, id)) {
    ApplyTime(id, HoursMinutesSeconds(record), observer);
    return true;
  }
  if (ApplyKindsValue(id, record, observer)) return true;
  if (id == 0x60015 || id == 0x60016) {
    ApplySplitInFour(id, record, observer);
    return true;
  }
  if (id == 0x6001A) {
    // The decimals of the record are replaced, since its two halves differ: the first is in tenths
    // and the second is whole.
    record.decimals = 1;
    ApplyPlainValueRecord(0x60402, record, observer);
    record.value = record.max;
    record.decimals = 0;
    ApplyPlainValueRecord(0x607EA, record, observer);
    return true;
  }
  if (id == 0x6001F) {
    // Here both halves are in tenths, so the setting also serves the second call.
    record.decimals = 1;
    ApplyPlainValueRecord(0x60407, record, observer);
    record.value = record.max;
    ApplyPlainValueRecord(0x607EF, record, observer);
    return true;
  }
  return false;
}

bool QuendalParameterObjectVector::ApplyKind1Value(uint32_t id, QuendalValueRecord record,
                                                   qvx::ParameterObjectObserver* observer) {
  // Claimed without storing anything; returning false would let ApplyValueRecord store it as a
  // plain value.
  if (id == 0x60003) return true;
  if (In(kKind1ScaledValues, id)) {
    // Unsigned, wrapping at 32 bits as the drive computes it.
    record.value = static_cast<int32_t>((static_cast<uint32_t>(record.value) * 1000u) >> 12);
    ApplyPlainValueRecord(id, record, observer);
    return true;
  }
  if (ApplyKindsValue(id, record, observer)) return true;
  if (In(kKind1Times, id)) {
    ApplyTime(id, HoursMinutesSeconds(record), observer);
    return true;
  }
  if (In(kKind1Pairs, id)) {
    ApplyPlainValueRecord(id + 1000, record, observer);
    // The maximum is really the second value. Passing it along in the first call is harmless, as
    // limits are stored only for group 2.
    record.value = record.max;
    ApplyPlainValueRecord(id + 2000, record, observer);
    return true;
  }
  if (id == 0x60033 || id == 0x60034) {
    ApplySplitInFour(id, record, observer);
    return true;
  }
  if (id == 0x60049) {
    // Minutes are split into hours and minutes: 125 gives "02:05".
    ApplyTime(id, wxString::Format(wxS("%02d:%02d"), record.value / 60, record.value % 60), observer);
    return true;
  }
  if (id == 0x6004F) {
    // 205 gives "2.05".
    const auto version = [](int32_t n) { return wxString::Format(wxS("%d.%02d"), n / 100, n % 100); };
    CreateObject(0x60437, observer);
    CreateObject(0x6081F, observer);
    SetValueString(0x60437, version(record.value), observer);
    SetValueString(0x6081F, version(record.max), observer);
    UpdateDerivedProperties(0x60437);
    UpdateDerivedProperties(0x6081F);
    return true;
  }
  return false;
}

// ---- Block records ---------------------------------------------------------------------

bool QuendalParameterObjectVector::ApplyDriveInfoRecord(const QuendalDriveInfoRecord& record,
                                                        qvx::ParameterObjectObserver* observer) {
  static const wchar_t* const kVoltageClasses[] = {L"115 V/115 V",
                                                   L"115 V/230 V",
                                                   L"230 V/230 V",
                                                   L"400 V/400 V",
                                                   L"460 V (400 V)/460 V (400 V)",
                                                   L"525 V/525 V",
                                                   L"600 V/600 V"};
  const uint16_t* f = record.field;
  const auto code = [](uint16_t n) { return wxString::Format(wxS("0x%04X"), n); };
  // The whole part is padded to two places with a blank: 105 gives "v 1.05".
  const auto version = [](uint16_t n) { return wxString::Format(wxS("v%2d.%02d"), n / 100, n % 100); };
  SetValueULong(0x50033, f[0], observer);
  // The bound matches the table's seven entries; a higher code gives an empty text instead of
  // reading past its end.
  SetValueString(0x50034, f[1] < 7 ? wxString(kVoltageClasses[f[1]]) : wxString(), observer);
  // The drive gives the power in hundredths, as the single-precision number it keeps.
  SetValueDouble(0x50035, static_cast<double>(static_cast<float>(f[2] * 0.01)), observer);
  StoreQuietly(0x50035, pk::kUnit, Text(f[3] == 1 ? wxS("HP") : wxS("kW")));
  SetValueULong(0x50037, f[4], observer);
  StoreQuietly(0x50037, pk::kUnit, Text(wxS("ph")));
  SetValueString(0x50038, code(f[6]), observer);
  SetValueString(0x50039, version(f[7]), observer);
  SetValueString(0x5003A, code(f[8]), observer);
  SetValueString(0x5003B, version(f[9]), observer);
  SetValueString(0x5003C, code(f[10]), observer);
  return true;
}

bool QuendalParameterObjectVector::ApplyDriveStatusRecord(const QuendalDriveStatusRecord& record,
                                                          qvx::ParameterObjectObserver* observer) {
  SetValueULong(0x70058, record.state, observer);
  // The detail counts only in state 2. In other states 0 is stored, so that an old detail does not
  // linger.
  SetValueULong(0x70077, record.state == 2 ? record.stateDetail : 0, observer);
  SetValueDouble(0x70101, record.speed, observer);
  // The speed has just been stored as a raw count, so its factor must go back to 1. The factor
  // left by the previous rescale would otherwise be divided out of a value that never contained
  // it.
  StoreQuietly(0x70101, pk::kScalingFactor, qv::TypedValue(1.0));
  StampNow(0x70101);
  StoreQuietly(0x70101, pk::kPhysSlop, qv::TypedValue(1.0));
  if (observer) observer->OnValueUpdated(0x70101, nullptr);
  UpdateDerivedProperties(0x70101);
  RescaleSpeedParameter(0x70101, nullptr);
  const auto bit = [](uint32_t word, unsigned n) { return ((word >> n) & 1) != 0; };
  // Kind 1 reports three inputs and two outputs, kind 2 four inputs and one output. Bit 0 belongs
  // to the first id of its group.
  const unsigned inputs = kind1_ ? 3 : 4;
  for (unsigned n = 0; n < inputs; ++n) SetValueBool(0x30100 + n, bit(record.inputs, n), observer);
  SetValueBool(0x80100, bit(record.outputs, 0), observer);
  if (kind1_) SetValueBool(0x80101, bit(record.outputs, 1), observer);
  return true;
}

bool QuendalParameterObjectVector::ApplyDriveVariablesRecord(const QuendalDriveVariablesRecord& record,
                                                             qvx::ParameterObjectObserver* observer) {
  // Signed tenths: 325 is stored as 32.5.
  SetValueDouble(0x70102, static_cast<int32_t>(record.word[0]) * 0.1, observer);
  StampNow(0x70102);
  StoreQuietly(0x70102, pk::kPhysSlop, qv::TypedValue(0.1));
  if (observer) observer->OnValueUpdated(0x70102, nullptr);
  UpdateDerivedProperties(0x70102);
  // Words 0 to 4 go to 0x170001 to 0x170005, words 9 and 10 to the two ids after them. Word 0 is
  // thus kept twice, here raw and above scaled.
  for (uint32_t i = 0; i < 5; ++i) SetValueULong(0x170001 + i, record.word[i], observer);
  SetValueULong(0x170006, record.word[9], observer);
  SetValueULong(0x170007, record.word[10], observer);
  return true;
}

void QuendalParameterObjectVector::SetAccessLevels(uint32_t id, qvx::ParameterObjectObserver* observer, bool raised) {
  CreateObject(id, observer);
  // The same level is set for reading and for writing.
  const int32_t level = raised ? 3 : 2;
  StoreDevice(id, pk::kPwlRd, qv::TypedValue(level), observer);
  StoreDevice(id, pk::kPwlWr, qv::TypedValue(level), observer);
  UpdateDerivedProperties(id);
}

bool QuendalParameterObjectVector::ApplyParameterAccessList(const std::vector<uint32_t>& flags,
                                                            qvx::ParameterObjectObserver* observer) {
  if (!kind1_) {
    for (size_t i = 0; i < flags.size() && i < kKind2AccessListSize; ++i) {
      // Position 0 is parameter 1. The list may be shorter than 60 entries, and whatever goes
      // beyond is ignored.
      const uint32_t id = 0x20001 + static_cast<uint32_t>(i);
      const bool raised = flags[i] != 0;
      if (const PackedParameter* packed = FindPacked(id)) {
        // A packed parameter has no object of its own to carry the levels, so each of its fields
        // gets them.
        for (const PackedField& field : packed->fields) SetAccessLevels(field.fieldId, observer, raised);
      } else {
        SetAccessLevels(id, observer, raised);
      }
    }
    return true;
  }
  InverterParameterTemplates* templates = GetTemplates();
  for (size_t i = 1; i < flags.size() && i < kKind1AccessListSize; ++i) {
    const uint32_t id = 0x20000 + Kind1Offset(i) + static_cast<uint32_t>(i);
    // The templates decide which positions name a parameter, so no objects are created for gaps.
    // Without templates nothing changes. Position 27, for example, is 0x20000 + 174 + 27 =
    // 0x200C9.
    if (templates && templates->GetTemplateVector().HasObject(id)) SetAccessLevels(id, observer, flags[i] != 0);
  }
  return true;
}

// ---- Writing ---------------------------------------------------------------------------

bool QuendalParameterObjectVector::GetDriveValue(uint32_t id, uint16_t* out) const {
  *out = 0;
  // Only group 2 can be written.
  if ((id & 0xFFFF0000u) != 0x20000u) return false;
  const PackedParameter* packed = FindPacked(id);
  // A value never read from the drive is not written back as 0.
  if (packed == nullptr && !HasProperty(id, pk::kValue)) return false;
  if (packed != nullptr) {
    uint32_t word = 0;
    for (const PackedField& field : packed->fields) {
      uint16_t part = 0;
      // A field not read from the drive would be written as 0.
      if (!HasProperty(field.fieldId, pk::kValue) || !GetDriveValue(field.fieldId, &part)) return false;
      // Adding works like joining bits here, because the masks are disjoint: parts 0x34, 2 and 1
      // of 0x2001E give 0x1234.
      word += PackField(part, field.mask, field.shift);
    }
    *out = static_cast<uint16_t>(word);
    return true;
  }
  // Mirrors ApplyPlainValueRecord, which stores a value without decimals as its raw count. Speeds
  // are always divided, because a speed in min⁻¹ also has precision 0 yet is scaled.
  const bool integer = !IsSpeedParameter(id) && (GetULong(id, pk::kPrec, 0) & 0xFFFF) == 0;
  double raw = GetDouble(id, pk::kValue, 0.0);
  if (!integer) {
    const double factor = GetDouble(id, pk::kScalingFactor, 1.0);
    if (!(factor != 0.0) || !std::isfinite(factor)) return false;
    // 12.34 with factor 0.01 gives back 1234; ToDriveWord rounds away the small error of the
    // division.
    raw /= factor;
  }
  // NaN, infinities and values beyond 16 bits are refused, never cut.
  return Quendal::ToDriveWord(raw, *out);
}

// ---- Speed parameters ------------------------------------------------------------------

double QuendalParameterObjectVector::GetSpeedBaseFactor() const {
  if (!kind1_) return 1.0 / 60.0;
  // The kind-1 scale follows reference A: a count of 3000 means 50 up to a reference of 100, 100
  // up to 200, and 200 beyond. If the reference has not been read, it counts as 0 and the factor
  // is 1/60.
  const double v = GetDouble(0x2006D, pk::kValue, 0.0);
  if (v > 200.0) return 1.0 / 15.0;
  if (v > 100.0) return 1.0 / 30.0;
  return 1.0 / 60.0;
}

double QuendalParameterObjectVector::GetSpeedFactor() const {
  const double base = GetSpeedBaseFactor();
  const uint32_t a = ReferenceA(kind1_);
  const uint32_t b = ReferenceB(kind1_);
  if (!(GetDouble(b, pk::kValue, 0.0) > 0.0)) return base;
  const int64_t bInt = GetLong(b, pk::kValue, 0);
  const int64_t aInt = GetLong(a, pk::kValue, 0);
  // b between 0 and 1, or a product that truncates to 0: no scale, the base factor.
  if (bInt == 0) return base;
  // The truncation is part of the rule: with a = 50, both b = 1500 and b = 1450 give 2. From base
  // 1/60 the factor becomes 0.5, so a count of 3000 is shown as 1500 instead of 50.
  const int64_t p = (aInt * 60) / bInt;
  if (p == 0) return base;
  return base * 60.0 / static_cast<double>(p);
}

void QuendalParameterObjectVector::RescaleSpeedParameter(uint32_t id, qvx::ParameterObjectObserver* observer) {
  qvx::ParameterObject* object = FindObject(id);
  if (object == nullptr) return;
  double f = object->GetDouble(pk::kScalingFactor, 0.0);
  // A missing, zero or unusable factor counts as 1, which takes the stored numbers as raw counts.
  if (!(f != 0.0) || !std::isfinite(f)) f = 1.0;
  // Must be read before the stores below and MarkClean, which would lose the user's mark.
  const bool userChanged = object->IsPropertyModified(pk::kValue);
  // Value and limits go back to raw counts with the old factor before the new one is stored. A
  // second pass therefore changes nothing beyond rounding.
  const double raw = object->GetDouble(pk::kValue, 0.0) / f;
  const double rawLo = object->GetDouble(pk::kLimitLo, 0.0) / f;
  const double rawHi = object->GetDouble(pk::kLimitHi, 0.0) / f;
  if (GetDouble(ReferenceB(kind1_), pk::kValue, 0.0) > 0.0) {
    StoreQuietly(id, pk::kPrec, qv::TypedValue(int32_t{0}));
    StoreQuietly(id, pk::kUnit, Text(wxString::FromUTF8("min\xE2\x81\xBB\xC2\xB9")));
  } else {
    StoreQuietly(id, pk::kPrec, qv::TypedValue(int32_t{1}));
    StoreQuietly(id, pk::kUnit, Text(wxS("Hz")));
  }
  const double f2 = GetSpeedFactor();
  StoreQuietly(id, pk::kScalingFactor, qv::TypedValue(f2));
  StoreQuietly(id, pk::kValue, qv::TypedValue(raw * f2));
  // Limits and slop are rewritten only where they exist; otherwise a missing limit would turn into
  // a real limit of 0.
  if (object->HasProperty(pk::kLimitLo)) StoreQuietly(id, pk::kLimitLo, qv::TypedValue(rawLo * f2));
  if (object->HasProperty(pk::kLimitHi)) StoreQuietly(id, pk::kLimitHi, qv::TypedValue(rawHi * f2));
  if (object->HasProperty(pk::kPhysSlop)) StoreQuietly(id, pk::kPhysSlop, qv::TypedValue(f2));
  if (observer) observer->OnValueUpdated(id, nullptr);
  MarkClean(id);
  // A value the user typed and has not written yet stays marked for writing.
  if (userChanged) MarkPropertyModified(id, pk::kValue);
}

void QuendalParameterObjectVector::RescaleSpeedParameters(qvx::ParameterObjectObserver* observer) {
  // Needed after a reference parameter changes, since unit and factor of every speed depend on it.
  for (uint32_t id : SpeedIds()) RescaleSpeedParameter(id, observer);
}

void QuendalParameterObjectVector::UpdateSymmetricLimits(qvx::ParameterObjectObserver* observer) {
  if (!kind1_) return;
  const double m = GetDouble(kLimitParameterKind1, pk::kValue, 0.0);
  for (uint32_t id : SymmetricLimitIdsKind1()) {
    if (!HasObject(id)) return;
    // A limit value of 50 allows -50 to 50.
    StoreQuietly(id, pk::kLimitLo, qv::TypedValue(-m));
    StoreQuietly(id, pk::kLimitHi, qv::TypedValue(m));
    if (observer) observer->OnValueUpdated(id, nullptr);
    MarkClean(id);
  }
}

// ---- Family hooks ----------------------------------------------------------------------

void QuendalParameterObjectVector::RefreshDerivedTexts(qvx::ParameterObjectObserver*) {}

void QuendalParameterObjectVector::UpdateDerivedProperties(uint32_t id) {
  qvx::ParameterObject* object = FindObject(id);
  if (object == nullptr) return;
  // A missing label marks an object that has not been filled from its template yet. Once it has
  // one, the template is not copied again.
  if (!object->HasProperty(pk::kLabel)) {
    InverterParameterTemplates* templates = GetTemplates();
    if (templates) {
      const qvx::ParameterObject* tmpl = templates->GetTemplateVector().FindObject(id);
      if (tmpl) SetProperties(id, tmpl->GetProperties(), qvx::kSetAssign, nullptr);
    }
  }
  if ((id >> 16) == 2) {
    // A copy of the group for filtering, -1 if there is none. It is marked clean at once, because
    // a derived value is not a change to save.
    StoreQuietly(id, pk::kFilterGroup, qv::TypedValue(object->GetLong(pk::kGroup, -1)));
    MarkPropertyClean(id, pk::kFilterGroup);
  }
}

bool QuendalParameterObjectVector::CreateDefaultObject(uint32_t group, uint32_t index, bool markModified) {
  // Checked before the cast below, which would wrap a larger index onto another parameter.
  if (index > 0xFFFF) return false;
  const uint32_t id = QuendalEParameterTemplates::MakeId(group, static_cast<uint16_t>(index));
  // An existing object is left alone. 0 comes from MakeId when a group-2 index is above 3999.
  if (id == 0 || HasObject(id)) return false;
  CreateObject(id, nullptr);
  if (group == 2) {
    SetProperty(id, pk::kUnit, Text(wxString()), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kGroup, qv::TypedValue(int32_t{0}), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kIndex, qv::TypedValue(static_cast<uint16_t>(index)), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kGroupIndex, qv::TypedValue(int32_t{0}), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kPwlRd, qv::TypedValue(int32_t{5}), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kPwlWr, qv::TypedValue(int32_t{5}), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kValue, qv::TypedValue(0.0), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kLimitLo, qv::TypedValue(-kLargestFloat), qvx::kSetConvert, nullptr);
    SetProperty(id, pk::kLimitHi, qv::TypedValue(kLargestFloat), qvx::kSetConvert, nullptr);
  }
  if (markModified) MarkObjectModified(id);
  return true;
}

size_t QuendalParameterObjectVector::ListMissingTexts(wxArrayString&) { return 0; }

void QuendalParameterObjectVector::ReloadTemplateTexts() {
  InverterParameterTemplates* templates = GetTemplates();
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const uint32_t id = GetIdAt(i);
    if (templates) {
      const qvx::ParameterObject* tmpl = templates->GetTemplateVector().FindObject(id);
      if (tmpl) {
        // Only the label and the value table are taken over, so values and limits survive. Objects
        // without a template keep their old texts.
        SetPropertyFromMap(id, pk::kLabel, tmpl->GetProperties());
        SetPropertyFromMap(id, pk::kValueTable, tmpl->GetProperties());
        MarkPropertyClean(id, pk::kValueTable);
      }
    }
  }
  for (size_t i = 0; i < GetObjectCount(); ++i) UpdateDerivedProperties(GetIdAt(i));
  RescaleSpeedParameters(nullptr);
  // Done last, so that a label changed by any of the steps above does not count as a modification.
  for (size_t i = 0; i < GetObjectCount(); ++i) MarkPropertyClean(GetIdAt(i), pk::kLabel);
}
