// The main family's vector: description records both ways at byte level,
// the derived display properties, default objects, missing texts, the I/O
// stimulation record and EtherCAT data-type texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/inverterparametertemplates.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"
#include "templatestestsupport.h"

namespace {

using namespace templatetest;
using qv::TypedValue;
namespace pkey = qvx::pkey;

// A hex text of the wrong length is reported here with EXPECT, because a fatal ASSERT needs a
// function that returns void. The test then goes on with whatever record Assign left, so later
// failures in the same test may only follow from this one.
SPF::ParameterRecord RecordFromHex(const std::string& hex) {
  const Bytes bytes = FromHex(hex);
  SPF::ParameterRecord record;
  EXPECT_EQ(record.Assign(bytes.data(), bytes.size()), SPF::kOk) << "record needs 60 bytes";
  return record;
}

// Writes two lower-case digits per byte, 120 characters for the 60 bytes, so byte n of the record
// starts at character 2n. The substr(88) in the address test relies on this: it begins at byte 44,
// the first of the four numeric fields.
std::string Hex(const SPF::ParameterRecord& record) {
  std::string out;
  // Room for two digits and the terminating zero that snprintf writes.
  char buf[4];
  for (size_t i = 0; i < SPF::ParameterRecord::kSize; ++i) {
    std::snprintf(buf, sizeof(buf), "%02x", record.Bytes()[i]);
    out += buf;
  }
  return out;
}

// Gives each test its own scratch folder, named after the running test, and a fixed UI language.
// Labels are derived from that language, so without it the expected texts would depend on what ran
// before.
class ZelmorVectorTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    SetUiLanguage(folder_, L"en_US");
  }
  // Kept as a member because the label test switches the UI language again and needs the same
  // folder for it.
  std::string folder_;
};

// Byte-level description records: 0x8C05 is index 5, menu group 3, page 1;
// 0x5A read level 2, write level 3, status 1; then group index, the
// ISO 8859-1 names ("Z\xe4hler" holds a-umlaut as E4), the unit and four
// little-endian fields.
constexpr const char* kFloatRecord =
    "058c 5a 07"
    "5ae4686c6572 00000000000000000000"  // def_name "Zähler"
    "436f756e746572 000000000000000000"  // usr_name "Counter"
    "73 00000000000000"                  // unit "s"
    "00000000 0000c842 00002040 0000c03f";  // 0.0, 100.0, 2.5, 1.5

// Follows one record through both directions: ApplyParameterInfoRecord splits it into properties
// of object 0x20005 (0x20000 plus index 5), and BuildParameterInfoRecord packs them again. The id
// word 0x8C05 splits as 5 in the low ten bits, 3 in the next five and 1 in the top bit. In 0x5A,
// binary 01 011 010, the read level is lowest, then the write level, then the status.
TEST_F(ZelmorVectorTest, DescriptionRecordRoundTripsByteForByte) {
  ZelmorParameterObjectVector vector;
  qvx::ModifiedOrCreatedCollector collector;
  const SPF::ParameterRecord record = RecordFromHex(kFloatRecord);
  ASSERT_TRUE(vector.ApplyParameterInfoRecord(record, &collector));
  CheckAll(vector,
           {{0x20005, L"index", TypedValue(int32_t{5})},
            {0x20005, L"group", TypedValue(int32_t{3})},
            {0x20005, L"ucsel", TypedValue(int32_t{1})},
            {0x20005, L"group_index", TypedValue(int32_t{7})},
            {0x20005, L"pwl_rd", TypedValue(int32_t{2})},
            {0x20005, L"pwl_wr", TypedValue(int32_t{3})},
            {0x20005, L"status", TypedValue(int32_t{1})},
            {0x20005, L"def_name", Text(L"Z\u00e4hler")},
            {0x20005, L"usr_name", Text(L"Counter")},
            {0x20005, L"unit", Text(L"s")},
            {0x20005, L"limit_lo", TypedValue(0.0)},
            {0x20005, L"limit_hi", TypedValue(100.0)},
            {0x20005, L"value_2", TypedValue(2.5)},
            {0x20005, L"value", TypedValue(1.5)}},
           "float record");
  // One record changes many properties, yet the collector lists its object once.
  EXPECT_EQ(collector.GetIds(), qvx::ParameterIdList({0x20005}));

  SPF::ParameterRecord built;
  ASSERT_TRUE(vector.BuildParameterInfoRecord(0x20005, built));
  // Compares all 60 bytes, so a changed padding byte or a lost bit in the level byte fails here
  // even where the property checks above would not see it.
  EXPECT_EQ(Hex(built), Hex(record));
}

