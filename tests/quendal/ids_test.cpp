// The second family's id rules and the completion of its kind-1 templates.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/parameterkeys.h"
#include "model/parameterobject.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

#include <wx/filename.h>
#include "quendal/quendaleparametertemplates.h"

namespace {

using T = QuendalEParameterTemplates;
namespace pk = qvx::pkey;

// An id holds the group in its upper 16 bits and the index in the lower ones: 3999 is 0xF9F, so
// group 2 gives 0x20F9F. The limit is not general: 4000 gives 0 in group 2, while group 6 takes
// 4052.
TEST(QuendalIds, MakeIdRefusesParameterIndexesAbove3999) {
  EXPECT_EQ(T::MakeId(2, 3999), 0x20F9Fu);
  EXPECT_EQ(T::MakeId(2, 4000), 0u);
  EXPECT_EQ(T::MakeId(6, 4052), 0x60FD4u);
  EXPECT_EQ(T::MakeId(13, 93), 0xD005Du);
}

// Bits 12 to 15 decide first: a 1 there is kind 1 whatever the low byte holds, as in 0x1FFF and
// 0x1F02. With 0 there, a low byte of 2 is kind 2 and bits 8 to 11 do not matter. Bits from 16 up
// are left out, so 0x10002 is still kind 2.
TEST(QuendalIds, DriveKindsFromDriveIds) {
  const struct {
    uint32_t driveId;
    int kind;
  } cases[] = {{0x0002, 2}, {0x0F02, 2}, {0x0102, 2}, {0x10002, 2}, {0x1000, 1}, {0x1002, 1},
               {0x1FFF, 1}, {0x1F02, 1}, {0x2002, 0}, {0x0003, 0},  {0x2000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Quendal::GetDriveKind(c.driveId), c.kind) << std::hex << c.driveId;
    EXPECT_EQ(T::IsDriveKind2(c.driveId), c.kind == 2);
    EXPECT_EQ(T::IsDriveKind1(c.driveId), c.kind == 1);
  }
}

// Groups 2 and 6 drop the thousands of the index: 0x204D2 is index 1234 and becomes 234, 0x200EA.
// Index 1013 of group 6, 0x603F5, keeps its own id, and AddCyclicIds lists it apart from 0x6000D
// too.
TEST(QuendalIds, ToDeviceIdMapsByGroup) {
  const struct {
    uint32_t id;
    uint32_t device;
  } cases[] = {
      {0x70102, 0x170000}, {0x70005, 0x70058},  {0x70058, 0x70058}, {0x30001, 0x70058}, {0x80002, 0x70058},
      {0x50033, 0x50000},  {0x40012, 0x40012},  {0x10002, 0x10002}, {0xD005D, 0xD005D}, {0x170003, 0x170003},
      {0x204D2, 0x200EA},  {0x2064A, 0x20262},  {0x20262, 0x20262}, {0x603F5, 0x603F5}, {0x60419, 0x60031},
      {0x6000D, 0x6000D},  {0x60BEB, 0x60033},  {0x10001, 0x10001},
  };
  for (const auto& c : cases) EXPECT_EQ(T::ToDeviceId(c.id), c.device) << std::hex << c.id;
}

// In group 2, kind 2 puts the whole index into the first part, while kind 1 splits off the
// hundreds: 234 gives 2 and 34. In group 6 both kinds give index modulo 1000 and then the
// thousands: 1013 gives 13 and 1.
TEST(QuendalIds, SplitsByKind) {
  const struct {
    int kind;
    uint32_t id;
    uint32_t first, second, third;
  } cases[] = {
      {2, 0x2000A, 10, 0, 0}, {1, 0x2006E, 1, 10, 0}, {1, 0x200EA, 2, 34, 0},
      {2, 0x603F5, 0, 13, 1}, {1, 0x603F5, 0, 13, 1}, {2, 0x60031, 0, 49, 0},
  };
  for (const auto& c : cases) {
    // Preset to 99 so that a 0 in the table must have been written by the call.
    uint32_t first = 99, second = 99, third = 99;
    ASSERT_TRUE(Quendal::SplitDeviceId(c.kind, c.id, first, second, third));
    EXPECT_EQ(std::vector<uint32_t>({first, second, third}), std::vector<uint32_t>({c.first, c.second, c.third}))
        << "kind " << c.kind << " id " << std::hex << c.id;
  }
  // One set of presets serves both calls: the refused kind 0 and the accepted group 7 must each
  // leave it alone. A true result therefore does not mean that the parts were filled.
  uint32_t first = 7, second = 8, third = 9;
  EXPECT_FALSE(Quendal::SplitDeviceId(0, 0x2000A, first, second, third));
  EXPECT_TRUE(Quendal::SplitDeviceId(2, 0x70058, first, second, third));
  EXPECT_EQ(std::vector<uint32_t>({first, second, third}), std::vector<uint32_t>({7, 8, 9})) << "other groups untouched";
}

// The range is checked after rounding: 65535.4 still fits, 65535.5 becomes 65536 and is refused.
// Signed and unsigned readings are both accepted, so -1 and 65535 give the same word 0xFFFF.
TEST(QuendalIds, DriveWordsAreRefusedBeyondSixteenBits) {
  const struct {
    double raw;
    bool taken;
    uint16_t word;
  } cases[] = {{0.0, true, 0},        {1234.5, true, 1235},     {-1.0, true, 0xFFFF},  {-15.0, true, 0xFFF1},
               {-32768.0, true, 0x8000}, {65535.0, true, 0xFFFF}, {65535.4, true, 0xFFFF}, {65535.5, false, 0},
               {65536.0, false, 0},    {-32768.6, false, 0},    {1e300, false, 0},     {std::nan(""), false, 0}};
  for (const auto& c : cases) {
    // The 7 must not survive a refusal: the word is then set to 0.
    uint16_t word = 7;
    EXPECT_EQ(Quendal::ToDriveWord(c.raw, word), c.taken) << c.raw;
    EXPECT_EQ(word, c.word) << c.raw;
  }
}

// The ids are appended in a fixed order behind those already there. The last five are index 13 of
// group 6 with 0 to 4 thousands added.
TEST(QuendalIds, CyclicIdsAndRemoval) {
  std::vector<uint32_t> ids{1};
  T::AddCyclicIds(ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 0x50000, 0x70058, 0x170000, 0x6000D, 0x603F5, 0x607DD, 0x60BC5, 0x60FAD}));
  std::vector<uint32_t> list{5, 7, 5, 5, 9};
  // Every occurrence goes, and the rest keep their order.
  T::RemoveId(list, 5);
  EXPECT_EQ(list, (std::vector<uint32_t>{7, 9}));
}

