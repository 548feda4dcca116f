// Parameter objects and vectors: the set modes against present, missing,
// locked and differently typed entries, the state markings, the id lookup
// through every way objects enter and leave a vector, and the typed reads.

#include "model/parameterobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"

namespace {

using qv::TypedValue;
using qvx::ParameterIdList;
using qvx::ParameterObject;
using qvx::ParameterObjectVector;
using qvx::Property;
namespace pkey = qvx::pkey;

// Counts what a vector and its objects report.
struct CountingObserver : qvx::ParameterObjectObserver {
  // Both callbacks append to the same list, so a test can check the order of creation and change
  // events as well as their number. Ids are written in decimal: 0x20002 shows up as 131074.
  bool OnObjectCreated(uint32_t id, ParameterObject*) override {
    events.push_back("created " + std::to_string(id));
    return true;
  }
  bool OnPropertyChanged(uint32_t id, ParameterObject*, const wxString& key) override {
    events.push_back("changed " + std::to_string(id) + " " + key.ToStdString());
    return true;
  }
  std::vector<std::string> events;
};

// The starting condition of the entry under test. The loop below builds it before the set:
// kMissing leaves the object empty, and the others begin as a clean double 1.5 that is then
// locked, allowed to change its type, or left as it is.
enum class Entry { kDouble, kMissing, kLocked, kDoubleTypeMayChange };

// One row of the table: mode, entry and value go into SetProperty, result is what it must return,
// and the remaining fields describe the entry and the observer after the call. A true result does
// not imply a change: mode 2 on a missing entry succeeds and adds nothing.
struct SetCase {
  int mode;
  Entry entry;
  TypedValue value;
  bool result;
  // What the entry holds afterwards: its type (0 when missing), value text
  // and state; and whether the observer heard of a change.
  TypedValue::Type type;
  const char* text;
  // In the rows below 0 goes with a missing entry, 1 with one just added, 2 with one whose value
  // was replaced, 3 with the untouched clean start and 4 with a locked entry.
  uint32_t state;
  // Removal counts as unreported: mode 8 on a present entry returns true and leaves nothing
  // behind, yet the observer hears no event.
  bool reported;
};

// The entry under test starts as the double 1.5 in state 3 (confirmed).
TEST(ParameterObject, SetModesAgainstPresentMissingLockedAndOtherTypes) {
  using T = TypedValue;
  // The two strings separate convertible from inconvertible text. Under mode 0 the text 4.25
  // becomes the double 4.25, while abc cannot become a double, so the set fails and 1.5 stays in
  // state 3.
  const T d(2.5), l(3), s(std::wstring(L"abc")), num(std::wstring(L"4.25"));
  const SetCase cases[] = {
      // Mode 0: convert to the entry's type, or add.
      {0, Entry::kDouble, d, true, T::kDouble, "2.5", 2, true},
      {0, Entry::kDouble, l, true, T::kDouble, "3", 2, true},
      {0, Entry::kDouble, num, true, T::kDouble, "4.25", 2, true},
      {0, Entry::kDouble, s, false, T::kDouble, "1.5", 3, false},
      {0, Entry::kMissing, l, true, T::kLong, "3", 1, true},
      {0, Entry::kLocked, d, false, T::kDouble, "1.5", 4, false},
      // Mode 1: convert, existing only.
      {1, Entry::kDouble, l, true, T::kDouble, "3", 2, true},
      {1, Entry::kMissing, d, false, T::kNull, "", 0, false},
      {1, Entry::kLocked, d, false, T::kDouble, "1.5", 4, false},
      // Mode 2: convert, nothing added.
      {2, Entry::kDouble, l, true, T::kDouble, "3", 2, true},
      {2, Entry::kMissing, d, true, T::kNull, "", 0, false},
      // Mode 3: unconverted, or add.
      {3, Entry::kDouble, d, true, T::kDouble, "2.5", 2, true},
      {3, Entry::kDouble, l, false, T::kDouble, "1.5", 3, false},
      {3, Entry::kDouble, s, false, T::kDouble, "1.5", 3, false},
      {3, Entry::kDoubleTypeMayChange, s, true, T::kString, "abc", 2, true},
      {3, Entry::kMissing, s, true, T::kString, "abc", 1, true},
      {3, Entry::kLocked, d, false, T::kDouble, "1.5", 4, false},
      // Mode 4: fails when present.
      {4, Entry::kDouble, d, false, T::kDouble, "1.5", 3, false},
      {4, Entry::kMissing, d, true, T::kDouble, "2.5", 1, true},
      // Mode 5: keeps what is present.
      {5, Entry::kDouble, d, true, T::kDouble, "1.5", 3, false},
      {5, Entry::kMissing, d, true, T::kDouble, "2.5", 1, true},
      // Mode 6: unconverted, existing only.
      {6, Entry::kDouble, d, true, T::kDouble, "2.5", 2, true},
      {6, Entry::kMissing, d, false, T::kNull, "", 0, false},
      // Mode 7: unconverted, nothing added.
      {7, Entry::kDouble, d, true, T::kDouble, "2.5", 2, true},
      {7, Entry::kMissing, d, true, T::kNull, "", 0, false},
      {7, Entry::kLocked, d, false, T::kDouble, "1.5", 4, false},
      // Mode 8: removes when present.
      {8, Entry::kDouble, d, true, T::kNull, "", 0, false},
      {8, Entry::kMissing, d, true, T::kDouble, "2.5", 1, true},
  };
  // A fresh object for each row keeps the result of one mode from becoming the starting point of
  // the next.
  for (const SetCase& c : cases) {
    ParameterObject object(0x20005);
    if (c.entry != Entry::kMissing) {
      // The preparation passes no observer, so the event count at the end of the loop covers just
      // the call under test.
      ASSERT_TRUE(object.SetProperty(pkey::kValue, TypedValue(1.5), qvx::kSetAssign, nullptr));
      // Without this step the entry would still count as newly created, and the rows that expect
      // state 3 after a refused set could not tell an untouched entry from a fresh one.
      object.MarkPropertyClean(pkey::kValue);
      // The lock goes on last. A locked entry refuses new values, as the kLocked rows show, so the
      // starting value has to be in place before it.
      if (c.entry == Entry::kLocked) object.GetProperties().SetState(pkey::kValue, Property::kLocked);
      // This permission is what lets mode 3 replace the double 1.5 with the string abc. The same
      // set on a plain kDouble entry returns false.
      if (c.entry == Entry::kDoubleTypeMayChange) object.SetTypeChangeAllowed(pkey::kValue, true);
    }
    CountingObserver observer;
    // Names the failing row, since all rows share the same expectations. The entry appears as its
    // enum number, for example 2 for kLocked.
    const std::string what = "mode " + std::to_string(c.mode) + " entry " +
                             std::to_string(static_cast<int>(c.entry)) + " value " +
                             wxString(c.value.ToString()).ToStdString();
    EXPECT_EQ(object.SetProperty(pkey::kValue, c.value, c.mode, &observer), c.result) << what;
    EXPECT_EQ(object.GetType(pkey::kValue), c.type) << what;
    // The default is the empty string, so a missing entry reads as empty text and matches the rows
    // that expect a missing entry.
    EXPECT_EQ(object.GetString(pkey::kValue, wxString()), wxString(c.text)) << what;
    EXPECT_EQ(object.GetProperties().GetState(pkey::kValue), c.state) << what;
    // A successful set that changes the value reports exactly one event. Refused sets, sets that
    // keep the present value and sets that add nothing report none.
    EXPECT_EQ(observer.events.size(), c.reported ? 1u : 0u) << what;
  }
}

// The star, the question mark and the empty string cannot name a property. The star has a meaning
// of its own in the marking calls, where it addresses all properties of an object.
TEST(ParameterObject, ReservedKeysFailInEveryMode) {
  ParameterObject object(1);
  // Covers each mode in the table above, including those that return true for a missing entry,
  // such as 2 and 7. For a reserved key even these must return false.
  for (int mode = 0; mode <= 8; ++mode) {
    for (const wxString& key : {wxString(wxS("*")), wxString(wxS("?")), wxString()}) {
      EXPECT_FALSE(object.SetProperty(key, TypedValue(1.0), mode, nullptr)) << mode;
    }
  }
  // Checked once after the loops: a single refused call that still stored something would leave
  // the map non-empty.
  EXPECT_TRUE(object.GetProperties().IsEmpty());
}

TEST(ParameterObject, CopiesStartCreatedAssignmentsStartModified) {
  ParameterObject source(0x20001);
  source.SetProperty(pkey::kValue, TypedValue(1.0), qvx::kSetAssign, nullptr);
  source.SetProperty(pkey::kLabel, TypedValue(std::wstring(L"Ramp")), qvx::kSetAssign, nullptr);
  // The source is clean before it is copied, so the created and modified states found below must
  // come from the copying itself and cannot have been carried over.
  source.MarkAllClean();

  const ParameterObject copy(source);
  EXPECT_EQ(copy.GetId(), 0x20001u);
  EXPECT_EQ(copy.GetProperties().GetState(pkey::kLabel), Property::kCreated);
  // Building an object from an id and a property map also starts its entries as created, although
  // the map they come from holds clean ones.
  const ParameterObject fromMap(7, source.GetProperties());
  EXPECT_EQ(fromMap.GetProperties().GetState(pkey::kValue), Property::kCreated);

  ParameterObject target(9);
  // Assignment replaces the id too: the target begins as 9 and ends as 0x20001. Code that finds
  // objects by id has to cope with this, which the vector tests further down check.
  target = source;
  EXPECT_EQ(target.GetId(), 0x20001u);
  EXPECT_EQ(target.GetProperties().GetState(pkey::kValue), Property::kModified);
  EXPECT_TRUE(target.IsAnyPropertyModified());
  ParameterObject& self = target;
  // The target is cleaned first because the assignment above left it modified. Assigning an object
  // to itself must then change nothing, whereas treating it like any other assignment would mark
  // the entries modified again.
  target.MarkAllClean();
  target = self;
  EXPECT_FALSE(target.IsAnyPropertyModified());
}

TEST(ParameterObject, MarkingLeavesLockedEntriesAlone) {
  ParameterObjectVector vector;
  ASSERT_TRUE(vector.CreateObject(0x20001, nullptr));
  for (const wxString& key : {pkey::kValue, pkey::kLabel, pkey::kUnit}) {
    vector.SetProperty(0x20001, key, TypedValue(1.0), qvx::kSetAssign, nullptr);
  }
  // The map returned for an existing object is the object's own, so a state set through it takes
  // effect in the vector.
  vector.GetPropertyMap(0x20001).SetState(pkey::kUnit, Property::kLocked);
  vector.MarkClean(0x20001);
  // A locked entry does not count as modified, so the object reads as clean although one of its
  // three entries never took the clean state.
  EXPECT_FALSE(vector.IsObjectModified(0x20001));
  // The star marks all entries of the object except the locked one, whose state must still be
  // kLocked afterwards.
  vector.MarkPropertyModified(0x20001, wxS("*"));
  EXPECT_TRUE(vector.IsPropertyModified(0x20001, pkey::kValue));
  EXPECT_TRUE(vector.IsPropertyModified(0x20001, pkey::kLabel));
  EXPECT_EQ(vector.GetPropertyMap(0x20001).GetState(pkey::kUnit), Property::kLocked);
  vector.MarkPropertyClean(0x20001, pkey::kLabel);
  EXPECT_FALSE(vector.IsPropertyModified(0x20001, pkey::kLabel));
  // A null list stands for all objects. The value entry was still modified from the star call, so
  // this line is what makes the object clean.
  vector.MarkCleanList(nullptr);
  EXPECT_FALSE(vector.IsObjectModified(0x20001));
  // The list also names an id that the vector does not hold. Marking has to pass over it and still
  // reach 0x20001.
  const ParameterIdList ids{0x20001, 0x99999};
  vector.MarkModifiedList(&ids);
  EXPECT_TRUE(vector.IsObjectModified(0x20001));
  EXPECT_EQ(vector.GetPropertyMap(0x20001).GetState(pkey::kUnit), Property::kLocked);
}

TEST(ParameterObject, SettingAnEqualValueReportsNothing) {
  ParameterObjectVector vector;
  CountingObserver observer;
  // Creating and setting in one call reports two events, the creation first, so an observer knows
  // the object before it hears about its property.
  vector.CreateObjectAndSetProperty(0x20002, pkey::kValue, TypedValue(4.0), qvx::kSetConvert,
                                    &observer);
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"created 131074", "changed 131074 value"}));
  // Both the states and the event list are reset, so that any effect of the equal set below would
  // become visible.
  vector.MarkClean(0x20002);
  observer.events.clear();
  // Setting 4.0 over 4.0 succeeds but is no change: no event goes out and the entry stays clean.
  EXPECT_TRUE(vector.SetProperty(0x20002, pkey::kValue, TypedValue(4.0), qvx::kSetConvert,
                                 &observer));
  EXPECT_TRUE(observer.events.empty());
  EXPECT_FALSE(vector.IsPropertyModified(0x20002, pkey::kValue));
  // An existing object is not created again, but the property is still set.
  EXPECT_FALSE(vector.CreateObjectAndSetProperty(0x20002, pkey::kValue, TypedValue(5.0),
                                                 qvx::kSetConvert, &observer));
  // The false above tells only that no object was created. The value has moved from 4.0 to 5.0, so
  // a caller must not read that result as a failed set.
  EXPECT_EQ(vector.GetDouble(0x20002, pkey::kValue, 0.0), 5.0);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"changed 131074 value"}));
}

