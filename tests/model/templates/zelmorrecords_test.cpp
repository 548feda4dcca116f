// The decoders of the drive's value records, as byte-level tables (fields
// little-endian, texts ISO 8859-1), their guards (board masks, feature bits,
// record kinds, groups), refusal of short areas, and the time-stamped and
// raw-value setters.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "templatestestsupport.h"

namespace {

using namespace templatetest;
using qv::TypedValue;
namespace pkey = qvx::pkey;

using Vector = ZelmorParameterObjectVector;
using Decode = std::function<bool(Vector&, const ZelmorRecordView&)>;

// Hands the bytes of an area to a decoder as pointer and size, so the area has to stay alive while
// the view is used. A temporary lasts to the end of its full expression, which covers a decoder
// call made in the same statement.
ZelmorRecordView View(const Area& area) { return ZelmorRecordView(area.bytes.data(), area.bytes.size()); }

// Flags with the given bits in one byte and zero elsewhere, so that a case switches on just the
// feature it is about.
SPF::FeatureFlags Features(size_t byte, uint8_t bits) {
  SPF::FeatureFlags f{};
  f[byte] = bits;
  return f;
}

// A TypedValue without content is null, and CheckAll reads null for a missing object or key.
// Expecting kAbsent hence states that the decoder left the field out.
const TypedValue kAbsent;
// These helpers fix the type as well as the number: CheckAll takes U(1), D(1.0) and B(true) for
// three different values.
TypedValue U(uint32_t v) { return TypedValue(v); }
TypedValue D(double v) { return TypedValue(v); }
TypedValue B(bool v) { return TypedValue(v); }
// The expected pwl_wr. The uint8_t matters, because a plain 2 would give a value of another type
// and the comparison would fail.
const TypedValue kWritable(uint8_t{2});

// One row of the decoder table. The loop lets prepare seed a new vector, runs decode on the area
// and compares the outcome with expected, which names stored fields as well as fields that have to
// be missing.
struct DecoderCase {
  const char* name;
  // Seeds what a decoder takes from the vector besides the record, such as the board name in
  // 0x5000C for the versions or the counter in 0x40002 for the statistics. nullptr means there is
  // nothing to seed.
  std::function<void(Vector&)> prepare;
  Area area;
  Decode decode;
  std::vector<Expect> expected;
};

// Many expectations pick the first and the last entry of a layout and the one behind it, which
// catches a shift by one as well as an overrun. The pulse map runs from offset 0 (0x1C0001) to
// offset 2224 (0x1C022D): 2224 / 4 is 556 or 0x22C entries further on, and 0x1C022E has to stay
// absent.
TEST(ZelmorRecordsTest, DecodersStoreEveryFieldOfTheirLayout) {
  const SPF::FeatureFlags none{};
  // In the first case the word 0x2A55 is taken apart bit by bit. Bits 0 to 3 are 1, 0, 1, 0 for
  // 0x30001 to 0x30004, bit 4 is set for 0x30005, and bits 6 and 7 are 1 and 0 for 0x30007 and
  // 0x30008. What lies above the low byte, 0x2A, is stored as the number 42 in 0x30009. Without
  // the feature flag 0x30007 and 0x30009 stay absent even though all bits are set.
  const std::vector<DecoderCase> cases = {
      {"inputs, board RSS, extended inputs",
       nullptr,
       Area().U32(0, 0x00002A55).Float(4, 1.0f).Float(8, 2.5f).Float(12, -1.0f).Float(16, 3.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyInputRecord(r, 0x30000, Features(5, 0x20), 4, nullptr); },
       {{0x30001, L"value", B(true)}, {0x30002, L"value", B(false)}, {0x30003, L"value", B(true)},
        {0x30004, L"value", B(false)}, {0x3000F, L"value", kAbsent}, {0x30010, L"value", kAbsent},
        {0x30005, L"value", B(true)}, {0x30007, L"value", B(true)}, {0x30008, L"value", B(false)},
        {0x30009, L"value", U(42)}, {0x30021, L"value", D(2.5)}, {0x30022, L"value", D(-1.0)},
        {0x30024, L"value", kAbsent}, {0x30023, L"value", D(1.0)}}},
      {"inputs without the extended-input feature",
       nullptr,
       Area().U32(0, 0xFFFFFFFF),
       [none](Vector& v, const ZelmorRecordView& r) { return v.ApplyInputRecord(r, 0x30000, none, 4, nullptr); },
       {{0x30007, L"value", kAbsent}, {0x30009, L"value", kAbsent}, {0x30001, L"value", B(true)}}},
      {"operating data",
       nullptr,
       Area().U32(0, 3725).U32(4, 59).U32(8, 12).Float(12, 1.5f).Float(16, -2.0f).Float(20, 1500.0f).Float(24, 3.25f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyOperatingDataRecord(r, 2, nullptr); },
       {{0x40001, L"value", Text(L"1:02:05")}, {0x40002, L"value", Text(L"0:00:59")}, {0x40003, L"value", U(12)},
        {0x40004, L"value", D(1.5)}, {0x40005, L"value", D(-2.0)}, {0x40006, L"value", D(1.5)},
        {0x40007, L"value", D(3.25)}}},
      {"operating data of the short kind",
       [](Vector& v) { v.SetValueDouble(0x40007, 9.0, nullptr); },
       Area().Float(24, 3.25f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyOperatingDataRecord(r, 1, nullptr); },
       {{0x40007, L"value", D(9.0)}}},
      {"identification",
       nullptr,
       Area().At(0, "0152 0210 0305 42 12345678 5a44323241 3234303030313137 00000000 04 1234 5a"),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyEolDataRecord(r, nullptr); },
       {{0x50001, L"value", Text(L"01.52")}, {0x50002, L"value", Text(L"02.10")},
        {0x50003, L"value", Text(L"03.05")}, {0x50004, L"value", Text(L"42")},
        {0x50005, L"value", Text(L"12345678")}, {0x50006, L"value", Text(L"ZD22A24000117")},
        {0x5000B, L"value", Text(L"SNZD22A24000117/3OS12345678-42/HW01/SW02.10")},
        {0x5000C, L"value", Text(L"RSS")}, {0x50008, L"value", U(1234)}, {0x50009, L"value", U(65535)}}},
      {"outputs, board RSS, both features",
       nullptr,
       Area().U32(0, 0x7F),
       [](Vector& v, const ZelmorRecordView& r) {
         // The two flags lie in different bytes, which Features cannot express. Together they open
         // the outputs 0x80005 and 0x80006; the next case has the same bits 0x7F but no flags and
         // finds both absent. 0x80007 goes by the board instead: absent for 4, present for 7.
         SPF::FeatureFlags f{};
         f[0] = 0x20;
         f[5] = 0x40;
         return v.ApplyOutputRecord(r, f, 4, nullptr);
       },
       {{0x80001, L"value", B(true)}, {0x80002, L"value", B(true)}, {0x80007, L"value", kAbsent},
        {0x80003, L"value", B(true)}, {0x80004, L"value", B(true)}, {0x80005, L"value", B(true)},
        {0x80006, L"value", B(true)}}},
      {"outputs without features",
       nullptr,
       Area().U32(0, 0x7F),
       [none](Vector& v, const ZelmorRecordView& r) { return v.ApplyOutputRecord(r, none, 7, nullptr); },
       {{0x80005, L"value", kAbsent}, {0x80006, L"value", kAbsent}, {0x80007, L"value", B(true)}}},
      {"analog inputs, longest kind",
       [](Vector& v) {
         // The first input alone gets a slope: 4.0 * 0.5 gives the value 2.0. 0x90002 has none, so
         // its 6.0 is kept as unscaled_value and no value appears.
         v.CreateObject(0x90001, nullptr);
         v.SetProperty(0x90001, pkey::kPhysSlop, D(0.5), qvx::kSetAssign, nullptr);
       },
       Area().Float(0, 4.0f).Float(4, 6.0f).Float(8, 7.0f).Float(12, 8.0f).Float(16, 1.0f).Float(20, 9.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyAnalogInfoRecord(r, 3, 4, nullptr); },
       {{0x90001, L"unscaled_value", D(4.0)}, {0x90001, L"value", D(2.0)}, {0x90002, L"unscaled_value", D(6.0)},
        {0x90002, L"value", kAbsent}, {0x90003, L"value", D(7.0)}, {0x90007, L"unscaled_value", kAbsent},
        {0x90004, L"value", D(8.0)}, {0x90008, L"value", D(9.0)}}},
      {"analog inputs, shortest kind",
       nullptr,
       Area().Float(12, 8.0f).Float(20, 9.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyAnalogInfoRecord(r, 1, 4, nullptr); },
       {{0x90004, L"value", kAbsent}, {0x90008, L"value", kAbsent}}},
      {"mains voltages",
       nullptr,
       Area().Float(0, 400.0f).Float(4, 401.0f).Float(8, 399.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyVoltageRecord(r, nullptr); },
       {{0xA0001, L"value", D(400.0)}, {0xA0002, L"value", D(401.0)}, {0xA0003, L"value", D(399.0)}}},
      {"operating point",
       nullptr,
       Area().U32(0, 7).U32(4, 1000).U32(8, 1).Float(12, 45.5f).Float(56, -12.25f).U32(60, 1),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyOperatingPointRecord(0xB0003, r, nullptr); },
       {{0xB0003, L"value", U(7)}, {0xB0003, L"time_stamp", U(1000)}, {0xB0003, L"drive_active", U(1)},
        {0xB0003, L"visible_to_customer", U(1)}, {0xB0003, L"igbt_temp", D(45.5)},
        {0xB0003, L"f_soll", D(0.0)}, {0xB0003, L"torque", D(-12.25)}}},
      {"versions on an RS board",
       [](Vector& v) { v.SetValueString(0x5000C, wxS("RS"), nullptr); },
       Area().U16(0, 0x0152).U16(8, 0x03B5).U16(24, 0xFF10),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyVersionRecord(r, nullptr); },
       {{0xC0001, L"value", Text(L"01.52")}, {0xC0002, L"value", Text(L"CX.10")},
        {0xC0003, L"value", Text(L"B5")}}},
      {"counters",
       nullptr,
       Area().U16(0, 0x1111).U16(2, 5).U16(126, 65535),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyCountersRecord(r, nullptr); },
       {{0x130001, L"value", U(0)}, {0x130001, L"count", TypedValue(uint16_t{5})},
        {0x13003F, L"value", U(62)}, {0x13003F, L"count", TypedValue(uint16_t{65535})},
        {0x130040, L"value", kAbsent}}},
      {"safe torque off, board RSR",
       nullptr,
       Area().U32(0, 0x30000),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplySTORecord(r, 3, nullptr); },
       {{0x150011, L"value", B(true)}, {0x150012, L"value", B(true)}, {0x150015, L"value", B(true)},
        {0x150013, L"value", kAbsent}}},
      {"safe torque off, board 7",
       nullptr,
       Area().U32(0, 0x20000),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplySTORecord(r, 7, nullptr); },
       {{0x150013, L"value", B(false)}, {0x150014, L"value", B(true)}, {0x150011, L"value", kAbsent}}},
      {"lookup-table header",
       nullptr,
       Area().U32(0, 1).U16(4, 2).U16(6, 3).U32(8, 4).U32(12, 5).At(16, "5461626c6520e4"),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutHeaderRecord(r, nullptr); },
       {{0x180001, L"value", U(1)}, {0x180002, L"value", U(2)}, {0x180003, L"value", U(3)},
        {0x180004, L"value", U(4)}, {0x180005, L"value", U(5)}, {0x180006, L"value", Text(L"Table \u00e4")},
        {0x180006, L"pwl_wr", kWritable}, {0x180001, L"pwl_wr", kWritable}}},
      {"lookup table, single values",
       nullptr,
       Area().Float(0, 1.25f).Float(4, 2.5f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutDataRecord(0x190051, r, nullptr); },
       {{0x190051, L"value", D(1.25)}, {0x190051, L"pwl_wr", kWritable}, {0x190052, L"value", kAbsent}}},
      {"lookup table, first word block",
       nullptr,
       Area().U32(264, 11).U32(1284, 22).U32(1288, 99),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutDataRecord(0x190064, r, nullptr); },
       {{0x190065, L"value", U(11)}, {0x190164, L"value", U(22)}, {0x190165, L"value", kAbsent}}},
      {"lookup table, second word block",
       nullptr,
       Area().U32(1288, 33).U32(2308, 44),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutDataRecord(0x190190, r, nullptr); },
       {{0x190191, L"value", U(33)}, {0x190290, L"value", U(44)}, {0x190290, L"pwl_wr", kWritable}}},
      {"lookup table, row 2 of the 8 x 8 floats",
       nullptr,
       Area().Float(72, 0.5f).Float(100, 8.0f).Float(104, 99.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutDataRecord(0x190014, r, nullptr); },
       {{0x190015, L"value", D(0.5)}, {0x19001C, L"value", D(8.0)}, {0x19001D, L"value", kAbsent}}},
      {"group 27",
       nullptr,
       Area().U32(0, 0xFFFFFFFB).Float(4, 0.5f).Float(8, 1.5f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyGroup27Record(0x1B0001, r, nullptr); },
       {{0x1B0001, L"value", TypedValue(int32_t{-5})}, {0x1B0002, L"value", D(0.5)},
        {0x1B0003, L"value", D(1.5)}, {0x1B0003, L"pwl_wr", kWritable}}},
      {"pulse map",
       nullptr,
       Area().U32(0, 1).U32(2224, 9),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyPulsMapRecord(0x1C0000, r, nullptr); },
       {{0x1C0001, L"value", U(1)}, {0x1C022D, L"value", U(9)}, {0x1C022D, L"pwl_wr", kWritable},
        {0x1C022E, L"value", kAbsent}}},
      {"statistics, operating times",
       [](Vector& v) { v.SetValueString(0x40002, wxS("1:00:00"), nullptr); },
       Area().U32(0, 1000).U32(4, 1000).U32(8, 1000).U32(12, 2000).U32(16, 2000).U32(20, 2000)
           .U32(24, 3661).U32(28, 7).U32(32, 8),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyIotDataRecord(0x1E000A, r, nullptr); },
       {{0x1E000B, L"value", U(600)}, {0x1E000F, L"value", U(0)}, {0x1E000C, L"value", U(1000)},
        {0x1E0012, L"value", U(2000)}, {0x1E0013, L"value", Text(L"1:01:01")},
        {0x1E0013, L"request_ids", U(0x1E000A)}, {0x1E0014, L"value", U(7)}, {0x1E0015, L"value", U(8)},
        {0x1E0015, L"request_ids", U(0x1E000A)}}},
      {"statistics, histograms",
       nullptr,
       Area().U32(36, 5).U32(60, 0xFFFFFFFF).U32(64, 6),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyIotDataRecord(0x1E001E, r, nullptr); },
       {{0x1E001F, L"value", D(5.0)}, {0x1E0025, L"value", D(4294967295.0)}, {0x1E0029, L"value", D(6.0)}}},
      {"statistics, counters",
       nullptr,
       Area().U32(148, 3).U32(204, 4),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyIotDataRecord(0x1E0046, r, nullptr); },
       {{0x1E0047, L"value", U(3)}, {0x1E0055, L"value", U(4)}}},
      {"group 32",
       nullptr,
       Area().U32(0, 1).At(24, "02").At(43, "03 04").U32(52, 5).U32(96, 6).Float(100, 0.25f).Float(120, 7.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyGroup32Record(0x200000, r, nullptr); },
       {{0x200001, L"value", U(1)}, {0x20000B, L"value", U(2)}, {0x20002A, L"value", U(3)},
        {0x200033, L"value", U(4)}, {0x20003D, L"value", U(5)}, {0x20004C, L"value", U(6)},
        {0x200051, L"value", D(0.25)}, {0x200056, L"value", D(7.0)}, {0x20000B, L"pwl_wr", kAbsent}}},
      {"group 33, a number beyond the parameters names none",
       nullptr,
       Area().U16(0, 5).U16(2, 2000).Float(32, 1.5f).Float(36, 2.0f),
       [](Vector& v, const ZelmorRecordView& r) { return v.ApplyGroup33Record(0x210000, r, nullptr); },
       {{0x210001, L"value", U(5)}, {0x210011, L"value", D(1.5)}, {0x20005, L"compare_value", D(1.5)},
        {0x20005, L"compare_value_2", D(1.5)}, {0x210002, L"value", U(2000)}, {0x210012, L"value", D(2.0)},
        {0x210002, L"pwl_wr", kWritable}, {0x00000000, L"value", kAbsent}}},
  };
  // Some numbers of the table worked out: 3725 s is 1 h, 2 min and 5 s and becomes "1:02:05", and
  // 1500.0 at offset 20 is stored as 1.5, a thousandth. Counter n is the word at offset 2 * n, so
  // offset 126 belongs to counter 63 (0x3F), whose value is 62 because the numbering starts at 0.
  for (const DecoderCase& c : cases) {
    // A new vector per case keeps objects of an earlier layout from spoiling the expected
    // absences.
    Vector vector;
    // Calling an empty std::function throws std::bad_function_call, hence the test for cases
    // without a seed.
    if (c.prepare) c.prepare(vector);
    // The two word blocks of the lookup table meet without a gap: 256 words from offset 264 end at
    // 264 + 255 * 4 = 1284, and the second block runs from 1288 (0x190191) to 2308 (0x190290). The
    // 99 that the first of these cases puts at 1288 shows that the first block stops in time.
    EXPECT_TRUE(c.decode(vector, View(c.area))) << c.name;
    // In the statistics case the counter "1:00:00" is 3600 s. Three times 1000 leaves 600 for
    // 0x1E000B; three times 2000 is more than the counter and leaves 0 for 0x1E000F, not a wrapped
    // number.
    CheckAll(vector, c.expected, c.name);
    // Aimed at group 33, where a number in the record names a parameter: 5 leads to 0x20005, whose
    // compare values become 1.5. 2000 is beyond the parameters, and an object under id 0, the id
    // of a refused index, would show that it had been written all the same.
    EXPECT_FALSE(vector.HasObject(0)) << c.name;
  }
}

