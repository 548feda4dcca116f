// The family vector: descriptions copied from the templates, value setters
// that create, display names and value texts, write lists, the file order of
// ids and the post-processing of a read parameter file.

#include "model/inverterparametervector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/inverterparametertemplates.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

using qv::TypedValue;
using qvx::ParameterIdList;
using qvx::Property;
using qvx::XmlNode;
namespace pkey = qvx::pkey;

// Templates of a test family: one described parameter and one group name.
class TestTemplates : public InverterParameterTemplates {
 public:
  // Fills the template object that new family objects are copied from. It has a label, a unit and
  // an upper limit but no value, so a value found in a created object must come from the setter.
  TestTemplates() {
    vector_.CreateObject(0x20005, nullptr);
    vector_.SetProperty(0x20005, pkey::kLabel, TypedValue(std::wstring(L"Ramp up")),
                        qvx::kSetAssign, nullptr);
    vector_.SetProperty(0x20005, pkey::kUnit, TypedValue(std::wstring(L"s")), qvx::kSetAssign,
                        nullptr);
    vector_.SetProperty(0x20005, pkey::kLimitHi, TypedValue(100.0), qvx::kSetAssign, nullptr);
  }
  // Only key 4 has a name. An empty string is the answer for every other key, which lets the group
  // name test tell a template hit from a miss.
  wxString GetGroupName(uint32_t key) override {
    return key == 4 ? wxString(wxS("Motor")) : wxString();
  }
  void ApplyDeviceTexts(wxWindow*, const wxString&, qvx::ParameterObjectVector&) override {}
  bool Reload(wxWindow*) override { return true; }
  qvx::ParameterObjectVector& GetTemplateVector() override { return vector_; }
  wxString GetStateText(uint32_t) override { return wxString(); }
  void CollectActualValueIds(ParameterIdList&, uint32_t) override {}
  void CollectSimulationValueIds(ParameterIdList&, uint32_t) override {}
  wxString GetErrorText(uint32_t) override { return wxString(); }

 private:
  qvx::ParameterObjectVector vector_;
};

// Writes each callback down as text, so one comparison checks both the kind and the order of
// events. Ids are logged in decimal: 0x20005 appears as 131077.
struct EventLog : qvx::ParameterObjectObserver {
  bool OnObjectCreated(uint32_t id, qvx::ParameterObject*) override {
    events.push_back("created " + std::to_string(id));
    return true;
  }
  bool OnPropertyChanged(uint32_t id, qvx::ParameterObject*, const wxString& key) override {
    events.push_back("changed " + std::to_string(id) + " " + key.ToStdString());
    return true;
  }
  std::vector<std::string> events;
};

// A family vector that counts the reloads of template texts and names
// groups of its own.
class TestFamilyVector : public InverterParameterObjectVector {
 public:
  // Replaces the reload with a counter. The file reading test uses it to show that the step runs
  // once for each successful read and not after a failed one.
  void ReloadTemplateTexts() override { ++reloads; }
  using InverterParameterObjectVector::SetGroupName;
  int reloads = 0;
};

