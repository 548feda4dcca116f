// The main family's process-wide templates: loading once and again, the
// check after the device texts, the built-in templates, EtherCAT data types,
// error and state texts by access level, the id collections; and the shipped
// description tables, which load without a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "model/zelmorparametervector.h"
#include "templatestestsupport.h"

namespace {

using namespace templatetest;
using qv::TypedValue;
namespace pkey = qvx::pkey;

// Language columns carry a display name and a locale code split by a bar. The loader picks its
// column by that code, so the codes here must match the ones passed to SetUiLanguage and
// ReloadTexts.
const std::wstring kTextHeader = L"Keyword\tIndex\tValue\tEnglish (United States)|en_US\tDeutsch (Deutschland)|de_DE";
// The doubled Min and Max columns hold major and minor version numbers: the cells 1, 0, 1, 9 limit
// an item to versions 1.0 through 1.9.
const std::wstring kValueInfoHeader = L"Keyword\tIndex\tLabel\tUnit\tPrecision\tGroup index\tMin\tMin\tMax\tMax";

// Compares whole lines, not substrings, so an expected text must include everything the detail
// line holds, such as the hexadecimal suffix on control ids.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a folder of its own, named after the test, and empties the process-wide
// templates around it. The tables are read when the first ZelmorParameterTemplates is constructed
// after an Invalidate, so a test calls Write first and constructs the object afterwards.
class ZelmorTemplatesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    services_.SetFolders(dir_, dir_);
    SetUiLanguage(dir_, L"en_US");
    // Without this, the first object constructed in the test would reuse tables loaded earlier in
    // the process and ignore the folders and language set above.
    ZelmorParameterTemplates::Invalidate();
  }
  // The loaded data outlives the fixture, so it is dropped here to keep this test's tables out of
  // whatever runs next.
  void TearDown() override { ZelmorParameterTemplates::Invalidate(); }

  // Replaces the tables on disk only; templates already loaded keep their contents until Reload or
  // Invalidate. Empty lists still produce files with a header, so such a test sees empty tables
  // rather than missing ones.
  void Write(const std::vector<std::wstring>& valueInfo, const std::vector<std::wstring>& texts,
             const std::vector<std::wstring>* etherCat = nullptr) {
    std::vector<std::wstring> lines = {kValueInfoHeader};
    lines.insert(lines.end(), valueInfo.begin(), valueInfo.end());
    WriteTable(dir_ + "/valueinfo.csv", lines);
    lines = {kTextHeader};
    lines.insert(lines.end(), texts.begin(), texts.end());
    WriteTable(dir_ + "/demo.devicetexts.csv", lines);
    // A null pointer means the EtherCAT file is not written at all, which is different from
    // writing one without rows: a load that does not find it reports E10102.
    if (etherCat) {
      lines = {L"Direction\tValue\tType"};
      lines.insert(lines.end(), etherCat->begin(), etherCat->end());
      WriteTable(dir_ + "/EtherCatDataTypes.csv", lines);
    }
  }
  // The detail lines of the box whose message starts with the text.
  std::vector<std::string> Box(const std::string& start) const {
    for (const qvx::MessageRequest& m : capture_.Messages()) {
      // rfind with position 0 can match only at the start, which makes this a prefix test. The
      // first matching box wins, so tests that load several times clear the capture in between.
      if (m.message.ToStdString(wxConvUTF8).rfind(start, 0) != 0) continue;
      std::vector<std::string> lines;
      for (const wxString& d : m.details) lines.push_back(d.ToStdString(wxConvUTF8));
      return lines;
    }
    // An empty result can mean no such box or a box without details; HasBox tells the two apart.
    return {};
  }
  bool HasBox(const std::string& start) const {
    for (const qvx::MessageRequest& m : capture_.Messages()) {
      if (m.message.ToStdString(wxConvUTF8).rfind(start, 0) == 0) return true;
    }
    return false;
  }
  qvx::ParameterObjectVector& Templates() { return ZelmorParameterTemplates().GetTemplateVector(); }

  std::string dir_;
  FixtureServices services_;
  qvx::MessageCapture capture_;
};

