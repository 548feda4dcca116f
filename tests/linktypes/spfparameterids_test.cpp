/*
 * Checks the functions that build, classify and collect 32-bit ids, which hold a group in the
 * upper 16 bits and an index in the lower 16. Tables of literal inputs and results drive the
 * checks, and a failing row adds its id or name to the message. Range and Join spell out the
 * expected id lists, which are compared whole, so order counts as well as content. The scope tests
 * at the end go from an id to its value kind, its channel code and the bit it stands for in a
 * sampled word, partly depending on feature flags.
 */
#include "linktypes/spfparameterids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using SPF::IdList;

// Both ends are included, so Range(0xB0000, 0xB0013) gives 20 ids. A first above last gives an
// empty list.
IdList Range(uint32_t first, uint32_t last) {
  IdList ids;
  for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Keeps the order of the parts and any repeats, so the result can stand for the exact order in
// which a set appends its ids.
IdList Join(std::initializer_list<IdList> parts) {
  IdList ids;
  for (const IdList& p : parts) ids.insert(ids.end(), p.begin(), p.end());
  return ids;
}

// The set drops repeats, so the sizes differ as soon as one id occurs twice. An empty list has
// none.
bool HasDuplicates(const IdList& ids) { return std::set<uint32_t>(ids.begin(), ids.end()).size() != ids.size(); }

// The index is cut to its low 16 bits first: 0x10005 in group 2 becomes 5 and gives 0x20005.
// Groups 2 and 14 then accept only 0 to 1023 and return 0 above that, so 0x10400, cut to 1024,
// fails. Groups 7 and 16 have no such limit: index 2000 in group 16 gives 0x1007D0.
TEST(ParameterId, BuildsIdsWithTheIndexRuleOfEachGroup) {
  struct Case {
    uint32_t group;
    uint32_t index;
    uint32_t id;
  } cases[] = {
      {2, 0, 0x20000},      {2, 1023, 0x203FF},   {2, 1024, 0},  {2, 0x10005, 0x20005},
      {2, 0x10400, 0},      {14, 7, 0xE0007},     {14, 1024, 0}, {7, 0x12345, 0x72345},
      {7, 0xFFFF, 0x7FFFF}, {16, 2000, 0x1007D0}, {0, 5, 5},     {0x15, 0x11, 0x150011},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SPF::MakeId(c.group, c.index), c.id) << c.group << "/" << c.index;
  }
  EXPECT_EQ(SPF::ParameterId(1024), 0u);
  EXPECT_EQ(SPF::ParameterId(0x20400), 0u) << "low 16 bits 1024";
  EXPECT_EQ(SPF::Type14Id(1023), 0xE03FFu);

  SPF::ParameterRecord record;
  record.SetIndex(1023);
  // Set after the index on purpose: the menu group must leave the index at 1023, or both ids below
  // change.
  record.SetMenuGroup(31);
  EXPECT_EQ(record.GetParameterId(), 0x203FFu);
  EXPECT_EQ(record.GetType14Id(), 0xE03FFu);
}

// Indexes 31 and 32 are reserved (4204) and those from 1024 up are out of range (4203). The test
// uses the low 16 bits, so 0x1001F counts as 31.
TEST(ParameterId, IndexAndRecordChecks) {
  struct Case {
    uint32_t index;
    SPF::ErrorCode status;
  } cases[] = {
      {0, 0}, {30, 0}, {31, 4204}, {32, 4204}, {33, 0}, {1023, 0}, {1024, 4203}, {0xFFFF, 4203}, {0x1001F, 4204},
  };
  for (const Case& c : cases) EXPECT_EQ(SPF::CheckParameterIndex(c.index), c.status) << c.index;

  // One record passes through three states in turn: empty, filled with a valid index, then given a
  // reserved one.
  SPF::ParameterRecord record;
  record.SetEmpty();
  EXPECT_EQ(SPF::CheckRecord(record), SPF::kEmptyRecord);
  record.SetIdWord(0xFF03);  // index 0x303 = 771, a record
  EXPECT_EQ(SPF::CheckRecord(record), SPF::kOk);
  record.SetIndex(32);
  EXPECT_EQ(SPF::CheckRecord(record), SPF::kReservedIndex);
}