// The minor part is the low byte of the word. How its hexadecimal digits above 9 are shown depends
// on the board name.
TEST(ZelmorRecordsTest, ThirdVersionRewritesItsHexadecimalMinorPart) {
  struct Case {
    const wchar_t* board;
    uint16_t word;
    const wchar_t* text;
  };
  // A minor part of decimal digits prints plainly: 0x0312 is "03.12". With a digit above 9, RS and
  // the empty name drop the major part and print the high digit as it is and the low one in
  // decimal: 0xAC becomes "A" and "12", 0x9C becomes "912". R and RD/SD keep "03." and put an X
  // for a digit above 9, so 0xB5 gives "X5" and 0xAC gives "XX".
  const Case cases[] = {
      {L"RS", 0x03B5, L"B5"},     {L"RS", 0x03AC, L"A12"},    {L"RS", 0x0312, L"03.12"},
      {L"RS", 0x039C, L"912"},    {L"R", 0x03B5, L"03.X5"},   {L"RD/SD", 0x03AC, L"03.XX"},
      {L"", 0x03F7, L"F7"},
  };
  for (const Case& c : cases) {
    Vector vector;
    // The decoder takes the board name from the vector, so it has to be stored before the record
    // is applied. The same word 0x03B5 reads "B5" for RS and "03.X5" for R.
    vector.SetValueString(0x5000C, c.board, nullptr);
    vector.ApplyVersionRecord(View(Area().U16(8, c.word)), nullptr);
    CheckAll(vector, {{0xC0003, L"value", Text(c.text)}}, qv::ToUtf8(c.board));
  }
}