TEST(ParameterVector, TypedReadsAnswerTheDefaultForMissingObjectsAndKeys) {
  ParameterObjectVector vector;
  vector.CreateObjectAndSetProperty(0x20003, pkey::kValue, TypedValue(0x1234u), qvx::kSetAssign,
                                    nullptr);
  vector.SetProperty(0x20003, pkey::kLabel, TypedValue(std::wstring(L"x")), qvx::kSetAssign,
                     nullptr);
  // An unknown object gives the caller's default, here 7, and the OrZero form gives 0. Neither
  // read creates the object, as the last line of this test confirms.
  EXPECT_EQ(vector.GetULong(0x99, pkey::kValue, 7), 7u);
  EXPECT_EQ(vector.GetULongOrZero(0x99, pkey::kValue), 0u);
  // Text that is no number falls back in the same way as a missing key: x gives 0 here and the
  // default -1.0 when read as a double further down.
  EXPECT_EQ(vector.GetULongOrZero(0x20003, pkey::kLabel), 0u);
  EXPECT_EQ(vector.GetULong(0x20003, pkey::kValue, 7), 0x1234u);
  // A byte read of a larger number yields its low byte: 0x1234 gives 0x34.
  EXPECT_EQ(vector.GetByte(0x20003, pkey::kValue), 0x34);
  EXPECT_EQ(vector.GetLong(0x20003, pkey::kPwlRd, 0), 0);
  // A number read as a string is converted to decimal text, 0x1234 being 4660. The default d
  // appears only when the key is missing, as on the next line.
  EXPECT_EQ(vector.GetString(0x20003, pkey::kValue, wxS("d")), wxS("4660"));
  EXPECT_EQ(vector.GetString(0x20003, pkey::kUnit, wxS("d")), wxS("d"));
  EXPECT_EQ(vector.GetDouble(0x20003, pkey::kLabel, -1.0), -1.0);
  EXPECT_TRUE(vector.PropertyTypeIs(0x20003, pkey::kValue, TypedValue::kULong));
  EXPECT_TRUE(vector.PropertyTypeNameIs(0x20003, pkey::kValue, wxS("ulong")));
  EXPECT_FALSE(vector.PropertyTypeNameIs(0x99, pkey::kValue, wxS("ulong")));
  // Unlike CreateObjectAndSetProperty, a plain set on a missing id fails and does not add the
  // object.
  EXPECT_FALSE(vector.SetProperty(0x99, pkey::kValue, TypedValue(1.0), qvx::kSetAssign, nullptr));
  EXPECT_FALSE(vector.HasObject(0x99));
}

