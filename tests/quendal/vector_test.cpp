// The second family's parameter vector: records of the drive into the
// properties the views show, and shown values back into the 16-bit words
// written to the drive.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "quendal/quendalparametervector.h"

namespace {

namespace pk = qvx::pkey;
using V = QuendalParameterObjectVector;

// Mind the order: max comes before min, then the decimals. What the numbers mean depends on the id
// and the kind, so max may be the seconds of a time or the second value of a pair.
QuendalValueRecord Record(int32_t value, int32_t max = 0, int32_t min = 0, int32_t decimals = 0, int32_t aux1 = 0,
                          int32_t aux2 = 0) {
  QuendalValueRecord r;
  r.value = value;
  r.max = max;
  r.min = min;
  r.decimals = decimals;
  r.aux1 = aux1;
  r.aux2 = aux2;
  return r;
}

struct Fixture {
  // The kind is set before any record arrives, because the same record is read differently for
  // each kind.
  explicit Fixture(bool kind1 = false) { v.SetKind1(kind1); }
  void Apply(uint32_t id, const QuendalValueRecord& r) { v.ApplyValueRecord(id, r, &collector); }
  qv::TypedValue Value(uint32_t id) const { return v.GetValue(id, pk::kValue, qv::TypedValue()); }
  // The fallback tells a missing value from an empty text.
  wxString Text(uint32_t id) const { return v.GetString(id, pk::kValue, wxT("<none>")); }
  V v;
  qvx::ModifiedOrCreatedCollector collector;
};

// Packed word 0x3A5C is cut into the low byte 0x5C = 92, bits 8 to 11 = 10 and bits 12 to 15 = 3.
// A time is hours in value and seconds in max: 754 s are 12:34, and 3725 s stay 62:05 without a
// carry into the hours.
TEST(QuendalVector, ValueRecordsAsATable) {
  // {kind 1, id, record, id read back, its "value" as text, "prec" (-1: not checked)}
  const struct {
    const char* name;
    bool kind1;
    uint32_t id;
    // The last serial number part and split value 4 are both aux1 x 4096 + decimals x 256 + aux2:
    // for 2, 1 and 3 this is 8192 + 256 + 3 = 8451. It wraps at 32 bits: INT32_MAX x 4096 leaves
    // -4096, and with 89 added the serial number ends in -4007.
    QuendalValueRecord record;
    // Parts of a record go to ids of their own, 1000 further on for each part: 0x2001E is index
    // 30, and its fields are 1030, 2030 and 3030, which are 0x20406, 0x207EE and 0x20BD6.
    uint32_t shown;
    const char* text;
    int prec;
  } cases[] = {
      {"plain with decimals", false, 0x20005, Record(1234, 5000, -5000, 2), 0x20005, "12.34", 2},
      {"plain integer", false, 0x20005, Record(1234, 5000, -5000, 0), 0x20005, "1234", 0},
      {"packed field 1", false, 0x2001E, Record(0x3A5C, 0x3A5C, 0x3A5C), 0x20406, "92", 0},
      {"packed field 2", false, 0x2001E, Record(0x3A5C, 0x3A5C, 0x3A5C), 0x207EE, "10", 0},
      {"packed field 3", false, 0x2001E, Record(0x3A5C, 0x3A5C, 0x3A5C), 0x20BD6, "3", 0},
      {"time", false, 0x6000A, Record(12, 754), 0x6000A, "12:12:34", -1},
      {"time, minutes not wrapped", false, 0x6000A, Record(5, 3725), 0x6000A, "5:62:05", -1},
      {"kind 1 minutes", true, 0x60049, Record(125), 0x60049, "02:05", -1},
      {"kind 1 version", true, 0x6004F, Record(105, 7), 0x60437, "1.05", -1},
      {"kind 1 version of max", true, 0x6004F, Record(105, 7), 0x6081F, "0.07", -1},
      {"serial number", false, 0x6001E, Record(12, 3456, 7, 0, 0, 89), 0x6001E, "12345607089", -1},
      {"serial number, last part not cut", false, 0x6001E, Record(12, 3456, 7, 2, 1, 3), 0x6001E, "123456074611", -1},
      {"serial number of huge words", false, 0x6001E, Record(12, 3456, 7, 0, INT32_MAX, 89), 0x6001E, "12345607-4007",
       -1},
      {"aux2 109 on kind 1 shows no decimals", true, 0x20005, Record(25, 100, 0, 1, 0, 109), 0x20005, "25", 0},
      {"aux2 109 on kind 2 keeps them", false, 0x20005, Record(25, 100, 0, 1, 0, 109), 0x20005, "2.5", 1},
      {"kind 2 scaled signed", false, 0x60001, Record(-100), 0x60001, "-24", 0},
      {"kind 1 scaled unsigned", true, 0x60008, Record(100), 0x60008, "24", 0},
      {"split value 1", false, 0x60015, Record(11, 22, 33, 1, 2, 3), 0x60BCD, "33", -1},
      {"split value 4", false, 0x60015, Record(11, 22, 33, 1, 2, 3), 0x60FB5, "8451", -1},
      // A drive's words beyond their digits wrap at 32 bits.
      {"split value 4 of huge words", false, 0x60015, Record(0, 0, 0, 1, INT32_MAX, 3), 0x60FB5, "-3837", -1},
      {"split value 4 of negative words", false, 0x60016, Record(0, 0, 0, INT32_MIN, INT32_MIN, 0), 0x60FB6, "0", -1},
      {"kind 1 pair, second is max", true, 0x6001A, Record(4, 9, 0, 1), 0x607EA, "0.9", -1},
      {"kind 2 pair with own decimals", false, 0x6001A, Record(4, 9), 0x60402, "0.4", -1},
  };
  for (const auto& c : cases) {
    Fixture f(c.kind1);
    f.Apply(c.id, c.record);
    // Times and serial numbers are compared as text, while numbers take the other branch and are
    // compared as doubles, so "12.34" there is not a claim about formatting.
    if (f.v.PropertyTypeIs(c.shown, pk::kValue, qv::TypedValue::kString)) {
      EXPECT_EQ(f.Text(c.shown), wxString(c.text)) << c.name;
    } else {
      // A missing value comes back as NaN, which is near nothing and so fails.
      EXPECT_NEAR(f.v.GetDouble(c.shown, pk::kValue, NAN), std::atof(c.text), 1e-9) << c.name;
    }
    if (c.prec >= 0) {
      EXPECT_EQ(f.v.GetLong(c.shown, pk::kPrec, -1), c.prec) << c.name;
    }
    EXPECT_FALSE(f.collector.GetIds().IsEmpty()) << c.name << ": the observer learns of it";
  }
}

TEST(QuendalVector, PlainRecordsSetLimitsScalingAndRawValue) {
  Fixture f;
  // Two decimals give the factor 0.01, which is applied to value and limits alike: 1234 is 12.34
  // and 5000 is 50. The raw count is kept beside them.
  f.Apply(0x20005, Record(1234, 5000, -5000, 2));
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x20005, pk::kLimitHi, 0), 50.0);
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x20005, pk::kLimitLo, 0), -50.0);
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x20005, pk::kScalingFactor, 0), 0.01);
  EXPECT_EQ(f.v.GetLong(0x20005, pk::kRawValue, 0), 1234);
  EXPECT_FALSE(f.v.HasObject(0x2001E) && f.v.HasProperty(0x2001E, pk::kValue)) << "no packed object";
  // An actual value is stamped and gets its factor as slope; no limits.
  f.Apply(0x60005, Record(77, 1000, 0, 1));
  EXPECT_TRUE(f.v.HasProperty(0x60005, pk::kTimestamp));
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x60005, pk::kPhysSlop, 0), 0.1);
  // The record did carry a max of 1000; for an actual value it is not taken as a limit.
  EXPECT_FALSE(f.v.HasProperty(0x60005, pk::kLimitHi));
  // Kind 1 ignores 0x60003 and reads run time into group 11.
  Fixture k1(true);
  k1.Apply(0x60003, Record(5));
  EXPECT_FALSE(k1.v.HasObject(0x60003));
  // Both words are split into bytes, low byte first: 0x0102 gives 2 and 1, 0x0304 gives 4 and 3,
  // in four consecutive objects of group 11.
  k1.Apply(0x6000D, Record(0x0102, 0x0304));
  EXPECT_EQ(k1.v.GetLong(0xB0000, pk::kValue, -1), 2);
  EXPECT_EQ(k1.v.GetLong(0xB0001, pk::kValue, -1), 1);
  EXPECT_EQ(k1.v.GetLong(0xB0002, pk::kValue, -1), 4);
  EXPECT_EQ(k1.v.GetLong(0xB0003, pk::kValue, -1), 3);
  // Index 2013 makes no value of its own here: 2 hours and 30 seconds become 7230 seconds, the
  // time stamp of 0xB0001.
  k1.Apply(0x607DD, Record(2, 30));
  EXPECT_EQ(k1.v.GetLong(0xB0001, pk::kTimeStamp, -1), 7230);
}