TEST_F(ZelmorTemplatesTest, TablesAreReadOncePerProcessUntilReload) {
  Write({L"parameter\t5\tFirst"}, {});
  ZelmorParameterTemplates first;
  EXPECT_TRUE(ZelmorParameterTemplates::IsLoaded());
  Write({L"parameter\t5\tSecond"}, {});
  // The table on disk now says Second, but constructing another object does not read it again
  // because the data is already loaded, so First is still expected.
  ZelmorParameterTemplates second;
  CheckAll(second.GetTemplateVector(), {{0x20005, L"iptv default label", Text(L"First")}}, "shared");
  EXPECT_TRUE(second.Reload(nullptr));
  // Reloading through one object shows up in the other, since both return the same vector.
  // References to it stay usable across a reload.
  CheckAll(first.GetTemplateVector(), {{0x20005, L"iptv default label", Text(L"Second")}}, "reloaded");
  EXPECT_EQ(&first.GetTemplateVector(), &second.GetTemplateVector());

  // A document's vector copies the description of each new object.
  ZelmorParameterObjectVector document;
  document.SetTemplates(&first);
  document.CreateObject(0x20005, nullptr);
  CheckAll(document, {{0x20005, L"pwl_rd", TypedValue(int32_t{2})}}, "copied");
}

TEST_F(ZelmorTemplatesTest, CheckAfterTheDeviceTextsReportsMissingItemsAndLabels) {
  // A null missing field means the item must appear neither as missing nor as unlabelled.
  struct Case {
    const char* name;
    std::vector<std::wstring> valueInfo;
    std::vector<std::wstring> texts;
    const char* missing;  // expected detail line, or null
    const wchar_t* label;
  };
  // The label shows which source wins. Device texts come first, then the value info. The built-in
  // German label appears only when neither table knows the item, and even then E8003 is reported,
  // so a built-in template does not count as a table entry.
  const Case cases[] = {
      {"labelled by the device texts", {}, {L"control\t11\t\tDI 1 from table\tDE 1 aus Tabelle"}, nullptr,
       L"DI 1 from table"},
      {"known to no table", {}, {}, "E8003 Item missing : E8005 Key ='control' ID = 11 (000BH)",
       L"Setze Digitaleingang 1"},
      {"known to the value info only", {L"control\t11\tDefault DI1"}, {},
       "E8004 Label missing: E8005 Key ='control' ID = 11 (000BH)", L"Default DI1"},
  };
  for (const Case& c : cases) {
    // Box returns the first match, so a box left over from the previous case would otherwise be
    // checked instead of this one.
    capture_.Clear();
    ZelmorParameterTemplates::Invalidate();
    Write(c.valueInfo, c.texts);
    ZelmorParameterTemplates templates;
    const std::vector<std::string> lines = Box("E8002 Errors in file '" + dir_ + "/demo.devicetexts.csv'.");
    const std::string item = "E8005 Key ='control' ID = 11 (000BH)";
    if (c.missing) {
      EXPECT_TRUE(Has(lines, c.missing)) << c.name;
    } else {
      EXPECT_FALSE(Has(lines, "E8003 Item missing : " + item)) << c.name;
      EXPECT_FALSE(Has(lines, "E8004 Label missing: " + item)) << c.name;
    }
    // The value info label is first held as the default label. For controls it ends up in the
    // label itself and the default is gone, which the empty TypedValue expects.
    CheckAll(templates.GetTemplateVector(),
             {{0xD000B, L"label", Text(c.label)}, {0xD000B, L"iptv default label", TypedValue()}}, c.name);
  }
}

TEST_F(ZelmorTemplatesTest, ActualValuesNeedALabelParametersKeepTheirDefault) {
  // Index 5 is used under two keywords on purpose: the keyword is the upper half of the id and the
  // index the lower, giving 0x60005 for the actual value and 0x20005 for the parameter.
  Write({L"actvalue\t5\tSpeed", L"actvalue\t6\tTorque", L"parameter\t5\tRamp"},
        {L"actvalue\t6\t\tTorque text\tDrehmoment"});
  ZelmorParameterTemplates templates;
  EXPECT_TRUE(Has(Box("E8002"), "E8004 Label missing: E8005 Key ='actvalue' ID = 5"));
  EXPECT_FALSE(Has(Box("E8002"), "E8004 Label missing: E8005 Key ='actvalue' ID = 6"));
  // Without a device text, actual value 5 takes Speed from the value info as its label, while
  // parameter 5 keeps Ramp as a default label and has no label. A device text replaces Torque for
  // actual value 6.
  CheckAll(templates.GetTemplateVector(),
           {{0x60005, L"label", Text(L"Speed")},
            {0x60005, L"iptv default label", TypedValue()},
            {0x60006, L"label", Text(L"Torque text")},
            {0x60006, L"iptv default label", TypedValue()},
            {0x20005, L"iptv default label", Text(L"Ramp")},
            {0x20005, L"label", TypedValue()}},
           "labels");
}