// Bit 4 (0x10) is the enable input. For board 4 in the table above the bit alone is enough; board
// 7 also asks for 0x150013 and 0x150014, the two channels that the safe torque off record stores
// for that board.
TEST(ZelmorRecordsTest, EnableInputOnBoardsWithSafeTorqueOffNeedsBothChannels) {
  Vector vector;
  const Area area = Area().U32(0, 0x10);
  const SPF::FeatureFlags none{};
  // 0x150014 does not exist yet at this point, and a missing channel counts as off.
  vector.SetValueBool(0x150013, true, nullptr);
  vector.ApplyInputRecord(View(area), 0x30000, none, 7, nullptr);
  CheckAll(vector, {{0x30005, L"value", B(false)}}, "one channel");
  vector.SetValueBool(0x150014, true, nullptr);
  // The same bytes decoded again now give true, so the result rests on the channels stored by
  // then. A safe torque off record therefore has to be applied before the input record that is to
  // reflect it.
  vector.ApplyInputRecord(View(area), 0x30000, none, 7, nullptr);
  CheckAll(vector, {{0x30005, L"value", B(true)}}, "both channels");
}

// The rows of the 8 x 8 floats start at offset 8 and take 32 bytes, so row 2, asked for with
// 0x190014, lies at 8 + 2 * 32 = 72. Index 15 falls between two row starts: the decoder returns
// true and creates the eight objects behind it with their write level but without values.
TEST(ZelmorRecordsTest, LookupTableRequestsBetweenRowsOnlyDescribeTheirObjects) {
  Vector vector;
  // Sets the first float of row 1. If index 15 were rounded to a row, this value would turn up in
  // one of the objects.
  const Area area = Area().Float(8 + 32, 1.0f);
  EXPECT_TRUE(vector.ApplyLutDataRecord(0x19000F, View(area), nullptr));
  for (uint32_t id = 0x190010; id <= 0x190017; ++id) {
    CheckAll(vector, {{id, L"pwl_wr", kWritable}, {id, L"value", kAbsent}}, "index 15");
  }
  // Eight objects and no more: the requested id 0x19000F gets none itself.
  EXPECT_EQ(vector.GetObjectCount(), 8u);
  Vector other;
  // Ids close to accepted ones: 0x190051 and 0x190190 are decoded in the table above, while their
  // neighbours 0x190050 and 0x190191 are refused. A refusal leaves no trace, not even a write
  // level.
  for (uint32_t id : {0x190053u, 0x19004Fu, 0x190050u, 0x190191u}) {
    EXPECT_FALSE(other.ApplyLutDataRecord(id, View(area), nullptr)) << std::hex << id;
  }
  EXPECT_TRUE(other.IsEmpty());
}