// Follows one object from its creation by a value setter through later writes of other types, then
// repeats the creation without a matching template.
TEST(InverterParameterVector, NewObjectsCarryTheirTemplateBeforeTheValue) {
  TestTemplates templates;
  InverterParameterObjectVector vector;
  vector.SetTemplates(&templates);
  EventLog log;
  vector.SetValueDouble(0x20005, 12.5, &log);
  // The log holds no entry for label, unit or upper limit: properties copied from the template are
  // not reported as changes. An observer hears of the new object first and then of its value.
  EXPECT_EQ(log.events, (std::vector<std::string>{"created 131077", "changed 131077 value"}));
  EXPECT_EQ(vector.GetString(0x20005, pkey::kLabel, wxString()), wxS("Ramp up"));
  EXPECT_EQ(vector.GetString(0x20005, pkey::kUnit, wxString()), wxS("s"));
  EXPECT_EQ(vector.GetDouble(0x20005, pkey::kLimitHi, 0.0), 100.0);
  // A copied property is in the state created, so taking over a template does not make the object
  // look edited.
  EXPECT_EQ(vector.GetPropertyMap(0x20005).GetState(pkey::kLabel), Property::kCreated);
  EXPECT_EQ(vector.GetDouble(0x20005, pkey::kValue, 0.0), 12.5);

  // The value keeps the type it has: a long becomes a double.
  vector.SetValueLong(0x20005, 3, nullptr);
  EXPECT_TRUE(vector.PropertyTypeIs(0x20005, pkey::kValue, TypedValue::kDouble));
  EXPECT_EQ(vector.GetDouble(0x20005, pkey::kValue, 0.0), 3.0);
  // A text that cannot be converted to the double already stored leaves the old value 3.0 in place
  // instead of writing zero.
  vector.SetValueString(0x20005, wxS("abc"), nullptr);
  EXPECT_EQ(vector.GetDouble(0x20005, pkey::kValue, 0.0), 3.0);

  // Without a template, or without templates, objects start bare.
  vector.SetValueULong(0x60001, 7, nullptr);
  // Templates are set, but they know nothing of 0x60001, so the value is its only property. With
  // no earlier type to keep, it takes the type of the setter, here an unsigned long.
  EXPECT_EQ(vector.GetPropertyMap(0x60001).Count(), 1u);
  EXPECT_TRUE(vector.PropertyTypeIs(0x60001, pkey::kValue, TypedValue::kULong));
  InverterParameterObjectVector bare;
  bare.SetValueBool(0x20005, true, nullptr);
  EXPECT_FALSE(bare.HasProperty(0x20005, pkey::kLabel));
  EXPECT_TRUE(bare.PropertyTypeIs(0x20005, pkey::kValue, TypedValue::kBool));
  // Without templates there is nothing to copy from, so the call reports failure. The arguments 2
  // and 5 correspond to the two halves of the id 0x20005.
  EXPECT_FALSE(bare.CreateDefaultObject(2, 5, false));
}

// The upper 16 bits of an id choose the form of the name and the lower 16 bits give the number in
// it: 0x20012 is group 2, number 0x12 = 18.
TEST(InverterParameterVector, DisplayNamesByGroup) {
  InverterParameterObjectVector vector;
  vector.CreateObject(0x20012, nullptr);
  vector.SetProperty(0x20012, pkey::kZelmorId, TypedValue(std::wstring(L" 1.018")),
                     qvx::kSetAssign, nullptr);
  EXPECT_EQ(vector.GetDisplayName(0x20012), wxS("Parameter 18 : 1.018 ???:"));
  vector.SetProperty(0x20012, pkey::kLabel, TypedValue(std::wstring(L"Ramp up")),
                     qvx::kSetAssign, nullptr);
  EXPECT_EQ(vector.GetDisplayName(0x20012), wxS("Parameter 18 : 1.018 Ramp up:"));
  // No object exists for this id, so the name is built from the id alone. The lower half 0xFFFF is
  // shown as a signed 16-bit number, hence -1.
  EXPECT_EQ(vector.GetDisplayName(0x2FFFF), wxS("Parameter -1 : ???:"));
  EXPECT_EQ(vector.GetDisplayName(0xE0003), wxS("MMI data 3:"));
  // Groups without a form of their own fall back to # and eight hex digits. Group 13 in the next
  // check does so too, although its neighbour 14 has a text.
  EXPECT_EQ(vector.GetDisplayName(0x60012), wxS("#00060012"));
  EXPECT_EQ(vector.GetDisplayName(0xD005D), wxS("#000D005D"));
}