TEST_F(ZelmorTemplatesTest, BuiltInTemplatesOverrideTablesAndComeInTheirOrder) {
  Write({}, {});
  ZelmorParameterTemplates templates;
  qvx::ParameterObjectVector& vector = templates.GetTemplateVector();
  // Both tables are empty, so these 97 objects are the built-in templates alone. Adding or
  // removing one changes this count and may shift the positions checked below.
  EXPECT_EQ(vector.GetObjectCount(), 97u);
  const std::vector<uint32_t> first = {0x192710, 0x700B9, 0x70098, 0x700C1, 0x1D0001, 0x1400D1, 0x30009,
                                       0x700C2,  0x700A9, 0x700A5, 0x700B0, 0x700B1, 0x700B2, 0x600E4};
  // Positions follow the order in which the templates are created, not the numeric order of their
  // ids.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(vector.GetIdAt(i), first[i]) << i;
  EXPECT_EQ(vector.GetIdAt(96), 0x160001u);
  EXPECT_EQ(vector.GetIdAt(95), 0xD005Cu);
  EXPECT_EQ(vector.GetIdAt(77), 0xD000Bu);
  // The formula is in postfix form and gives the square root of (a² + b²) / 2; with both inputs 3
  // that is (9 + 9) / 2 = 9, so 3. The bitmap path is built from the resource folder. An empty
  // TypedValue expects no value, whereas Text with an empty string expects a value that is present
  // but empty.
  CheckAll(vector,
           {{0x192710, L"formula",
             Text(L"pushvar #00190008 | sqr | pushvar #00190012 | sqr | + | push 2 | / | sqrt | popvar #00192710")},
            {0x700B9, L"display int as hex", TypedValue(true)},
            {0x700C1, L"value_table_generate_template", Text(L"$")},
            {0x50007, L"pwl_rd", TypedValue(int32_t{5})},
            {0x60062, L"pwl_rd", TypedValue(int32_t{4})},
            {0xD0015, L"limit_hi", TypedValue(10.0)},
            {0xD005B, L"spc is started", TypedValue(false)},
            {0xD005C, L"bitmap_file", Text(wxString::FromUTF8(dir_ + "/controlstop.png").wc_str())},
            {0xD005C, L"pwl_rd", TypedValue()},
            {0x160001, L"label", Text(L"Profinet Name")},
            {0x160001, L"zelmor_id", Text(L"")}},
           "built-ins");

  // Index 10000 is 0x2710, so this row describes the built-in 0x192710. Its mA and 5 give way to
  // the built-in A and 2, but its label stays because the built-in sets none.
  Write({L"lutdata\t10000\tRMS current\tmA\t5"}, {});
  templates.Reload(nullptr);
  CheckAll(vector,
           {{0x192710, L"prec", TypedValue(int32_t{2})},
            {0x192710, L"unit", Text(L"A")},
            {0x192710, L"label", Text(L"RMS current")}},
           "table value replaced, label from the value info");
}

TEST_F(ZelmorTemplatesTest, ProcessDataParametersGetTheirDataTypes) {
  // The rows for Out are deliberately out of order: value 2 comes before 1, yet the expected list
  // is sorted by value.
  const std::vector<std::wstring> types = {L"Prozessda In\t1\tUDINT", L"Prozessda Out\t2\tREAL",
                                           L"Prozessda Out\t1\tDINT"};
  Write({L"parameter\t112\tOut 1", L"parameter\t134\tIn 1"}, {}, &types);
  ZelmorParameterTemplates templates;
  EXPECT_FALSE(HasBox("E10102"));
  // Out types go to parameter 112 (0x70) and In types to 134 (0x86), joined by the character 0x1F.
  // The literal is split after \x1F because the following 2 would otherwise be read as part of the
  // hexadecimal escape.
  CheckAll(templates.GetTemplateVector(),
           {{0x20070, L"ethercat_data_types", Text(L"1:DINT\x1F" L"2:REAL")},
            {0x20086, L"ethercat_data_types", Text(L"1:UDINT")}},
           "types");
  // Parameter 113 is in no table here, and the data types do not create an object for it.
  EXPECT_FALSE(templates.GetTemplateVector().HasObject(0x20071));

  std::filesystem::remove(dir_ + "/EtherCatDataTypes.csv");
  capture_.Clear();
  templates.Reload(nullptr);
  EXPECT_TRUE(HasBox("E10102 File '" + dir_ + "/EtherCatDataTypes.csv' not found!"));
  // The reload starts afresh: types from the earlier load do not survive once their file is gone.
  CheckAll(templates.GetTemplateVector(), {{0x20070, L"ethercat_data_types", TypedValue()}}, "no table");
  EXPECT_EQ(ZelmorParameterTemplates::GetEtherCatDataTypesFile(), wxString::FromUTF8(dir_ + "/EtherCatDataTypes.csv"));
}