TEST(QuendalEParameterTemplates, CompletionGivesNumbersGroupsSortKeysAndLevels) {
  qvx::ParameterObjectVector templates;
  for (uint32_t id : {0x204D2u, 0x20262u, 0x2064Au, 0x6000Du, 0x603F5u, 0x60419u, 0x60432u, 0x70058u, 0x6041Bu}) {
    templates.CreateObject(id, nullptr);
  }
  templates.CreateObject(0xD005D, nullptr);
  // Set before the common templates are applied, since the test is about a label that is already
  // there.
  templates.SetProperty(0xD005D, pk::kLabel, qv::TypedValue(L"table label"), qvx::kSetAssign, nullptr);
  ApplyQuendalCommonTemplates(templates);
  T::CompleteTemplates(templates);

  const struct {
    uint32_t id;
    const char* number;
    // Ten times the menu and parameter number plus the thousands: index 1234 is P2-34[1] and gives
    // 234 x 10 + 1 = 2341. Group 6 adds 50 to the number first: 1049 gives (49 + 50) x 10 + 1 =
    // 991.
    long groupIndex;
    long read;
    long write;  // -1: none
  } cases[] = {
      {0x204D2, "P2-34[1]", 2341, 2, 2}, {0x20262, "P6-10", 6100, 4, 4}, {0x2064A, "P6-10[1]", 6101, 4, 4},
      {0x6000D, "P0-13", 630, 2, -1},    {0x603F5, "P0-13[1]", 631, 2, -1}, {0x60419, "P0-49[1]", 991, 2, -1},
      {0x60432, "P0-74[1]", 1241, 4, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(templates.GetPropertyMap(c.id).GetString(pk::kZelmorId, wxString()), wxString(c.number)) << c.number;
    EXPECT_EQ(templates.GetLong(c.id, pk::kGroupIndex, -1), c.groupIndex) << c.number;
    EXPECT_EQ(templates.GetLong(c.id, pk::kPwlRd, -1), c.read) << c.number;
    EXPECT_EQ(templates.GetLong(c.id, pk::kPwlWr, -1), c.write) << c.number;
  }
  EXPECT_EQ(templates.GetLong(0x204D2, pk::kGroup, -1), 2);
  EXPECT_EQ(templates.GetLong(0x70058, pk::kGroupIndex, -1), 0x58);
  EXPECT_TRUE(templates.GetBool(0x6041B, pk::kDisplayIntAsHex, false));
  EXPECT_EQ(templates.GetLong(0x6041B, pk::kPrec, -1), 4);

  // The manual-control templates: a label from the tables stays.
  EXPECT_EQ(templates.GetPropertyMap(0xD005D).GetString(pk::kLabel, wxString()), wxS("table label"));
  EXPECT_TRUE(templates.GetBool(0xD005D, pk::kPermitZero, false));
  EXPECT_EQ(templates.GetLong(0xD005D, pk::kPwlWr, -1), 2);
  // 0xD005E was not created above, so both the object and its label come from the two steps under
  // test.
  EXPECT_EQ(templates.GetPropertyMap(0xD005E).GetString(pk::kLabel, wxString()), wxS("Freigabe"));
  EXPECT_TRUE(templates.HasProperty(0xD005C, pk::kBitmapFile));
}

}  // namespace