// For groups such as 3, 4 or 21 the request is the whole group, with the index cleared: 0x150012
// is read through 0x150000. Group 16 is read through the same index of group 2, and index 1024
// gives 0 there too. Ids of groups 2, 7, 11 and 13 are requested as they are.
TEST(ParameterId, ReadRequestIdsAndGroupTests) {
  struct Case {
    uint32_t id;
    uint32_t request;
  } cases[] = {
      {0x30005, 0x30000}, {0x40001, 0x40000}, {0x50009, 0x50000},   {0x80002, 0x80000},  {0x90007, 0x90000},
      {0xA0003, 0xA0000}, {0xC0002, 0xC0000}, {0x150012, 0x150000}, {0x100007, 0x20007}, {0x100400, 0},
      {0x70058, 0x70058}, {0x20005, 0x20005}, {0xB0003, 0xB0003},   {0xD0001, 0xD0001},
  };
  for (const Case& c : cases) EXPECT_EQ(SPF::GetReadRequestId(c.id), c.request) << std::hex << c.id;

  for (uint32_t group = 0; group < 40; ++group) {
    // Shift binds tighter than or, so this is index 1 of the group; group 3 gives 0x30001.
    const uint32_t id = group << 16 | 1;
    const bool record = group == 0 || group == 1 || group == 2 || group == 14 || group == 15 || group == 16;
    // Groups 7, 11 and 13 count as group reads here although GetReadRequestId leaves their ids
    // unchanged, so neither function can replace the other.
    EXPECT_EQ(SPF::IsGroupReadId(id), !record) << group;
    const bool parameterLike = group == 2 || group == 14 || group == 24 || group == 25 || group == 28;
    EXPECT_EQ(SPF::IsParameterLikeGroup(id), parameterLike) << group;
  }
}

TEST(ParameterId, RangeTestsOfParameterIds) {
  // The gaps matter as much as the ranges: 0x201CD lies between two listed ids and must be
  // refused.
  const IdList recordText = Join({Range(0x20046, 0x2004F),
                                  Range(0x20090, 0x20099),
                                  Range(0x201C2, 0x201C7),
                                  {0x201CC},
                                  Range(0x201CE, 0x201DF),
                                  Range(0x201E4, 0x201F7)});
  // Starts 16 ids below group 2 and ends past index 1023, so ids just outside the group are tried
  // as well.
  for (uint32_t id = 0x1FFF0; id < 0x20410; ++id) {
    EXPECT_EQ(SPF::IsRecordTextParameter(id), std::count(recordText.begin(), recordText.end(), id) == 1)
        << std::hex << id;
    // 0x100 is 256 and 0x1C1 is 449, both included.
    EXPECT_EQ(SPF::IsParameter256To449(id), id >= 0x20100 && id <= 0x201C1) << std::hex << id;
  }
  // 0x257 is index 599, the last one below the limit; 0x258 is 600.
  EXPECT_TRUE(SPF::IsParameterIndexBelow600(0x20257));
  EXPECT_FALSE(SPF::IsParameterIndexBelow600(0x20258));
  EXPECT_TRUE(SPF::IsParameterIndexBelow1024(0xE03FF));
  EXPECT_FALSE(SPF::IsParameterIndexBelow1024(0x20400));
}