// Addresses need all 32 bits, while a float keeps only 24 significant ones. With unit "ipv4" the
// two value fields are therefore raw little-endian integers in the record, and doubles, which hold
// them exactly, in the vector.
TEST_F(ZelmorVectorTest, Ipv4ParameterKeepsItsAddressExactly) {
  ZelmorParameterObjectVector vector;
  // Unit "ipv4"; the limit fields hold rubbish that must not matter.
  const SPF::ParameterRecord record = RecordFromHex(
      "0a00 12 00" "00000000000000000000000000000000" "00000000000000000000000000000000"
      "69707634 00000000" "11223344 55667788 c0a8010a ffffffff");
  vector.ApplyParameterInfoRecord(record, nullptr);
  // The bytes c0 a8 01 0a read as 0x0A01A8C0, which is 167880896. The limits come out as the full
  // 32-bit range, whatever the record said.
  CheckAll(vector,
           {{0x2000A, L"value", TypedValue(4294967295.0)},
            {0x2000A, L"value_2", TypedValue(167880896.0)},
            {0x2000A, L"limit_lo", TypedValue(0.0)},
            {0x2000A, L"limit_hi", TypedValue(4294967295.0)}},
           "ipv4");
  SPF::ParameterRecord built;
  vector.BuildParameterInfoRecord(0x2000A, built);
  // The addresses come back as they were; the limits as floats 0 and 2^32.
  EXPECT_EQ(Hex(built).substr(88), "00000000" "0000804f" "c0a8010a" "ffffffff");

  // Values outside the 32-bit range are clamped, never wrapped.
  vector.SetProperty(0x2000A, pkey::kValue, TypedValue(-5.0), qvx::kSetAssign, nullptr);
  // 1e12 lies far above 4294967295 and must end at 0xFFFFFFFF; cutting it to its low 32 bits would
  // give an unrelated address.
  vector.SetProperty(0x2000A, pkey::kValue2, TypedValue(1e12), qvx::kSetAssign, nullptr);
  vector.BuildParameterInfoRecord(0x2000A, built);
  EXPECT_EQ(built.GetU32(SPF::ParameterRecord::kValue), 0u);
  EXPECT_EQ(built.GetU32(SPF::ParameterRecord::kValue2), 0xFFFFFFFFu);
  // NaN compares false with every bound, so a plain range check lets it through; it has to come
  // out as 0.
  vector.SetProperty(0x2000A, pkey::kValue, TypedValue(std::nan("")), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x2000A, pkey::kValue2, TypedValue(2.5), qvx::kSetAssign, nullptr);
  vector.BuildParameterInfoRecord(0x2000A, built);
  EXPECT_EQ(built.GetU32(SPF::ParameterRecord::kValue), 0u);
  // Rounding half to even would give 2 here, so the tie 2.5 tells the two rules apart.
  EXPECT_EQ(built.GetU32(SPF::ParameterRecord::kValue2), 3u);  // rounded half up
}

// The object and its kNoDataSet flag exist before the record arrives, since the flag decides how
// the record is read. The record's own second value, 2.5, is then passed over and value_2 takes
// the 1.5 of the value field.
TEST_F(ZelmorVectorTest, ParameterWithoutDataSetsCarriesItsValueTwice) {
  ZelmorParameterObjectVector vector;
  vector.CreateObject(0x20005, nullptr);
  vector.SetProperty(0x20005, pkey::kNoDataSet, TypedValue(true), qvx::kSetAssign, nullptr);
  vector.ApplyParameterInfoRecord(RecordFromHex(kFloatRecord), nullptr);
  CheckAll(vector, {{0x20005, L"value_2", TypedValue(1.5)}}, "value_2 read from offset 56");
  // Only kValue is set, yet both fields of the built record must carry 7.25. That number is exact
  // in a float, so plain equality is enough.
  vector.SetProperty(0x20005, pkey::kValue, TypedValue(7.25), qvx::kSetAssign, nullptr);
  SPF::ParameterRecord built;
  vector.BuildParameterInfoRecord(0x20005, built);
  EXPECT_EQ(built.GetFloat(SPF::ParameterRecord::kValue2), 7.25f);
  EXPECT_EQ(built.GetFloat(SPF::ParameterRecord::kValue), 7.25f);
}

