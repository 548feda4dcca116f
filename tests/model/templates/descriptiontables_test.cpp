// The families' group keywords and id rules, and the description tables:
// value info, the developer's actual values, EtherCAT data types and the
// device texts with their language choice. Faulty rows of the fixtures in
// data/rows give every row message with the line it starts on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/inverterparametertemplates.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/values/qvxvaluetable.h"
#include "templatestestsupport.h"

namespace {

using namespace templatetest;
using qv::TypedValue;
using T = InverterParameterTemplates;
namespace pkey = qvx::pkey;

// Folder of the fixture tables; the build supplies QV_TEST_SOURCE_DIR as a string literal. The
// message checks build their expected paths from this same string, so folder and message text have
// to agree character for character.
const std::string kRows = std::string(QV_TEST_SOURCE_DIR) + "/data/rows";

// Turns the detail lines of one message into UTF-8 strings, so that a test can compare the
// complete list, order included, with plain literals. Duplicates stay, which matters where one row
// gives two equal lines.
std::vector<std::string> Details(const qvx::MessageRequest& request) {
  std::vector<std::string> lines;
  for (const wxString& d : request.details) lines.push_back(d.ToStdString(wxConvUTF8));
  return lines;
}

// An id carries the group in its upper 16 bits and the index in the lower 16, so 0x203FF is group
// 2, index 1023. The lookup by keyword ignores case, while the way back from number to keyword
// gives lower case.
TEST(GroupKeywordsTest, KeywordsAndIdRulesOfBothFamilies) {
  EXPECT_EQ(T::FindGroupByName(wxS("ActValue")), 6u);
  // Two keywords lead to group 2: this one and "parameter", which MakeId below also turns into
  // 0x2xxxx. The way back from 2 yields "nodatasets", so a round trip does not preserve
  // "parameter".
  EXPECT_EQ(T::FindGroupByName(wxS("NODATASETS")), 2u);
  // 0 stands for a keyword that names no group. In the device texts "group" is a row key with a
  // meaning of its own, not a group of ids.
  EXPECT_EQ(T::FindGroupByName(wxS("group")), 0u);
  EXPECT_EQ(T::GetGroupKeyword(2), wxS("nodatasets"));
  EXPECT_EQ(T::GetGroupKeyword(34), wxS("simvalue"));
  // A number without a keyword comes back as '#' and the number in decimal, so the result is
  // printable in any case shown here.
  EXPECT_EQ(T::GetGroupKeyword(11), wxS("#11"));
  EXPECT_EQ(T::GetGroupKeywordOfId(0x1E000A), wxS("iotdata"));

  struct Case {
    const wchar_t* keyword;
    uint16_t index;
    T::DeviceType family;
    uint32_t id;
  };
  // The index limit depends on group and family. For "parameter" kZelmor ends at 1023 (0x3FF) and
  // kQuendal at 3999 (0xF9F); "mmi" with 1024 is refused by the first and gives 0xE0400 in the
  // second, and "lutdata" takes the full 16 bits. An id of 0 means refused, for an index out of
  // range as well as for an unknown keyword.
  const Case cases[] = {
      {L"parameter", 1023, T::kZelmor, 0x203FF}, {L"parameter", 1024, T::kZelmor, 0},
      {L"mmi", 1024, T::kZelmor, 0},             {L"parameter", 3999, T::kQuendal, 0x20F9F},
      {L"parameter", 4000, T::kQuendal, 0},      {L"mmi", 1024, T::kQuendal, 0xE0400},
      {L"lutdata", 65535, T::kZelmor, 0x19FFFF}, {L"nothing", 1, T::kZelmor, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(T::MakeId(c.keyword, c.index, c.family), c.id) << qv::ToUtf8(c.keyword) << " " << c.index;
  }
  // Set up after the table, so that the count of one belongs to the call with the bad family
  // alone.
  qvx::MessageCapture capture;
  // A family outside the enumeration is reported as a software error and still returns 0, so a
  // caller sees the same refusal as for a bad index.
  EXPECT_EQ(T::MakeId(wxS("parameter"), 1, static_cast<T::DeviceType>(2)), 0u);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxS("E99998 Software: Unexpected default case")));
  EXPECT_NE(capture.Messages()[0].message.Find(wxS("value=2")), wxNOT_FOUND);

