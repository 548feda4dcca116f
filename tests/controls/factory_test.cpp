// The factory registry: exact look-up by type name, the placeholder, and the
// rule that picks an item type for a parameter, as a table.

#include <gtest/gtest.h>

#include "controls/items/controlitem.h"
#include "controls/items/controlitemclickable.h"
#include "controls/items/controlitemfactory.h"
#include "controlstestsupport.h"

namespace {

namespace key = ControlItemKeys;
using ctltest::pkey::kValue;
using ctltest::pkey::kValue2;
using qv::TypedValue;

// The property lists below hold the address of each name, so these short forms are wxString
// objects at namespace scope and not literals.
const wxString kPwlWr = ctltest::pkey::kPwlWr;
const wxString kPwlRd = ctltest::pkey::kPwlRd;
const wxString kTable = ctltest::pkey::kValueTable;
const wxString kNoDataSet = ctltest::pkey::kNoDataSet;

class FactoryTest : public ctltest::ItemTest {};

// The list and the count of 21 belong together: a type added to the library needs a row here and a
// higher count. The rows are checked before this body calls RegisterControlItems, so the types
// must already be registered when the test starts.
TEST_F(FactoryTest, EveryTypeOfTheLibraryIsRegisteredAndLookUpIsExact) {
  const wxString types[] = {wxT("BarGraph"),    wxT("Dummy"), wxT("ListCtrlError"),         wxT("Gauge"),
                            wxT("Image"),       wxT("ItemPCOnOff"), wxT("CtrlItemPCSetpoint"),
                            wxT("ControlItemPushButton"), wxT("Rect"), wxT("ItemSetpointController"),
                            wxT("Spacer"),      wxT("Status"), wxT("Text"), wxT("TimeGraph"), wxT("Timer"),
                            wxT("Tool"), wxT("ChoiceWithLabel"), wxT("EditwithLabel"), wxT("ItemWithLed"),
                            wxT("XYGraph"), wxT("XYTimeGraph")};
  for (const wxString& type : types) EXPECT_TRUE(ControlItemFactory::IsRegistered(type)) << type;
  RegisterControlItems();
  EXPECT_EQ(ControlItemFactory::GetRegisteredCount(), 21u) << "a second registration adds nothing";
  EXPECT_FALSE(ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemRect>>(wxT("Rect"))));

  // Near misses of one good name: other case, a trailing blank, a prefix and the empty text.
  // Create answers null for them and builds no placeholder, so its caller has to test the result.
  for (const wxChar* wrong : {wxT("rect"), wxT("RECT"), wxT("Rect "), wxT("Rec"), wxT("")}) {
    EXPECT_EQ(ControlItemFactory::Create(wrong, qvx::PropertyMap(), nullptr, panel, -1, wxDefaultPosition,
                                         wxDefaultSize, 0, wxT("ControlItem")),
              nullptr)
        << wrong;
  }
  // The style passed is 0 and the attribute map is empty, so wxWANTS_CHARS has to come from the
  // factory and the 30 x 20 size from the argument.
  ControlItem* rect = ControlItemFactory::Create(wxT("Rect"), qvx::PropertyMap(), nullptr, panel, -1,
                                                 wxDefaultPosition, wxSize(30, 20), 0, wxT("ControlItem"));
  ASSERT_NE(rect, nullptr);
  EXPECT_STREQ(rect->GetClassInfo()->GetClassName(), wxT("ControlItemRect"));
  EXPECT_TRUE(rect->HasFlag(wxWANTS_CHARS)) << "the Rect factory adds the style";
  EXPECT_TRUE(rect->IsCreated());
  EXPECT_EQ(rect->GetSize(), wxSize(30, 20)) << "without width/height the container's size";

  // CreateOrDummy answers the same kind of failure with a window instead of null. It ignores the
  // 50 x 50 asked for, takes no room and no focus, and IsCreated tells it from a working item.
  ControlItem* dummy = ControlItemFactory::CreateOrDummy(wxT("NoSuchType"), qvx::PropertyMap(), nullptr, panel, -1,
                                                         wxDefaultPosition, wxSize(50, 50), 0, wxT("ControlItem"));
  ASSERT_NE(dummy, nullptr);
  EXPECT_STREQ(dummy->GetClassInfo()->GetClassName(), wxT("ControlItemDummy"));
  EXPECT_EQ(dummy->GetSize(), wxSize(0, 0));
  EXPECT_FALSE(dummy->IsCreated());
  EXPECT_FALSE(dummy->IsSelectable());
  EXPECT_FALSE(dummy->AcceptsFocus());
  EXPECT_FALSE(dummy->UsesDeviceValues());
}