// A value text is found by cutting the value to a whole number and looking that up in the value
// table of the same object. Whenever a step fails, the caller's default comes back.
TEST(InverterParameterVector, ValueTextsAreTheLabelOfTheTruncatedValue) {
  InverterParameterObjectVector vector;
  // Entries are number:label, separated by the character 0x1F. The literal is split after each
  // \x1F because a hex escape takes in all hex digits that follow: \x1F2 would be read as one
  // character.
  const wxString table = wxString(L"1:Off\x1F" L"2:On\x1F" L"-1:Minus");
  struct Case {
    double value;
    const char* text;
  };
  // Truncation goes toward zero: 2.9 becomes 2 (On) and -1.7 becomes -1 (Minus). -0.5 becomes 0,
  // which has no entry. The values of 1e12 in size and NaN fit no 32-bit integer, so they must end
  // in the default, not in an undefined conversion.
  const Case cases[] = {{2.9, "On"},      {1.0, "Off"},  {-1.7, "Minus"},      {3.0, "none"},
                        {-0.5, "none"},  {1e12, "none"}, {-1e12, "none"},
                        {std::numeric_limits<double>::quiet_NaN(), "none"}};
  vector.CreateObject(0x20001, nullptr);
  vector.SetProperty(0x20001, pkey::kValueTable, TypedValue(table.ToStdWstring()),
                     qvx::kSetAssign, nullptr);
  for (const Case& c : cases) {
    vector.SetProperty(0x20001, pkey::kValue, TypedValue(c.value), qvx::kSetAssign, nullptr);
    EXPECT_EQ(vector.GetValueText(0x20001, pkey::kValue, wxS("none")), wxString(c.text))
        << c.value;
  }
  EXPECT_EQ(vector.GetValueText(0x20001, pkey::kValue2, wxS("none")), wxS("none"));
  // The same table serves the second value, and an integer property is looked up just as a double
  // is.
  vector.SetProperty(0x20001, pkey::kValue2, TypedValue(int32_t{1}), qvx::kSetAssign, nullptr);
  EXPECT_EQ(vector.GetValueText(0x20001, pkey::kValue2, wxS("none")), wxS("Off"));
  vector.CreateObjectAndSetProperty(0x20002, pkey::kValue, TypedValue(1.0), qvx::kSetAssign,
                                    nullptr);
  // This object has a value but no table, and the next id has no object at all. Both end in the
  // default.
  EXPECT_EQ(vector.GetValueText(0x20002, pkey::kValue, wxS("none")), wxS("none"));
  EXPECT_EQ(vector.GetValueText(0x20003, pkey::kValue, wxS("none")), wxS("none"));
}

// Lookup asks the vector's own names first and the templates second; with neither, the name is
// empty.
TEST(InverterParameterVector, GroupNamesOfTheVectorComeBeforeTheTemplates) {
  TestTemplates templates;
  TestFamilyVector vector;
  EXPECT_EQ(vector.GetGroupName(4), wxString());
  vector.SetTemplates(&templates);
  EXPECT_EQ(vector.GetGroupName(4), wxS("Motor"));
  EXPECT_TRUE(vector.SetGroupName(2, wxS("Inputs")));
  // A group takes up the upper 16 bits of an id, so 0x10000 can belong to no id and is refused.
  EXPECT_FALSE(vector.SetGroupName(0x10000, wxS("too far")));
  EXPECT_EQ(vector.GetGroupName(2), wxS("Inputs"));
  // Naming group 2 must not give the lower number 1 a name. Group 4 has no name in the vector, so
  // the next check still gets the one from the templates.
  EXPECT_EQ(vector.GetGroupName(1), wxString());
  EXPECT_EQ(vector.GetGroupName(4), wxS("Motor"));
  EXPECT_FALSE(vector.IsZelmor());
  EXPECT_FALSE(vector.IsQuendal());
}