  EXPECT_EQ(T::FormatIdLabel(0x30009), wxS("E8005 Key ='input' ID = 9"));
  // 0x64 is 100. This label adds the index as four hexadecimal digits, which the label for index 9
  // of "input" lacks.
  EXPECT_EQ(T::FormatIdLabel(0x60064), wxS("E8005 Key ='actvalue' ID = 100 (0064H)"));

  T::GroupTextList list;
  // SetText replaces the text of a key that is already there and appends otherwise. The keys 3, 1,
  // 3 leave two entries, with 3 still in front and "c" in place of "a"; the list is not sorted by
  // key.
  T::SetText(3, wxS("a"), list);
  T::SetText(1, wxS("b"), list);
  T::SetText(3, wxS("c"), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].key, 3u);
  EXPECT_EQ(list[0].text, wxS("c"));
}

// Base of the table tests. Its FixtureServices registers itself as the application services, so
// the loaders find their files in the folders set here, and what they report ends up in capture_.
// Derived fixtures share both members and may choose other folders.
class DescriptionTablesTest : public testing::Test {
 protected:
  void SetUp() override { services_.SetFolders(kRows, kRows + "/developer"); }
  FixtureServices services_;
  // Declared after services_ and hence destroyed first, so capturing ends before the previous
  // services are put back. A test that loads twice has to call Clear in between, or the earlier
  // messages are counted again.
  qvx::MessageCapture capture_;
};

// A faulty row does not fail the load: LoadValueInfo returns true, keeps the good rows and gathers
// the faults in one message box with one detail line per fault.
TEST_F(DescriptionTablesTest, ValueInfoRowsAndTheirMessages) {
  qvx::ParameterObjectVector vector;
  ASSERT_TRUE(T::LoadValueInfo(nullptr, T::kZelmor, vector, wxS("valueinfo.csv")));
  ASSERT_EQ(capture_.Count(), 1u) << MessagesText(capture_);
  const qvx::MessageRequest box = capture_.Messages()[0];
  EXPECT_EQ(box.message, wxS("Errors in file '") + wxString::FromUTF8(kRows) + wxS("/valueinfo.csv':\n"));
  EXPECT_EQ(box.style, qvx::kMsgErrorBox | qvx::kMsgDetails);
  // One row can give several lines, as 10 and 11 show, and the order is that of the file.
  // 'paramter' has to stay misspelt in the fixture, or the row no longer tests an unknown key.
  EXPECT_EQ(Details(box), (std::vector<std::string>{
                              "E10103 Format error in line 3: too few fields!",
                              "E10106 Format error in line 4: invalid format!",
                              "E10103 Format error in line 5: too few fields!",
                              "E10103 Format error in line 6: too few fields!",
                              "E10109 Format error in line 7: unknown key 'paramter'!",
                              "E10108 Format error in line 8: wrong index '1024'!",
                              "E10106 Format error in line 10: invalid format!",
                              "E10106 Format error in line 10: invalid format!",
                              "E10106 Format error in line 11: invalid format!",
                              "E10106 Format error in line 11: invalid format!",
                              "E10106 Format error in line 15: invalid format!",
                              "E10103 Format error in line 19: too few fields!",
                          }));
  // CheckAll compares type as well as value: prec is a signed int32_t, the version numbers are
  // unsigned. An empty TypedValue() expects that the key is absent. For 0x20009 prec is missing
  // while pwl_rd is stored, so a row can lose one property and keep the others.
  CheckAll(vector,
           {{0x20005, L"iptv default label", Text(L"Ramp up nd")},
            {0x20005, L"pwl_rd", TypedValue(int32_t{2})},
            {0x20005, L"unit", Text(L"s")},
            {0x20005, L"prec", TypedValue(int32_t{1})},
            {0x20005, L"group_index", TypedValue(int32_t{10})},
            {0x20005, L"min_version_number", TypedValue(0x30000u)},
            {0x20005, L"max_version_number", TypedValue(0x40002u)},
            {0x20005, L"no_data_set", TypedValue(true)},
            {0x20009, L"prec", TypedValue()},
            {0x20009, L"pwl_rd", TypedValue(int32_t{2})},
            {0x2000A, L"min_version_number", TypedValue()},
            {0x2000A, L"max_version_number", TypedValue()},
            {0x60064, L"iptv default label", Text(L"Hex index")},
            {0x2000C, L"max_version_number", TypedValue()},
            {0x2000D, L"max_version_number", TypedValue(0x20010u)},
            {0x2000E, L"iptv default label", Text(L"Two\nlines")}},
           "value info");
  // Only the label and the read level from a row of three fields, in the
  // order of the table.
  const qvx::PropertyMap& only = vector.GetPropertyMap(0x2000B);
  // Stops the test before At(0) and At(1) could ask for entries that do not exist.
  ASSERT_EQ(only.Count(), 2u);
  EXPECT_EQ(only.At(0)->GetKey(), pkey::kIptvDefaultLabel);
  EXPECT_EQ(only.At(1)->GetKey(), pkey::kPwlRd);
  // MakeId gives 0 for an unknown key or a bad index, so an object with id 0 would show that a
  // refused row had been stored after all.
  for (uint32_t id : {0x20006u, 0x20007u, 0x20008u, 0u}) EXPECT_FALSE(vector.HasObject(id)) << id;
}