// The way back divides the shown value by the scaling factor and rounds: -1.5 at 0.1 is -15, the
// word 0xFFF1. The range is that of ToDriveWord, so -4000 at 0.1 is -40000 and refused although
// the shown value looks small.
TEST(QuendalVector, DriveValuesBackToWords) {
  Fixture f;
  // All cases share one object, so each of the three properties is set every time and nothing
  // remains from the case before.
  const auto set = [&](uint32_t id, int prec, double value, double factor) {
    f.v.CreateObject(id, nullptr);
    f.v.SetProperty(id, pk::kPrec, qv::TypedValue(int32_t(prec)), qvx::kSetAssign, nullptr);
    f.v.SetProperty(id, pk::kValue, qv::TypedValue(value), qvx::kSetAssign, nullptr);
    f.v.SetProperty(id, pk::kScalingFactor, qv::TypedValue(factor), qvx::kSetAssign, nullptr);
  };
  const struct {
    const char* name;
    int prec;
    double value;
    double factor;
    bool ok;
    uint16_t word;
  } cases[] = {
      {"rounded half up", 2, 12.345, 0.01, true, 1235},
      {"negative", 1, -1.5, 0.1, true, 0xFFF1},
      {"integer -1", 0, -1, 1.0, true, 0xFFFF},
      {"largest word", 0, 65535, 1.0, true, 0xFFFF},
      {"beyond 16 bits refused", 0, 70000, 1.0, false, 0},
      {"below -32768 refused", 1, -4000, 0.1, false, 0},
      {"not a number refused", 2, std::numeric_limits<double>::quiet_NaN(), 0.01, false, 0},
      {"infinity refused", 2, std::numeric_limits<double>::infinity(), 0.01, false, 0},
      {"factor 0 refused, never divided by", 2, 5, 0.0, false, 0},
  };
  for (const auto& c : cases) {
    set(0x20005, c.prec, c.value, c.factor);
    // The 77 shows that a refusal sets the word to 0 and does not leave it alone.
    uint16_t word = 77;
    EXPECT_EQ(f.v.GetDriveValue(0x20005, &word), c.ok) << c.name;
    EXPECT_EQ(word, c.word) << c.name;
  }
  uint16_t word = 1;
  // An actual value of group 6 has no word to write, and the 1 from above is cleared as well.
  EXPECT_FALSE(f.v.GetDriveValue(0x60001, &word));
  EXPECT_EQ(word, 0);
  EXPECT_FALSE(f.v.GetDriveValue(0x20009, &word)) << "a parameter never read is not written";
}