// Each row describes one object by its write level and by which of its properties are modified.
// The cases then select by level, group and mode at once.
TEST(InverterParameterVector, CollectsGroupsAndWriteListsByLevelAndState) {
  InverterParameterObjectVector vector;
  struct Object {
    uint32_t id;
    int32_t pwlWr;  // -1: none
    bool valueModified;
    bool otherModified;
  };
  const Object objects[] = {
      {0x20001, 2, true, false},  {0x20002, 3, false, true}, {0x20003, 4, true, false},
      {0x20004, -1, true, true},  {0x60001, 1, false, true}, {0x20005, 0, false, false},
  };
  for (const Object& o : objects) {
    vector.CreateObjectAndSetProperty(o.id, pkey::kValue, TypedValue(1.0), qvx::kSetAssign,
                                      nullptr);
    vector.SetProperty(o.id, pkey::kLabel, TypedValue(std::wstring(L"x")), qvx::kSetAssign,
                       nullptr);
    if (o.pwlWr >= 0) {
      vector.SetProperty(o.id, pkey::kPwlWr, TypedValue(o.pwlWr), qvx::kSetAssign, nullptr);
    }
    // Setting the properties above has left states of its own behind. Cleaning first makes the two
    // flags of the row the only modifications; marking before cleaning would lose them.
    vector.MarkClean(o.id);
    if (o.valueModified) vector.MarkPropertyModified(o.id, pkey::kValue);
    if (o.otherModified) vector.MarkPropertyModified(o.id, pkey::kLabel);
  }
  struct Case {
    uint8_t level;
    uint32_t group;
    uint32_t mode;
    std::vector<uint32_t> ids;
  };
  // Mode 0 ignores the state, mode 1 takes objects with any modified property, and mode 3 wants
  // the value itself modified. At level 3 and mode 3 only 0x20001 is left: 0x20002 has just its
  // label modified and 0x20003 needs level 4. 0x20004 has no write level and appears at 255 but
  // not at 254, so a missing level counts as 255.
  const Case cases[] = {
      {3, InverterParameterObjectVector::kAllGroups, 1, {0x20001, 0x20002, 0x60001}},
      {3, InverterParameterObjectVector::kAllGroups, 3, {0x20001}},
      {3, 2, 0, {0x20001, 0x20002, 0x20005}},
      {254, 2, 1, {0x20001, 0x20002, 0x20003}},
      {255, 2, 1, {0x20001, 0x20002, 0x20003, 0x20004}},
      {0, 6, 0, {}},
  };
  for (const Case& c : cases) {
    ParameterIdList ids;
    vector.CollectIdsForWrite(ids, c.level, c.group, c.mode);
    EXPECT_EQ(ids.Ids(), c.ids) << int(c.level) << " " << c.group << " " << c.mode;
  }
  // The list starts with an id of the group to show that collecting appends: 0x20005 keeps its
  // first place and is not entered twice.
  ParameterIdList group2{0x20005};
  vector.CollectIdsOfGroup(2, group2);
  EXPECT_EQ(group2.Ids(), (std::vector<uint32_t>{0x20005, 0x20001, 0x20002, 0x20003, 0x20004}));
  EXPECT_TRUE(vector.HasObjectsOfGroup(6));
  EXPECT_FALSE(vector.HasObjectsOfGroup(7));
  EXPECT_TRUE(vector.HasModifiedObjectsOfGroup(6));
  // 0x60001 is the only object of group 6, so cleaning it leaves the group without modifications.
  vector.MarkClean(0x60001);
  EXPECT_FALSE(vector.HasModifiedObjectsOfGroup(6));
  EXPECT_FALSE(vector.HasParameterWithKey());
  vector.SetProperty(0x60001, pkey::kCompareValue, TypedValue(1.0), qvx::kSetAssign, nullptr);
  // A compare value on an object of group 6 does not count. The answer turns true only once an
  // object of group 2 carries one.
  EXPECT_FALSE(vector.HasParameterWithKey());
  vector.SetProperty(0x20003, pkey::kCompareValue, TypedValue(1.0), qvx::kSetAssign, nullptr);
  EXPECT_TRUE(vector.HasParameterWithKey());
}

// Ids lacking the filter group, the group index or the object itself come first, in input order.
// The rest follow by filter group and then by group index.
TEST(InverterParameterVector, SortsIdsStablyByMenuGroupAndPosition) {
  InverterParameterObjectVector vector;
  struct Object {
    uint32_t id;
    int32_t filterGroup;  // -1: none
    int32_t groupIndex;
  };
  const Object objects[] = {{0x20001, 1, 5},  {0x20002, 0, 7},  {0x20003, 1, 2},
                            {0x20004, 3, -1}, {0x20005, 1, 5},  {0x20006, -1, 1}};
  for (const Object& o : objects) {
    vector.CreateObject(o.id, nullptr);
    if (o.filterGroup >= 0) {
      vector.SetProperty(o.id, pkey::kFilterGroup, TypedValue(o.filterGroup), qvx::kSetAssign,
                         nullptr);
    }
    if (o.groupIndex >= 0) {
      vector.SetProperty(o.id, pkey::kGroupIndex, TypedValue(o.groupIndex), qvx::kSetAssign,
                         nullptr);
    }
  }
  const ParameterIdList input{0x20001, 0x20002, 0x20003, 0x20004, 0x20005, 0x20006, 0x99};
  ParameterIdList output{0x12345};
  vector.SortIdsByGroupOrder(output, input);
  // 0x20004 lacks the index, 0x20006 the filter group and 0x99 the object, so these three lead.
  // Then come (0,7), (1,2) and the two equal pairs (1,5), where 0x20001 stays ahead of 0x20005 as
  // in the input. The old entry 0x12345 is gone: the output is replaced, not extended.
  EXPECT_EQ(output.Ids(), (std::vector<uint32_t>{0x20004, 0x20006, 0x99, 0x20002, 0x20003,
                                                 0x20001, 0x20005}));
  // Input and output may be the same list, so the input must not be cleared before it has been
  // read.
  vector.SortIdsByGroupOrder(output, output);
  EXPECT_EQ(output.Count(), 7u);
  EXPECT_EQ(output[6], 0x20005u);
}