TEST(ZelmorRecordsTest, DecodersRefuseShortAreasAndForeignIds) {
  // One byte short and filled with 0xFF, so that a decoder reading it all the same would store
  // something visible.
  const std::vector<uint8_t> shortArea(ZelmorRecordView::kSize - 1, 0xFF);
  const ZelmorRecordView invalid(shortArea.data(), shortArea.size());
  EXPECT_FALSE(invalid.IsValid());
  // A null pointer makes the view invalid even when the size is right.
  EXPECT_FALSE(ZelmorRecordView(nullptr, ZelmorRecordView::kSize).IsValid());
  const Area area;
  const ZelmorRecordView valid = View(area);
  // Four bytes from kSize - 3 would need one more than the area has, and the accessor returns 0.
  // Here the read starts inside and ends outside; the next line starts outside, so both ends of
  // the check are covered.
  EXPECT_EQ(valid.U32(ZelmorRecordView::kSize - 3), 0u);  // would pass the end
  EXPECT_EQ(valid.U16(ZelmorRecordView::kSize), 0u);

  // Declared before the lambdas because two of them hold it by reference, and it has to live as
  // long as they are called.
  const SPF::FeatureFlags none{};
  // These decoders have no request id that could be wrong, so the short area is what they are
  // tested with.
  const std::vector<std::function<bool(Vector&, const ZelmorRecordView&)>> all = {
      [&](Vector& v, const ZelmorRecordView& r) { return v.ApplyInputRecord(r, 0x30000, none, 4, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyOperatingDataRecord(r, 2, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyEolDataRecord(r, nullptr); },
      [&](Vector& v, const ZelmorRecordView& r) { return v.ApplyOutputRecord(r, none, 4, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyAnalogInfoRecord(r, 3, 4, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyVoltageRecord(r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyVersionRecord(r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyCountersRecord(r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplySTORecord(r, 3, nullptr); },
      [](Vector& v, const ZelmorRecordView& r) { return v.ApplyLutHeaderRecord(r, nullptr); },
  };
  // The decoders that take an id, each asked with an id of another group.
  const std::vector<std::function<bool(Vector&, const ZelmorRecordView&, uint32_t)>> byId = {
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyOperatingPointRecord(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyLutDataRecord(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyGroup27Record(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyPulsMapRecord(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyIotDataRecord(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyGroup32Record(id, r, nullptr); },
      [](Vector& v, const ZelmorRecordView& r, uint32_t id) { return v.ApplyGroup33Record(id, r, nullptr); },
  };
  // Runs parallel to byId: entry i is an id from the group of decoder i, for example 0x190051 for
  // the lookup table. A new decoder needs a line in both, since the loop counts up to byId.size()
  // and indexes this array with the same number.
  const uint32_t ownIds[] = {0xB0001, 0x190051, 0x1B0001, 0x1C0000, 0x1E000A, 0x200000, 0x210000};
  Vector vector;
  for (const auto& decode : all) EXPECT_FALSE(decode(vector, invalid));
  for (size_t i = 0; i < byId.size(); ++i) {
    // The id fits the decoder, so the refusal is due to the short area.
    EXPECT_FALSE(byId[i](vector, invalid, ownIds[i])) << i;
    // Now the area is complete and the index unchanged, but the group is 6: 0x190051 becomes
    // 0x60051. What is refused is the foreign group alone.
    EXPECT_FALSE(byId[i](vector, valid, 0x60000 | (ownIds[i] & 0xFFFF))) << i;
  }
  // One vector served for all these calls, so it would show a trace left by a single one of them.
  EXPECT_TRUE(vector.IsEmpty());
  // Indexes of their group that carry nothing are accepted.
  EXPECT_TRUE(vector.ApplyGroup27Record(0x1B0002, valid, nullptr));
  // True says that the id was understood, not that something was stored. A caller cannot take it
  // as a sign of a change.
  EXPECT_TRUE(vector.ApplyIotDataRecord(0x1E0005, valid, nullptr));
  EXPECT_TRUE(vector.IsEmpty());
}

// The seconds in the record are taken off the counter text: "1:00:00" is 3600 and leaves 600, " 2:
// 0:0" is 7200 and leaves 4200, and "0:50:00" equals the sum and gives 0. Text with a part
// missing, without digits or with a minus sign also gives 0. An oversized hour count ends at
// 0xFFFFFFFF instead of wrapping.
TEST(ZelmorRecordsTest, StatisticsOperatingTimeReadsHoursMinutesSeconds) {
  struct Case {
    const wchar_t* counter;
    uint32_t expected;
  };
  // r[0..2] sum to 3000 s.
  const Case cases[] = {
      {L"1:00:00", 600},         {L"0:50:00", 0},   {L"1:00", 0}, {L"abc", 0},
      {L" 2: 0:0", 4200},        {L"-1:00:00", 0},  {L"99999999999:0:0", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    Vector vector;
    vector.SetValueString(0x40002, c.counter, nullptr);
    vector.ApplyIotDataRecord(0x1E000A, View(Area().U32(0, 1000).U32(4, 1000).U32(8, 1000)), nullptr);
    CheckAll(vector, {{0x1E000B, L"value", U(c.expected)}}, qv::ToUtf8(c.counter));
  }
}

TEST(ZelmorRecordsTest, RawValuesAreScaledAndDriveTheirAnalogInput) {
  // Seeds the slope of the raw value 0x60090, slope and intercept of the analog input 0x90005 it
  // drives, and parameter 0x20068, which has a say in that input's result.
  const auto prepare = [](Vector& v, double parameter) {
    v.CreateObject(0x60090, nullptr);
    v.SetProperty(0x60090, pkey::kPhysSlop, D(3.0), qvx::kSetAssign, nullptr);
    v.CreateObject(0x90005, nullptr);
    v.SetProperty(0x90005, pkey::kPhysSlop, D(10.0), qvx::kSetAssign, nullptr);
    v.SetProperty(0x90005, pkey::kPhysYIntercept, D(1.0), qvx::kSetAssign, nullptr);
    v.SetValueDouble(0x20068, parameter, nullptr);
  };
  // The raw 2.0 becomes 2.0 * 3 = 6.0 for 0x60090 and 2.0 * 10 + 1 = 21.0 for 0x90005. In both
  // runs the input ends at the larger of this and the parameter: 50.0 outweighs 21.0, and 21.0
  // outweighs 5.0.
  for (const auto& [parameter, input] : {std::pair{50.0, 50.0}, std::pair{5.0, 21.0}}) {
    Vector vector;
    prepare(vector, parameter);
    qvx::ModifiedOrCreatedCollector collector;
    EXPECT_TRUE(vector.SetRawValue(0x60090, &collector, 2.0));
    CheckAll(vector,
             {{0x60090, L"value", D(6.0)}, {0x60090, L"unscaled_value", D(2.0)}, {0x90005, L"value", D(input)}},
             "driven input");
    // The call names 0x60090, but the observer also has to hear of the input that changed along
    // with it.
    EXPECT_TRUE(collector.GetIds().Contains(0x90005));
  }
  Vector vector;
  // Without a slope there is nothing to scale with: the raw number is kept as unscaled_value, no
  // value appears, the input 0x90006 is left alone, and the call returns false. It also runs
  // without an observer.
  EXPECT_FALSE(vector.SetRawValue(0x60091, nullptr, 2.0));
  CheckAll(vector, {{0x60091, L"unscaled_value", D(2.0)}, {0x60091, L"value", kAbsent}, {0x90006, L"value", kAbsent}},
           "no slope");
  vector.SetProperty(0x60091, pkey::kPhysSlop, D(2.0), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(vector.SetRawValue(0x90001, nullptr, 1.0));  // not one of the three
}

TEST(ZelmorRecordsTest, StampedValuesCarryTheirArrivalTime) {
  // Observer that notes its calls in two lists kept in step, so that entry i of both comes from
  // the same call.
  struct Updates : qvx::ParameterObjectObserver {
    bool OnValueUpdated(uint32_t id, qvx::ParameterObject* object) override {
      ids.push_back(id);
      objects.push_back(object);
      return true;
    }
    std::vector<uint32_t> ids;
    std::vector<qvx::ParameterObject*> objects;
  } updates;
  // Reads the clock in the unit the stamps are compared in, milliseconds since the epoch of the
  // system clock.
  const auto now = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  };
  Vector vector;
  // Taken before the first setter; together with the reading after the last one it brackets the
  // stamps, so the test needs no fixed time.
  const uint64_t before = now();
  vector.SetValueULongStamped(0x70001, 7, &updates);
  vector.SetValueLongStamped(0x240001, -7, &updates);
  // Passes no observer: the setter has to cope with null, and 0x60001 has to be missing from the
  // noted ids.
  vector.SetValueDoubleStamped(0x60001, 0.5, nullptr);
  const uint64_t after = now();
  CheckAll(vector, {{0x70001, L"value", U(7)}, {0x240001, L"value", TypedValue(int32_t{-7})}, {0x60001, L"value", D(0.5)}},
           "stamped");
  for (uint32_t id : {0x70001u, 0x240001u, 0x60001u}) {
    // The type is checked on its own because it matters: milliseconds since 1970 do not fit into
    // 32 bits.
    EXPECT_TRUE(vector.PropertyTypeIs(id, pkey::kTimestamp, TypedValue::kUInt64));
    const uint64_t stamp = vector.GetValue(id, pkey::kTimestamp, TypedValue()).GetUInt64(0);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
  }
  EXPECT_EQ(updates.ids, (std::vector<uint32_t>{0x70001, 0x240001}));
  // The observer is handed a null object for both of these new values. An implementation of
  // OnValueUpdated therefore has to go by the id and test the pointer before it uses it.
  EXPECT_EQ(updates.objects, (std::vector<qvx::ParameterObject*>{nullptr, nullptr}));
}

}  // namespace