TEST(QuendalVector, PackedParametersAreComposedOnlyWhenEveryFieldWasRead) {
  Fixture f;
  uint16_t word = 0;
  // Index 32 is packed too. Its low byte 2 is field 0x20408; setting that to 5 turns 0x0102 into
  // 0x0105, with the high byte kept.
  f.Apply(0x20020, Record(0x0102, 0xFFFF));
  f.v.SetProperty(0x20408, pk::kValue, qv::TypedValue(int32_t(5)), qvx::kSetAssign, nullptr);
  EXPECT_TRUE(f.v.GetDriveValue(0x20020, &word));
  EXPECT_EQ(word, 0x0105);
  f.Apply(0x2001E, Record(0x3A5C, 0x3A5C, 0x3A5C));
  ASSERT_TRUE(f.v.GetDriveValue(0x2001E, &word));
  EXPECT_EQ(word, 0x3A5C);
  // Only bits 8 to 11 change, from 0xA to 5, so 0x3A5C becomes 0x355C.
  f.v.SetProperty(0x207EE, pk::kValue, qv::TypedValue(int32_t(5)), qvx::kSetConvert, nullptr);
  ASSERT_TRUE(f.v.GetDriveValue(0x2001E, &word));
  EXPECT_EQ(word, 0x355C);
  // Asked by the id of a field, the call gives that field alone and not the composed word.
  ASSERT_TRUE(f.v.GetDriveValue(0x20406, &word));
  EXPECT_EQ(word, 92);
  // One field missing: the word would clear it on the drive.
  Fixture partial;
  // 0x20424 is index 1060, the first field of index 60; the other fields have no object.
  partial.v.CreateObject(0x20424, nullptr);
  partial.v.SetProperty(0x20424, pk::kValue, qv::TypedValue(int32_t(1)), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(partial.v.GetDriveValue(0x2003C, &word));
  EXPECT_EQ(word, 0);
}

TEST(QuendalVector, SpeedFactorsAndRescaling) {
  Fixture f;
  EXPECT_DOUBLE_EQ(f.v.GetSpeedFactor(), 1.0 / 60.0) << "no reference parameters";
  // With a = 50 from here and b = 1450 from 0x2000A, p = 3000 / 1450 truncates to 2. The base 1/60
  // times 60 / p is then 0.5.
  f.Apply(0x20009, Record(50, 500, 25));
  f.Apply(0x2000A, Record(1450, 30000));
  EXPECT_DOUBLE_EQ(f.v.GetSpeedFactor(), 0.5);
  // The drive's number is the raw count of 1/60 Hz: 3000 is 50 Hz, 1500 min^-1 at p = 2.
  f.Apply(0x20001, Record(3000, 30000));
  // Needed after the reference parameters have arrived: the new factor is applied to speeds
  // already read, here 3000 x 0.5 = 1500 and 30000 x 0.5 = 15000.
  f.v.RescaleSpeedParameters(nullptr);
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x20001, pk::kValue, 0), 1500.0);
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x20001, pk::kLimitHi, 0), 15000.0);
  EXPECT_EQ(f.v.GetLong(0x20001, pk::kPrec, -1), 0);
  EXPECT_EQ(f.v.GetString(0x20001, pk::kUnit, wxString()), wxString::FromUTF8("min\xE2\x81\xBB\xC2\xB9"));
  uint16_t word = 0;
  // The scaling factor has to follow the rescale, as the word is 1500 / 0.5 = 3000.
  ASSERT_TRUE(f.v.GetDriveValue(0x20001, &word));
  EXPECT_EQ(word, 3000) << "the raw count goes back";

  // p = (a x 60) / b truncates to 0: the base factor, never a division by 0.
  f.Apply(0x20009, Record(1, 500));
  f.Apply(0x2000A, Record(1450, 30000));
  EXPECT_DOUBLE_EQ(f.v.GetSpeedFactor(), 1.0 / 60.0);
  // b = 0: Hz with one decimal.
  f.Apply(0x2000A, Record(0, 30000));
  f.v.RescaleSpeedParameters(nullptr);
  EXPECT_DOUBLE_EQ(f.v.GetSpeedFactor(), 1.0 / 60.0);
  // 3000 / 60 = 50: the result comes from the raw count, not from the 1500 shown before.
  EXPECT_NEAR(f.v.GetDouble(0x20001, pk::kValue, 0), 50.0, 1e-9);
  EXPECT_EQ(f.v.GetString(0x20001, pk::kUnit, wxString()), wxT("Hz"));
  EXPECT_EQ(f.v.GetLong(0x20001, pk::kPrec, -1), 1);

  // Kind 1's base factor by 0x2006D, strict comparisons.
  const struct {
    int32_t a;
    double base;
  } bases[] = {{100, 1.0 / 60}, {150, 1.0 / 30}, {200, 1.0 / 30}, {250, 1.0 / 15}};
  // 100 and 200 stay on the lower step, and only a larger value moves up: 150 to 1/30, 250 to
  // 1/15. Each value gets a new vector, so no earlier reference is left.
  for (const auto& b : bases) {
    Fixture k1(true);
    k1.Apply(0x2006D, Record(b.a, 1000));
    EXPECT_DOUBLE_EQ(k1.v.GetSpeedBaseFactor(), b.base) << b.a;
  }
}