// The keyword shares group 2 with "parameter", so index 5 becomes 0x20005. The row has seven more
// fields after its label, yet the object ends up with two properties, one of them no_data_set.
TEST_F(DescriptionTablesTest, RowWithoutDataSetsKeepsOnlyItsLabel) {
  // ScratchDir deletes and recreates the folder, so its name has to belong to one test alone.
  const std::string dir = ScratchDir("nodatasets");
  WriteTable(dir + "/valueinfo.csv", {L"K\tI\tL", L"nodatasets\t5\tNo sets\ts\t1\t2\t3\t0\t4\t0"});
  // Replaces the folders from SetUp, so that valueinfo.csv is the table just written and not the
  // fixture of the same name.
  services_.SetFolders(dir, dir);
  qvx::ParameterObjectVector vector;
  T::LoadValueInfo(nullptr, T::kZelmor, vector, wxS("valueinfo.csv"));
  EXPECT_EQ(capture_.Count(), 0u) << MessagesText(capture_);
  EXPECT_EQ(vector.GetPropertyMap(0x20005).Count(), 2u);
  CheckAll(vector, {{0x20005, L"no_data_set", TypedValue(true)}}, "nodatasets");
}

// A missing file is treated differently from faulty rows: the loader returns false, and its
// message stands alone without detail lines.
TEST_F(DescriptionTablesTest, MissingTablesAreReportedAndChangeNothing) {
  qvx::ParameterObjectVector vector;
  EXPECT_FALSE(T::LoadValueInfo(nullptr, T::kZelmor, vector, wxS("absent.csv")));
  ASSERT_EQ(capture_.Count(), 1u);
  EXPECT_EQ(capture_.Messages()[0].message,
            wxS("E10102 File '") + wxString::FromUTF8(kRows) + wxS("/absent.csv' not found!"));
  EXPECT_TRUE(capture_.Messages()[0].details.empty());
  EXPECT_TRUE(vector.IsEmpty());
  T::TextList errors;
  T::TextList states;
  T::GroupTextList groups;
  // Without this the message of the first loader would be counted again below.
  capture_.Clear();
  // 3 is the zero-based column of the text to read, behind key, index and value. The lists can be
  // empty here because no row gets as far as writing to them.
  EXPECT_FALSE(T::LoadDeviceTextRows(nullptr, wxString::FromUTF8(kRows + "/absent.devicetexts.csv"), 3, vector,
                                     false, T::kZelmor, errors, states, groups));
  EXPECT_EQ(capture_.Count(), 1u);
  EXPECT_TRUE(vector.IsEmpty());
}

