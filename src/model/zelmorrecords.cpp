// The decoders of the main family's value records (inputs, outputs,
// operating data, identification, counters, lookup tables, statistics) and
// the time-stamped and raw-value setters. Offsets are bytes into the reply's
// data area; every read goes through ZelmorRecordView and stays inside it.

#include <algorithm>
#include <array>
#include <limits>

#include "linktypes/spfparameterids.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "qv/numbers/typedvalue.h"

namespace {

namespace pkey = qvx::pkey;

// These numbers match the upper half of an id, so 0x1E000A is group 30, index 10. Decoders that
// serve several requests compare them with the group of the requested id before they read
// anything.
constexpr uint32_t kGroupOperatingPoint = 11;
constexpr uint32_t kGroupLutData = 25;
constexpr uint32_t kGroup27 = 27;
constexpr uint32_t kGroupPulsMap = 28;
constexpr uint32_t kGroupIot = 30;
constexpr uint32_t kGroup32 = 32;
constexpr uint32_t kGroup33 = 33;

// Board types 6 and 7 report safe torque off in group 21 and combine it into
// the enable input.
constexpr uint32_t kBoardMaskSto67 = 0xC0;
// Selects board type 3 by the same one-bit-per-type scheme. Its two channels go to objects of
// their own and are not combined into the enable input.
constexpr uint32_t kBoardMaskSto3 = 0x08;

// Milliseconds between 1601-01-01 and 1970-01-01 in 100-ns ticks.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

// The bit number must be below 32, since a wider shift of a 32-bit word is undefined.
bool Bit(uint32_t word, unsigned bit) { return ((word >> bit) & 1) != 0; }

// One millisecond is 10000 ticks. A clock set before 1970 gives 0, because the negative difference
// would otherwise turn into a huge unsigned time.
uint64_t NowMilliseconds() {
  const int64_t ticks = qv::GetTimeStamp() - kUnixEpochTicks;
  return ticks > 0 ? static_cast<uint64_t>(ticks / 10000) : 0;
}

// Saturates instead of wrapping: -5 becomes 0, and 0x100000005 becomes 0xFFFFFFFF rather than 5.
uint32_t ClampToU32(int64_t value) {
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 0xFFFFFFFF));
}

}  // namespace

// Stops at the first mismatch and leaves the remaining numbers as the caller set them, so callers
// should initialise them and check the count. "12:05:30" gives 12, 5, 30 and returns 3; "12:x" and
// "12 :5" both return 1, as blanks are skipped before a number but not before a colon. Text after
// the third number is ignored.
int ParseThreeNumbers(const wxString& text, int64_t (&numbers)[3]) {
  size_t i = 0;
  for (int n = 0; n < 3; ++n) {
    if (n > 0) {
      if (i >= text.length() || text[i] != ':') return n;
      ++i;
    }
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    // Takes at most one sign, and a digit must follow it directly, so "- 5" is no number.
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.length() || text[i] < '0' || text[i] > '9') return n;
    int64_t value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // The cap at 2^40 is applied after every digit, so the next multiplication by ten cannot
      // overflow 64 bits however long the digit run is. It lies well above the 32-bit range, so a
      // capped number still saturates in the clamp below.
      value = std::min<int64_t>(value * 10 + (text[i].GetValue() - '0'), int64_t{1} << 40);
    }
    // The sign is applied before the clamp because the negative range reaches one further:
    // -2147483648 is kept as it is, while +2147483648 becomes 2147483647.
    value = negative ? -value : value;
    numbers[n] = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
  }
  return 3;
}

// --- Helpers ----------------------------------------------------------------------------

void ZelmorParameterObjectVector::SetWritableValue(uint32_t id, const qv::TypedValue& value,
                                                   qvx::ParameterObjectObserver* observer) {
  // The value set here gets no time stamp; callers that need one have to use StampValue or the
  // stamped setters.
  CreateObject(id, observer);
  Store(id, pkey::kValue, value, observer);
  Store(id, pkey::kPwlWr, qv::TypedValue(uint8_t{2}), observer);
}

void ZelmorParameterObjectVector::StampValue(uint32_t id, qvx::ParameterObjectObserver* observer) {
  // The null observer keeps the time stamp from being reported as a property change of its own. It
  // is stored before the call below, so a listener that reads it there finds the new time.
  SetProperty(id, pkey::kTimestamp, qv::TypedValue(NowMilliseconds()), qvx::kSetAssign, nullptr);
  if (observer != nullptr) observer->OnValueUpdated(id, nullptr);
}