TEST(ParameterVector, WritesIntoTheMapOfAMissingObjectReachNothing) {
  ParameterObjectVector vector;
  // The call still returns a map that can be written to, but the write belongs to no object.
  // Callers who want the value kept must create the object first.
  vector.GetPropertyMap(0x99).SetDouble(pkey::kValue, 1.0);
  EXPECT_FALSE(vector.HasObject(0x99));
  // A value written for one missing id must not turn up under another, so the map for 0x98 has to
  // be empty after the write for 0x99.
  EXPECT_TRUE(vector.GetPropertyMap(0x98).IsEmpty());
  // The const reference selects the const form of GetPropertyMap, which must not show the earlier
  // write for the same id either.
  const ParameterObjectVector& constVector = vector;
  EXPECT_TRUE(constVector.GetPropertyMap(0x99).IsEmpty());
}

TEST(ParameterVector, CopiesPropertiesBetweenMapsAndKeys) {
  ParameterObjectVector vector;
  vector.CreateObjectAndSetProperty(1, pkey::kValue, TypedValue(2.0), qvx::kSetAssign, nullptr);
  qvx::PropertyMap target;
  // The target map and its key come first, then the object id and the key to read: value of object
  // 1 arrives in the target as value2.
  EXPECT_TRUE(vector.CopyPropertyTo(target, pkey::kValue2, 1, pkey::kValue));
  EXPECT_EQ(target.GetDouble(pkey::kValue2, 0.0), 2.0);
  // A missing source object or property is no error for these two calls. They return true and
  // leave the target without the key.
  EXPECT_TRUE(vector.CopyPropertyTo(target, pkey::kLabel, 99, wxString()));
  EXPECT_TRUE(vector.CopyPropertyToSameKey(target, pkey::kLabel, 1));
  EXPECT_FALSE(target.Has(pkey::kLabel));

  qvx::PropertyMap source;
  source.SetString(pkey::kUnit, wxS("Hz"));
  EXPECT_TRUE(vector.SetPropertyFromMap(1, pkey::kUnit, source));
  // A key the source map lacks also counts as success here and adds nothing, whereas
  // CopyPropertyFrom with its flag false, two steps on, returns false for the same situation.
  EXPECT_TRUE(vector.SetPropertyFromMap(1, pkey::kLabel, source));
  EXPECT_FALSE(vector.HasProperty(1, pkey::kLabel));
  EXPECT_FALSE(vector.CopyPropertyFrom(1, pkey::kLabel, source, wxString(), qvx::kSetAssign, false,
                                       nullptr));
  EXPECT_TRUE(vector.CopyValue(1, pkey::kValue2, pkey::kValue, qvx::kSetAssign));
  EXPECT_EQ(vector.GetDouble(1, pkey::kValue2, 0.0), 2.0);
  // A source that is the object's own map.
  ParameterObject* object = vector.FindObject(1);
  // The map being read is also the one being written, so the copying must not lose entries or trip
  // over its own changes.
  EXPECT_TRUE(object->SetProperties(object->GetProperties(), qvx::kSetAssign, nullptr));
  // This adds a new entry to the very map its source value is read from. The value 2.0 must
  // survive whatever the insertion does to the map's storage.
  EXPECT_TRUE(object->CopyPropertyFrom(pkey::kLimitHi, object->GetProperties(), pkey::kValue,
                                       qvx::kSetAssign, false, nullptr));
  EXPECT_EQ(vector.GetDouble(1, pkey::kLimitHi, 0.0), 2.0);
  EXPECT_TRUE(vector.RemoveProperty(1, pkey::kLimitHi));
  // The first removal took the entry away, so the second finds nothing and says so with false.
  EXPECT_FALSE(vector.RemoveProperty(1, pkey::kLimitHi));
}