TEST_F(FactoryTest, TheTypeRuleForParameters) {
  using T = TypedValue;
  // For kPwlWr, 0 grants writing here and 5 withholds it: 0x20012 and 0x20013 differ in nothing
  // else and get kReadOnly false and true. A missing kPwlWr counts as not writable, as 0x20015
  // shows.
  const T writable(0);
  // These ids decide before the value's type does. 0xD005B carries a text table and would
  // otherwise pass for a choice; 0xD005E and 0xD005C hold a bool like 0x20011, which gets the LED
  // item.
  Make(0xD005B, {{&kValue, T(0.0)}, {&kTable, T(L"0:a")}, {&kPwlWr, writable}});
  Make(0xD005E, {{&kValue, T(false)}, {&kPwlWr, writable}});
  Make(0xD005D, {{&kValue, T(0.0)}, {&kPwlWr, writable}});
  Make(0xD005C, {{&kValue, T(false)}});
  Make(0x70075, {{&kValue, T(0u)}});
  // The data-set switch starts at 0, so the table's row for 0x100005 finds no item. It is set to 1
  // further down, after the loop.
  Make(0x2008A, {{&kValue, T(0.0)}});
  // The two values differ in type on purpose: a writable double would give an edit field, a bool
  // the LED item, so the type chosen later proves which of the two was read.
  Make(0x20005, {{&kValue, T(3.0)}, {&kValue2, T(true)}, {&kPwlWr, writable}});
  Make(0x20006, {{&kValue, T(3.0)}, {&kValue2, T(4.0)}, {&kNoDataSet, T(true)}});
  // The table outranks the bool type. Its literal is split because a hex escape takes every hex
  // digit that follows: written in one piece, \x1f and the 1 of "1:on" would merge into one
  // character.
  Make(0x20010, {{&kValue, T(true)}, {&kTable, T(L"0:off\x1f" L"1:on")}, {&kPwlWr, writable}});
  Make(0x20011, {{&kValue, T(true)}});
  Make(0x20012, {{&kValue, T(1.5)}, {&kPwlWr, writable}});
  Make(0x20013, {{&kValue, T(1.5)}, {&kPwlWr, T(5)}});
  Make(0x20014, {{&kValue, T(1.5f)}});
  Make(0x20015, {{&kValue, T(int32_t{7})}});
  Make(0x20016, {{&kValue, T(uint32_t{7})}});
  Make(0x20017, {{&kValue, T(L"text")}});
  Make(0x20018, {{&kValue, T(short{7})}});
  // The value is the same double as in 0x20012; the 5 in kPwlRd alone takes the item away.
  Make(0x20019, {{&kValue, T(1.5)}, {&kPwlRd, T(5)}});
  Make(0x2001A, {});

  struct Case {
    uint32_t id;
    const wxChar* type;  // empty: no item
    int readOnly;        // -1: not written
  };
  const Case cases[] = {
      {0xD005B, wxT("ItemSetpointController"), -1}, {0xD005E, wxT("ItemPCOnOff"), -1},
      {0xD005D, wxT("CtrlItemPCSetpoint"), -1},     {0xD005C, wxT("ControlItemPushButton"), -1},
      {0x70075, wxT("ListCtrlError"), -1},          {0x20010, wxT("ChoiceWithLabel"), 0},
      {0x20011, wxT("ItemWithLed"), -1},            {0x20012, wxT("EditwithLabel"), 0},
      {0x20013, wxT("EditwithLabel"), 1},           {0x20014, wxT(""), -1},
      {0x20015, wxT("EditwithLabel"), 1},           {0x20016, wxT("EditwithLabel"), 1},
      {0x20017, wxT("EditwithLabel"), 1},           {0x20018, wxT(""), -1},
      {0x20019, wxT(""), -1},                       {0x2001A, wxT(""), -1},
      {0x2FFFF, wxT(""), -1},                       {0x100005, wxT(""), -1},
  };
  qvx::PropertyMap callers;
  callers.SetString(key::kLayout, wxT("sidebar"));
  for (const Case& c : cases) {
    const ItemChoice choice = ChooseItemForParameter(c.id, doc.get(), callers);
    EXPECT_EQ(choice.typeName, c.type) << wxString::Format(wxT("%#x"), c.id);
    if (choice.typeName.empty()) continue;
    EXPECT_EQ(choice.attributes.GetULong(key::kValueId, 0), c.id);
    EXPECT_EQ(choice.attributes.GetULong(key::kParamObjId, 0), c.id);
    EXPECT_EQ(choice.attributes.GetText(key::kDisplayedProperty, wxString()), kValue);
    EXPECT_EQ(choice.attributes.GetText(key::kLayout, wxString()), wxT("sidebar")) << "the caller's attributes";
    // Presence and value are checked apart: for rows with -1 the key must be missing, which a
    // plain read with a default could not tell from false.
    EXPECT_EQ(choice.attributes.Has(key::kReadOnly), c.readOnly >= 0);
    if (c.readOnly >= 0) {
      EXPECT_EQ(choice.attributes.GetBoolStrict(key::kReadOnly), c.readOnly == 1);
    }
  }
  EXPECT_EQ(callers.Count(), 1u) << "the caller's map is unchanged";
  EXPECT_TRUE(ChooseItemForParameter(0x20012, nullptr, callers).typeName.empty()) << "no document";

  // The second data set: only with the data-set switch, never for a
  // parameter without one.
  doc->Values().SetProperty(0x2008A, kValue, T(1.0), qvx::kSetAssign, nullptr);
  // 0x100005 is 0x20005 + 0xE0000. The value id keeps the number asked for, while the parameter id
  // and the displayed property lead back to value_2 of the stored parameter 0x20005.
  const ItemChoice second = ChooseItemForParameter(0x100005, doc.get(), callers);
  EXPECT_EQ(second.typeName, wxT("ItemWithLed")) << "typed by value_2";
  EXPECT_EQ(second.attributes.GetULong(key::kValueId, 0), 0x100005u);
  EXPECT_EQ(second.attributes.GetULong(key::kParamObjId, 0), 0x20005u);
  EXPECT_EQ(second.attributes.GetText(key::kDisplayedProperty, wxString()), kValue2);
  EXPECT_TRUE(ChooseItemForParameter(0x100006, doc.get(), callers).typeName.empty());

  // A float gets no item; the placeholder keeps the caller's map and the id.
  ControlItem* none = ControlItemFactory::CreateForParameterOrDummy(0x20014, doc.get(), callers, panel, -1,
                                                                    wxDefaultPosition, wxDefaultSize, 0,
                                                                    wxT("ControlItem"));
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none->GetClassInfo()->GetClassName(), wxT("ControlItemDummy"));
  // The value id still tells which parameter was asked for. The two keys that would bind the item
  // to a parameter stay out.
  EXPECT_EQ(none->GetProperties().GetULong(key::kValueId, 0), 0x20014u);
  EXPECT_FALSE(none->GetProperties().Has(key::kParamObjId));
  EXPECT_FALSE(none->GetProperties().Has(key::kDisplayedProperty));
  EXPECT_EQ(ControlItemFactory::CreateForParameter(0x20014, doc.get(), callers, panel, -1, wxDefaultPosition,
                                                   wxDefaultSize, 0, wxT("ControlItem")),
            nullptr);
}

TEST_F(FactoryTest, ItemsRequestTheirParameterOnlyWhenItsGroupIsPolled) {
  Make(0x20005, {{&kValue, TypedValue(1.0)}});
  Make(0x60003, {{&kValue, TypedValue(1.0)}});
  struct Case {
    uint32_t id;
    bool polled;
  };
  // The item type is the same in each row, so the answer depends on the parameter id alone; id 0
  // stands for an item without that attribute.
  for (const Case& c : {Case{0, false}, Case{0x20005, false}, Case{0xE0005, false}, Case{0x60003, true}}) {
    qvx::PropertyMap a;
    if (c.id) a.SetULong(key::kParamObjId, c.id);
    ControlItem* item = ControlItemFactory::Create(wxT("Rect"), a, doc.get(), panel, -1, wxDefaultPosition,
                                                   wxDefaultSize, 0, wxT("ControlItem"));
    EXPECT_EQ(item->IsPolled(), c.polled) << c.id;
  }
}

}  // namespace