TEST_F(ZelmorTemplatesTest, ErrorTextsHiddenBelowTheirAccessLevel) {
  // Power errors share one number range with application errors, offset by 31: pwrerror 6 is
  // number 37 and pwrerror 31 is number 62.
  Write({}, {L"apperror\t5\t\tFive\tF\u00fcnf", L"pwrerror\t6\t\tThirty-seven\tx", L"apperror\t8\t\tEight\tx",
             L"pwrerror\t31\t\tSixty-two\tx", L"apperror\t9\t\tNine\tx", L"actstate\t3\t\tThree\tx",
             L"group\t3\t\tMotor\tMotor"});
  ZelmorParameterTemplates templates;
  struct Case {
    int level;
    uint32_t number;
    const wchar_t* text;
  };
  // A text hidden at the current level is replaced by that of error 5, so number 37 reads Five at
  // level 2 and Thirty-seven at level 3. A question mark means a known number without a text, as
  // for 10; numbers outside the range, such as 0 and 64, give E8001.
  const Case cases[] = {
      {2, 37, L"Five"}, {3, 37, L"Thirty-seven"}, {3, 62, L"Five"}, {4, 62, L"Sixty-two"}, {3, 8, L"Five"},
      {4, 8, L"Eight"}, {1, 9, L"Nine"},          {2, 10, L"?"},    {5, 64, L"E8001 Unknown error 64"},
      {5, 0, L"E8001 Unknown error 0"},
  };
  for (const Case& c : cases) {
    // The level is applied when the text is requested, so no reload is needed between cases.
    services_.SetAccessLevel(c.level);
    EXPECT_EQ(templates.GetErrorText(c.number), wxString(c.text)) << c.level << " " << c.number;
  }
  EXPECT_EQ(templates.GetStateText(3), wxS("Three"));
  EXPECT_EQ(templates.GetStateText(11), wxS("?"));
  EXPECT_EQ(templates.GetStateText(12), wxS("E8001 Unknown error 12"));
  EXPECT_EQ(templates.GetGroupName(3), wxS("Motor"));
  // Unlike errors and states, a group without a text yields an empty string, not a question mark.
  EXPECT_EQ(templates.GetGroupName(4), wxString());
}

TEST_F(ZelmorTemplatesTest, IdsOfActualAndSimulationValuesByVersion) {
  // Old is valid from 1.0 to 1.9, and New from 2 with no upper limit. Of the two actvalint rows,
  // only the first has a group index.
  Write({L"actvalue\t1\tOld\t\t\t\t1\t0\t1\t9", L"actvalue\t2\tNew\t\t\t\t2", L"actvalint\t3\tGrouped\t\t\t4",
         L"actvalint\t4\tUngrouped"},
        {L"actvalue\t1\t\ta\ta", L"actvalue\t2\t\tb\tb", L"actvalint\t3\t\tc\tc", L"actvalint\t4\t\td\td"});
  ZelmorParameterTemplates templates;
  qvx::ParameterIdList ids;
  // The version holds the major number in its upper half and the minor in its lower, so 0x10005 is
  // 1.5: inside the range of Old and below that of New. The actvalint row without a group is left
  // out.
  templates.CollectActualValueIds(ids, 0x10005);
  EXPECT_TRUE(ids.Contains(0x60001));
  EXPECT_FALSE(ids.Contains(0x60002));
  EXPECT_TRUE(ids.Contains(0x70003));
  EXPECT_FALSE(ids.Contains(0x70004));
  // Cleared so that ids collected for version 1.5 cannot satisfy the checks for 2.0.
  ids.Clear();
  templates.CollectActualValueIds(ids, 0x20000);
  EXPECT_FALSE(ids.Contains(0x60001));
  EXPECT_TRUE(ids.Contains(0x60002));
  ids.Clear();
  templates.CollectSimulationValueIds(ids, 0x20000);
  // None of these ids comes from the tables written above; they belong to built-in templates. The
  // comparison covers the whole list, so an extra id fails too.
  EXPECT_EQ(ids, qvx::ParameterIdList({0x2200D5, 0x2200D6, 0x2200D7, 0x2200D8}));
  ids.Clear();
  templates.CollectIdsOfGroups(ids, 30);
  // 30 is 0x1E, the upper half of each id expected here.
  EXPECT_EQ(ids, qvx::ParameterIdList({0x1E0013, 0x1E0014, 0x1E0015}));
}