// The empty record (id word 0xFFFF) that ends a drive's list is no
// parameter: it would stand as 0x203FF (or 0xE03FF) with empty texts.
TEST_F(ZelmorVectorTest, EmptyRecordStoresNothing) {
  ZelmorParameterObjectVector vector;
  SPF::ParameterRecord empty;
  empty.SetEmpty();
  // Both readers must refuse the record before they create anything; the object count shows that
  // no half-filled object stays behind.
  EXPECT_FALSE(vector.ApplyParameterInfoRecord(empty, nullptr));
  EXPECT_FALSE(vector.ApplyMmiInfoRecord(empty, nullptr));
  EXPECT_EQ(vector.GetObjectCount(), 0u);
}

// Operator panel objects live at 0xE0000 plus index. Their id word 0xFC03 gives index 3, group 31
// and page 1, and their four numeric fields are unsigned integers: 80 00 00 00 is 0x80, and ff ff
// ff ff, which would be NaN as a float, must survive as 0xFFFFFFFF.
TEST_F(ZelmorVectorTest, OperatorPanelRecordRoundTripsAsIntegers) {
  ZelmorParameterObjectVector vector;
  const SPF::ParameterRecord record = RecordFromHex(
      "03fc 1b 02" "4b6579000000000000000000000000 00" "4b65790000000000000000000000 0000"
      "2500000000000000" "01000000 ffffffff 05000000 80000000");
  ASSERT_TRUE(vector.ApplyMmiInfoRecord(record, nullptr));
  CheckAll(vector,
           {{0xE0003, L"group", TypedValue(int32_t{31})},
            {0xE0003, L"ucsel", TypedValue(int32_t{1})},
            {0xE0003, L"unit", Text(L"%")},
            {0xE0003, L"mmi_limit_lo", TypedValue(1u)},
            {0xE0003, L"mmi_limit_hi", TypedValue(0xFFFFFFFFu)},
            {0xE0003, L"mmi_value_def", TypedValue(5u)},
            {0xE0003, L"mmi_value", TypedValue(0x80u)},
            {0xE0003, L"label", Text(L"Key")}},
           "mmi record");
  SPF::ParameterRecord built;
  ASSERT_TRUE(vector.BuildMmiInfoRecord(0xE0003, built));
  EXPECT_EQ(Hex(built), Hex(record));
  // Each builder refuses an id of the other kind and overwrites the record it was given, so no
  // data of the previous build remains. The results differ: the panel builder leaves the empty
  // record with id word 0xFFFF, the parameter builder 60 zero bytes.
  EXPECT_FALSE(vector.BuildMmiInfoRecord(0x20005, built));
  EXPECT_EQ(built.GetIdWord(), 0xFFFF);
  EXPECT_FALSE(vector.BuildParameterInfoRecord(0xE0003, built));
  EXPECT_EQ(Hex(built), std::string(120, '0'));
}

TEST_F(ZelmorVectorTest, LabelFollowsTheUiLanguageAndTheDriveLanguage) {
  struct Case {
    const wchar_t* ui;
    const wchar_t* vectorName;
    const wchar_t* label;
  };
  // Only a German UI on a drive named DE shows def_name. The other pairs show usr_name, among them
  // a German UI with an unnamed vector and an English UI on a German drive.
  const Case cases[] = {
      {L"de_DE", L"DE", L"Z\u00e4hler"}, {L"de_DE", L"en", L"Counter"}, {L"de_DE", L"", L"Counter"},
      {L"en_US", L"EN", L"Counter"},     {L"en_GB", L"DE", L"Counter"},
  };
  for (const Case& c : cases) {
    // Replaces the en_US of SetUp for this round. Language and vector name are both in place
    // before the record is applied, as the label is derived from the two together.
    SetUiLanguage(folder_, c.ui);
    ZelmorParameterObjectVector vector;
    vector.SetName(c.vectorName);
    vector.ApplyParameterInfoRecord(RecordFromHex(kFloatRecord), nullptr);
    CheckAll(vector, {{0x20005, L"label", Text(c.label)}},
             qv::ToUtf8(std::wstring(c.ui) + L" / " + c.vectorName));
  }
}