// Level 3 is one short of what LoadActualValues asks for: it returns false without a message or a
// change. At level 4 it reads its table from the developer folder.
TEST_F(DescriptionTablesTest, ActualValuesOnlyFromApplicationLevel) {
  qvx::ParameterObjectVector vector;
  vector.CreateObject(0x6007A, nullptr);
  // Version limits are planted in advance so that the load has something to take away; afterwards
  // both must read as absent.
  vector.SetProperty(0x6007A, pkey::kMinVersionNumber, TypedValue(0x10000u), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x6007A, pkey::kMaxVersionNumber, TypedValue(0x20000u), qvx::kSetAssign, nullptr);
  services_.SetAccessLevel(3);
  EXPECT_FALSE(T::LoadActualValues(nullptr, vector));
  EXPECT_EQ(vector.GetObjectCount(), 1u);
  EXPECT_EQ(capture_.Count(), 0u);

  services_.SetAccessLevel(4);
  EXPECT_TRUE(T::LoadActualValues(nullptr, vector));
  ASSERT_EQ(capture_.Count(), 1u);
  EXPECT_EQ(Details(capture_.Messages()[0]), (std::vector<std::string>{
                                                 "E10103 Format error in line 3: too few fields!",
                                                 "E10106 Format error in line 4: invalid format!",
                                             }));
  // Here group_index is unsigned (101u), while the value info stores it as int32_t, and the text
  // goes to "label" instead of "iptv default label". A negative precision such as -1 is kept.
  CheckAll(vector,
           {{0x6007A, L"label", Text(L"Current Id")},
            {0x6007A, L"unit", Text(L"A")},
            {0x6007A, L"prec", TypedValue(int32_t{2})},
            {0x6007A, L"group_index", TypedValue(101u)},
            {0x6007A, L"pwl_rd", TypedValue(int32_t{4})},
            {0x6007A, L"min_version_number", TypedValue()},
            {0x6007A, L"max_version_number", TypedValue()},
            {0x6007C, L"prec", TypedValue(int32_t{-1})},
            {0x6007C, L"group_index", TypedValue(104u)}},
           "actual values");

  // A missing developer table is no error.
  services_.SetFolders(kRows, kRows + "/absent");
  capture_.Clear();
  // The access level is still 4, so this false comes from the absent folder and not from the level
  // check.
  EXPECT_FALSE(T::LoadActualValues(nullptr, vector));
  EXPECT_EQ(capture_.Count(), 0u);
}

// One table fills two value tables, split by direction. Unusable rows are reported and left out,
// and the read still counts as successful.
TEST_F(DescriptionTablesTest, EtherCatDataTypesByDirection) {
  qvx::ValueTable input;
  qvx::ValueTable output;
  ASSERT_TRUE(ZelmorParameterTemplates::ReadEtherCatDataTypes(nullptr, input, output));
  // ToString joins the entries with the character 0x1F. The literal is split after \x1F because a
  // hexadecimal escape takes in all hexadecimal digits that follow it: "\x1F7" would be read as
  // one escape. The value tables of the device texts below are split for the same reason.
  EXPECT_EQ(input.ToString(), wxS("1:UDINT\x1F") wxS("7:UINT16"));
  EXPECT_EQ(output.ToString(), wxS("2:REAL"));
  ASSERT_EQ(capture_.Count(), 1u);
  EXPECT_EQ(Details(capture_.Messages()[0]), (std::vector<std::string>{
                                                 "E10109 Format error in line 6: unknown key 'Prozessda'!",
                                                 "E10106 Format error in line 7: invalid format!",
                                                 "E10103 Format error in line 8: too few fields!",
                                             }));
}

// Runs the row loader on one table for either family. The list sizes go with the family: 64 errors
// and 12 states suit kZelmor, while the kQuendal test assigns 80 and 9 before it loads.
class DeviceTextRowsTest : public DescriptionTablesTest {
 protected:
  // Loads column 3 of the fixture into the members. Nothing is reset here, so a test can fill the
  // members beforehand and see what a load leaves alone.
  bool Load(T::DeviceType family, bool reload) {
    return T::LoadDeviceTextRows(nullptr, wxString::FromUTF8(kRows + "/rows.devicetexts.csv"), 3, vector_, reload,
                                 family, errors_, states_, groups_);
  }
  // Gives a marker line when there is not exactly one box, so that a test fails with a readable
  // difference instead of indexing a message that is not there.
  std::vector<std::string> Messages() const {
    return capture_.Count() == 1 ? Details(capture_.Messages()[0]) : std::vector<std::string>{"no single box"};
  }
  qvx::ParameterObjectVector vector_;
  // "?" marks an entry that no row has written.
  T::TextList errors_ = T::TextList(64, wxS("?"));
  T::TextList states_ = T::TextList(12, wxS("?"));
  T::GroupTextList groups_;
};

