// Filters over parameter objects (combinations with missing operands, the
// family selections, version ranges, differing values), the ordered id list
// and the collectors of a batch of changes.

#include "model/parameterfilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/parameterkeys.h"

namespace {

using qv::TypedValue;
using qvx::ParameterIdList;
using qvx::ParameterObject;
using qvx::ParameterObjectFilter;
using qvx::ParameterObjectFilterAND;
using qvx::ParameterObjectFilterNOT;
using qvx::ParameterObjectFilterOR;
namespace pkey = qvx::pkey;

// Rejects every object, so a combination that still matches owes it to its other operand.
class Never : public ParameterObjectFilter {
 public:
  bool Match(const ParameterObject&) const override { return false; }
  std::unique_ptr<ParameterObjectFilter> Clone() const override {
    return std::make_unique<Never>();
  }
};

class Always : public ParameterObjectFilter {
 public:
  // Match is not overridden: the base filter accepts every object. Only the clone has to be
  // supplied.
  std::unique_ptr<ParameterObjectFilter> Clone() const override {
    return std::make_unique<Always>();
  }
};

// Checks the table of the three combinations, with null for an operand that is not given. Null
// acts like a filter that matches, so NOT of null is false, never AND null is false and never OR
// null is true.
TEST(ParameterFilter, CombinationsCountAMissingOperandAsMatching) {
  const ParameterObject object(0x20001);
  const Never never;
  const Always always;
  struct Case {
    const ParameterObjectFilter* a;
    const ParameterObjectFilter* b;
    bool notA, andAB, orAB;
  };
  const Case cases[] = {
      {&always, &always, false, true, true},    {&always, &never, false, false, true},
      {&never, &never, true, false, false},     {&never, nullptr, true, false, true},
      {&always, nullptr, false, true, true},    {nullptr, &never, false, false, true},
      {nullptr, nullptr, false, true, true},
  };
  for (const Case& c : cases) {
    const ParameterObjectFilterNOT notA(c.a);
    const ParameterObjectFilterAND andAB(c.a, c.b);
    const ParameterObjectFilterOR orAB(c.a, c.b);
    EXPECT_EQ(notA.Match(object), c.notA);
    EXPECT_EQ(andAB.Match(object), c.andAB);
    EXPECT_EQ(orAB.Match(object), c.orAB);
    // Clones and copies carry their own operands.
    EXPECT_EQ(notA.Clone()->Match(object), c.notA);
    EXPECT_EQ(andAB.Clone()->Match(object), c.andAB);
    EXPECT_EQ(orAB.Clone()->Match(object), c.orAB);
  }
}

// The combinations store clones, so a caller may pass temporaries or destroy its filters right
// after construction.
TEST(ParameterFilter, CombinationsOwnClonesOfTheirOperands) {
  auto group2 = std::make_unique<ZelmorSPFGroupFilter>(2);
  const ParameterObjectFilterNOT notGroup2(*group2);
  ParameterObjectFilterAND both(*group2, ZelmorSPFParameterFilter());
  // Destroys the original operand before the first match. Filters that kept only its address would
  // read freed memory from here on.
  group2.reset();
  EXPECT_FALSE(notGroup2.Match(ParameterObject(0x20001)));
  EXPECT_TRUE(notGroup2.Match(ParameterObject(0x60001)));
  EXPECT_TRUE(both.Match(ParameterObject(0x20001)));

  const Never no;
  const ParameterObjectFilterAND never(&no, nullptr);
  // Assignment has to drop the old operands and take copies of the new ones. Before it, both
  // matched 0x20001; afterwards it holds never AND null, which matches nothing.
  both = never;
  EXPECT_FALSE(both.Match(ParameterObject(0x20001)));
  ParameterObjectFilterOR either(nullptr, nullptr);
  // Starting from two missing operands, which match everything, makes the effect of the assignment
  // visible. The assigned filter is a temporary and is gone by the next line.
  either = ParameterObjectFilterOR(Never(), Never());
  EXPECT_FALSE(either.Match(ParameterObject(0x20001)));
  const ParameterObjectFilterNOT inner(ZelmorSPFGroupFilter(6, 7));
  // Passing inner itself would choose the copy constructor and give a single negation. The base
  // pointer makes the new filter wrap it, so the double negation matches groups 6 and 7 again.
  const ParameterObjectFilterNOT nested(static_cast<const ParameterObjectFilter*>(&inner));
  EXPECT_TRUE(nested.Clone()->Match(ParameterObject(0x70003)));
  EXPECT_FALSE(nested.Match(ParameterObject(0x80003)));
}

// The group is the upper half of an id: 0x240001 belongs to group 0x24 = 36.
TEST(ParameterFilter, FamilySelectionsByGroupIdAndGroupName) {
  const ZelmorSPFGroupFilter groups(6, 36);
  EXPECT_EQ(groups.GetGroups(), (std::vector<uint32_t>{6, 36}));
  EXPECT_TRUE(groups.Match(ParameterObject(0x240001)));
  // Group 7 lies between 6 and 36 and is still refused: the two arguments are single groups, not
  // the ends of a range.
  EXPECT_FALSE(groups.Match(ParameterObject(0x70001)));

  const ZelmorSPFParameterFilter parameters;
  // The first and last id of group 2 are both inside; 0x30000 is the first one past it.
  EXPECT_TRUE(parameters.Match(ParameterObject(0x20000)));
  EXPECT_TRUE(parameters.Match(ParameterObject(0x2FFFF)));
  EXPECT_FALSE(parameters.Match(ParameterObject(0x30000)));
  EXPECT_TRUE(QuendalActualValuesFilter().Match(ParameterObject(0x60009)));

  const ParameterGroupNameFilter names;
  ParameterObject entry(0x2001F);
  EXPECT_FALSE(names.Match(entry));
  // Without a filter group the entry did not match. 31 and 63 match and 30 does not. The same
  // object is overwritten each time, so the final 30 also shows that an earlier match does not
  // stick.
  for (int32_t group : {31, 63, 30}) {
    entry.SetProperty(pkey::kFilterGroup, TypedValue(group), qvx::kSetAssign, nullptr);
    EXPECT_EQ(names.Match(entry), group != 30) << group;
  }
}

// Group 6 counts as actual values by itself, while groups 7 and 36 also need a group index. The
// version must lie within the limits that are present, both ends included: 0x30000 passes an upper
// limit of 0x30000 and 0x30001 does not.
TEST(ParameterFilter, ActualAndSimulationValuesFollowTheVersionRange) {
  struct Case {
    uint32_t id;
    bool groupIndex;
    // The limits are 64 bits wide so that -1 can stand for a missing property without taking away
    // one of the 32-bit versions.
    int64_t minVersion;  // -1: missing
    int64_t maxVersion;
    uint32_t version;
    bool matches;
  };
  const Case cases[] = {
      {0x60001, false, -1, -1, 0x20000, true},
      {0x60001, false, 0x20100, -1, 0x20000, false},
      {0x60001, false, 0x20100, -1, 0xFFFFFFFF, true},
      {0x60001, false, 0x20100, -1, 0x20100, true},
      {0x60001, false, -1, 0x30000, 0x30001, false},
      {0x60001, false, -1, 0x30000, 0x30000, true},
      {0x60001, false, 0x10000, -1, 0xFFFFFFFE, true},
      {0x70001, false, -1, -1, 0x20000, false},
      {0x70001, true, -1, -1, 0x20000, true},
      {0x240001, true, 0x20000, 0x20000, 0x20000, true},
      {0x200001, true, -1, -1, 0x20000, false},
      {0x220001, false, -1, -1, 0x20000, false},
  };
  for (const Case& c : cases) {
    ParameterObject object(c.id);
    if (c.groupIndex) {
      object.SetProperty(pkey::kGroupIndex, TypedValue(1), qvx::kSetAssign, nullptr);
    }
    if (c.minVersion >= 0) {
      object.SetProperty(pkey::kMinVersionNumber, TypedValue(uint32_t(c.minVersion)),
                         qvx::kSetAssign, nullptr);
    }
    if (c.maxVersion >= 0) {
      object.SetProperty(pkey::kMaxVersionNumber, TypedValue(uint32_t(c.maxVersion)),
                         qvx::kSetAssign, nullptr);
    }
    EXPECT_EQ(ZelmorActualValuesFilter(c.version).Match(object), c.matches)
        << std::hex << c.id << " " << c.version;
    // The clone must carry the version along; without it the rows with limits would give other
    // results.
    EXPECT_EQ(ZelmorActualValuesFilter(c.version).Clone()->Match(object), c.matches);
  }
  // 0x22 = 34 is a group of simulation values. The filter above refuses that group, and this one
  // refuses group 6 in turn.
  ParameterObject simulation(0x220003);
  EXPECT_TRUE(ZelmorSimulationValuesFilter(0x20000).Match(simulation));
  simulation.SetProperty(pkey::kMinVersionNumber, TypedValue(0x30000u), qvx::kSetAssign, nullptr);
  EXPECT_FALSE(ZelmorSimulationValuesFilter(0x20000).Match(simulation));
  // The object now asks for at least 0x30000, and the version that stands for any device still
  // accepts it, also through a clone.
  EXPECT_TRUE(ZelmorSimulationValuesFilter(kAnyDeviceVersion).Clone()->Match(simulation));
  EXPECT_FALSE(ZelmorSimulationValuesFilter(0x30000).Match(ParameterObject(0x60001)));
}

TEST(ParameterFilter, DifferentValuesUseTheToleranceAndTellTypesApart) {
  struct Case {
    TypedValue first;
    TypedValue second;
    bool differ;
  };
  const Case cases[] = {
      {TypedValue(1.0), TypedValue(1.0000001), false},
      {TypedValue(1.0), TypedValue(1.001), true},
      {TypedValue(int32_t{1}), TypedValue(1.0), true},
      {TypedValue(int32_t{5}), TypedValue(int32_t{5}), false},
      {TypedValue(std::wstring(L"a")), TypedValue(std::wstring(L"b")), true},
  };
  const DifferentPropertyValuesFilter filter(pkey::kValue, pkey::kValue2);
  for (const Case& c : cases) {
    ParameterObject object(0x20001);
    object.SetProperty(pkey::kValue, c.first, qvx::kSetAssign, nullptr);
    object.SetProperty(pkey::kValue2, c.second, qvx::kSetAssign, nullptr);
    EXPECT_EQ(filter.Match(object), c.differ) << wxString(c.second.ToString());
    EXPECT_EQ(filter.Clone()->Match(object), c.differ);
  }
  ParameterObject object(0x20001);
  object.SetProperty(pkey::kValue, TypedValue(1.0), qvx::kSetAssign, nullptr);
  // Only the first value is set on this object. Comparing a key with itself finds no difference,
  // and a filter without keys matches nothing.
  EXPECT_FALSE(DifferentPropertyValuesFilter(pkey::kValue, pkey::kValue).Match(object));
  EXPECT_FALSE(DifferentPropertyValuesFilter().Match(object));
  // The second value is missing here, and a property present on one side only counts as different.
  EXPECT_TRUE(DifferentPropertyValuesFilter(pkey::kValue, pkey::kValue2, 0.0, 0.0).Match(object));
}

// The list keeps the order in which ids first arrive. Adding reports whether an id was new, and
// adding many reports how many were.
TEST(ParameterIdList, KeepsFirstOrderWithoutDuplicatesAtAnySize) {
  ZelmorSPFNativeIDFilter ids;
  EXPECT_TRUE(ids.Add(7));
  EXPECT_TRUE(ids.Add(3));
  EXPECT_FALSE(ids.Add(7));
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{7, 3}));
  EXPECT_TRUE(ids.Match(ParameterObject(3)));
  EXPECT_FALSE(ids.Match(ParameterObject(4)));

  // Past the linear scan the hash index must agree with the list.
  std::vector<uint32_t> many;
  // 7 and 100 share no factor, so i * 7 % 100 takes each number from 0 to 99 once, but out of
  // order: 0, 7, 14 and so on. Sorting the ids or losing one would show up below.
  for (uint32_t i = 0; i < 100; ++i) many.push_back(0x20000 + i * 7 % 100);
  many.push_back(3);
  // 101 ids are offered, but 3 is already in the list, so 100 are new and the total becomes 102.
  EXPECT_EQ(ids.AddAll(many), 100u);
  EXPECT_EQ(ids.Count(), 102u);
  // The list is its own source here. All its ids are known, so nothing may be appended while it is
  // being walked.
  EXPECT_EQ(ids.AddAll(ids), 0u);
  EXPECT_EQ(ids.AddAll(ids.Ids()), 0u);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_TRUE(ids.Contains(0x20000 + i));
  // 0x20064 is offset 100, the first one past the ids added.
  EXPECT_FALSE(ids.Contains(0x20064));
  EXPECT_EQ(ids[2], 0x20000u);
  EXPECT_EQ(ids[3], 0x20007u);

  const std::unique_ptr<ParameterObjectFilter> copy = ids.Clone();
  // Clearing has to empty the hash index along with the list, or Contains would still find old
  // ids. The clone made before keeps its own content and still matches offset 99.
  ids.Clear();
  EXPECT_TRUE(ids.IsEmpty());
  EXPECT_FALSE(ids.Contains(0x20000));
  EXPECT_TRUE(copy->Match(ParameterObject(0x20063)));
  EXPECT_EQ(ParameterIdList({1, 2, 1, 3}), ParameterIdList(std::vector<uint32_t>{1, 2, 3}));
}