// The filter group is 32 times the page plus the group, here 32 + 3 = 35. The menu number joins it
// with the group index 7 as "35.007", and the help text puts the label behind that.
TEST_F(ZelmorVectorTest, MenuNumberAndHelpTextAreDerivedAndConfirmed) {
  ZelmorParameterObjectVector vector;
  vector.ApplyParameterInfoRecord(RecordFromHex(kFloatRecord), nullptr);
  CheckAll(vector,
           {{0x20005, L"filter_group", TypedValue(int32_t{35})},
            {0x20005, L"zelmor_id", Text(L"35.007")},
            {0x20005, L"helptext", Text(L"35.007 Counter")}},
           "page 1");
  // Derived properties were calculated and not entered by a user, so they must not count as
  // changes waiting to be confirmed.
  for (const wxString& key : {pkey::kFilterGroup, pkey::kZelmorId, pkey::kHelpText}) {
    EXPECT_FALSE(vector.IsPropertyModified(0x20005, key)) << key;
  }
  // Page 0, group 0, position 5: the "%2d" keeps its width.
  vector.ApplyParameterInfoRecord(RecordFromHex("0600 00 05" + std::string(112, '0')), nullptr);
  CheckAll(vector, {{0x20006, L"zelmor_id", Text(L" 0.005")}, {0x20006, L"label", Text(L"")}}, "page 0");

  // Numbers from a file, which no record could give: "%2d.%03d" as printf
  // writes them, a missing position as -1.
  struct Numbers {
    int32_t page, group;
    bool hasIndex;
    int32_t index;
    const wchar_t* menuNumber;
  };
  // Worked through: page 1, group 2 gives 34, and a missing index of -1 becomes "-01" in three
  // places. Index 1234 is wider than its field and is not cut. Page -1 gives -32, and group -3
  // stays -3.
  const Numbers numbers[] = {{1, 2, false, 0, L"34.-01"}, {0, 5, true, 1234, L" 5.1234"},
                             {-1, 0, true, 7, L"-32.007"}, {0, -3, true, -12, L"-3.-12"}};
  for (const Numbers& n : numbers) {
    ZelmorParameterObjectVector source;
    source.CreateObject(0x20008, nullptr);
    source.SetProperty(0x20008, pkey::kUcsel, TypedValue(n.page), qvx::kSetAssign, nullptr);
    source.SetProperty(0x20008, pkey::kGroup, TypedValue(n.group), qvx::kSetAssign, nullptr);
    // Left unset on purpose in the first row, so that the missing position is tested and not a
    // stored zero.
    if (n.hasIndex) source.SetProperty(0x20008, pkey::kGroupIndex, TypedValue(n.index), qvx::kSetAssign, nullptr);
    source.SetProperty(0x20008, pkey::kUsrName, Text(L"Ramp"), qvx::kSetAssign, nullptr);
    ZelmorParameterObjectVector taken;
    // The numbers are set one by one in the source; TakeObjects must derive menu number and help
    // text for the receiving vector, which is what the check reads.
    taken.TakeObjects(source, nullptr);
    CheckAll(taken,
             {{0x20008, L"zelmor_id", Text(n.menuNumber)},
              {0x20008, L"helptext", TypedValue(std::wstring(n.menuNumber) + L" Ramp")}},
             qv::ToUtf8(n.menuNumber));
  }
}

// A group name entry is a record whose value tells which group its text names. The value 2.6 is
// rounded to 3, not cut to 2, and with 32 for the set page the text belongs to group 35; group 34
// must stay empty.
TEST_F(ZelmorVectorTest, GroupNameEntriesFillTheVectorsGroupNames) {
  ZelmorParameterObjectVector vector;
  SPF::ParameterRecord record;
  record.SetIndex(40);
  record.SetMenuGroup(31);
  record.SetMenuPage(true);
  record.SetText(wxS("Motor control"));
  record.SetFloat(SPF::ParameterRecord::kValue, 2.6f);
  vector.ApplyParameterInfoRecord(record, nullptr);
  EXPECT_EQ(vector.GetGroupName(35), wxS("Motor control"));
  EXPECT_EQ(vector.GetGroupName(34), wxString());

  // A number below 0, not a number or far beyond the groups names nothing.
  for (float bad : {-3.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f, 70000.0f}) {
    record.SetIndex(41);
    record.SetText(wxS("Bad"));
    record.SetFloat(SPF::ParameterRecord::kValue, bad);
    vector.ApplyParameterInfoRecord(record, nullptr);
  }
  // Looks through two pages of 32 groups, so a bad number that was clamped or wrapped into this
  // range would be found.
  for (uint32_t g = 0; g < 64; ++g) EXPECT_NE(vector.GetGroupName(g), wxS("Bad")) << g;
}