// Returns the ids in list order, which lets the tests below check the position of objects and not
// just their presence.
std::vector<uint32_t> IdsOf(const ParameterObjectVector& vector) {
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) ids.push_back(vector.GetIdAt(i));
  return ids;
}

TEST(ParameterVector, HoldsEachIdOnceAndFindsItThroughEveryChange) {
  ParameterObjectVector vector;
  // The ids are deliberately unsorted. The list must keep the order of insertion, 5, 3, 9, and not
  // sort by id.
  for (uint32_t id : {5u, 3u, 9u}) ASSERT_TRUE(vector.CreateObject(id, nullptr));
  EXPECT_FALSE(vector.CreateObject(3, nullptr));
  // An object whose id is already present is refused, and so is a null pointer. The list checked
  // below therefore holds 9 just once.
  EXPECT_FALSE(vector.AddObject(std::make_unique<ParameterObject>(9)));
  EXPECT_FALSE(vector.AddObject(nullptr));
  EXPECT_TRUE(vector.AddObject(std::make_unique<ParameterObject>(0x700C2)));
  EXPECT_EQ(IdsOf(vector), (std::vector<uint32_t>{5, 3, 9, 0x700C2}));
  // Four objects occupy the indexes 0 to 3, so index 4 is the first one past the end. It answers 0
  // and null instead of failing.
  EXPECT_EQ(vector.GetIdAt(4), 0u);
  EXPECT_EQ(vector.GetObjectAt(4), nullptr);

  // Cached, then removed: the lookup must not answer the deleted object.
  ParameterObject* selector = vector.FindObject(0x700C2);
  ASSERT_NE(selector, nullptr);
  vector.RemoveObjects700C2();
  EXPECT_EQ(vector.FindObject(0x700C2), nullptr);
  EXPECT_EQ(IdsOf(vector), (std::vector<uint32_t>{5, 3, 9}));

  // An assignment that gives an object another id moves it in the lookup.
  ParameterObject* three = vector.FindObject(3);
  *three = ParameterObject(4);
  // The object stays at the same address and merely carries a new id, so the old id must miss and
  // the new one must lead to the same pointer.
  EXPECT_EQ(vector.FindObject(3), nullptr);
  EXPECT_EQ(vector.FindObject(4), three);
  // An assignment that duplicates an id: the first in list order wins.
  *vector.FindObject(9) = ParameterObject(5);
  // The objects at index 0 and index 2 now both carry id 5. The lookup has to answer the one at
  // index 0.
  EXPECT_EQ(vector.FindObject(5), vector.GetObjectAt(0));

  // Looking the object up right before Clear gives a remembered result the chance to outlive it.
  // Without a reset, the next lookup could answer a deleted object.
  vector.FindObject(4);
  vector.Clear();
  EXPECT_EQ(vector.FindObject(4), nullptr);
  EXPECT_TRUE(vector.IsEmpty());
}