TEST(QuendalVector, ARescaleKeepsAUsersUnwrittenChange) {
  Fixture f;
  f.Apply(0x20001, Record(3000, 30000));
  // Without this the value read from the drive could itself count as a change, and the check below
  // would prove nothing.
  f.v.MarkClean(0x20001);
  f.v.SetProperty(0x20001, pk::kValue, qv::TypedValue(40.0), qvx::kSetConvert, nullptr);
  ASSERT_TRUE(f.v.IsPropertyModified(0x20001, pk::kValue));
  // b = 0 switches the speeds to Hz, so the rescale really has something to rewrite.
  f.Apply(0x2000A, Record(0, 30000));
  f.v.RescaleSpeedParameters(nullptr);
  EXPECT_TRUE(f.v.IsPropertyModified(0x20001, pk::kValue)) << "still to be written";
  // The unit set by the rescale is no change of the user's and must not be marked as one.
  EXPECT_FALSE(f.v.IsPropertyModified(0x20001, pk::kUnit));
}

TEST(QuendalVector, BlockRecords) {
  Fixture f;
  QuendalDriveInfoRecord info;
  info.field[1] = 7;
  info.field[2] = 55;
  info.field[3] = 1;
  info.field[6] = 0x1A;
  info.field[7] = 105;
  f.v.ApplyDriveInfoRecord(info, &f.collector);
  // The object has to exist with an empty text; a missing one would give the fallback of Text.
  EXPECT_EQ(f.Text(0x50034), wxString());
  // The odd digits are 0.55 in single precision, widened to double, so 55 passes through a float
  // on its way.
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x50035, pk::kValue, 0), 0.550000011920929);
  EXPECT_EQ(f.v.GetString(0x50035, pk::kUnit, wxString()), wxT("HP"));
  // Padded to four hex digits, whereas 105 in the next line becomes a version with two decimals.
  EXPECT_EQ(f.Text(0x50038), wxT("0x001A"));
  EXPECT_EQ(f.Text(0x50039), wxT("v 1.05"));

  QuendalDriveStatusRecord status;
  status.state = 2;
  status.stateDetail = 11;
  // Each bit becomes an object of its own: 0x9 sets bits 0 and 3, so 0x30100 and 0x30103 are true
  // and 0x30101 is false.
  status.inputs = 0x9;
  // Bit 1 is set on purpose, to show that kind 2 makes no object for it.
  status.outputs = 0x3;
  status.speed = -120;
  f.v.ApplyDriveStatusRecord(status, &f.collector);
  EXPECT_EQ(f.v.GetULong(0x70058, pk::kValue, 9), 2u);
  EXPECT_EQ(f.v.GetULong(0x70077, pk::kValue, 9), 11u);
  EXPECT_TRUE(f.v.GetBool(0x30100, pk::kValue, false));
  // The fallback is the opposite of the expected value, so a missing object fails here as well.
  EXPECT_FALSE(f.v.GetBool(0x30101, pk::kValue, true));
  EXPECT_TRUE(f.v.GetBool(0x30103, pk::kValue, false));
  EXPECT_TRUE(f.v.GetBool(0x80100, pk::kValue, false));
  EXPECT_FALSE(f.v.HasObject(0x80101)) << "kind 2 has one output";
  EXPECT_NEAR(f.v.GetDouble(0x70101, pk::kValue, 0), -2.0, 1e-9) << "raw -120 at 1/60";

  QuendalDriveVariablesRecord variables;
  // The words are unsigned in the record, but this one is read as signed, with one decimal: -2.5.
  variables.word[0] = static_cast<uint32_t>(-25);
  variables.word[9] = 9;
  variables.word[10] = 10;
  f.v.ApplyDriveVariablesRecord(variables, &f.collector);
  EXPECT_NEAR(f.v.GetDouble(0x70102, pk::kValue, 0), -2.5, 1e-9);
  EXPECT_EQ(f.v.GetULong(0x170006, pk::kValue, 0), 9u);
  EXPECT_EQ(f.v.GetULong(0x170007, pk::kValue, 0), 10u);
}