// Both collectors get the same sequence of calls, one after the other. One merges all touched ids,
// the other keeps created and modified ids apart.
TEST(ParameterCollectors, YieldEachTouchedIdOnceInFirstOrder) {
  qvx::ParameterObjectVector vector;
  qvx::ModifiedOrCreatedCollector touched;
  qvx::ModifiedCreatedCollector split;
  // The vector of base pointers gives the two collectors a common type; a bare braced list of two
  // different pointer types would not compile here.
  for (auto* observer : std::vector<qvx::ParameterObjectObserver*>{&touched, &split}) {
    vector.CreateObjectAndSetProperty(0x20005, pkey::kValue, TypedValue(1.0), qvx::kSetConvert,
                                      observer);
    for (double v : {2.0, 3.0, 4.0}) {
      // On the first round 0x20001 does not exist yet; the call after this one creates it. The
      // later rounds only repeat changes, which must not add the id again.
      vector.SetProperty(0x20001, pkey::kValue, TypedValue(v), qvx::kSetConvert, observer);
      vector.CreateObjectAndSetProperty(0x20001, pkey::kValue, TypedValue(v), qvx::kSetConvert,
                                        observer);
    }
    vector.SetProperty(0x20005, pkey::kValue, TypedValue(1.0), qvx::kSetConvert, observer);
    // These callbacks are invoked directly, with a null object, so the collectors must work from
    // the id alone. An updated value counts as modified and an added object as created.
    observer->OnValueUpdated(0x60001, nullptr);
    observer->OnObjectAdded(0x70001, nullptr);
    observer->OnPropertyChanged(0x20005, nullptr, pkey::kLabel);
    // Emptying the vector lets the second collector see the same creations as the first. The ids
    // already collected must outlive the objects.
    vector.Clear();
  }
  EXPECT_EQ(touched.GetIds().Ids(),
            (std::vector<uint32_t>{0x20005, 0x20001, 0x60001, 0x70001}));
  // The two lists may overlap: creating an object and setting its value reports both events, so
  // 0x20005 and 0x20001 are in each.
  EXPECT_EQ(split.GetCreatedIds().Ids(), (std::vector<uint32_t>{0x20005, 0x20001, 0x70001}));
  EXPECT_EQ(split.GetModifiedIds().Ids(), (std::vector<uint32_t>{0x20005, 0x20001, 0x60001}));
  // The plain observer answers true to everything and stores nothing.
  qvx::ParameterObjectObserver plain;
  EXPECT_TRUE(plain.OnReserved1(1, nullptr));
  EXPECT_TRUE(plain.OnReserved2(1, nullptr));
  EXPECT_TRUE(plain.OnReserved7(1, nullptr));
  EXPECT_TRUE(plain.OnObjectCreated(1, nullptr));
}

}  // namespace