TEST(ParameterVector, TakeObjectsMovesTheListedAndKeepsTheRestInOrder) {
  ParameterObjectVector source;
  for (uint32_t id : {1u, 2u, 3u, 4u, 5u}) {
    source.CreateObjectAndSetProperty(id, pkey::kValue, TypedValue(double(id)), qvx::kSetAssign,
                                      nullptr);
  }
  // Object 2 alone is marked clean, so its state after the move shows whether states travel along
  // with the objects.
  source.MarkClean(2);
  ParameterObjectVector target;
  // This object is there to be displaced: taking objects replaces the target's former contents. It
  // is looked up once so that a remembered result for 77 would be noticed.
  target.CreateObject(77, nullptr);
  target.FindObject(77);
  ParameterObject* two = source.FindObject(2);
  source.FindObject(4);

  // The list names 4 before 2 and includes an unknown id. The moved objects nevertheless arrive in
  // the source's order, 2 then 4, and 99 is ignored.
  const ParameterIdList ids{4, 2, 99};
  target.TakeObjects(source, &ids);
  EXPECT_EQ(IdsOf(target), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(IdsOf(source), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(target.FindObject(77), nullptr);
  // The same pointer proves that the object itself was moved and not copied. Its clean state,
  // checked next, would have become created in a copy.
  EXPECT_EQ(target.FindObject(2), two);
  EXPECT_FALSE(target.IsObjectModified(2));
  EXPECT_EQ(source.FindObject(4), nullptr);
  // Object 5 slid from index 4 to index 2 when 2 and 4 left, and the source's lookup must still
  // find it.
  EXPECT_EQ(source.GetDouble(5, pkey::kValue, 0.0), 5.0);

  // The moved objects belong to the target now: a changed id moves there.
  *two = ParameterObject(20);
  EXPECT_EQ(target.FindObject(20), two);

  // A null list takes all remaining objects. The target's former objects, now 20 and 4, are
  // dropped, and the source ends up empty.
  target.TakeObjects(source, nullptr);
  EXPECT_EQ(IdsOf(target), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_TRUE(source.IsEmpty());
  // Taking from itself must leave the vector as it is. Clearing the target first, as for another
  // source, would destroy the very objects to be taken.
  target.TakeObjects(target, nullptr);
  EXPECT_EQ(target.GetObjectCount(), 3u);
}

TEST(ParameterVector, CollectsIdsOnceAndRenamesDefaults) {
  ParameterObjectVector vector;
  for (uint32_t id : {0x20001u, 0x60001u, 0x20002u, 0x20003u}) vector.CreateObject(id, nullptr);
  // The list already holds 0x20002, so collecting must skip that id and append the others behind
  // it in the vector's order.
  ParameterIdList ids{0x20002};
  const ZelmorSPFParameterFilter parameters;
  // The filter lets the three 0x2000x ids through and holds back 0x60001. The second call without
  // a filter then appends that one alone.
  vector.CollectIds(ids, &parameters);
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{0x20002, 0x20001, 0x20003}));
  vector.CollectIds(ids, nullptr);
  EXPECT_EQ(ids.Ids(), (std::vector<uint32_t>{0x20002, 0x20001, 0x20003, 0x60001}));

  vector.SetProperty(0x20001, pkey::kValueDef, TypedValue(1.0), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x20002, pkey::kValueDef, TypedValue(2.0), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x20002, pkey::kValue2, TypedValue(3.0), qvx::kSetAssign, nullptr);
  vector.SetProperty(0x60001, pkey::kValueDef, TypedValue(4.0), qvx::kSetAssign, nullptr);
  // One rename out of three candidates: 0x20001 qualifies, 0x20002 already has a value2 that must
  // not be overwritten, and 0x60001 is stopped by the filter.
  EXPECT_EQ(vector.RenameDefaultValues(&parameters), 1u);
  EXPECT_EQ(vector.GetDouble(0x20001, pkey::kValue2, 0.0), 1.0);
  EXPECT_EQ(vector.GetDouble(0x20002, pkey::kValue2, 0.0), 3.0);
  EXPECT_TRUE(vector.HasProperty(0x20002, pkey::kValueDef));
  EXPECT_TRUE(vector.HasProperty(0x60001, pkey::kValueDef));
  // Without a filter 0x60001 gets its turn, which makes the count 1 again. Object 0x20002 is still
  // held back by its existing value2.
  EXPECT_EQ(vector.RenameDefaultValues(nullptr), 1u);

  vector.SetProperty(0x20003, pkey::kIptvDefaultLabel, TypedValue(std::wstring(L"Ramp")),
                     qvx::kSetAssign, nullptr);
  // Object 0x20001 exists but has no default label to rename, and 0x99 does not exist. Both cases
  // answer false.
  EXPECT_FALSE(vector.RenameDefaultLabel(0x20001, pkey::kLabel));
  EXPECT_FALSE(vector.RenameDefaultLabel(0x99, pkey::kLabel));
  EXPECT_TRUE(vector.RenameDefaultLabel(0x20003, pkey::kLabel));
  EXPECT_EQ(vector.GetString(0x20003, pkey::kLabel, wxString()), wxS("Ramp"));
  vector.SetProperty(0x20003, pkey::kIptvDefaultLabel, TypedValue(std::wstring(L"Other")),
                     qvx::kSetAssign, nullptr);
  // The label is present from the first rename, so the new default text Other is not moved over
  // it.
  EXPECT_FALSE(vector.RenameDefaultLabel(0x20003, pkey::kLabel));
}

}  // namespace