bool ZelmorParameterObjectVector::SetValueULongStamped(uint32_t id, uint32_t value,
                                                       qvx::ParameterObjectObserver* observer) {
  // The value has to be set before the stamp, since StampValue notifies the observer, which should
  // then find the new value together with its time.
  SetValueULong(id, value, observer);
  StampValue(id, observer);
  return true;
}

bool ZelmorParameterObjectVector::SetValueLongStamped(uint32_t id, int32_t value,
                                                      qvx::ParameterObjectObserver* observer) {
  SetValueLong(id, value, observer);
  StampValue(id, observer);
  return true;
}

bool ZelmorParameterObjectVector::SetValueDoubleStamped(uint32_t id, double value,
                                                        qvx::ParameterObjectObserver* observer) {
  SetValueDouble(id, value, observer);
  StampValue(id, observer);
  return true;
}

bool ZelmorParameterObjectVector::SetRawValue(uint32_t id, qvx::ParameterObjectObserver* observer, double raw) {
  CreateObject(id, observer);
  // The raw number is stored before the slope is looked at, so it is available even for an object
  // that cannot be scaled yet.
  SetProperty(id, pkey::kUnscaledValue, qv::TypedValue(raw), qvx::kSetAssign, observer);
  // Without a slope an earlier "value" stays untouched, and the driven inputs below are not
  // updated either.
  if (!HasProperty(id, pkey::kPhysSlop)) return false;
  // Only the slope counts here, not an intercept: raw 4.0 with slope 2.5 gives 10.0.
  SetValueDouble(id, raw * GetDouble(id, pkey::kPhysSlop, 0.0), observer);

  // Actual values that also drive an analog-input parameter: the input shows
  // the larger of the scaled raw value and the parameter's value.
  struct Driven {
    // The group 6 id whose raw value has just arrived.
    uint32_t actual;
    // The group 9 object that is written as a side effect; its own slope and intercept do the
    // scaling.
    uint32_t input;
    // The group 2 parameter whose current value is the lower limit of what the input shows.
    uint32_t parameter;
  };
  static constexpr Driven kDriven[] = {
      {0x60090, 0x90005, 0x20068},
      {0x60091, 0x90006, 0x2006B},
      {0x600EB, 0x90009, 0x200F6},
  };
  for (const Driven& d : kDriven) {
    if (d.actual != id) continue;
    // This uses the scaling of the input, not that of the actual value. With slope 0.5 and
    // intercept 1.0, raw 4.0 gives 3.0; if the parameter holds 5.0, the input shows 5.0. A missing
    // slope or intercept counts as 0.
    const double scaled = raw * GetDouble(d.input, pkey::kPhysSlop, 0.0) +
                          GetDouble(d.input, pkey::kPhysYIntercept, 0.0);
    SetValueDouble(d.input, std::max(scaled, GetDouble(d.parameter, pkey::kValue, 0.0)), observer);
    return true;
  }
  return false;
}

// --- Decoders ----------------------------------------------------------------------------