TEST(QuendalVector, AccessListsByKind) {
  Fixture f;
  std::vector<uint32_t> flags(70, 0);
  // The entries count from 0 and the parameters from 1, so entry 29 is index 30, the packed
  // 0x2001E.
  flags[29] = 1;
  flags[65] = 1;
  f.v.ApplyParameterAccessList(flags, &f.collector);
  // The level goes to the three fields, since they are what is shown and edited; the packed id
  // gets no object.
  for (uint32_t id : {0x20406u, 0x207EEu, 0x20BD6u}) EXPECT_EQ(f.v.GetLong(id, pk::kPwlWr, 0), 3) << std::hex << id;
  EXPECT_FALSE(f.v.HasObject(0x2001E));
  EXPECT_EQ(f.v.GetLong(0x20001, pk::kPwlRd, 0), 2);
  // 0x2003D is index 61 and belongs to entry 60, the first one left out, although the list has 70.
  EXPECT_FALSE(f.v.HasObject(0x2003D)) << "entries from 60 on are ignored";
}

TEST(QuendalVector, SymmetricLimitsStopAtTheFirstMissingObject) {
  Fixture f(true);
  f.Apply(0x20065, Record(80, 1000));
  // 0x200CB is left out on purpose: the walk goes up from 0x200C9 and ends at that gap.
  for (uint32_t id : {0x200C9u, 0x200CAu, 0x200CCu}) f.Apply(id, Record(0, 30000, -30000));
  f.v.UpdateSymmetricLimits(nullptr);
  // Compared with the shown value of 0x20065 and not with 80, since the record has been scaled.
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x200C9, pk::kLimitHi, 0), f.v.GetDouble(0x20065, pk::kValue, 0));
  EXPECT_DOUBLE_EQ(f.v.GetDouble(0x200CA, pk::kLimitLo, 0), -f.v.GetDouble(0x20065, pk::kValue, 0));
  // Behind the gap the limits of its own record remain.
  EXPECT_NE(f.v.GetDouble(0x200CC, pk::kLimitHi, 0), f.v.GetDouble(0x20065, pk::kValue, 0)) << "behind the gap";
}

TEST(QuendalVector, DefaultObjects) {
  V v;
  // 4000 is also the index for which MakeId gives no id in group 2.
  EXPECT_FALSE(v.CreateDefaultObject(2, 4000, true));
  ASSERT_TRUE(v.CreateDefaultObject(2, 12, true));
  EXPECT_EQ(v.GetLong(0x2000C, pk::kPwlWr, 0), 5);
  // The largest float: until a record brings real limits, the value is in effect unbounded.
  EXPECT_DOUBLE_EQ(v.GetDouble(0x2000C, pk::kLimitHi, 0), 3.4028234663852886e38);
  // A default value counts as a change from the start, although nothing was read from a drive.
  EXPECT_TRUE(v.IsPropertyModified(0x2000C, pk::kValue));
  // An id that already exists is refused, so a caller must not take false to mean only a bad
  // index.
  EXPECT_FALSE(v.CreateDefaultObject(2, 12, true));
}

}  // namespace