TEST(IdList, UniqueAddingSkipsIdsAlreadyPresent) {
  IdList list = {1, 2};
  EXPECT_FALSE(SPF::AddUniqueId(list, 2));
  EXPECT_TRUE(SPF::AddUniqueId(list, 3));
  // The return value counts the ids really added: 3 is present, the first 4 goes in, the second 4
  // is then found, and 5 goes in, which makes 2.
  EXPECT_EQ(SPF::AddUniqueIds(list, {3, 4, 4, 5}), 2u);
  EXPECT_EQ(list, (IdList{1, 2, 3, 4, 5}));
  EXPECT_EQ(SPF::AddUniqueIds(list, list), 0u) << "a list added to itself";
  EXPECT_TRUE(SPF::ContainsId(list, 5));
  EXPECT_FALSE(SPF::ContainsId(list, 6));
  // The B variants must give the same results as the plain ones on the same list.
  EXPECT_TRUE(SPF::AddUniqueIdB(list, 6));
  EXPECT_EQ(SPF::AddUniqueIdsB(list, {6, 7}), 1u);
  EXPECT_TRUE(SPF::ContainsIdB(list, 7));
}

TEST(IdSets, FixedSetsAppendTheirIdsInOrder) {
  const IdList group11 = Range(0xB0000, 0xB0013);
  // 13 single ids, the 20 of group 11 and one more make 34, the number the repeat test below
  // relies on.
  const IdList actual = Join({{0x150000, 0x30000, 0x40000, 0x50000, 0x80000, 0x90000, 0xA0000, 0xC0000, 0x70058,
                               0x7008D, 0x70075, 0x70076, 0x70077},
                              group11,
                              {0x130000}});
  IdList parameters;
  for (uint32_t i = 0; i < 600; ++i) parameters.push_back(0x20000 + i);

  struct Case {
    const char* name;
    std::function<void(IdList&)> add;
    IdList ids;
  } cases[] = {
      {"all parameters", SPF::AddAllParameterIds, parameters},
      {"actual values", SPF::AddActualValueIds, actual},
      {"standard read", SPF::AddStandardReadIds, Join({actual, parameters})},
      {"status groups", SPF::AddStatusGroupIds, {0x40000, 0x50000, 0xC0000}},
      {"group 11", SPF::AddGroup11Ids, group11},
      {"control bits", SPF::AddControlBitIds, {0x7008D, 0x70075, 0x70076, 0x70077}},
      {"key parameters", SPF::AddKeyParameterIds, {0x20005, 0x20007, 0x20029, 0x20035}},
      {"overview",
       SPF::AddOverviewIds,
       {0x30001, 0x30002, 0x30003, 0x30004, 0x3000F, 0x30010, 0x90001, 0x90002, 0x90007, 0x150011, 0x150012}},
      {"I/O stimulation", SPF::AddIOStimulationIds,
       Join(
           {Range(0xD0001, 0xD0003), Range(0xD000B, 0xD0010), {0xD0015}, Range(0xD001F, 0xD0021), {0xD0029, 0xD002A}})},
      {"simulation", SPF::AddSimulationIds, {0x2200D8, 0x2200D7, 0x2200D6, 0x2200D5}},
      {"group 25",
       SPF::AddGroup25Ids,
       {0x190051, 0x190052, 0x190000, 0x19000A, 0x190014, 0x19001E, 0x190028, 0x190032, 0x19003C, 0x190046, 0x190064,
        0x190190}},
  };
  for (const Case& c : cases) {
    // The marker already in the list must stay in front, which shows that a set appends and
    // neither clears nor sorts.
    IdList list = {0xFFFFFFFF};
    c.add(list);
    EXPECT_EQ(list, Join({{0xFFFFFFFF}, c.ids})) << c.name;
  }
}

TEST(IdSets, PlainSetsRepeatAndUniqueSetsDoNot) {
  IdList list;
  SPF::AddActualValueIds(list);
  SPF::AddActualValueIds(list);
  EXPECT_EQ(list.size(), 2 * 34u) << "every id twice";
  list.clear();
  SPF::AddGroup25Ids(list);
  SPF::AddGroup25Ids(list);
  // Group 25 looks for each id before adding it, so the second call leaves its 12 ids alone.
  EXPECT_EQ(list.size(), 12u);
}

