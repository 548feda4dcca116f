// The kind-2 templates from the shipped description tables, the kind-1
// rules from a table written here, and the shipped tables of both kinds
// loading without a message.

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

#include "model/inverterparametertemplates.h"
#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"

namespace {

namespace pk = qvx::pkey;

// The resources folder for the test's length; the templates load anew.
class Resources {
 public:
  // The old folder is read in the initialiser, before the body changes it. Both kinds are reset
  // because both keep what they loaded beyond a single object. Create this before the templates:
  // they load in their constructor.
  explicit Resources(const wxString& dir) : previous_(qvx::ResText::GetResourcesDir()) {
    qvx::ResText::SetResourcesDir(dir);
    QuendalParameterTemplates::ResetLoaded();
    QuendalEParameterTemplates::ResetLoaded();
  }
  // The folder is put back before the reset, so a later load cannot pick up the folder of this
  // test.
  ~Resources() {
    qvx::ResText::SetResourcesDir(previous_);
    QuendalParameterTemplates::ResetLoaded();
    QuendalEParameterTemplates::ResetLoaded();
  }

 private:
  wxString previous_;
};

// QV_SOURCE_ROOT has to be a string literal, as it is joined to the path by the compiler.
wxString Shipped() { return wxString::FromUTF8(QV_SOURCE_ROOT "/resources"); }

// The "-" tells a missing number from an empty one.
wxString Name(qvx::ParameterObjectVector& v, uint32_t id) { return v.GetPropertyMap(id).GetString(pk::kZelmorId, "-"); }

// The group changes behind 14 and behind 50: P-14 is in 0, P-15 and P-50 in 1, P-51 in 2. An index
// of 2030, 0x207EE, is P-30[2] with the sort key 30 x 10 + 2 = 302. Group 6 adds 50 as for kind 1:
// 1021 gives 711.
TEST(QuendalParameterTemplates, RulesOnTheShippedKind2Tables) {
  qvx::MessageCapture capture;
  Resources resources(Shipped());
  QuendalParameterTemplates templates(nullptr);
  // The first message is only touched when there is one; the text is built for the failure report.
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  qvx::ParameterObjectVector& v = templates.GetTemplateVector();
  const struct {
    uint32_t id;
    const char* name;
    long group;  // -1: none
    long groupIndex;
    long read;  // -1: none
  } cases[] = {
      {0x2000E, "P-14", 0, 140, -1},    {0x2000F, "P-15", 1, 150, 3},   {0x20032, "P-50", 1, 500, 3},
      {0x20033, "P-51", 2, 510, 3},     {0x207EE, "P-30[2]", 1, 302, 3}, {0x603FD, "P00-21[1]", -1, 711, -1},
      {0x6000D, "P00-13", -1, 630, -1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(v.HasObject(c.id)) << std::hex << c.id;
    EXPECT_EQ(Name(v, c.id), wxString(c.name)) << c.name;
    EXPECT_EQ(v.GetLong(c.id, pk::kGroup, -1), c.group) << c.name;
    EXPECT_EQ(v.GetLong(c.id, pk::kGroupIndex, -1), c.groupIndex) << c.name;
    EXPECT_EQ(v.GetLong(c.id, pk::kPwlRd, -1), c.read) << c.name;
  }
  EXPECT_TRUE(v.GetBool(0x603FD, pk::kDisplayIntAsHex, false));
  EXPECT_EQ(v.GetLong(0x603FD, pk::kPrec, -1), 4);
  // The default is -1, so this needs the property to be present with the value 0.
  EXPECT_EQ(v.GetLong(0x2000A, pk::kValueTolerable, -1), 0);
  // These texts come from the shipped tables, so a rewording there has to be repeated here.
  EXPECT_EQ(v.GetPropertyMap(0x20001).GetString(pk::kLabel, wxString()), wxT("Maximum speed"));
  EXPECT_EQ(templates.GetStateText(2), wxT("Tripped"));
  EXPECT_EQ(templates.GetErrorText(3), wxT("Output over current"));
  EXPECT_EQ(templates.GetGroupName(1), wxT("Extended parameters"));
}

// Works on a vector filled by hand, with no table read. Index 150 loses its hundreds and becomes
// P-50 with key 500; 2021 keeps its thousands as the suffix and becomes P-21[2] with key 212.
TEST(QuendalParameterTemplates, AMenuDigitIsLeftOutAndGroupsSevenAreActualValues) {
  qvx::ParameterObjectVector v;
  for (uint32_t id : {0x20096u, 0x207E5u, 0x70058u, 0x60005u}) v.CreateObject(id, nullptr);
  QuendalParameterTemplates::CompleteTemplates(v);
  EXPECT_EQ(Name(v, 0x20096), wxT("P-50"));
  EXPECT_EQ(v.GetLong(0x20096, pk::kGroupIndex, -1), 500);
  EXPECT_EQ(Name(v, 0x207E5), wxT("P-21[2]"));
  EXPECT_EQ(v.GetLong(0x207E5, pk::kGroupIndex, -1), 212);
  EXPECT_EQ(v.GetLong(0x70058, pk::kGroupIndex, -1), 0x58);
  EXPECT_EQ(v.GetLong(0x70058, pk::kPwlRd, -1), 2);
}

TEST(QuendalParameterTemplates, ActualValuesOfTheKindsAndLoadingApart) {
  Resources resources(Shipped());
  QuendalParameterTemplates kind2(nullptr);
  QuendalEParameterTemplates kind1(nullptr);
  qvx::ParameterIdList ids2, ids1;
  kind2.CollectActualValueIds(ids2, 0x12345);
  kind1.CollectActualValueIds(ids1, 0);
  EXPECT_TRUE(ids2.Contains(0x60003));
  bool group7 = false;
  // The upper 16 bits are the group.
  for (uint32_t id : ids2) group7 |= (id >> 16) == 7;
  EXPECT_TRUE(group7) << "kind 2 lists its group-7 values too";
  for (uint32_t id : ids1) EXPECT_EQ(id >> 16, 6u) << std::hex << id;
  // Counted before kind 2 is loaded again, so that anything this adds to or clears from kind 1
  // would show.
  const size_t kind1Count = kind1.GetTemplateVector().GetObjectCount();
  QuendalParameterTemplates::ResetLoaded();
  QuendalParameterTemplates::Load(nullptr);
  EXPECT_EQ(kind1.GetTemplateVector().GetObjectCount(), kind1Count) << "the kinds load apart";
  // Index 630 exists for kind 1 only, so finding it in kind 2 would mean a shared vector.
  EXPECT_TRUE(kind1.GetTemplateVector().HasObject(0x20276));
  EXPECT_FALSE(kind2.GetTemplateVector().HasObject(0x20276));
}

TEST(QuendalEParameterTemplates, RulesFromATableWrittenHere) {
  const wxString dir = wxFileName::CreateTempFileName(wxT("quendaltables"));
  wxRemoveFile(dir);
  ASSERT_TRUE(wxFileName::Mkdir(dir));
  {
    // The block closes the file at its end, so the text is on disk before the templates read it.
    // The shipped table has another first name part, yet this one is found as well.
    wxFFile table(dir + wxT("/fixture.devicetexts3.csv"), wxT("wb"));
    // Each index leads to an id: 1234 is 0x204D2, 610 is 0x20262 and the actual value 1049 is
    // 0x60419. The Value column of a parameter ends up as its unit.
    const wxString text = wxT("Keyword\tIndex\tValue\tEnglish (United States)|en_US\r\n")
                          wxT("parameter\t1234\tHz\tSecond set speed\r\n")
                          wxT("parameter\t610\t\tAdvanced ten\r\n")
                          wxT("actvalue\t1049\t\tLog value\r\n");
    const wxScopedCharBuffer bytes = text.mb_str(wxMBConvUTF16LE());
    // The byte order mark for little-endian UTF-16, written by hand because the converter adds
    // none.
    table.Write("\xff\xfe", 2);
    // Written by length: UTF-16 text is full of zero bytes and cannot be treated as a C string.
    table.Write(bytes.data(), bytes.length());
  }
  qvx::MessageCapture capture;
  Resources resources(dir);
  QuendalEParameterTemplates templates(nullptr);
  // This single table is enough for a quiet load, unlike the empty folder of the id tests, which
  // brings one message.
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  qvx::ParameterObjectVector& v = templates.GetTemplateVector();
  EXPECT_EQ(Name(v, 0x204D2), wxT("P2-34[1]"));
  EXPECT_EQ(v.GetLong(0x204D2, pk::kGroupIndex, -1), 2341);
  EXPECT_EQ(v.GetLong(0x204D2, pk::kPwlWr, -1), 2);
  EXPECT_EQ(v.GetPropertyMap(0x204D2).GetString(pk::kUnit, wxString()), wxT("Hz"));
  EXPECT_EQ(v.GetLong(0x20262, pk::kPwlRd, -1), 4) << "menu 6";
  EXPECT_EQ(Name(v, 0x60419), wxT("P0-49[1]"));
  // The folder still holds the table, so a plain removal would fail.
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

}  // namespace

namespace {

TEST(QuendalShippedTables, LoadWithoutAMessageAndReadAsCsv) {
  qvx::MessageCapture capture;
  const wxString previous = qvx::ResText::GetResourcesDir();
  qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  for (const wxChar* table : {wxT("valueinfov.csv"), wxT("valueinfove.csv")}) {
    // A new vector for each table, so that the count below cannot be met by the other one.
    qvx::ParameterObjectVector vector;
    EXPECT_TRUE(InverterParameterTemplates::LoadValueInfo(nullptr, InverterParameterTemplates::kQuendal, vector, table))
        << table;
    EXPECT_GT(vector.GetObjectCount(), 50u) << table;
  }
  qvx::ResText::SetResourcesDir(previous);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  // Python's csv reads every table; no row is longer than the header (a
  // "copypvalues" row of the device texts has three fields).
  const std::string script =
      "import csv,sys\n"
      "for name in sys.argv[1:]:\n"
      "  rows=list(csv.reader(open(name,encoding='utf-16',newline=''),delimiter='\\t'))\n"
      "  assert all(3<=len(r)<=len(rows[0]) for r in rows),name\n"
      "  print(len(rows)>1 or 'custom' in name, end=' ')\n";
  std::string command = "python3 -c \"" + script + "\"";
  for (const char* name : {"valueinfov", "valueinfove", "actualvaluesv", "actualvaluesve", "zelmorpc.devicetexts2",
                           "zelmorpc.devicetexts3", "zelmorpc.customdevicetexts2", "zelmorpc.customdevicetexts3"}) {
    command += std::string(" " QV_SOURCE_ROOT "/resources/") + name + ".csv";
  }
  // Standard error is joined in so that a Python traceback lands in the buffer and in the failure
  // text.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[512] = {};
  const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
  // pclose gives the exit status, so a failed assert in the script shows up here; the output must
  // be read before it.
  EXPECT_EQ(pclose(pipe), 0) << std::string(buffer, n);
  // One True for each of the eight tables.
  EXPECT_EQ(std::string(buffer, n), "True True True True True True True True ");
}

}  // namespace