// After a successful read, second counters in group 4 become time texts, a default value of group
// 2 moves to the second value, and the template texts are reloaded.
TEST(InverterParameterVector, ReadingAFileTurnsCountersIntoTimeTextsAndRenamesDefaults) {
  qvx::XmlResults results;
  // A parameter may carry its value in its own attributes, as the first one does, or in a property
  // map, as the others do. Both forms must reach the same steps.
  const XmlNode root = XmlNode::ParseString(
      wxS("<root><parameterlist>"
          "<parameter id=\"#00040001\" type=\"ulong\" value=\"3725\"/>"
          "<parameter id=\"#00040002\"><property-map>"
          "<property key=\"value\" type=\"double\" value=\"86399\"/>"
          "</property-map></parameter>"
          "<parameter id=\"#00020101\"><property-map>"
          "<property key=\"def_name\" type=\"string\" value=\"de\"/>"
          "<property key=\"value_def\" type=\"double\" value=\"2\"/>"
          "</property-map></parameter>"
          "<parameter id=\"#00060001\"><property-map>"
          "<property key=\"value_def\" type=\"double\" value=\"2\"/>"
          "</property-map></parameter>"
          "</parameterlist></root>"),
      wxString(), &results);
  ASSERT_EQ(results.error, qvx::kXmlOk);
  TestFamilyVector vector;
  // A counter that was modified before stays modified.
  vector.CreateObjectAndSetProperty(0x40002, pkey::kValue, TypedValue(5.0), qvx::kSetAssign,
                                    nullptr);
  vector.MarkPropertyModified(0x40002, pkey::kValue);
  ASSERT_TRUE(vector.ReadFromXML(root));
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours have no leading zero, minutes and
  // seconds do.
  EXPECT_EQ(vector.GetString(0x40001, pkey::kValue, wxString()), wxS("1:02:05"));
  EXPECT_TRUE(vector.PropertyTypeIs(0x40001, pkey::kValue, TypedValue::kString));
  EXPECT_EQ(vector.GetPropertyMap(0x40001).GetState(pkey::kValue), Property::kConfirmed);
  // The value went from unsigned long to string, yet the property does not stay open to further
  // type changes.
  EXPECT_FALSE(vector.GetPropertyMap(0x40001).IsTypeChangeAllowed(pkey::kValue));
  EXPECT_EQ(vector.GetString(0x40002, pkey::kValue, wxString()), wxS("23:59:59"));
  // Replacing the number by its text must keep the state, or the earlier modification would be
  // lost to write lists that select by state.
  EXPECT_EQ(vector.GetPropertyMap(0x40002).GetState(pkey::kValue), Property::kModified);
  EXPECT_EQ(vector.GetDouble(0x20101, pkey::kValue2, 0.0), 2.0);
  // The default value is moved, not copied. In 0x60001, outside group 2, it stays under its old
  // key.
  EXPECT_FALSE(vector.HasProperty(0x20101, pkey::kValueDef));
  EXPECT_TRUE(vector.HasProperty(0x60001, pkey::kValueDef));
  EXPECT_EQ(vector.GetName(), wxS("de"));
  EXPECT_EQ(vector.reloads, 1);

  // A second read leaves the texts alone; a failed read runs nothing after it.
  ASSERT_TRUE(vector.ReadFromXML(root));
  EXPECT_EQ(vector.GetString(0x40001, pkey::kValue, wxString()), wxS("1:02:05"));
  EXPECT_FALSE(vector.ReadFromXML(XmlNode::CreateTopNode(wxS("empty"))));
  // Two reads have succeeded by now, so the count of 2 shows that the failed one triggered no
  // reload.
  EXPECT_EQ(vector.reloads, 2);
}

}  // namespace