bool ZelmorParameterObjectVector::ApplyInputRecord(const ZelmorRecordView& record, uint32_t /*id*/,
                                                   const SPF::FeatureFlags& features, uint32_t boardType,
                                                   qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  const uint32_t word = record.U32(0);
  // In a mask, bit n stands for board type n, as in kBoardMaskSto67. 0x3EDF therefore covers types
  // 0 to 4, 6, 7 and 9 to 13, and leaves out 5 and 8.
  const auto in = [boardType](uint32_t mask) { return SPF::IsInBoardTypeMask(boardType, mask); };
  struct InputBit {
    uint32_t id;
    unsigned bit;
    uint32_t mask;
  };
  // The index in each id is the bit number plus one, so bit 14 belongs to 0x3000F. The gap between
  // bits 3 and 14 is filled by the separately handled inputs below.
  static constexpr InputBit kBits[] = {
      {0x30001, 0, 0x3EDF}, {0x30002, 1, 0x3EDF}, {0x30003, 2, 0x3ED9},
      {0x30004, 3, 0x3E99}, {0x3000F, 14, 0x3E88}, {0x30010, 15, 0x3E80},
  };
  for (const InputBit& b : kBits) {
    // An input the board does not have is skipped rather than set to false, so no value is made up
    // for it.
    if (in(b.mask)) SetValueBool(b.id, Bit(word, b.bit), observer);
  }
  // The mask leaves out type 3, the board of kBoardMaskSto3, as well as type 8; they get no enable
  // value from this record.
  if (in(0x3EF7)) {
    bool enable = Bit(word, 4);
    // With safe torque off on the board, the enable needs both STO channels.
    if (in(kBoardMaskSto67)) {
      // Both channels are the values ApplySTORecord stored last. That record has to be decoded
      // first for the enable to be current; until one has arrived, the default false keeps the
      // enable off.
      enable = enable && GetBool(0x150013, pkey::kValue, false) && GetBool(0x150014, pkey::kValue, false);
    }
    SetValueBool(0x30005, enable, observer);
  }
  // These three inputs need the feature flag as well as a matching board type.
  if ((features[5] & 0x20) != 0) {
    if (in(0x1EDF)) SetValueBool(0x30007, Bit(word, 6), observer);
    if (in(0x1E99)) SetValueBool(0x30008, Bit(word, 7), observer);
    // Bits 8 to 13 form one number from 0 to 63 instead of six separate inputs: a word of 0x0500
    // gives 5.
    if (in(0x29E)) SetValueULong(0x30009, (word >> 8) & 0x3F, observer);
  }
  if (in(0x1EDF)) SetValueDouble(0x30021, record.Float(8), observer);
  if (in(0x1E99)) SetValueDouble(0x30022, record.Float(12), observer);
  if (in(0x1E80)) SetValueDouble(0x30024, record.Float(16), observer);
  // The offsets do not follow the ids: index 0x23 has the first float, at 4, while 0x21, 0x22 and
  // 0x24 follow at 8, 12 and 16.
  if (in(0xE9F)) SetValueDouble(0x30023, record.Float(4), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyOperatingDataRecord(const ZelmorRecordView& record, uint16_t variant,
                                                           qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  SetValueString(0x40001, SPF::FormatSeconds(record.U32(0)), observer);
  // ApplyIotDataRecord parses this text back into seconds, so its form must stay readable for
  // ParseThreeNumbers.
  SetValueString(0x40002, SPF::FormatSeconds(record.U32(4)), observer);
  SetValueULong(0x40003, record.U32(8), observer);
  SetValueDouble(0x40004, record.Float(12), observer);
  SetValueDouble(0x40005, record.Float(16), observer);
  // The drive's number is divided by 1000 for display, so 2500 is stored as 2.5.
  SetValueDouble(0x40006, static_cast<double>(record.Float(20)) / 1000.0, observer);
  // The shorter record of variant 1 has no field at 24.
  if (variant != 1) SetValueDouble(0x40007, record.Float(24), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyEolDataRecord(const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  SPF::Identification2 eol;
  // Data() hands out the bare pointer without the range check of the single reads, so this copy
  // relies on the validity test above.
  eol.Assign(record.Data(), SPF::Identification2::kSize);
  SetValueString(0x50001, SPF::VersionToText(eol.Byte(0), eol.Byte(1)), observer);
  SetValueString(0x50002, SPF::VersionToText(eol.Byte(2), eol.Byte(3)), observer);
  SetValueString(0x50003, SPF::VersionToText(eol.Byte(4), eol.Byte(5)), observer);
  wxString bcd;
  SPF::BcdByteToText(eol.Byte(6), bcd);
  SetValueString(0x50004, bcd, observer);
  SetValueString(0x50005, SPF::Bcd4ToText({eol.Byte(7), eol.Byte(8), eol.Byte(9), eol.Byte(10)}), observer);
  SetValueString(0x50006, SPF::GetSerialText(eol), observer);
  SetValueString(0x5000B, SPF::GetVersionText(eol), observer);
  // ApplyVersionRecord reads this name back to decide how to write the third version, so
  // identification should be decoded before the versions.
  SetValueString(0x5000C, SPF::BoardTypeName(eol.GetBoardType()), observer);
  SetValueULong(0x50008, SPF::Bcd2ToInt(eol.Byte(29), eol.Byte(30)), observer);
  // The byte is binary-coded decimal: 0x27 means 27, not 39.
  SetValueULong(0x50009, SPF::BcdToInt(eol.Byte(31)), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyOutputRecord(const ZelmorRecordView& record,
                                                    const SPF::FeatureFlags& features, uint32_t boardType,
                                                    qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  const uint32_t word = record.U32(0);
  const auto in = [boardType](uint32_t mask) { return SPF::IsInBoardTypeMask(boardType, mask); };
  // As with the inputs, the index in the id is the bit number plus one, and outputs the board
  // lacks keep whatever they had.
  if (in(0x3EDF)) SetValueBool(0x80001, Bit(word, 0), observer);
  if (in(0x3E99)) SetValueBool(0x80002, Bit(word, 1), observer);
  if (in(0x80)) SetValueBool(0x80007, Bit(word, 6), observer);
  if (in(0x3E95)) SetValueBool(0x80003, Bit(word, 2), observer);
  if (in(0x3E91)) SetValueBool(0x80004, Bit(word, 3), observer);
  // This output depends on the feature flag alone, whatever the board type; the next one needs
  // both a flag and a matching board.
  if ((features[0] & 0x20) != 0) SetValueBool(0x80005, Bit(word, 4), observer);
  if (in(0x3ED3) && (features[5] & 0x40) != 0) SetValueBool(0x80006, Bit(word, 5), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyAnalogInfoRecord(const ZelmorRecordView& record, uint16_t variant,
                                                        uint32_t boardType,
                                                        qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  const auto in = [boardType](uint32_t mask) { return SPF::IsInBoardTypeMask(boardType, mask); };
  // SetRawValue's result is not needed here: without a slope the object simply keeps the unscaled
  // number and no new value.
  if (in(0x1EDF)) SetRawValue(0x90001, observer, record.Float(0));
  if (in(0x1E99)) SetRawValue(0x90002, observer, record.Float(4));
  if (in(0x1E99)) SetValueDouble(0x90003, record.Float(8), observer);
  if (in(0x1E80)) SetRawValue(0x90007, observer, record.Float(16));
  // The fields at 12 and 20 depend on the record's variant: variant 1 has neither stored, variant
  // 3 both, and other variants just the one at 12.
  if (variant != 1) SetValueDouble(0x90004, record.Float(12), observer);
  if (variant == 3) SetValueDouble(0x90008, record.Float(20), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyVoltageRecord(const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  // Each id takes the float at four times its index less one, so index 3 reads offset 8.
  SetValueDouble(0xA0003, record.Float(8), observer);
  SetValueDouble(0xA0002, record.Float(4), observer);
  SetValueDouble(0xA0001, record.Float(0), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyOperatingPointRecord(uint32_t id, const ZelmorRecordView& record,
                                                            qvx::ParameterObjectObserver* observer) {
  // One record fills the properties of the single object named by the id, so an id of another
  // group must be refused before the object is created.
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroupOperatingPoint) return false;
  CreateObject(id, observer);
  Store(id, pkey::kValue, qv::TypedValue(record.U32(0)), observer);
  // This is the drive's own 32-bit word and a different property key from the kTimestamp that
  // StampValue fills with the PC's time.
  Store(id, pkey::kTimeStamp, qv::TypedValue(record.U32(4)), observer);
  Store(id, pkey::kDriveActive, qv::TypedValue(record.U32(8)), observer);
  // Offset 60 is the first word after the twelve floats, which occupy 12 to 59.
  Store(id, pkey::kVisibleToCustomer, qv::TypedValue(record.U32(60)), observer);
  // The order of the keys is the order of the floats in the record. Inserting or moving one shifts
  // the meaning of those after it and would also break the fixed offset 60 above.
  const wxString* const kFloats[] = {&pkey::kIgbtTemp, &pkey::kFSoll,     &pkey::kFMechFilter, &pkey::kUZk,
                                     &pkey::kUNetz,    &pkey::kIMotor,    &pkey::kUMotor,      &pkey::kPZk,
                                     &pkey::kInnenTemp, &pkey::kFSollRamp, &pkey::kNAct,        &pkey::kTorque};
  size_t offset = 12;
  for (const wxString* key : kFloats) {
    Store(id, *key, qv::TypedValue(static_cast<double>(record.Float(offset))), observer);
    offset += 4;
  }
  return true;
}

bool ZelmorParameterObjectVector::ApplyVersionRecord(const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  SetValueString(0xC0001, SPF::VersionWordToText(record.U16(0)), observer);

  wxString second = SPF::VersionWordToText(record.U16(24));
  // Only a leading X is replaced; one further back in the text stays.
  if (second.StartsWith(wxS("X"))) second[0] = 'C';
  SetValueString(0xC0002, second, observer);

  // The third version counts its minor part beyond BCD on most boards: a
  // digit "X" stands for the hexadecimal nibble.
  const uint16_t word = record.U16(8);
  wxString third = SPF::VersionWordToText(word);
  // If the identification has not been decoded, the default matches neither board name and the
  // rewriting below applies.
  const wxString board = GetString(0x5000C, pkey::kValue, wxString());
  if (board != wxS("RD/SD") && board != wxS("R") && third.Find('X') != wxNOT_FOUND) {
    const uint8_t minor = static_cast<uint8_t>(word & 0xFF);
    const unsigned high = minor >> 4;
    const unsigned low = minor & 0x0F;
    // The high nibble has to be handled first, because each replacement takes just the first X it
    // finds. With a minor part of 0xBC, this turns the first X into B, and the later step writes
    // the next X as 12.
    if (high >= 0xA) third.Replace(wxS("X"), wxString(wxUniChar('A' + (high - 0xA))), false);
    third.Remove(0, 3);
    // The low nibble is written in decimal, so a value from 10 to 15 takes two characters where
    // the X was one.
    if (low >= 10) third.Replace(wxS("X"), wxString::Format(wxS("%u"), low), false);
  }
  SetValueString(0xC0003, third, observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyCountersRecord(const ZelmorRecordView& record,
                                                      qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  // The counters start at offset 2; the word at 0 is not stored. The value is the zero-based
  // number and the id is one ahead of it: k = 62 gives id 0x13003F, value 62 and the count at
  // offset 126.
  for (uint32_t k = 0; k < 63; ++k) {
    const uint32_t id = 0x130001 + k;
    CreateObject(id, observer);
    Store(id, pkey::kValue, qv::TypedValue(k), observer);
    Store(id, pkey::kCount, qv::TypedValue(record.U16(2 + 2 * size_t{k})), observer);
  }
  return true;
}

bool ZelmorParameterObjectVector::ApplySTORecord(const ZelmorRecordView& record, uint32_t boardType,
                                                 qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  const uint32_t word = record.U32(0);
  if (SPF::IsInBoardTypeMask(boardType, kBoardMaskSto3)) {
    SetValueBool(0x150011, Bit(word, 16), observer);
    SetValueBool(0x150012, Bit(word, 17), observer);
    // A combined state of both channels exists for this board type only.
    SetValueBool(0x150015, Bit(word, 16) && Bit(word, 17), observer);
  }
  if (SPF::IsInBoardTypeMask(boardType, kBoardMaskSto67)) {
    // ApplyInputRecord requires both of these to be true before it shows the enable input as on.
    SetValueBool(0x150013, Bit(word, 16), observer);
    SetValueBool(0x150014, Bit(word, 17), observer);
  }
  return true;
}

bool ZelmorParameterObjectVector::ApplyLutHeaderRecord(const ZelmorRecordView& record,
                                                       qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  SetWritableValue(0x180001, qv::TypedValue(record.U32(0)), observer);
  // The two 16-bit fields are widened so that the numbers of the header are all stored as 32-bit
  // values.
  SetWritableValue(0x180002, qv::TypedValue(uint32_t{record.U16(4)}), observer);
  SetWritableValue(0x180003, qv::TypedValue(uint32_t{record.U16(6)}), observer);
  SetWritableValue(0x180004, qv::TypedValue(record.U32(8)), observer);
  SetWritableValue(0x180005, qv::TypedValue(record.U32(12)), observer);
  SetWritableValue(0x180006, Text(SPF::GetText16At16(record.Data(), 32)), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyLutDataRecord(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroupLutData) return false;
  // The index selects which part of the shared record layout is decoded: two floats at 0, the
  // table at 8, or one of two blocks of 256 words.
  const uint32_t index = SPF::GetIdIndex(id);
  if (index == 81 || index == 82) {
    // Index 81 reads offset 0 and index 82 reads offset 4, directly in front of the table.
    const size_t offset = (index - 81) * 4;
    SetWritableValue(SPF::MakeId(kGroupLutData, index), qv::TypedValue(static_cast<double>(record.Float(offset))),
                     observer);
    return true;
  }
  if (index == 100 || index == 400) {
    // 256 words from 264 (101-356) or 1288 (401-656).
    const size_t offset = index == 100 ? 264 : 1288;
    for (uint32_t k = 0; k < 256; ++k) {
      SetWritableValue(SPF::MakeId(kGroupLutData, index + 1 + k), qv::TypedValue(record.U32(offset + 4 * size_t{k})),
                       observer);
    }
    return true;
  }
  if (index <= 78) {
    // The 8 x 8 table of floats from 8: row r holds lookup values 10r+1 to
    // 10r+8. Requests between the rows only describe their eight objects.
    const bool row = index % 10 == 0;
    // For index 20 the row is 2, so the floats from 8 + 64 = 72 go to indexes 21 to 28. For index
    // 23 the objects 24 to 31 are only created and marked writable, and values they already have
    // stay.
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t target = SPF::MakeId(kGroupLutData, index + 1 + k);
      CreateObject(target, observer);
      if (row) {
        const size_t offset = 8 + 32 * size_t{index / 10} + 4 * size_t{k};
        Store(target, pkey::kValue, qv::TypedValue(static_cast<double>(record.Float(offset))), observer);
      }
      Store(target, pkey::kPwlWr, qv::TypedValue(uint8_t{2}), observer);
    }
    return true;
  }
  // Indexes such as 79, 80 or 99 start no known part. Unlike the group 27 and group 30 decoders,
  // this one reports that as a failure.
  return false;
}

bool ZelmorParameterObjectVector::ApplyGroup27Record(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroup27) return false;
  // The three objects are filled together from the request for index 1. Requests for the other
  // indexes count as handled and store nothing.
  if (SPF::GetIdIndex(id) != 1) return true;
  SetWritableValue(0x1B0001, qv::TypedValue(record.I32(0)), observer);
  SetWritableValue(0x1B0002, qv::TypedValue(static_cast<double>(record.Float(4))), observer);
  SetWritableValue(0x1B0003, qv::TypedValue(static_cast<double>(record.Float(8))), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyPulsMapRecord(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroupPulsMap) return false;
  // Any id of the group decodes the whole map. The last word is at offset 2224, so the 557 words
  // take 2228 of the 2344 bytes.
  for (uint32_t k = 0; k < 557; ++k) {
    SetWritableValue(SPF::MakeId(kGroupPulsMap, k + 1), qv::TypedValue(record.U32(4 * size_t{k})), observer);
  }
  return true;
}

bool ZelmorParameterObjectVector::ApplyIotDataRecord(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroupIot) return false;
  // Takes a word number, not a byte offset: r(9) reads the word at offset 36.
  const auto r = [&record](size_t i) { return record.U32(4 * i); };
  const auto iotId = [](uint32_t index) { return SPF::MakeId(kGroupIot, index); };
  switch (SPF::GetIdIndex(id)) {
    case 10: {
      // The time the drive has been on (operating counter 2, "h:mm:ss") minus
      // the time spent in the three recorded states.
      int64_t hms[3] = {0, 0, 0};
      // The text comes from ApplyOperatingDataRecord, which has to have run before. "100:02:03"
      // gives 3 + 60 * (2 + 60 * 100) = 360123 seconds. If it does not parse completely the total
      // is 0, and both remainders below become 0 too.
      const int64_t total =
          ParseThreeNumbers(GetString(0x40002, pkey::kValue, wxString()), hms) == 3
              ? hms[2] + 60 * (hms[1] + 60 * hms[0])
              : 0;
      // The first operand is widened so that the whole sum runs in 64 bits; three large 32-bit
      // counters could otherwise wrap round.
      const int64_t first = int64_t{r(0)} + r(1) + r(2);
      const int64_t second = int64_t{r(3)} + r(4) + r(5);
      // With a total of 360123 and recorded states adding up to 310000, the remainder is 50123.
      // States that exceed the total give 0 instead of a wrapped number.
      SetValueULong(0x1E000B, total > first ? ClampToU32(total - first) : 0, observer);
      SetValueULong(0x1E000F, total > second ? ClampToU32(total - second) : 0, observer);
      // Each remainder is followed by its three states: 0x1E000B by 0x1E000C to 0x1E000E, and
      // 0x1E000F by 0x1E0010 to 0x1E0012.
      for (uint32_t k = 0; k < 3; ++k) SetValueULong(0x1E000C + k, r(k), observer);
      for (uint32_t k = 0; k < 3; ++k) SetValueULong(0x1E0010 + k, r(3 + k), observer);
      SetValueString(0x1E0013, SPF::FormatSeconds(r(6)), observer);
      SetValueULong(0x1E0014, r(7), observer);
      SetValueULong(0x1E0015, r(8), observer);
      // Asking for one of these reads index 10 again.
      for (uint32_t target : {0x1E0013u, 0x1E0014u, 0x1E0015u}) {
        SetProperty(target, pkey::kRequestIds, qv::TypedValue(uint32_t{0x1E000A}), qvx::kSetAssign, nullptr);
      }
      break;
    }
    case 30:
    case 50: {
      const uint32_t base = SPF::GetIdIndex(id);
      // The requests share one layout: index 10 uses words 0 to 8, index 30 words 9 to 22, index
      // 50 words 23 to 36 and index 70 words 37 to 51.
      const size_t first = base == 30 ? 9 : 23;
      for (uint32_t k = 0; k < 7; ++k) {
        // For base 30 the first seven words go to indexes 31 to 37 and the next seven to 41 to 47;
        // base 50 fills 51 to 57 and 61 to 67 in the same way.
        SetValueDouble(iotId(base + 1 + k), SPF::UnsignedToDouble(r(first + k)), observer);
        SetValueDouble(iotId(base + 11 + k), SPF::UnsignedToDouble(r(first + 7 + k)), observer);
      }
      break;
    }
    case 70:
      for (uint32_t k = 0; k < 15; ++k) SetValueULong(iotId(71 + k), r(37 + k), observer);
      break;
    // Other indexes of the group store nothing but still count as handled.
    default:
      break;
  }
  return true;
}

bool ZelmorParameterObjectVector::ApplyGroup32Record(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroup32) return false;
  const auto id32 = [](uint32_t index) { return SPF::MakeId(kGroup32, index); };
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(1 + k), record.U32(4 * size_t{k}), observer);
  // Six-byte rows at 24, 30, 36 (11-16, 21-26, 31-36), two bytes at 42
  // (41-42) and six at 44 (51-56).
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(11 + k), record.Byte(24 + k), observer);
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(21 + k), record.Byte(30 + k), observer);
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(31 + k), record.Byte(36 + k), observer);
  for (uint32_t k = 0; k < 2; ++k) SetValueULong(id32(41 + k), record.Byte(42 + k), observer);
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(51 + k), record.Byte(44 + k), observer);
  // The byte rows end at 49, and the 32-bit words start at the next multiple of four, 52; bytes 50
  // and 51 are not read.
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(61 + k), record.U32(52 + 4 * size_t{k}), observer);
  for (uint32_t k = 0; k < 6; ++k) SetValueULong(id32(71 + k), record.U32(76 + 4 * size_t{k}), observer);
  // The floats follow the two blocks of six words, 52 to 75 and 76 to 99, and end at 123.
  for (uint32_t k = 0; k < 6; ++k) SetValueDouble(id32(81 + k), record.Float(100 + 4 * size_t{k}), observer);
  return true;
}

bool ZelmorParameterObjectVector::ApplyGroup33Record(uint32_t id, const ZelmorRecordView& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid() || SPF::GetIdGroup(id) != kGroup33) return false;
  // The sixteen numbers and their values lie in two separate arrays. Slot k = 2 pairs the number
  // at offset 4 with the float at 40 and stores them at indexes 3 and 19.
  for (uint32_t k = 0; k < 16; ++k) {
    const uint16_t number = record.U16(2 * size_t{k});
    const double value = record.Float(32 + 4 * size_t{k});
    SetWritableValue(SPF::MakeId(kGroup33, k + 1), qv::TypedValue(uint32_t{number}), observer);
    SetWritableValue(SPF::MakeId(kGroup33, k + 17), qv::TypedValue(value), observer);
    // A number beyond the parameter range names no parameter.
    const uint32_t parameter = SPF::ParameterId(number);
    // The slot's own number and value are already stored at this point; only the link to a
    // parameter is left out.
    if (parameter == 0) continue;
    CreateObject(parameter, observer);
    // Both comparison properties start from the same value, and the parameter's own "value" is not
    // touched.
    Store(parameter, pkey::kCompareValue, qv::TypedValue(value), observer);
    Store(parameter, pkey::kCompareValue2, qv::TypedValue(value), observer);
  }
  return true;
}