// An overlong mmi label is reported and still stored, cut to 16 characters: "Seventeen chars!!"
// has 17 and loses its last "!". The label of parameter 0x20014 is longer than 16 characters and
// stays whole.
TEST_F(DeviceTextRowsTest, MainFamilyRowsAndTheirMessages) {
  ASSERT_TRUE(Load(T::kZelmor, false));
  // The row key for group names is matched with its case: 'Group' is unknown here, although
  // FindGroupByName ignores case.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "E10113 Line 12: text too long: key='mmi', index '2'!",
                            "E10109 Format error in line 13: unknown key 'mmi'!",
                            "E10109 Format error in line 14: unknown key 'Group'!",
                            "E10108 Format error in line 18: wrong index '0'!",
                            "E10108 Format error in line 21: wrong index '32'!",
                            "E10108 Format error in line 23: wrong index '12'!",
                            "E10103 Format error in line 24: too few fields!",
                            "E10106 Format error in line 25: invalid format!",
                            "E10103 Format error in line 26: too few fields!",
                            "E10103 Format error in line 27: too few fields!",
                            "E10106 Format error in line 28: invalid format!",
                            "E10109 Format error in line 29: unknown key 'unknown'!",
                            "E10108 Format error in line 32: wrong index '1024'!",
                            "E10106 Format error in line 34: invalid format!",
                        }));
  // An empty label is stored as an empty text (0x2001F), which differs from an absent one. This
  // family takes no units: 0x20028 gets its label but no unit, whereas kQuendal reads "rpm" from
  // the same table.
  CheckAll(vector_,
           {{0x20005, L"value_table", Text(L"2:Auto")},
            {0x20005, L"label", Text(L"Ramp up")},
            {0x20006, L"value_table", Text(L"0:No\x1F" L"1:Yes")},
            {0x20009, L"value_table", Text(L"0:Off\x1F" L"1:On")},
            {0x2000A, L"value_table", Text(L"0:No\x1F" L"1:Yes")},
            {0x70003, L"value_table", Text(L"1:Running")},
            {0xE0002, L"label", Text(L"Seventeen chars!")},
            {0x20014, L"label", Text(L"A long label beyond sixteen")},
            {0x2001F, L"label", Text(L"")},
            {0x20028, L"label", Text(L"Speed")},
            {0x20028, L"unit", TypedValue()},
            {0x2000C, L"value_table", TypedValue()},
            {0x20007, L"value_table", TypedValue()}},
           "family 0");
  // CheckAll reads null for a missing object as well as for a missing key. This line tells the two
  // apart: 0x2000C exists but has no value table.
  EXPECT_TRUE(vector_.HasObject(0x2000C));
  EXPECT_FALSE(vector_.HasObject(0));
  ASSERT_EQ(groups_.size(), 1u);
  EXPECT_EQ(groups_[0].key, 3u);
  EXPECT_EQ(groups_[0].text, wxS("Motor data"));
  // Application and power errors share one list: the first kind ends at 31, the second starts at
  // 32. Index 1 has no row and keeps its marker.
  EXPECT_EQ(errors_[31], wxS("Last app"));
  EXPECT_EQ(errors_[32], wxS("First power"));
  EXPECT_EQ(errors_[1], wxS("?"));
  EXPECT_EQ(states_[11], wxS("Last state"));
}

TEST_F(DeviceTextRowsTest, SecondFamilyKeepsLongLabelsAndTakesUnits) {
  // The sizes for this family have to be in place before the load. With nine states index 11 is
  // refused, although it is the last slot of the twelve used for kZelmor.
  errors_.assign(80, wxS("?"));
  states_.assign(9, wxS("?"));
  ASSERT_TRUE(Load(T::kQuendal, false));
  const std::vector<std::string> messages = Messages();
  EXPECT_EQ(messages.front(), "E10109 Format error in line 14: unknown key 'Group'!");
  EXPECT_NE(std::find(messages.begin(), messages.end(), "E10108 Format error in line 22: wrong index '11'!"),
            messages.end());
  CheckAll(vector_,
           {{0xE0002, L"label", Text(L"Seventeen chars!!")},
            {0xE0400, L"label", Text(L"Too far")},
            {0x20028, L"unit", Text(L"rpm")}},
           "family 1");
  EXPECT_EQ(states_[8], wxS("?"));
}

// Of the fourteen messages of the full kZelmor load four remain. The other faults are passed over
// in silence, because a label reload does not apply those rows.
TEST_F(DeviceTextRowsTest, ReloadAppliesOnlyLabels) {
  // The full load writes "Last state" to this slot, so finding "kept" afterwards shows that a
  // reload leaves the state texts alone.
  states_[11] = wxS("kept");
  ASSERT_TRUE(Load(T::kZelmor, true));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "E10113 Line 12: text too long: key='mmi', index '2'!",
                            "E10103 Format error in line 26: too few fields!",
                            "E10103 Format error in line 27: too few fields!",
                            "E10106 Format error in line 28: invalid format!",
                        }));
  CheckAll(vector_, {{0x20005, L"label", Text(L"Ramp up")}, {0x20005, L"value_table", TypedValue()}}, "reload");
  EXPECT_FALSE(vector_.HasObject(0x20006));
  EXPECT_FALSE(vector_.HasObject(0x70003));
  EXPECT_TRUE(groups_.empty());
  EXPECT_EQ(states_[11], wxS("kept"));
  EXPECT_EQ(errors_[31], wxS("?"));
}