// Groups 1, 6 and 14 add nothing. For the listed groups a second call must change nothing, while
// group 2, checked further down, adds its 600 ids again each time.
TEST(IdSets, GroupSetsAreUniqueExceptTheParameters) {
  struct Case {
    uint32_t group;
    IdList ids;
  } cases[] = {
      {3,
       {0x30001, 0x30002, 0x30003, 0x30004, 0x3000F, 0x30010, 0x30005, 0x30021, 0x30022, 0x30024, 0x30023, 0x30007,
        0x30008, 0x30009}},
      {4, Range(0x40001, 0x40007)},
      {5, {0x50001, 0x50002, 0x50003, 0x50004, 0x50005, 0x5000A, 0x50006, 0x5000C, 0x50007, 0x50008, 0x50009, 0x5000B}},
      {8, {0x80001, 0x80002, 0x80007, 0x80003, 0x80004, 0x80005, 0x80006}},
      {9, {0x90001, 0x90002, 0x90007, 0x90003, 0x90004, 0x90005, 0x90006, 0x90009}},
      {10, Range(0xA0001, 0xA0003)},
      {11, Range(0xB0000, 0xB0013)},
      {12, Range(0xC0001, 0xC0003)},
      {13, Join({Range(0xD0001, 0xD0003),
                 Range(0xD000B, 0xD0010),
                 {0xD0015},
                 Range(0xD001F, 0xD0021),
                 {0xD0029, 0xD002A},
                 Range(0xD005B, 0xD005E)})},
      {21, {0x150011, 0x150012}},
      {22, {0x160001}},
      {1, {}},
      {6, {}},
      {14, {}},
  };
  for (const Case& c : cases) {
    IdList list;
    SPF::AddGroupIds(c.group, list);
    EXPECT_EQ(list, c.ids) << c.group;
    EXPECT_FALSE(HasDuplicates(list)) << c.group;
    SPF::AddGroupIds(c.group, list);
    EXPECT_EQ(list, c.ids) << c.group << " twice";
  }

  // An id already present keeps its place and is not moved to where the set would put it.
  IdList list = {0x30005};
  SPF::AddGroupIds(3, list);
  EXPECT_EQ(list.size(), 14u) << "0x30005 plus the other 13";
  EXPECT_EQ(list[0], 0x30005u);

  list.clear();
  SPF::AddGroupIds(2, list);
  SPF::AddGroupIds(2, list);
  EXPECT_EQ(list.size(), 1200u) << "the parameters are added plainly";

  list.clear();
  // The second 4 finds its seven ids present, so group 4 appears once, ahead of group 10.
  SPF::AddGroupsIds({4, 10, 4}, list);
  EXPECT_EQ(list, Join({Range(0x40001, 0x40007), Range(0xA0001, 0xA0003)}));
}

// --- Oscilloscope bit tests -------------------------------------------------------

TEST(ScopeBits, ValueKinds) {
  const IdList singleBits = Join({Range(0x30001, 0x30008), {0x3000F, 0x30010}, Range(0x80001, 0x80007), {0x150015}});
  const IdList kind2 = {0x70098, 0x700A5, 0x700A9, 0x700B0, 0x700B1, 0x700B2, 0x700B9};
  for (uint32_t id : singleBits) EXPECT_EQ(SPF::GetScopeValueKind(id), 1) << std::hex << id;
  for (uint32_t id : kind2) EXPECT_EQ(SPF::GetScopeValueKind(id), 2) << std::hex << id;
  // Near misses: the bare group id, the ids next to the accepted ranges, and zero must have no
  // kind.
  for (uint32_t id : {0x30000u, 0x30009u, 0x3000Eu, 0x80008u, 0x150014u, 0x700B3u, 0x70058u, 0u}) {
    EXPECT_EQ(SPF::GetScopeValueKind(id), 0) << std::hex << id;
  }
  for (uint32_t id = 0x70000; id < 0x70100; ++id) {
    EXPECT_EQ(SPF::IsControlBitId(id), id == 0x70075 || id == 0x70076 || id == 0x70077 || id == 0x7008D);
  }
}