namespace {

TEST(QuendalEParameterTemplates, WithoutItsTablesLoadingReportsAndKeepsTheManualControlTemplates) {
  // A resources folder without the family's tables.
  const wxString previous = qvx::ResText::GetResourcesDir();
  // The call creates a file to reserve the name, so that file must go before a folder can take its
  // place.
  const wxString empty = wxFileName::CreateTempFileName(wxT("quendalempty"));
  wxRemoveFile(empty);
  ASSERT_TRUE(wxFileName::Mkdir(empty));
  qvx::ResText::SetResourcesDir(empty);
  qvx::MessageCapture capture;
  // Templates loaded by an earlier test would otherwise be reused, and the empty folder never
  // read.
  T::ResetLoaded();
  T templates(nullptr);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxS("E10100"))) << capture.Messages()[0].message;
  qvx::ParameterObjectVector& vector = templates.GetTemplateVector();
  EXPECT_EQ(vector.GetObjectCount(), 3u);
  for (uint32_t id : {0xD005Du, 0xD005Eu, 0xD005Cu}) EXPECT_TRUE(vector.HasObject(id)) << std::hex << id;
  // Without tables, 0 and 79 still have a placeholder text, while 9 and 80 get the numbered
  // message.
  EXPECT_EQ(templates.GetStateText(0), wxS("?"));
  EXPECT_EQ(templates.GetStateText(9), wxS("E8001 Unknown error 9"));
  EXPECT_EQ(templates.GetErrorText(79), wxS("?"));
  EXPECT_EQ(templates.GetErrorText(80), wxS("E8001 Unknown error 80"));
  EXPECT_EQ(capture.Count(), 1u) << "loaded once: nothing read again";
  // Forgets the nearly empty set, so that the next user loads from the restored folder.
  T::ResetLoaded();
  qvx::ResText::SetResourcesDir(previous);
  wxFileName::Rmdir(empty);
}

}  // namespace
