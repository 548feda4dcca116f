/*
 * Checks an ordered collection of keyed, typed values and its conversions to colours, sizes,
 * points and XML. Each entry carries a value, a state from 1 to 4 and a flag for whether its type
 * may change; most tests change entries through Set, whose mode decides about existing, missing
 * and differently typed ones, and then look at value, state and order. Many start from
 * ThreeEntries() and compare the order through Keys(). The XML tests write a map, read it back
 * into another and compare entry by entry, once also with outside tools as a second opinion. Tests
 * that switch the thread's locale put it back themselves.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "../testfolder.h"
#include "qvx/values/qvxcolour.h"
#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/files/qvxxmlparser.h"
#include "support/commalocale.h"
#include "support/runcommand.h"

namespace {

using qv::TypedValue;
using qvx::Property;
using qvx::PropertyMap;

// A map of "a" long 5, "b" double 2.5, "c" string "x", all in state 1.
PropertyMap ThreeEntries() {
  // Add fixes the type of each entry: a later Set converts the value to that type or is refused,
  // unless type changes are allowed first.
  PropertyMap map;
  map.AddLong(wxS("a"), 5);
  map.AddDouble(wxS("b"), 2.5);
  map.AddString(wxS("c"), wxS("x"));
  return map;
}

// Joins the keys in the order of the map, each followed by ";", so one comparison such as "a;c;"
// shows both order and content.
wxString Keys(const PropertyMap& map) {
  wxArrayString keys;
  map.GetKeys(keys);
  wxString text;
  for (const wxString& k : keys) text += k + wxS(";");
  return text;
}

// "*" stands for all entries in calls such as SetState and ConvertType, so Set does not create an
// entry of that name. No mode, not even the removing mode 8, makes an exception.
TEST(PropertyMap, SetRefusesReservedKeysInEveryMode) {
  PropertyMap map;
  for (int mode = 0; mode <= 8; ++mode) {
    for (const wchar_t* key : {L"*", L"?", L""}) {
      // Fresh for each call, so a refusal that still reported a change would be caught.
      bool changed = false;
      EXPECT_FALSE(map.Set(key, TypedValue(1), mode, &changed)) << mode;
      EXPECT_FALSE(changed);
    }
  }
  EXPECT_TRUE(map.IsEmpty());
  // Add does not refuse them.
  EXPECT_TRUE(map.AddLong(wxS("*"), 1));
  EXPECT_TRUE(map.AddLong(wxS(""), 2));
  // Add refuses only a key that is already there; the check after it shows that the first value
  // stays.
  EXPECT_FALSE(map.AddLong(wxS(""), 3));
  EXPECT_EQ(map.GetLong(wxString(), 0), 2);
}

// Every mode against an existing entry (long 5, state 3) and a missing one.
TEST(PropertyMap, SetModesDecideAboutExistingAndMissingEntries) {
  struct Case {
    // Modes 0, 3, 4, 5 and 8 add a missing key. Modes 1 and 6 report it as a failure, 2 and 7 pass
    // over it with success. For an existing entry, 4 refuses, 5 keeps it and reports success, and
    // 8 removes it.
    int mode;
    // Mode 0 converts to the type of the entry: 2.0 becomes the long 2 and the text "12" the long
    // 12, while "no number" cannot be converted and is refused. Mode 3 refuses the double
    // outright.
    TypedValue value;
    bool existingResult;
    const wchar_t* existingAfter;  // type:value of "a" afterwards, "-" when removed
    // State 2 marks an entry that an assignment has changed; an untouched one keeps the 3 given
    // before the call. 0 belongs to the removed entry and is not compared.
    uint32_t stateAfter;
    bool missingResult;
    bool missingAdded;
  } cases[] = {
      {0, TypedValue(2.0), true, L"long:2", 2, true, true},
      {1, TypedValue(2.0), true, L"long:2", 2, false, false},
      {2, TypedValue(2.0), true, L"long:2", 2, true, false},
      {3, TypedValue(2.0), false, L"long:5", 3, true, true},  // type may not change
      {3, TypedValue(7), true, L"long:7", 2, true, true},
      {4, TypedValue(7), false, L"long:5", 3, true, true},
      {5, TypedValue(7), true, L"long:5", 3, true, true},
      {6, TypedValue(7), true, L"long:7", 2, false, false},
      {7, TypedValue(7), true, L"long:7", 2, true, false},
      {8, TypedValue(7), true, L"-", 0, true, true},
      {0, TypedValue(L"no number"), false, L"long:5", 3, true, true},
      {0, TypedValue(L"12"), true, L"long:12", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PropertyMap map;
    map.AddLong(wxS("a"), 5);
    // Starting in state 3 makes a change visible, as it moves the entry to 2; from state 1 an
    // untouched entry would look like a newly added one.
    map.SetState(wxS("a"), Property::kConfirmed);
    bool changed = false;
    EXPECT_EQ(map.Set(wxS("a"), c.value, c.mode, &changed), c.existingResult);
    const Property* a = map.Find(wxS("a"));
    // Made a wstring so that the characters are compared and not the addresses of two literals.
    if (std::wstring(c.existingAfter) == L"-") {
      EXPECT_EQ(a, nullptr);
    } else {
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->GetTypeName() + wxS(":") + a->GetString(wxString()), wxString(c.existingAfter));
      EXPECT_EQ(a->GetState(), c.stateAfter);
      // The flag must be set exactly when the entry went to state 2. The removal in mode 8 is not
      // checked for it.
      EXPECT_EQ(changed, c.stateAfter == 2);
    }

    // Cleared so that the call with the missing key is judged on its own.
    changed = false;
    EXPECT_EQ(map.Set(wxS("new"), c.value, c.mode, &changed), c.missingResult);
    EXPECT_EQ(map.Has(wxS("new")), c.missingAdded);
    EXPECT_EQ(changed, c.missingAdded);
    if (c.missingAdded) {
      EXPECT_EQ(map.GetState(wxS("new")), 1u);
      EXPECT_FALSE(map.IsTypeChangeAllowed(wxS("new")));
      // A new entry takes the value with its own type: the text "12" that became a long in "a" is
      // stored as a string in "new".
      EXPECT_EQ(map.GetType(wxS("new")), c.value.GetType());
    }
  }
}

TEST(PropertyMap, LockedEntriesRefuseEveryAssignment) {
  for (int mode = 0; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    PropertyMap map = ThreeEntries();
    map.SetState(wxS("a"), Property::kLocked);
    // Type changes are allowed here so that a refusal can only come from the lock.
    map.SetTypeChangeAllowed(wxS("a"), true);
    const bool result = map.Set(wxS("a"), TypedValue(9), mode);
    // Mode 5 succeeds because it leaves an existing entry alone anyway. Mode 8 removes even a
    // locked entry: the lock guards the value, not the presence.
    EXPECT_EQ(result, mode == 5 || mode == 8);
    if (mode == 8) {
      EXPECT_EQ(Keys(map), wxString("b;c;"));
    } else {
      EXPECT_EQ(map.GetLong(wxS("a"), 0), 5);
      EXPECT_TRUE(map.IsState4(wxS("a")));
    }
  }
  PropertyMap map = ThreeEntries();
  map.SetState(wxS("a"), Property::kLocked);
  // SetState2 and SetState3 respect the lock; ChangeState, which is given the old and the new
  // state, does not.
  EXPECT_FALSE(map.SetState2(wxS("a")));
  EXPECT_FALSE(map.SetState3(wxS("a")));
  EXPECT_TRUE(map.ChangeState(wxS("a"), 4, 1));  // the raw setters still act
  EXPECT_TRUE(map.IsState1(wxS("a")));
}

TEST(PropertyMap, AssigningAnEqualValueKeepsStateAndFlag) {
  PropertyMap map = ThreeEntries();
  // "*" applies the state to all entries at once.
  map.SetState(wxS("*"), Property::kConfirmed);
  bool changed = false;
  EXPECT_TRUE(map.Set(wxS("a"), TypedValue(5), 3, &changed));
  // nextafter gives the closest double above 2.5. Such a difference counts as equal, so the entry
  // is not marked as changed.
  EXPECT_TRUE(
      map.Set(wxS("b"), TypedValue(std::nextafter(2.5, 3.0)), 3, &changed));  // within tolerance
  EXPECT_TRUE(map.Set(wxS("c"), TypedValue(L"x"), 3, &changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(map.IsAnyState2());
  // Changing 3 to 3 alters nothing but returns how many entries are in state 3, which shows that
  // all three kept it.
  EXPECT_EQ(map.ChangeAllStates(3, 3), 3u);

  EXPECT_TRUE(map.SetString(wxS("c"), wxS("y")));
  EXPECT_TRUE(map.IsState2(wxS("c")));
  EXPECT_TRUE(map.IsAnyState2());
  EXPECT_EQ(map.SetAllState3(), 1u);  // only "c" was not confirmed
  EXPECT_FALSE(map.IsAnyState2());
  // The result counts entries whose state really changed: three at first, none when repeated.
  EXPECT_EQ(map.SetAllState2(), 3u);
  EXPECT_EQ(map.SetAllState2(), 0u);
}

TEST(PropertyMap, TypeChangesOnlyWhereAllowed) {
  // Built from a key alone, a property holds null and may take any type; the first assignment
  // makes it a double.
  Property free(wxS("k"));
  EXPECT_TRUE(free.IsTypeChangeAllowed());
  EXPECT_TRUE(free.AssignValue(TypedValue(1.5)));
  EXPECT_EQ(free.GetTypeName(), wxString("double"));
  EXPECT_TRUE(free.ResetToNull());
  EXPECT_TRUE(free.TypeIs(TypedValue::kNull));

  // Built with a type name, the property is fixed to that type. Resetting to null counts as a type
  // change and is refused as well.
  Property fixed(wxS("k"), wxS("long"), wxS("42"));
  EXPECT_EQ(fixed.GetLong(0), 42);
  EXPECT_FALSE(fixed.ResetToNull());
  EXPECT_FALSE(fixed.AssignText(wxS("string"), wxS("x")));
  // Naming the type it already has is no change, so the new text goes in.
  EXPECT_TRUE(fixed.AssignText(wxS("long"), wxS("43")));
  EXPECT_FALSE(fixed.ChangeType(TypedValue::kString));
  EXPECT_TRUE(fixed.ChangeType(TypedValue::kLong));  // already that type
  fixed.SetTypeChangeAllowed(true);
  // The conversion carries the value along: the long 43 becomes the text "43".
  EXPECT_TRUE(fixed.ChangeTypeByName(wxS("string")));
  EXPECT_EQ(fixed.GetText(wxString()), wxString("43"));
  EXPECT_FALSE(fixed.ChangeTypeByName(wxS("no such type")));  // converts nothing
  EXPECT_EQ(fixed.GetText(wxString()), wxString("43"));

  PropertyMap map = ThreeEntries();
  map.SetTypeChangeAllowed(wxS("a"), true);
  map.SetTypeChangeAllowed(wxS("c"), true);
  // One refusal makes the result false but does not stop or undo the others: the next line finds
  // "a" converted to a string although "b" stayed a double.
  EXPECT_FALSE(map.ConvertType(wxS("*"), TypedValue::kString));  // "b" may not change
  EXPECT_TRUE(map.TypeIs(wxS("a"), TypedValue::kString));
  EXPECT_TRUE(map.TypeNameIs(wxS("b"), wxS("double")));
  // A missing key leaves nothing to convert and counts as success; so does "*" on an empty map at
  // the end.
  EXPECT_TRUE(map.ConvertType(wxS("missing"), wxS("long")));
  EXPECT_TRUE(map.ConvertType(wxS("a"), wxS("LONG")));  // names ignore case
  EXPECT_TRUE(map.TypeIs(wxS("a"), TypedValue::kLong));
  EXPECT_FALSE(map.ConvertType(wxS("a"), wxS("wrong")));
  EXPECT_TRUE(map.TypeIs(wxS("a"), TypedValue::kLong));
  EXPECT_TRUE(PropertyMap().ConvertType(wxS("*"), TypedValue::kDouble));
}

TEST(PropertyMap, RemoveAndRenameKeepTheOrder) {
  PropertyMap map = ThreeEntries();
  EXPECT_TRUE(map.Remove(wxS("b")));
  EXPECT_FALSE(map.Remove(wxS("b")));
  EXPECT_EQ(Keys(map), wxString("a;c;"));
  // The entries behind a removed one move up, so "c" is now at index 1 and index 2 lies past the
  // end, which gives null.
  EXPECT_EQ(map.At(2), nullptr);
  EXPECT_EQ(map.At(1)->GetKey(), wxString("c"));

  map.SetState(wxS("c"), Property::kConfirmed);
  EXPECT_FALSE(map.RenameKey(wxS("a"), wxS("c")));   // the new key exists
  EXPECT_FALSE(map.RenameKey(wxS("zz"), wxS("d")));  // the old key is missing
  // A rename keeps position, state and value; only the key and its hash change. If the hash stayed
  // the old one, lookups under the new key would miss the entry.
  EXPECT_TRUE(map.RenameKey(wxS("c"), wxS("d")));
  EXPECT_EQ(Keys(map), wxString("a;d;"));
  EXPECT_EQ(map.Find(wxS("c")), nullptr);
  ASSERT_NE(map.Find(wxS("d")), nullptr);
  EXPECT_EQ(map.Find(wxS("d"))->GetHash(), qvx::HashString(wxS("d")));
  EXPECT_EQ(map.GetState(wxS("d")), 3u);
  EXPECT_EQ(map.GetText(wxS("d"), wxString()), wxString("x"));

  // Keys differing in case are two entries.
  EXPECT_TRUE(map.AddLong(wxS("A"), 1));
  EXPECT_EQ(map.GetLong(wxS("a"), 0), 5);
  EXPECT_EQ(map.GetLong(wxS("A"), 0), 1);
}

// Two keys with the same hash: lookups compare the key after the hash.
// 65599^2 = 126 * 65599 - 3969 (mod 2^32), so raising the first character by
// 1, lowering the second by 126 and raising the third by 3969 keeps the hash.
TEST(PropertyMap, KeysWithEqualHashesStayApart) {
  // The keys are the characters 65, 200, 32 and 66, 74, 4001. All are below the surrogates, so
  // each counts as one unit in the hash.
  const wxString first = wxString(L"A") + wxString(wchar_t(200)) + wxString(wchar_t(0x20));
  const wxString second = wxString(L"B") + wxString(wchar_t(74)) + wxString(wchar_t(0x20 + 3969));
  // If the hashes ever differed, the rest of the test would pass without showing anything, hence
  // the assertion.
  ASSERT_EQ(qvx::HashString(first), qvx::HashString(second));
  PropertyMap map;
  map.AddLong(first, 1);
  map.AddLong(second, 2);
  EXPECT_EQ(map.GetLong(first, 0), 1);
  EXPECT_EQ(map.GetLong(second, 0), 2);
  // A removal that went by the hash alone would hit "first", which stands earlier in the map.
  EXPECT_TRUE(map.Remove(second));
  EXPECT_EQ(map.GetLong(first, 0), 1);
  EXPECT_FALSE(map.Has(second));
  // The new key has the same hash as the old one, so a check for duplicates by hash alone would
  // refuse the rename.
  EXPECT_TRUE(map.RenameKey(first, second));
  EXPECT_FALSE(map.Has(first));
  EXPECT_EQ(map.GetLong(second, 0), 1);
}

// Keys are shared up to a limit of distinct keys; an entry whose key came
// after the limit keeps a copy of its own through copies, moves, renames
// and removals of its neighbours.
TEST(PropertyMap, KeysBeyondTheSharedOnesKeepTheirText) {
  PropertyMap filler;
  // The <= makes one more distinct key than can be shared, so the limit is used up before the
  // second map adds its keys.
  for (size_t i = 0; i <= Property::kSharedKeyLimit; ++i) {
    filler.AddLong(wxString::Format(wxS("shared key %zu"), i), static_cast<int32_t>(i));
  }
  EXPECT_EQ(filler.GetLong(wxS("shared key 7"), -1), 7);
  PropertyMap map;
  for (int i = 0; i < 40; ++i) map.AddLong(wxString::Format(wxS("own key %d"), i), i);
  PropertyMap copy = map;
  // The source is not used again after the move; the copy made before it must be independent of
  // both maps.
  PropertyMap moved = std::move(map);
  EXPECT_TRUE(moved.Remove(wxS("own key 0")));
  // Renamed twice, so that a key owned by the entry is itself replaced by another owned one.
  EXPECT_TRUE(moved.RenameKey(wxS("own key 1"), wxS("renamed key 1")));
  EXPECT_TRUE(moved.RenameKey(wxS("renamed key 1"), wxS("renamed key 1b")));
  // Assigns over a map that already has 40 entries with keys of their own, which have to be given
  // up for the new ones.
  copy = moved;
  // Begins at 2 because key 0 was removed and key 1 renamed; both are checked below.
  for (int i = 2; i < 40; ++i) {
    const wxString key = wxString::Format(wxS("own key %d"), i);
    EXPECT_EQ(copy.GetLong(key, -1), i) << key;
    EXPECT_EQ(moved.GetLong(key, -1), i) << key;
  }
  ASSERT_NE(copy.Find(wxS("renamed key 1b")), nullptr);
  EXPECT_EQ(copy.Find(wxS("renamed key 1b"))->GetKey(), wxString("renamed key 1b"));
  EXPECT_EQ(copy.Find(wxS("renamed key 1b"))->GetHash(), qvx::HashString(wxS("renamed key 1b")));
  EXPECT_FALSE(copy.Has(wxS("own key 0")));
  // The first 24 characters are "renamed key 1b;" with 15 and "own key 2" with 9: the renamed
  // entry still stands first.
  EXPECT_EQ(Keys(copy).Left(24), wxString("renamed key 1b;own key 2"));
}

TEST(PropertyMap, TypedReadsAndStrictReads) {
  PropertyMap map = ThreeEntries();
  map.AddBool(wxS("flag"), true);
  map.Add(wxS("n"), wxS("ulong"), wxS("7"));
  // An entry holding null: GetString treats it like a missing key and returns the default.
  map.Add(wxS("none"), TypedValue());
  EXPECT_EQ(map.GetText(wxS("a"), wxS("d")), wxString("d"));  // not a string
  // GetString converts any value to text, whereas GetText accepts only an entry that is a string.
  EXPECT_EQ(map.GetString(wxS("a"), wxS("d")), wxString("5"));
  EXPECT_EQ(map.GetString(wxS("b"), wxS("d")), wxString("2.5"));
  EXPECT_EQ(map.GetString(wxS("none"), wxS("d")), wxString("d"));
  EXPECT_EQ(map.GetString(wxS("missing"), wxS("d")), wxString("d"));
  EXPECT_EQ(map.GetText(wxS("missing"), wxS("d")), wxString("d"));
  EXPECT_EQ(map.GetDouble(wxS("a"), 0.0), 5.0);
  EXPECT_EQ(map.GetFloat(wxS("b"), 0.0f), 2.5f);
  EXPECT_EQ(map.GetLong(wxS("c"), -1), -1);  // "x" is no number
  EXPECT_EQ(map.GetULong(wxS("n"), 0), 7u);
  EXPECT_TRUE(map.GetBool(wxS("flag"), false));

  // The strict reads take only the exact type. The long 1 is not a true bool, and the ulong 7 is
  // not a long although it would fit.
  map.AddLong(wxS("one"), 1);
  EXPECT_FALSE(map.GetBoolStrict(wxS("one")));
  EXPECT_TRUE(map.GetBoolStrict(wxS("flag")));
  EXPECT_FALSE(map.GetBoolStrict(wxS("missing")));
  EXPECT_EQ(map.GetDoubleStrict(wxS("a"), -1.0), -1.0);
  EXPECT_EQ(map.GetDoubleStrict(wxS("b"), -1.0), 2.5);
  EXPECT_EQ(map.GetLongStrict(wxS("n"), -1), -1);
  EXPECT_EQ(map.GetLongStrict(wxS("a"), -1), 5);
  EXPECT_EQ(map.GetULongStrict(wxS("n"), 0), 7u);
  EXPECT_EQ(map.GetULongStrict(wxS("a"), 0), 0u);

  EXPECT_EQ(map.GetTypeName(wxS("missing")), wxString("null"));
  EXPECT_EQ(map.GetType(wxS("missing")), TypedValue::kNull);
  // A missing key reports the type null, yet TypeIs says false, so that TypeIs(kNull) is true only
  // for an entry that exists and holds null.
  EXPECT_FALSE(map.TypeIs(wxS("missing"), TypedValue::kNull));
  EXPECT_TRUE(map.GetValueRef(wxS("missing")).IsNullValue());
  EXPECT_EQ(map.GetValue(wxS("missing"), TypedValue(3)).GetLong(0), 3);
  EXPECT_EQ(map.GetState(wxS("missing")), 0u);

  // One line for each entry with key, type and value in quotes; only the first is compared.
  EXPECT_EQ(map.ToText(wxS(",")).BeforeFirst(wxS('\n')), wxString("'a','long','5'"));
}

TEST(PropertyMap, CopyValueSetFromAndSetAll) {
  PropertyMap map = ThreeEntries();
  // A missing source makes CopyValue fail, while SetFrom below treats the same case as success and
  // adds nothing.
  EXPECT_FALSE(map.CopyValue(wxS("t"), wxS("missing"), 3));
  // Copying an entry onto itself succeeds even in mode 3.
  EXPECT_TRUE(map.CopyValue(wxS("a"), wxS("a"), 3));
  EXPECT_TRUE(map.CopyValue(wxS("t"), wxS("b"), 3));
  EXPECT_EQ(map.GetDouble(wxS("t"), 0.0), 2.5);
  EXPECT_EQ(map.GetState(wxS("t")), 1u);

  PropertyMap other;
  other.AddLong(wxS("x"), 9);
  other.SetState(wxS("x"), Property::kLocked);
  EXPECT_TRUE(map.SetFrom(wxS("z"), other, wxS("missing"), 3));
  EXPECT_FALSE(map.Has(wxS("z")));
  EXPECT_TRUE(map.SetFrom(wxS("z"), other, wxS("x"), 3));
  // Without a second key the same key is used in both maps.
  EXPECT_TRUE(map.SetFrom(wxS("x"), other, 3));
  EXPECT_EQ(map.GetLong(wxS("z"), 0), 9);
  EXPECT_EQ(map.GetState(wxS("x")), 1u);  // states are not carried

  // One refused entry ("a" is a long, "a" in the source a text): the others
  // still go in.
  PropertyMap source;
  source.AddString(wxS("a"), wxS("text"));
  source.AddLong(wxS("q"), 1);
  source.AddString(wxS("c"), wxS("y"));
  // The result is false as soon as one entry is refused. "q" and "c" come after "a" in the source,
  // so finding them set shows that the loop went on.
  EXPECT_FALSE(map.SetAll(source, 3));
  EXPECT_EQ(map.GetLong(wxS("a"), 0), 5);
  EXPECT_EQ(map.GetLong(wxS("q"), 0), 1);
  EXPECT_EQ(map.GetText(wxS("c"), wxString()), wxString("y"));
  EXPECT_TRUE(map.SetAll(PropertyMap(), 3));
  // A map set from itself in mode 8 removes what it has, without harm.
  PropertyMap self = ThreeEntries();
  EXPECT_TRUE(self.SetAll(self, 8));
  EXPECT_TRUE(self.IsEmpty());
  // A value taken from the map itself survives the growth of the map.
  PropertyMap grow;
  grow.AddString(wxS("s0"), wxString(L"a long text beyond any small-string buffer"));
  // Each round passes a reference into the map to the call that may enlarge it. If the storage
  // moved before the value was copied, the reference would dangle; the chain hands any damage on
  // to s39, where it is checked.
  for (int i = 1; i < 40; ++i) {
    EXPECT_TRUE(
        grow.Set(wxString::Format("s%d", i), grow.GetValueRef(wxString::Format("s%d", i - 1))));
  }
  EXPECT_EQ(grow.GetText(wxS("s39"), wxString()),
            wxString(L"a long text beyond any small-string buffer"));

  PropertyMap copy(map);
  EXPECT_EQ(Keys(copy), Keys(map));
  // Copying a whole map carries the states along, unlike SetFrom and SetAll, which assign only
  // values.
  EXPECT_EQ(copy.GetState(wxS("c")), map.GetState(wxS("c")));
}

TEST(PropertyMap, ValuesEqualWithTolerances) {
  PropertyMap map;
  map.AddDouble(wxS("d1"), 100.5);
  map.AddDouble(wxS("d2"), 100.0);
  map.AddLong(wxS("l"), 1);
  map.Add(wxS("u"), TypedValue(1u));
  map.Add(wxS("f1"), TypedValue(1.0f));
  map.Add(wxS("f2"), TypedValue(std::nextafter(1.0f, 2.0f)));
  map.AddString(wxS("s1"), wxS("x"));
  map.AddString(wxS("s2"), wxS("x"));
  EXPECT_TRUE(map.ValuesEqual(wxS("missing1"), wxS("missing2"), 0, 0));
  EXPECT_TRUE(map.ValuesEqual(wxS("d1"), wxS("d1"), 0, 0));
  // Different types are unequal even where both hold 1.
  EXPECT_FALSE(map.ValuesEqual(wxS("l"), wxS("u"), 0, 0));
  // The last two arguments are the relative and the absolute tolerance, and meeting one is enough.
  // The values differ by 0.5: 0.01 of about 100 allows 1, 0.001 allows only 0.1, and an absolute
  // 0.5 just suffices.
  EXPECT_TRUE(map.ValuesEqual(wxS("d1"), wxS("d2"), 0.01, 0));
  EXPECT_FALSE(map.ValuesEqual(wxS("d1"), wxS("d2"), 0.001, 0));
  EXPECT_TRUE(map.ValuesEqual(wxS("d1"), wxS("d2"), 0, 0.5));
  EXPECT_TRUE(map.ValuesEqual(wxS("f1"), wxS("f2"), 0, 0));  // float tolerances apply
  EXPECT_TRUE(map.ValuesEqual(wxS("s1"), wxS("s2"), 0, 0));
  // One missing key is unequal to an existing entry, whereas two missing ones count as equal.
  EXPECT_FALSE(map.ValuesEqual(wxS("s1"), wxS("missing"), 0, 0));
}

TEST(PropertyMap, ColoursSizesAndPoints) {
  PropertyMap map;
  // The number holds red in its lowest byte, then green and blue: 17, 34, 51. The top byte is set
  // to 0x7F to show that it is ignored; the colour comes out opaque.
  map.AddLong(wxS("bgr"), 17 + 34 * 256 + 51 * 65536 + (0x7F << 24));
  map.Add(wxS("null"), TypedValue());
  map.AddString(wxS("text"), wxS("red"));
  map.Add(wxS("argb"), TypedValue(0x80112233u));
  const wxColour fallback(1, 2, 3, 4);
  EXPECT_EQ(map.GetColour(wxS("bgr"), fallback), wxColour(17, 34, 51, 255));
  EXPECT_EQ(map.GetColour(wxS("null"), fallback), fallback);
  EXPECT_EQ(map.GetColour(wxS("missing"), fallback), fallback);
  // A text that is no number gives the fallback's red, green and blue but full opacity; a null or
  // missing entry returns the fallback with its own alpha of 4.
  EXPECT_EQ(map.GetColour(wxS("text"), fallback), wxColour(1, 2, 3, 255));
  // This function reads the other order, with alpha on top: 0x80 is alpha, and 0x11, 0x22, 0x33
  // are red, green and blue.
  EXPECT_EQ(qvx::GetColourFromProperties(map, wxS("argb")), wxColour(0x11, 0x22, 0x33, 0x80));
  EXPECT_EQ(qvx::GetColourFromProperties(map, wxS("missing")), wxColour(0, 0, 0, 0));
  EXPECT_EQ(qvx::TransparentColourARGB(), 0u);
  EXPECT_EQ(qvx::ColourFromARGB(0xFF000000u), wxColour(0, 0, 0, 255));

  PropertyMap geometry;
  geometry.AddLong(wxS("width"), 100);
  geometry.AddLong(wxS("height"), 51);
  geometry.AddDouble(wxS("scaling factor"), 0.5);
  geometry.AddLong(wxS("x"), -7);
  // The scaled values are cut towards zero: 51 * 0.5 = 25.5 gives 25, and the x of -7 in the next
  // check gives -3.
  EXPECT_EQ(qvx::GetScaledSizeFromProperties(geometry, wxSize(1, 1)), wxSize(50, 25));
  // The map has no "y", so the 20 of the default is used, and it is scaled as well: 10.
  EXPECT_EQ(qvx::GetScaledPointFromProperties(geometry, wxPoint(10, 20)), wxPoint(-3, 10));
  // The form without "Scaled" ignores the factor. Each side is looked up by itself: "h" is
  // missing, so only the height comes from the default.
  EXPECT_EQ(qvx::GetSizeFromProperties(geometry, wxSize(1, 2), wxS("width"), wxS("h")),
            wxSize(100, 2));
  EXPECT_EQ(qvx::GetPointFromProperties(geometry, wxPoint(1, 2), wxS("x"), wxS("y")),
            wxPoint(-7, 2));
  // A scaling factor from a file cannot overflow the coordinates.
  geometry.SetDouble(wxS("scaling factor"), 1e300);
  EXPECT_EQ(qvx::GetScaledSizeFromProperties(geometry, wxSize()), wxSize(INT_MAX, INT_MAX));
  // NaN passes no comparison with a limit and has no integer value, so it needs a result of its
  // own: 0.
  geometry.SetDouble(wxS("scaling factor"), std::nan(""));
  EXPECT_EQ(qvx::GetScaledPointFromProperties(geometry, wxPoint()), wxPoint(0, 0));
}

// --- XML form ---------------------------------------------------------------

std::string HexUtf8(const wxString& text) { return qvtest::HexUtf8(text.utf8_string()); }

// Eight entries chosen to be hard to write and read back: characters that XML must escape,
// characters outside ASCII, a null beside an empty string, and numbers at the edges of their
// types.
PropertyMap MixedMap() {
  PropertyMap map;
  map.AddDouble(wxS("limit_hi"), 1234.5678);
  map.AddString(wxS("label"), wxString(L"Motor <\"n\"> & 'f' \u00e4\u20ac"));
  map.AddBool(wxS("visible"), true);
  // Null and the empty string of "blank" both have an empty text, so only the type attribute can
  // tell them apart after reading.
  map.Add(wxS("empty"), TypedValue());
  map.AddLong(wxS("prec"), -2);
  // The largest ulong would not survive a way through a signed long.
  map.Add(wxS("mask"), TypedValue(0xFFFFFFFFu));
  // Becomes 0 if it is written with a fixed number of decimals or goes through a float.
  map.AddDouble(wxS("tiny"), 1.25e-300);
  map.AddString(wxS("blank"), wxString());
  return map;
}

// Compares by index, so a changed order fails too. State and flag are held against fixed values,
// because entries that were read are newly added: state 1, type fixed.
void ExpectSameEntries(const PropertyMap& read, const PropertyMap& written) {
  // Ends only this helper when it fails, which keeps the loop from asking one map for entries it
  // does not have.
  ASSERT_EQ(read.Count(), written.Count());
  for (size_t i = 0; i < read.Count(); ++i) {
    const Property* r = read.At(i);
    const Property* w = written.At(i);
    SCOPED_TRACE(w->GetKey());
    EXPECT_EQ(r->GetKey(), w->GetKey());
    EXPECT_EQ(r->GetType(), w->GetType());
    EXPECT_TRUE(r->GetValue() == w->GetValue());
    EXPECT_EQ(r->GetState(), 1u);
    EXPECT_FALSE(r->IsTypeChangeAllowed());
  }
}

class PropertyMapXml : public ::testing::Test {
 protected:
  qvtest::ScratchFolder folder_{"propertymap"};
};

TEST_F(PropertyMapXml, FileIsWellFormedAndReadsBackTheSameEntries) {
  const PropertyMap map = MixedMap();
  // The name of the top node has to be given again when the file is parsed.
  qvx::XmlNode top = qvx::XmlNode::CreateTopNode(wxS("parameter"));
  ASSERT_TRUE(qvx::WritePropertyMap(top, map));
  const std::string path = folder_.File("map.xml");
  ASSERT_EQ(top.WriteToFile(wxString::FromUTF8(path)), qvx::kXmlOk);

  int status = 0;
  // An independent parser decides whether the file is well formed. 2>&1 puts its error messages
  // into the output shown on failure.
  const std::string lint = qvtest::RunCommand("xmllint --noout '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  // Python's ElementTree sees the three attributes in order, with our texts.
  const std::string script = std::string(QV_TEST_SOURCE_DIR) + "/../data/xml_etree.py";
  const std::string etree =
      qvtest::RunCommand("python3 '" + script + "' read '" + path + "'", &status);
  ASSERT_EQ(status, 0) << etree;
  std::string expected;
  for (size_t i = 0; i < map.Count(); ++i) {
    const Property* p = map.At(i);
    // Keys and values are compared as hexadecimal digits, so a quote, tab or letter outside ASCII
    // cannot disturb the line format of the script's output.
    expected += "property\tkey\t" + HexUtf8(p->GetKey()) + "\n";
    expected += "property\ttype\t" + HexUtf8(p->GetTypeName()) + "\n";
    // A null entry has no text and takes the default, so its value attribute is expected to be
    // empty.
    expected += "property\tvalue\t" + HexUtf8(p->GetString(wxString())) + "\n";
  }
  EXPECT_EQ(etree, expected);

  qvx::XmlResults results;
  const qvx::XmlNode back =
      qvx::XmlNode::ParseFile(wxString::FromUTF8(path), wxS("parameter"), &results);
  ASSERT_EQ(results.error, qvx::kXmlOk);
  PropertyMap read;
  // Returns the number of properties found, here equal to the entries written.
  EXPECT_EQ(qvx::ReadPropertyMap(back, read), static_cast<int>(map.Count()));
  ExpectSameEntries(read, map);
}

TEST_F(PropertyMapXml, NumbersAreWrittenInCWhateverTheThreadsLocale) {
  if (!qvtest::CommaLocale()) GTEST_SKIP() << "no de_DE locale could be made";
  const PropertyMap map = MixedMap();
  // Stays switched for writing and for reading: with a comma as the thread's separator,
  // "1234.5678" must go out and come back unharmed.
  uselocale(qvtest::CommaLocale());
  qvx::XmlNode top = qvx::XmlNode::CreateTopNode(wxS("parameter"));
  qvx::WritePropertyMap(top, map);
  const wxString text = top.CreateString(false);
  EXPECT_NE(text.Find(wxS("value=\"1234.5678\"")), wxNOT_FOUND) << text;
  // The same value shown through GetString does use the comma, which proves that the switch took
  // effect.
  EXPECT_EQ(map.GetString(wxS("limit_hi"), wxString()), wxString("1234,5678"));  // display form

  PropertyMap read;
  EXPECT_EQ(qvx::ReadPropertyMap(qvx::XmlNode::ParseString(text, wxS("parameter")), read), 8);
  // Put back before the comparison, which should not depend on the locale.
  uselocale(LC_GLOBAL_LOCALE);
  EXPECT_EQ(read.GetDouble(wxS("limit_hi"), 0.0), 1234.5678);
  ExpectSameEntries(read, map);
}

TEST(PropertyMapXmlForm, EmptyMapsWriteNothing) {
  qvx::XmlNode top = qvx::XmlNode::CreateTopNode(wxS("parameter"));
  EXPECT_TRUE(qvx::WritePropertyMap(top, PropertyMap()));
  // No empty container node is left behind either.
  EXPECT_EQ(top.GetChildCount(), 0);
  PropertyMap map = ThreeEntries();
  // A node without a map yields 0 and leaves the existing entries alone; reading adds to a map and
  // does not clear it first.
  EXPECT_EQ(qvx::ReadPropertyMap(top, map), 0);
  EXPECT_EQ(Keys(map), wxString("a;b;c;"));
}

TEST(PropertyMapXmlForm, ReadingCountsEveryPropertyAndIgnoresRefusedOnes) {
  // The seven properties of the first map each meet another condition: no key, a type that does
  // not fit, an unknown type, no type, no value, a reserved key, and names in capitals.
  const wxString xml =
      wxS("<parameter>"
          " <other/>"
          " <property-map>"
          "  <property type=\"long\" value=\"1\"/>"                 // no key
          "  <property key=\"a\" type=\"string\" value=\"text\"/>"  // another type than "a"
          "  <text>ignored</text>"
          "  <property key=\"new\" type=\"nosuchtype\" value=\"x\"/>"  // null value
          "  <property key=\"b\" value=\"3\"/>"                        // no type: null
          "  <property key=\"c\" type=\"string\"/>"                    // no value: empty
          "  <property key=\"*\" type=\"long\" value=\"4\"/>"          // reserved key
          "  <PROPERTY key=\"d\" type=\"LONG\" value=\"5\"/>"          // names ignore case
          " </property-map>"
          " <property-map><property key=\"second\" type=\"long\" value=\"1\"/></property-map>"
          "</parameter>");
  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseString(xml, wxS("parameter"), &results);
  ASSERT_EQ(results.error, qvx::kXmlOk);
  PropertyMap map = ThreeEntries();
  // State 3 separates the outcomes: refused entries keep it, changed ones go to 2.
  map.SetState(wxS("*"), Property::kConfirmed);
  // All seven properties count, also the one without a key and those the map refused, so the
  // result does not tell how many were stored.
  EXPECT_EQ(qvx::ReadPropertyMap(root, map), 7);
  // New keys are added at the end in the order of the file.
  EXPECT_EQ(Keys(map), wxString("a;b;c;new;d;"));
  EXPECT_EQ(map.GetLong(wxS("a"), 0), 5);  // refused: unchanged
  EXPECT_EQ(map.GetState(wxS("a")), 3u);
  EXPECT_EQ(map.GetDouble(wxS("b"), 0.0), 2.5);  // null into a double: refused
  EXPECT_EQ(map.GetText(wxS("c"), wxS("d")), wxString());
  // The missing value was read as an empty text, which differs from "x", so the entry counts as
  // changed.
  EXPECT_EQ(map.GetState(wxS("c")), 2u);
  EXPECT_TRUE(map.TypeIs(wxS("new"), TypedValue::kNull));
  EXPECT_EQ(map.GetLong(wxS("d"), 0), 5);
  // Only the first map below the node is read.
  EXPECT_FALSE(map.Has(wxS("second")));
}

}  // namespace