// The record with index 257 acts on the whole vector: its name field, not its text "Language",
// becomes the vector's name, and the texts of the other objects are fetched again from the
// templates.
TEST_F(ZelmorVectorTest, DriveLanguageParameterRenamesTheVectorAndReloadsTexts) {
  VectorTemplates templates;
  templates.vector.CreateObject(0x20005, nullptr);
  templates.vector.SetProperty(0x20005, pkey::kLabel, Text(L"From template"), qvx::kSetAssign, nullptr);
  // Table entries are parted by the character 0x1F. The literal is split behind it because a hex
  // escape takes in all hex digits that follow, so "\x1F1" would be read as one other character.
  templates.vector.SetProperty(0x20005, pkey::kValueTable, Text(L"0:Off\x1F" L"1:On"), qvx::kSetAssign, nullptr);
  ZelmorParameterObjectVector vector;
  vector.SetTemplates(&templates);
  vector.CreateObject(0x20005, nullptr);
  // An old table of the object's own, which the reload has to replace with the one from the
  // template.
  vector.SetProperty(0x20005, pkey::kValueTable, Text(L"0:Old"), qvx::kSetAssign, nullptr);

  SPF::ParameterRecord record;
  record.SetIndex(257);
  record.SetName(wxS("DE"));
  record.SetText(wxS("Language"));
  vector.ApplyParameterInfoRecord(record, nullptr);
  EXPECT_EQ(vector.GetName(), wxS("DE"));
  CheckAll(vector, {{0x20005, L"value_table", Text(L"0:Off\x1F" L"1:On")}}, "reloaded");
  // Texts reloaded from templates are not changes by the user, so they must not be left marked as
  // modified.
  EXPECT_FALSE(vector.IsPropertyModified(0x20005, pkey::kValueTable));
  EXPECT_FALSE(vector.IsPropertyModified(0x20005, pkey::kLabel));
}

// The id is the class shifted by 16 bits plus the index: 14 and 3 give 0xE0003. Panel objects
// start with group 31 and page 1, parameters with group 0. The last argument decides whether the
// new value counts as modified.
TEST_F(ZelmorVectorTest, DefaultObjectsAreDescribedFromEmptyRecords) {
  ZelmorParameterObjectVector vector;
  ASSERT_TRUE(vector.CreateDefaultObject(14, 3, false));
  CheckAll(vector,
           {{0xE0003, L"group", TypedValue(int32_t{31})},
            {0xE0003, L"ucsel", TypedValue(int32_t{1})},
            {0xE0003, L"def_name", Text(L"")},
            {0xE0003, L"label", Text(L"")}},
           "mmi default");
  ASSERT_TRUE(vector.CreateDefaultObject(2, 9, true));
  CheckAll(vector, {{0x20009, L"group", TypedValue(int32_t{0})}, {0x20009, L"index", TypedValue(int32_t{9})}},
           "parameter default");
  EXPECT_TRUE(vector.IsPropertyModified(0x20009, pkey::kValue));
  EXPECT_FALSE(vector.CreateDefaultObject(2, 9, false));     // exists
  // The index field has ten bits, so 1023 is the largest index a parameter can have.
  EXPECT_FALSE(vector.CreateDefaultObject(2, 1024, false));  // no id
  // Cut to 16 bits, 65536 + 7 would be index 7. The next line checks that no object 0x20007 came
  // into being that way.
  EXPECT_FALSE(vector.CreateDefaultObject(2, 65536 + 7, false));
  EXPECT_FALSE(vector.HasObject(0x20007));
  EXPECT_FALSE(vector.CreateDefaultObject(6, 1, false));
}