// Successive pvalue rows of one id are gathered and stored as one table when an entry with another
// id comes or the file ends. Storing replaces the table of that id; it does not add to it.
TEST_F(DeviceTextRowsTest, ValueTableRunsFlushOnAnotherIdAndAtTheEnd) {
  const std::string dir = ScratchDir("runs");
  struct Case {
    const char* name;
    std::vector<std::wstring> rows;
    std::vector<Expect> expected;
  };
  // In the second case A is stored for 5 when 6 arrives; C then starts a new run that replaces it,
  // so 5 ends as "1:C". Label and group rows leave a run open. copypvalues works with what 5 holds
  // at that moment, here nothing. Index 1024 is out of range for kZelmor: its entry is dropped
  // without a message but still closes the run of 5, so B replaces A.
  const Case cases[] = {
      {"two entries", {L"pvalue\t5\t0\tOff", L"pvalue\t5\t1\tOn"}, {{0x20005, L"value_table", Text(L"0:Off\x1F" L"1:On")}}},
      {"a later run replaces",
       {L"pvalue\t5\t0\tA", L"pvalue\t6\t0\tB", L"pvalue\t5\t1\tC"},
       {{0x20005, L"value_table", Text(L"1:C")}, {0x20006, L"value_table", Text(L"0:B")}}},
      {"labels do not interrupt",
       {L"pvalue\t5\t0\tA", L"parameter\t5\t\tName", L"group\t1\t\tG", L"pvalue\t5\t1\tB"},
       {{0x20005, L"value_table", Text(L"0:A\x1F" L"1:B")}}},
      {"copy before the rows copies what was there",
       {L"copypvalues\t9\t5", L"pvalue\t5\t0\tA"},
       {{0x20009, L"value_table", TypedValue()}, {0x20005, L"value_table", Text(L"0:A")}}},
      {"dropped entry ends the run",
       {L"pvalue\t5\t0\tA", L"pvalue\t1024\t1\tX", L"pvalue\t5\t1\tB"},
       {{0x20005, L"value_table", Text(L"1:B")}}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> lines = {L"K\tI\tV\tEnglish|en_US"};
    lines.insert(lines.end(), c.rows.begin(), c.rows.end());
    WriteTable(dir + "/t.devicetexts.csv", lines);
    // A new vector per case, since a table left by the case before would hide a missing one. The
    // file is overwritten, and the text lists are shared because no case looks at them.
    qvx::ParameterObjectVector vector;
    T::LoadDeviceTextRows(nullptr, wxString::FromUTF8(dir + "/t.devicetexts.csv"), 3, vector, false, T::kZelmor,
                          errors_, states_, groups_);
    CheckAll(vector, c.expected, c.name);
  }
  EXPECT_EQ(capture_.Count(), 0u) << MessagesText(capture_);
}

// Covers the whole path of LoadDeviceTexts: choose the column for the language, load the main
// table, call the hook, then lay the custom table over it. The lists start empty because the
// loader gives them their size.
class DeviceTextLanguagesTest : public DescriptionTablesTest {
 protected:
  // Stands in for the base SetUp, whose folder has device texts of its own that could take part in
  // the language choice. A fresh folder named after the running test holds just the tables that
  // test writes.
  void SetUp() override {
    dir_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    services_.SetFolders(dir_, dir_);
  }
  void WriteMain(const std::wstring& header, const std::vector<std::wstring>& rows) {
    std::vector<std::wstring> lines = {header};
    lines.insert(lines.end(), rows.begin(), rows.end());
    WriteTable(dir_ + "/t.devicetexts.csv", lines);
  }
  // Passes the file names without the "t." in front; the loader finds its tables by their ending,
  // as '*.devicetexts.csv' in its message shows.
  bool Load(const wchar_t* language, bool reload) {
    return family_.LoadDeviceTexts(nullptr, family_.vector, T::kZelmor, errors_, states_, wxS("devicetexts.csv"),
                                   wxS("customdevicetexts.csv"), groups_, reload, language);
  }
  std::string dir_;
  VectorTemplates family_;
  T::TextList errors_;
  T::TextList states_;
  T::GroupTextList groups_;
};

TEST_F(DeviceTextLanguagesTest, LanguageColumnHookAndCustomTable) {
  WriteMain(L"K\tI\tV\tEnglish (United States)|en_US\tDeutsch (Deutschland)|de_DE",
            {L"parameter\t1\t\tSpeed\tDrehzahl", L"apperror\t3\t\tOvercurrent\t\u00dcberstrom"});
  // German is the fifth column of the main table and the fourth here, so the column has to be
  // looked up in the header of each file.
  WriteTable(dir_ + "/t.customdevicetexts.csv",
             {L"K\tI\tV\tDeutsch|de_DE", L"parameter\t1\t\tKundendrehzahl", L"actstate\t2\t\tBereit"});
  // No column is offered for de_AT; the loader falls back to de_DE, the same language of another
  // region.
  ASSERT_TRUE(Load(L"de_AT", false));
  EXPECT_EQ(capture_.Count(), 0u) << MessagesText(capture_);
  // The hook gets the path of the main table, once, and not that of the custom table.
  EXPECT_EQ(family_.paths, (std::vector<std::string>{dir_ + "/t.devicetexts.csv"}));
  EXPECT_EQ(family_.labelSeen, wxS("Drehzahl"));  // the hook runs before the custom table
  CheckAll(family_.vector, {{0x20001, L"label", Text(L"Kundendrehzahl")}}, "custom wins");
  // Both sizes are asserted before the lists are indexed below.
  ASSERT_EQ(errors_.size(), 64u);
  ASSERT_EQ(states_.size(), 12u);
  EXPECT_EQ(errors_[3], wxString(L"\u00dcberstrom"));
  EXPECT_EQ(states_[2], wxS("Bereit"));
  EXPECT_EQ(states_[0], wxS("?"));

  // A label reload in English keeps the lists and reads no custom table.
  ASSERT_TRUE(Load(L"en_US", true));
  // The label from the custom table gives way to the main table's English text.
  CheckAll(family_.vector, {{0x20001, L"label", Text(L"Speed")}}, "reload");
  EXPECT_EQ(states_[2], wxS("Bereit"));
  // The hook runs on a reload too: one path from each of the two loads.
  EXPECT_EQ(family_.paths.size(), 2u);
}

TEST_F(DeviceTextLanguagesTest, LanguageWithoutColumnIsReported) {
  WriteMain(L"K\tI\tV\tDeutsch (Deutschland)|de_DE", {L"parameter\t1\t\tDrehzahl", L"actstate\t2\t\tBereit"});
  // Three stale entries go in and 64 times "?" comes out: a full load resets the lists even though
  // it then fails for want of a language.
  errors_.assign(3, wxS("x"));
  EXPECT_FALSE(Load(L"fr_FR", false));
  ASSERT_EQ(capture_.Count(), 1u);
  // The message falls back to the bare id because no entry describes this language; for en_US
  // below it shows the name from the built-in entry.
  EXPECT_EQ(capture_.Messages()[0].message,
            wxS("E10100 No language file '*.devicetexts.csv' for language 'fr_FR' found!"));
  EXPECT_TRUE(family_.paths.empty());
  EXPECT_TRUE(family_.vector.IsEmpty());
  EXPECT_EQ(errors_, T::TextList(64, wxS("?")));

  // English is offered only by the built-in entry, which has no table.
  capture_.Clear();
  EXPECT_FALSE(Load(L"en_US", false));
  ASSERT_EQ(capture_.Count(), 1u);
  EXPECT_EQ(capture_.Messages()[0].message,
            wxS("E10100 No language file '*.devicetexts.csv' for language 'English (United States)' found!"));

  // A label reload in a language no table offers changes nothing.
  ASSERT_TRUE(Load(L"de_DE", false));
  capture_.Clear();
  // Unlike the failed full load above, a failed label reload does not reset the lists, so "Bereit"
  // from the German load survives.
  EXPECT_FALSE(Load(L"fr_FR", true));
  EXPECT_EQ(capture_.Count(), 1u);
  CheckAll(family_.vector, {{0x20001, L"label", Text(L"Drehzahl")}}, "unchanged");
  EXPECT_EQ(states_[2], wxS("Bereit"));
}

}  // namespace