TEST_F(ZelmorTemplatesTest, DevelopersActualValuesFromApplicationLevel) {
  Write({}, {L"actvalue\t122\t\tCurrent\tStrom"});
  WriteTable(dir_ + "/actualvalues.csv", {L"Index\tLabel\tUnit\tPrecision", L"122\tDev current\tA\t3"});
  ZelmorParameterTemplates templates;
  // Index 122 is 0x7A. At level 2 the developers' table is not read, so the item has its device
  // text but no read level.
  CheckAll(templates.GetTemplateVector(), {{0x6007A, L"pwl_rd", TypedValue()}}, "level 2");
  services_.SetAccessLevel(4);
  // That table is considered only while loading, so the raised level takes effect through this
  // reload.
  templates.Reload(nullptr);
  CheckAll(templates.GetTemplateVector(),
           {{0x6007A, L"pwl_rd", TypedValue(int32_t{4})}, {0x6007A, L"label", Text(L"Current")},
            {0x6007A, L"prec", TypedValue(int32_t{3})}},
           "level 4: the device texts label it");
}

TEST_F(ZelmorTemplatesTest, TextsOfAnotherLanguageIntoADocument) {
  Write({}, {L"parameter\t1\t\tSpeed\tDrehzahl", L"actstate\t1\t\tReady\tBereit"});
  ZelmorParameterTemplates templates;
  ZelmorParameterObjectVector document;
  // The texts go into the document passed in, which starts out empty, and the object for parameter
  // 1 is created there.
  EXPECT_TRUE(templates.ReloadTexts(nullptr, document, wxS("de_DE")));
  CheckAll(document, {{0x20001, L"label", Text(L"Drehzahl")}}, "German labels");
  // The process-wide state text remains English, so loading German for one document does not
  // switch the user interface.
  EXPECT_EQ(templates.GetStateText(1), wxS("Ready"));
  capture_.Clear();
  // The header has no fr_FR column, so the call fails and reports E10100.
  EXPECT_FALSE(templates.ReloadTexts(nullptr, document, wxS("fr_FR")));
  EXPECT_TRUE(HasBox("E10100"));
  const wxArrayString languages = ZelmorParameterTemplates::GetDeviceTextsFile();
  ASSERT_EQ(languages.size(), 2u);
  // The 4 matches the position of the German column in the header, counted from zero.
  EXPECT_TRUE(languages[1].StartsWith(wxS("Deutsch (Deutschland)|de_DE|4|")));
}

// The tables the program ships, in both languages and at the levels that
// read more of them: no message at all.
TEST_F(ZelmorTemplatesTest, ShippedTablesLoadClean) {
  const std::string root = QV_SOURCE_ROOT;
  services_.SetFolders(root + "/resources", root + "/developer");
  for (const wchar_t* language : {L"en_US", L"de_DE"}) {
    for (int level : {2, 5}) {
      SetUiLanguage(dir_, language);
      services_.SetAccessLevel(level);
      capture_.Clear();
      ZelmorParameterTemplates templates;
      // From the second round on the constructor finds the tables already loaded, so only this
      // reload applies the new language and level.
      templates.Reload(nullptr);
      EXPECT_EQ(capture_.Count(), 0u) << qv::ToUtf8(language) << " level " << level << "\n" << MessagesText(capture_);
      const qvx::ParameterObjectVector& vector = templates.GetTemplateVector();
      // Well above the 97 built-in templates, so the count also proves that the shipped tables
      // contributed objects.
      EXPECT_GT(vector.GetObjectCount(), 300u);
      EXPECT_TRUE(vector.HasProperty(0x20070, pkey::kEthercatDataTypes));
      EXPECT_TRUE(vector.HasProperty(0x20086, pkey::kEthercatDataTypes));
      EXPECT_NE(templates.GetErrorText(1), wxS("?"));
      EXPECT_NE(templates.GetStateText(11), wxS("?"));
      EXPECT_FALSE(templates.GetGroupName(1).empty());
    }
  }
  // The loop ends in German, so English is put back.
  SetUiLanguage(dir_, L"en_US");
}

}  // namespace