// Derived texts are calculated anew on taking, so the stale help text is replaced. The objects are
// moved, not copied, which leaves the source empty.
TEST_F(ZelmorVectorTest, TakenObjectsGetTheirDerivedProperties) {
  ZelmorParameterObjectVector source;
  source.ApplyParameterInfoRecord(RecordFromHex(kFloatRecord), nullptr);
  source.SetProperty(0x20005, pkey::kHelpText, Text(L"stale"), qvx::kSetAssign, nullptr);
  ZelmorParameterObjectVector vector;
  vector.TakeObjects(source, nullptr);
  CheckAll(vector, {{0x20005, L"helptext", Text(L"35.007 Counter")}}, "moved");
  EXPECT_TRUE(source.IsEmpty());
}

// What counts is a label in the templates, not one in the vector. Parameter 1 has it and is left
// out; 2 has a template without a label; 3 has no template and is listed although it carries its
// own label "Third", which only fills the line. Parameter 4 is left out for its read level 5, and
// 0xB0001 is not listed either.
TEST_F(ZelmorVectorTest, MissingTextsAreListedForReadableUndescribedObjects) {
  VectorTemplates templates;
  templates.vector.CreateObject(0x20001, nullptr);
  templates.vector.SetProperty(0x20001, pkey::kLabel, Text(L"Known"), qvx::kSetAssign, nullptr);
  templates.vector.CreateObject(0x20002, nullptr);  // described without label
  ZelmorParameterObjectVector vector;
  vector.SetTemplates(&templates);
  for (uint32_t id : {0x20001u, 0x20002u, 0x20003u, 0x20004u, 0xB0001u, 0x60001u}) vector.CreateObject(id, nullptr);
  vector.SetProperty(0x20004, pkey::kPwlRd, TypedValue(int32_t{5}), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x20003, pkey::kLabel, Text(L"Third"), qvx::kSetAssign, nullptr);
  wxArrayString lines;
  EXPECT_EQ(vector.ListMissingTexts(lines), 3u);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], wxS("E541 Missing language data for Parameter 2 : ???:!"));
  EXPECT_EQ(lines[1], wxS("E541 Missing language data for Parameter 3 : Third:!"));
  // An object outside the parameter class is named by its full id in eight hex digits.
  EXPECT_EQ(lines[2], wxS("E541 Missing language data for #00060001!"));
}

TEST_F(ZelmorVectorTest, OverviewInfoTextNamesTheKeyParametersUsingAnInput) {
  ZelmorParameterObjectVector vector;
  // Creates a parameter whose value picks an entry of its value table. That entry's text is
  // matched with the labels of the inputs, so value 1 means the input labelled "Digital input 1".
  const auto key = [&](uint32_t id, const wchar_t* name, double value) {
    vector.CreateObject(id, nullptr);
    vector.SetProperty(id, pkey::kDefName, Text(name), qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kValue, TypedValue(value), qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kValueTable, Text(L"1:Digital input 1\x1F" L"2:Analog input 1"), qvx::kSetAssign,
                       nullptr);
  };
  key(0x20005, L"Setpoint source", 1);
  key(0x20029, L"Reset source", 1);
  key(0x20007, L"", 1);  // no name: never listed
  // Value 3 has no entry in the table, so this parameter points at no input and must not show up.
  key(0x20035, L"Enable", 3);
  for (const auto& [id, label] : {std::pair{0x30001u, L"Digital input 1"}, std::pair{0x30002u, L"Digital input 2"},
                                  std::pair{0x90001u, L""}}) {
    vector.CreateObject(id, nullptr);
    vector.SetProperty(id, pkey::kLabel, Text(label), qvx::kSetAssign, nullptr);
  }
  // Called once all objects stand, because the info text of an input depends on names, values and
  // tables of other objects.
  vector.RefreshDerivedTexts(nullptr);
  // An input nobody uses gets an empty text, whereas 0x90001 gets no infotext property at all.
  CheckAll(vector,
           {{0x30001, L"infotext", Text(L"Setpoint source, Reset source")},
            {0x30002, L"infotext", Text(L"")},
            {0x90001, L"infotext", TypedValue()}},
           "infotext");
}