// Ids without a code of their own, such as 0x90004 or 0x70058, fall back to their low byte, here
// 0x04 and 0x58.
TEST(ScopeBits, ChannelCodes) {
  SPF::FeatureFlags none{};
  SPF::FeatureFlags byte0bit4{};
  byte0bit4[0] = 0x10;
  // Copied from the flags above, so bit 4 of byte 0 is set as well; 187 is expected with both bits
  // present.
  SPF::FeatureFlags byte5bit4 = byte0bit4;
  byte5bit4[5] = 0x10;
  struct Case {
    uint32_t id;
    uint8_t code;
  } cases[] = {
      {0x90001, 135}, {0x90002, 136}, {0x90003, 148},  {0x90005, 144},  {0x90006, 145},
      {0x90007, 236}, {0x90009, 235}, {0x150015, 188}, {0x30001, 79},   {0x30008, 79},
      {0x3000F, 79},  {0x30010, 79},  {0x90004, 0x04}, {0x70058, 0x58}, {0x30009, 0x09},
  };
  for (const Case& c : cases) EXPECT_EQ(SPF::GetScopeChannelCode(c.id, none), c.code) << std::hex << c.id;
  for (uint32_t id = 0x80001; id <= 0x80007; ++id) {
    EXPECT_EQ(SPF::GetScopeChannelCode(id, none), 114);
    EXPECT_EQ(SPF::GetScopeChannelCode(id, byte0bit4), 186);
    EXPECT_EQ(SPF::GetScopeChannelCode(id, byte5bit4), 187);
  }
}

TEST(ScopeBits, StatusBitsOfASampledWord) {
  SPF::FeatureFlags bitwise{};
  bitwise[0] = 0x08;  // outputs 1-4 as bits 0-3
  const SPF::FeatureFlags bytewise{};
  for (uint32_t n = 0; n < 8; ++n) {
    EXPECT_TRUE(SPF::GetStatusBit(0x30001 + n, 1u << n, bytewise));
    // With every other bit set the result must still be false, so just bit n decides.
    EXPECT_FALSE(SPF::GetStatusBit(0x30001 + n, ~(1u << n), bytewise));
  }
  EXPECT_TRUE(SPF::GetStatusBit(0x3000F, 0x4000, bytewise));
  EXPECT_FALSE(SPF::GetStatusBit(0x3000F, 0x8000, bytewise));
  EXPECT_TRUE(SPF::GetStatusBit(0x30010, 0x8000, bytewise));

  // The flags choose the layout of the same word. Bytewise, 0x80002 looks at byte 1 and 0x100
  // makes it non-zero; bitwise it looks at bit 1, which 0x100 leaves clear.
  EXPECT_TRUE(SPF::GetStatusBit(0x80002, 0x00000100, bytewise)) << "byte 1 non-zero";
  EXPECT_FALSE(SPF::GetStatusBit(0x80002, 0x00000100, bitwise)) << "bit 1 clear";
  EXPECT_TRUE(SPF::GetStatusBit(0x80002, 0x00000002, bitwise));
  EXPECT_TRUE(SPF::GetStatusBit(0x80004, 0x80000000, bytewise));
  EXPECT_FALSE(SPF::GetStatusBit(0x80004, 0x00FFFFFF, bytewise));
  EXPECT_TRUE(SPF::GetStatusBit(0x80004, 0x00000008, bitwise));
  // For 0x80005 to 0x80007 the bits are 4 to 6, tried once under each layout.
  for (uint32_t n = 0; n < 3; ++n) {
    EXPECT_TRUE(SPF::GetStatusBit(0x80005 + n, 0x10u << n, bytewise));
    EXPECT_FALSE(SPF::GetStatusBit(0x80005 + n, ~(0x10u << n), bitwise));
  }
  // Bits 16 and 17 together count as on, bit 16 alone does not.
  EXPECT_TRUE(SPF::GetStatusBit(0x150015, 0x30000, bytewise));
  EXPECT_FALSE(SPF::GetStatusBit(0x150015, 0x10000, bytewise));
  // This id is a value and not a status bit, so even a word of all ones gives false.
  EXPECT_FALSE(SPF::GetStatusBit(0x90001, 0xFFFFFFFF, bytewise));
}

}  // namespace