TEST_F(ZelmorVectorTest, StimulationRecordScalesAnalogOutputsAndSetsMaskBits) {
  ZelmorParameterObjectVector vector;
  vector.CreateObject(0xD0002, nullptr);
  vector.SetProperty(0xD0002, pkey::kAnalogInputType, TypedValue(int32_t{2}), qvx::kSetAssign, nullptr);
  vector.SetProperty(0xD0002, pkey::kValue, TypedValue(0.0), qvx::kSetAssign, nullptr);
  vector.SetProperty(0xD0002, pkey::kManualOverride, TypedValue(true), qvx::kSetAssign, nullptr);
  // Mask and values start with rubbish so that the checks below prove the builder clears what it
  // does not set.
  uint32_t mask = 0xFFFFFFFF;
  ZelmorParameterObjectVector::StimulationValues values;
  ZelmorParameterObjectVector::StimulationExtra extra;
  values.Bytes()[0] = 0xAA;
  vector.BuildControlOverrideRecord(mask, values, extra);
  EXPECT_EQ(mask, 0x40u);
  // The 0.0 of output 2, with type 2, lands in the middle of the scale as 2.5, in the float at
  // byte 12; its mask bit is 1 << 6.
  EXPECT_EQ(SPF::GetFloatLE(values.Bytes() + 12), 2.5f);
  EXPECT_EQ(values.Byte(0), 0);

  // Bits of the digital outputs, relays and the analog output of the extra
  // record; type 1 (default) scales 10 V to 0.
  for (uint32_t id : {0xD000Fu, 0xD0021u, 0xD002Au, 0xD0015u, 0xD0001u}) {
    vector.CreateObject(id, nullptr);
    vector.SetProperty(id, pkey::kValue, TypedValue(id == 0xD0015 ? 7.5 : id == 0xD0001 ? 10.0 : 1.0),
                       qvx::kSetAssign, nullptr);
    vector.SetProperty(id, pkey::kManualOverride, TypedValue(true), qvx::kSetAssign, nullptr);
  }
  vector.BuildControlOverrideRecord(mask, values, extra);
  // 0xD0002 is still overridden from the first part, so its 0x40 stays beside the five new bits.
  EXPECT_EQ(mask, 0x40u | 1u << 21 | 1u << 23 | 1u << 17 | 1u << 20 | 1u << 5);
  // Output 15 (0xD000F) takes bit 14, its number less one.
  EXPECT_EQ(SPF::GetLE32(values.Bytes()), 1u << 14);
  EXPECT_EQ(SPF::GetFloatLE(values.Bytes() + 8), 0.0f);
  EXPECT_EQ(extra.Byte(1), 0x02);
  EXPECT_EQ(extra.Byte(3), 0x04);
  // The analog output of the extra record is passed on as it is, without the scaling used for the
  // other two.
  EXPECT_EQ(SPF::GetFloatLE(extra.Bytes() + 4), 7.5f);
  // The other end of type 1: -10 gives 5 where 10 gives 0, so the scale runs backwards.
  EXPECT_EQ(ZelmorParameterObjectVector::ScaleStimulationValue(-10.0f, 1), 5.0f);
}

// The value is a double and is cut to an integer before the lookup: 2.9 finds entry 2, "REAL",
// where rounding would look for 3. The fallback text is returned for a value without an entry, for
// 1e20 and NaN, for an object without a type table and for an id that does not exist.
TEST_F(ZelmorVectorTest, EtherCatDataTypeTextIsTheLabelOfTheValue) {
  ZelmorParameterObjectVector vector;
  vector.CreateObject(0x20070, nullptr);
  EXPECT_EQ(vector.GetEtherCatDataTypeText(0x20070, wxS("none")), wxS("none"));
  vector.SetProperty(0x20070, pkey::kEthercatDataTypes, Text(L"1:UDINT\x1F" L"2:REAL"), qvx::kSetAssign, nullptr);
  for (const auto& [value, text] : {std::pair{2.9, L"REAL"}, std::pair{1.0, L"UDINT"}, std::pair{3.0, L"none"},
                                    std::pair{1e20, L"none"}, std::pair{std::nan(""), L"none"}}) {
    vector.SetProperty(0x20070, pkey::kValue, TypedValue(value), qvx::kSetAssign, nullptr);
    EXPECT_EQ(vector.GetEtherCatDataTypeText(0x20070, wxS("none")), wxString(text)) << value;
  }
  EXPECT_EQ(vector.GetEtherCatDataTypeText(0x20071, wxS("none")), wxS("none"));
}

}  // namespace
