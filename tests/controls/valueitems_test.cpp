// The edit, choice and LED items in a real frame: what they show for the
// document's values (IPv4 and hexadecimal forms, number column, data-set
// picture, the look of written values, the age colouring on a fake clock),
// what they write through the document, and how they refuse.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/views/sharedlook.h"
#include "controls/items/controlitemfactory.h"
#include "controls/graphs/controlitemtimegraph.h"
#include "controls/values/controlitemwithchoice.h"
#include "controls/values/controlitemwithedit.h"
#include "controls/values/controlitemwithled.h"
#include "controls/values/valueitemparts.h"
#include "controlstestsupport.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "widgets/values/checkbox.h"
#include "widgets/values/choicectrl.h"
#include "widgets/indicators/led.h"
#include "widgets/values/popupeditor.h"
#include "widgets/values/textwithunit.h"

namespace {

namespace key = ControlItemKeys;
namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;
using qv::TypedValue;

// The base fixture brings the frame, the panel, the file document doc, the message capture and the
// services. The items are made through the factory, as a page makes them, and events are sent to
// their fields by hand.
class ValueItems : public ctltest::ItemTest {
 protected:
  ValueItems() { RegisterControlItems(); }
  // Puts back an empty clock after each test. The drive test installs a lambda that refers to its
  // own local variable, and the setting would otherwise carry over into the next test.
  ~ValueItems() override { SetItemClock(ItemClock()); }

  // Makes an item by its type name on the panel. The result is null when the factory gives nothing
  // or an item of another class. An item that could not be set up still comes back, with
  // IsCreated() false, so the tests check both.
  template <class T>
  T* Create(const wxString& type, const qvx::PropertyMap& attributes, InverterDocument* document) {
    return dynamic_cast<T*>(ControlItemFactory::Create(type, attributes, document, panel, -1, wxPoint(10, 10),
                                                       wxDefaultSize, 0, wxT("ControlItem")));
  }
  // Binds an item to one parameter by giving the same id under both keys. The layout key is left
  // out when no layout is asked for, so the item then meets a missing attribute and not an empty
  // one.
  static qvx::PropertyMap Bound(uint32_t id, const wxString& layout = wxString()) {
    qvx::PropertyMap a;
    a.SetULong(key::kParamObjId, id);
    a.SetULong(key::kValueId, id);
    if (!layout.empty()) a.SetString(key::kLayout, layout);
    return a;
  }
  // What the field reports when the user confirms an entry.
  static void Confirm(wxWindow* field, bool changed) {
    // The event type alone tells a changed entry from one merely confirmed. As a command event it
    // travels from the field up through its parent windows, which is how the item around the field
    // can get it.
    wxCommandEvent event(changed ? qvxEVT_TEXTWITHUNIT_CHANGED : qvxEVT_TEXTWITHUNIT_ENTERED, field->GetId());
    event.SetEventObject(field);
    field->ProcessWindowEvent(event);
    // Runs what the confirmation has queued, so the caller can check the document and the field
    // right after this returns.
    Pump();
  }
  // Plays a pick from the list: the field gets the value first, then the change event is sent by
  // hand as for a text field.
  static void ConfirmChoice(qvx::ChoiceCtrl* field, long value) {
    field->SetValue(value);
    wxCommandEvent event(qvxEVT_CHOICECTRL_CHANGED, field->GetId());
    event.SetEventObject(field);
    field->ProcessWindowEvent(event);
    Pump();
  }
  // Copies the texts of the captured messages, oldest first. Index the result only after the count
  // has been checked, since it is empty when nothing was reported.
  std::vector<wxString> Messages() const {
    std::vector<wxString> texts;
    for (const auto& m : capture.Messages()) texts.push_back(m.message);
    return texts;
  }
  // The kPwlWr value that makes a test parameter writable. Parameters made without it refuse the
  // write (0x50020) or get no button (0x20030).
  const TypedValue writable{0};
};

TEST_F(ValueItems, EditShowsAddressesHexNumbersAndTheNumberColumnByLayout) {
  // The address is one 32-bit number with the first part in the top byte: 192 * 16777216 + 168 *
  // 65536 + 0 * 256 + 10 = 3232235530.
  Make(0x20010, {{&pkey::kValue, TypedValue(uint32_t{3232235530u})}, {&pkey::kUnit, TypedValue(L"ipv4")},
                 {&pkey::kLabel, TypedValue(L"Address")}, {&pkey::kZelmorId, TypedValue(L" 1.016")},
                 {&pkey::kPwlWr, writable}});
  // 255 is FF in hexadecimal, and the precision of 4 fills it up to four digits, so the field
  // shows 00FFh. No kZelmorId is given, which leaves the number column without text.
  Make(0x20011, {{&pkey::kValue, TypedValue(int32_t{255})}, {&pkey::kDisplayIntAsHex, TypedValue(true)},
                 {&pkey::kPrec, TypedValue(4)}, {&pkey::kLabel, TypedValue(L"Mask")}});
  Make(0x50001, {{&pkey::kValue, TypedValue(2.5)}, {&pkey::kLabel, TypedValue(L"Plain")}});

  auto* address = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(0x20010), doc.get());
  ASSERT_TRUE(address && address->IsCreated());
  EXPECT_EQ(address->GetField()->GetLabel(), wxT("192.168.0.10"));
  EXPECT_EQ(address->GetNumberWindow()->GetLabel(), wxT(" 1.016"));
  EXPECT_TRUE(address->GetNumberWindow()->IsShown());
  // A bad address is refused with E201 and the stored one comes back.
  for (const wxChar* bad : {wxT("192.168.0.300"), wxT("1.2.3")}) {
    // Starts each pass with an empty capture, so the count of 1 belongs to this text alone. The
    // two texts are bad in different ways: 300 does not fit into a byte, and 1.2.3 has three parts
    // where four are needed.
    capture.Clear();
    // Puts the text into the field as if typed; the item hears of it through the event that
    // Confirm sends.
    address->GetField()->SetLabel(bad);
    Confirm(address->GetField(), true);
    ASSERT_EQ(capture.Count(), 1u) << bad;
    EXPECT_TRUE(Messages()[0].StartsWith(wxT("E201"))) << Messages()[0];
    EXPECT_EQ(address->GetField()->GetLabel(), wxT("192.168.0.10"));
  }
  address->GetField()->SetLabel(wxT("10.0.0.1"));
  Confirm(address->GetField(), true);
  // The way back from text to number: 10 * 16777216 + 1 = 167772161. A double holds every 32-bit
  // integer exactly, so comparing for equality is sound.
  EXPECT_EQ(doc->GetParameterPropertyDouble(0x20010, pkey::kValue, 0), 167772161.0);

  auto* hex = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(0x20011), doc.get());
  ASSERT_TRUE(hex && hex->IsCreated());
  EXPECT_EQ(hex->GetField()->GetLabel(), wxT("00FFh"));
  // The kind of field follows the type of the value: an int32 gets the integer field here, the 2.5
  // below gets the double field.
  EXPECT_TRUE(dynamic_cast<qvx::Int32WithUnitCtrl*>(hex->GetField()));
  EXPECT_FALSE(hex->GetNumberWindow()->IsShown()) << "no number text, no column on the left layout";

  // The side bar keeps the column as wide as "88.888 " even when empty.
  auto* plain = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(0x50001, key::kSidebar), doc.get());
  ASSERT_TRUE(plain && plain->IsCreated());
  EXPECT_TRUE(dynamic_cast<qvx::DoubleWithUnitCtrl*>(plain->GetField()));
  EXPECT_TRUE(plain->GetNumberWindow()->IsShown());
  EXPECT_GE(plain->GetNumberWindow()->GetSize().GetWidth(), plain->GetValueTextWidth());
  EXPECT_EQ(plain->GetDataSetWindow(), nullptr) << "no data-set switch in this document";

  // The last bad address left its E201 in the capture, which would spoil the count below. A layout
  // the item does not know, here "right", gives an item that is not created and one message.
  capture.Clear();
  auto* odd = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(0x50001, wxT("right")), doc.get());
  ASSERT_NE(odd, nullptr);
  EXPECT_FALSE(odd->IsCreated());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(Messages()[0].StartsWith(wxT("E99998"))) << Messages()[0];
}

TEST_F(ValueItems, EditReadOnlyOnlyFromABoolAndWrittenValuesInAFileDocument) {
  // The limits 0 and 100 leave room for the 40 that is typed further down.
  Make(0x20012, {{&pkey::kValue, TypedValue(12.5)}, {&pkey::kLabel, TypedValue(L"Ramp")}, {&pkey::kPwlWr, writable},
                 {&pkey::kLimitLo, TypedValue(0.0)}, {&pkey::kLimitHi, TypedValue(100.0)}});
  qvx::PropertyMap text = Bound(0x20012);
  // The same key twice, once as text and once as a bool: the attribute's type decides, not how its
  // text reads. Both items show the same parameter of the same document.
  text.SetString(key::kReadOnly, wxT("true"));
  auto* fromPage = Create<ControlItemWithEdit>(wxT("EditwithLabel"), text, doc.get());
  ASSERT_TRUE(fromPage && fromPage->IsCreated());
  EXPECT_FALSE(fromPage->GetField()->IsReadOnly()) << "the text \"true\" has no effect";
  qvx::PropertyMap flag = Bound(0x20012);
  flag.SetBool(key::kReadOnly, true);
  auto* readOnly = Create<ControlItemWithEdit>(wxT("EditwithLabel"), flag, doc.get());
  ASSERT_TRUE(readOnly && readOnly->IsCreated());
  EXPECT_TRUE(readOnly->GetField()->IsReadOnly());
  EXPECT_EQ(readOnly->GetField()->GetBackgroundColour(), wxColour(232, 232, 232));

  // A typed value is stored; in a file document it shows italic bold black.
  auto* field = dynamic_cast<qvx::DoubleWithUnitCtrl*>(fromPage->GetField());
  ASSERT_NE(field, nullptr);
  // Sets the text without an event; Confirm then makes the item take 40 from the field and write
  // it to the document.
  field->SetValueText(wxT("40"));
  Confirm(field, true);
  EXPECT_EQ(doc->GetParameterPropertyDouble(0x20012, pkey::kValue, 0), 40.0);
  EXPECT_TRUE(doc->IsParameterPropertyModified(0x20012, pkey::kValue));
  EXPECT_EQ(field->GetForegroundColour(), app::GetBlackColour2());
  EXPECT_EQ(field->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(field->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  // The written look hangs on the modified flag. Clearing the flag and then notifying makes the
  // item look again, and the italics go.
  doc->ClearModified();
  doc->NotifyParameterChanged(0x20012);
  Pump();
  EXPECT_EQ(field->GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ValueItems, ChoiceNumbersTextsAndWrites) {
  // Entries are number:text, parted by the character 0x1f. The literal is cut after each \x1f
  // because a hex escape takes in all hex digits that follow: written in one piece, "\x1f1" would
  // be read as the single character 0x1f1.
  const wchar_t table[] = L"0:Off\x1f" L"1:Ramp\x1f" L"2:Brake";
  // Two ids that differ in their upper 16 bits: 0x20020 is in group 2, 0x50020 in group 5. Neither
  // has a number text; group 2 shows ?.? in its place, group 5 hides the column.
  Make(0x20020, {{&pkey::kValue, TypedValue(int32_t{1})}, {&pkey::kValueTable, TypedValue(table)},
                 {&pkey::kLabel, TypedValue(L"Stop mode")}, {&pkey::kPwlWr, writable}});
  Make(0x50020, {{&pkey::kValue, TypedValue(int32_t{2})}, {&pkey::kValueTable, TypedValue(table)},
                 {&pkey::kLabel, TypedValue(L"Mode")}});
  auto* choice = Create<ControlItemWithChoice>(wxT("ChoiceWithLabel"), Bound(0x20020), doc.get());
  ASSERT_TRUE(choice && choice->IsCreated());
  EXPECT_EQ(choice->GetNumberWindow()->GetLabel(), wxT("?.?")) << "group 2 without a number";
  // Compares the end of the text, so anything the box may put before the entry's name does not
  // matter here.
  EXPECT_TRUE(choice->GetField()->GetShownText().EndsWith(wxT("Ramp"))) << choice->GetField()->GetShownText();
  EXPECT_EQ(choice->GetValueString().GetDouble(-1), 1.0);
  auto* other = Create<ControlItemWithChoice>(wxT("ChoiceWithLabel"), Bound(0x50020), doc.get());
  ASSERT_TRUE(other && other->IsCreated());
  EXPECT_TRUE(other->GetNumberWindow()->GetLabel().empty());
  EXPECT_FALSE(other->GetNumberWindow()->IsShown());

  ConfirmChoice(choice->GetField(), 2);
  // The document gets the number of the entry, 2, and the box shows the text that belongs to it.
  // The fallback of -1 is no entry of the table, so a missing value could not pass for a good one.
  EXPECT_EQ(doc->GetParameterPropertyInt(0x20020, pkey::kValue, -1), 2);
  EXPECT_TRUE(choice->GetField()->GetShownText().EndsWith(wxT("Brake")));
  EXPECT_EQ(choice->GetField()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  // Without write access the document refuses, and the box tells why.
  ConfirmChoice(other->GetField(), 0);
  ASSERT_EQ(capture.Count(), 1u);
  // The refused 0 has left the stored 2 alone.
  EXPECT_EQ(doc->GetParameterPropertyInt(0x50020, pkey::kValue, -1), 2);

  qvx::PropertyMap text = Bound(0x20020);
  text.SetString(key::kReadOnly, wxT("true"));
  EXPECT_FALSE(Create<ControlItemWithChoice>(wxT("ChoiceWithLabel"), text, doc.get())->GetField()->IsReadOnly());
  // Takes the text out before the bool goes in under the same key, so the last item is made from
  // the bool alone.
  text.Remove(key::kReadOnly);
  text.SetBool(key::kReadOnly, true);
  EXPECT_TRUE(Create<ControlItemWithChoice>(wxT("ChoiceWithLabel"), text, doc.get())->GetField()->IsReadOnly());
}

TEST_F(ValueItems, LedFollowsTheDocumentAndItsButtonWritesTheOpposite) {
  // Three parameters for three cases: a writable bool with an override, a value that is a number,
  // and a bool that may not be written.
  Make(0xD000B, {{&pkey::kValue, TypedValue(false)}, {&pkey::kManualOverride, TypedValue(false)},
                 {&pkey::kLabel, TypedValue(L"Digital input 1")}, {&pkey::kPwlWr, writable},
                 {&pkey::kInfoText, TypedValue(L"Terminal 5")}});
  Make(0xD000C, {{&pkey::kValue, TypedValue(int32_t{1})}, {&pkey::kLabel, TypedValue(L"Counted")}});
  Make(0x20030, {{&pkey::kValue, TypedValue(true)}, {&pkey::kLabel, TypedValue(L"Flag")}});

  auto* led = Create<ControlItemWithLed>(wxT("ItemWithLed"), Bound(0xD000B), doc.get());
  ASSERT_TRUE(led && led->IsCreated());
  // The button comes with write access and the check box with the kManualOverride property.
  // 0x20030 below has neither and gets neither.
  ASSERT_NE(led->GetButton(), nullptr);
  ASSERT_NE(led->GetOverrideCheckBox(), nullptr);
  EXPECT_EQ(led->GetLed()->GetState(), 0);
  EXPECT_EQ(led->GetLed()->GetToolTipText(), wxT("Terminal 5"));
  // Lays out the new windows and lets the pending events run before they are clicked.
  frame->Layout();
  Pump(50);
  // The LED only follows the document: unlit, the click asks for "on".
  Click(led->GetButton());
  // The click writes the opposite of what the LED shows: state 0 asks for true. The LED turns to 1
  // because the document's value changed, and the marker then shows the exclamation mark.
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD000B, pkey::kValue, false));
  EXPECT_EQ(led->GetLed()->GetState(), 1);
  EXPECT_EQ(led->GetMarker()->GetLabel(), wxT("!"));
  // A change made in the document and not with the button: the LED must go out all the same.
  Change(0xD000B, pkey::kValue, TypedValue(false));
  EXPECT_EQ(led->GetLed()->GetState(), 0);

  // The override is where the safety question comes; declined, it stays off.
  services.warningAnswer = wxID_CANCEL;
  Click(led->GetOverrideCheckBox()->GetCheckBox());
  EXPECT_EQ(services.warnings, 1);
  EXPECT_FALSE(led->GetOverrideCheckBox()->GetValue());
  // The fallback is true, so this passes only if the property is there and really false.
  EXPECT_FALSE(doc->GetParameterPropertyBool(0xD000B, pkey::kManualOverride, true));
  EXPECT_EQ(capture.Count(), 0u) << "a refusal is no error";

  // The number 1 would light the LED if it were taken as true; as it is no bool, the LED keeps
  // state 0.
  auto* counted = Create<ControlItemWithLed>(wxT("ItemWithLed"), Bound(0xD000C), doc.get());
  ASSERT_TRUE(counted && counted->IsCreated());
  EXPECT_EQ(counted->GetLed()->GetState(), 0) << "a value that is no bool leaves the LED";
  EXPECT_TRUE(counted->GetLed()->GetToolTipText().empty());
  auto* flag = Create<ControlItemWithLed>(wxT("ItemWithLed"), Bound(0x20030, key::kSidebar), doc.get());
  ASSERT_TRUE(flag && flag->IsCreated());
  EXPECT_EQ(flag->GetButton(), nullptr) << "not writable";
  EXPECT_EQ(flag->GetOverrideCheckBox(), nullptr);
  EXPECT_EQ(flag->GetIdWindow()->GetLabel(), wxT("?.?"));
  EXPECT_TRUE(flag->GetIdWindow()->IsShown());
  EXPECT_EQ(flag->GetLed()->GetState(), 1);
  // No parameter 0x20031 was made, so the factory still returns an item, but one that is not
  // created.
  auto* missing = Create<ControlItemWithLed>(wxT("ItemWithLed"), Bound(0x20031), doc.get());
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsCreated());
  ctltest::Screenshot("value-items");
}

// Against the drive emulator: a typed value turns red until the drive
// confirms it, is read back from the drive, and a value older than 2 s turns
// grey on the items' clock.
class ValueItemsOnDrive : public ValueItems {
 protected:
  // Opening only starts the connect, so the events are pumped until it ends. Waiting for the
  // failed state too ends the wait early on a failure; the last check then tells the two ends
  // apart.
  bool Connect(doctest::Drive& drive) {
    device = std::make_unique<ZelmorDeviceDocument>();
    if (!device->OnOpenDocument(drive.Address())) return false;
    return PumpUntil([&] { return device->GetState() == InverterDocument::kStateComplete ||
                                  device->GetState() == InverterDocument::kStateFailed; }) &&
           device->GetState() == InverterDocument::kStateComplete;
  }
  // The items were given a pointer to the device document, so their windows are destroyed before
  // it is.
  ~ValueItemsOnDrive() override {
    frame->DestroyChildren();
    device.reset();
  }
  std::unique_ptr<ZelmorDeviceDocument> device;
};

TEST_F(ValueItemsOnDrive, AWrittenValueIsRedUntilConfirmedAndGreysWithAge) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_TRUE(Connect(drive));
  constexpr uint32_t kFullScale = 0x20001;
  ASSERT_TRUE(device->HasParameter(kFullScale));
  ASSERT_TRUE(device->CanWriteParameter(kFullScale));
  int64_t now = 0;
  // The clock reads the local variable by reference: setting now moves the items' time at once,
  // with no real waiting. The unit is the millisecond, as in the time stamps.
  SetItemClock([&now] { return now; });
  auto* item = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(kFullScale), device.get());
  ASSERT_TRUE(item && item->IsCreated());
  auto* field = dynamic_cast<qvx::DoubleWithUnitCtrl*>(item->GetField());
  ASSERT_NE(field, nullptr);
  // Written to the drive at once.
  device->SetAutoWrite(true);
  const double before = device->GetParameterPropertyDouble(kFullScale, pkey::kValue, 0);
  const double hi = device->GetParameterPropertyDouble(kFullScale, pkey::kLimitHi, 100);
  // Picks a value inside the limits that differs from the present one, so there is a change to
  // write. With a limit of 100, a present 40 gives 100 and a present 100 gives 99.
  const double target = before == hi ? hi - 1 : hi;

  // %g keeps six significant digits, so the target must be a number it prints in full; the value
  // read back later is compared for equality.
  field->SetValueText(wxString::Format(wxT("%g"), target));
  // Sends the event here and not through Confirm, which pumps afterwards: the drive's answer could
  // then be handled before the red has been checked.
  wxCommandEvent entered(qvxEVT_TEXTWITHUNIT_CHANGED, field->GetId());
  entered.SetEventObject(field);
  field->ProcessWindowEvent(entered);
  ASSERT_EQ(capture.Count(), 0u) << Messages()[0];
  ASSERT_TRUE(device->IsParameterPropertyModified(kFullScale, pkey::kValue));
  item->UpdateFromDocument();  // what the document's notification runs
  EXPECT_EQ(field->GetForegroundColour(), app::GetRedColour()) << "before the drive's answer";
  EXPECT_EQ(field->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
  // The drive's confirmation clears the modified flag. The short pump after it lets the field
  // follow.
  ASSERT_TRUE(PumpUntil([&] { return !device->IsParameterPropertyModified(kFullScale, pkey::kValue); }, 10));
  Pump(50);
  EXPECT_EQ(field->GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? Messages()[0] : wxString());

  // The drive kept it: a fresh connection reads it back.
  {
    // A second document has no memory of the write, so the value it shows must come from the
    // drive.
    auto again = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(again->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] { return again->GetState() == InverterDocument::kStateComplete; }));
    EXPECT_EQ(again->GetParameterPropertyDouble(kFullScale, pkey::kValue, 0), target);
  }

  // An actual value from the drive carries its time stamp: 1.9 s old it is
  // black, and the timer turns it grey 50 ms after it is 2 s old.
  constexpr uint32_t kFrequency = 0x60049;
  ASSERT_TRUE(device->HasParameter(kFrequency));
  auto* live = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(kFrequency), device.get());
  ASSERT_TRUE(live && live->IsCreated());
  const auto stampNow = [&] {
    return device->GetParameterProperty(kFrequency, pkey::kTimestamp, TypedValue()).GetInt64(0);
  };
  const int64_t old = stampNow();
  // Lets the millisecond clock move on, so the stamp of the next read is sure to differ from the
  // old one.
  wxMilliSleep(5);
  ASSERT_TRUE(device->RequestParameter(kFrequency));
  ASSERT_TRUE(PumpUntil([&] { return stampNow() != old; }, 10));
  const int64_t stamp = stampNow();
  ASSERT_GT(stamp, 0);
  // From here on item and field mean the frequency, no longer the written parameter.
  item = live;
  field = dynamic_cast<qvx::DoubleWithUnitCtrl*>(live->GetField());
  ASSERT_NE(field, nullptr);
  // 1900 ms is below the limit of 2000, so the text is still black. The timer must run now, as no
  // notification would come when the value grows old.
  now = stamp + 1900;
  item->UpdateFromDocument();
  EXPECT_EQ(field->GetForegroundColour(), app::GetBlackColour());
  EXPECT_TRUE(item->IsRefreshTimerRunning());
  // 2060 is past the 2000 + 50 ms at which the timer is due; it is fired by hand. Once the value
  // is grey there is nothing left to wait for, and the timer stays off.
  now = stamp + 2060;
  item->FireRefreshTimer();
  EXPECT_EQ(field->GetForegroundColour(), wxColour(144, 144, 144));
  EXPECT_FALSE(item->IsRefreshTimerRunning());
  now = stamp + 5000;
  item->UpdateFromDocument();
  EXPECT_EQ(field->GetForegroundColour(), wxColour(144, 144, 144)) << "older than 2 s: grey at once";

  // A parameter of the drive's list ages the same way, and reading it again
  // (the same value) makes it current again.
  const auto stampOf = [&](uint32_t id) {
    return device->GetParameterProperty(id, pkey::kTimestamp, TypedValue()).GetInt64(0);
  };
  const int64_t written = stampOf(kFullScale);
  EXPECT_GT(written, 0) << "the write's confirmation carries the drive's value";
  auto* listed = Create<ControlItemWithEdit>(wxT("EditwithLabel"), Bound(kFullScale), device.get());
  ASSERT_TRUE(listed && listed->IsCreated());
  auto* listedField = dynamic_cast<qvx::DoubleWithUnitCtrl*>(listed->GetField());
  ASSERT_NE(listedField, nullptr);
  wxMilliSleep(5);
  ASSERT_TRUE(device->RequestParameter(kFullScale));
  ASSERT_TRUE(PumpUntil([&] { return stampOf(kFullScale) > written; }, 10));
  const int64_t read = stampOf(kFullScale);
  // First 5 s old, then set back to 1.9 s: the colour is worked out anew from the age at each
  // update, so a grey field can turn black again and its timer starts once more.
  now = read + 5000;
  listed->UpdateFromDocument();
  EXPECT_EQ(listedField->GetForegroundColour(), wxColour(144, 144, 144)) << "5 s old";
  now = read + 1900;
  listed->UpdateFromDocument();
  EXPECT_EQ(listedField->GetForegroundColour(), app::GetBlackColour());
  EXPECT_TRUE(listed->IsRefreshTimerRunning());
  now = read + 2060;
  listed->FireRefreshTimer();
  EXPECT_EQ(listedField->GetForegroundColour(), wxColour(144, 144, 144));
  // Read again: the notification alone turns it black.
  const double value = device->GetParameterPropertyDouble(kFullScale, pkey::kValue, 0);
  const bool modified = device->IsModified();
  now = read + 100;  // the field is refreshed only by the read's notification
  ASSERT_TRUE(device->RequestParameter(kFullScale));
  // Two waits, since the new stamp is in the document before the field has to have been repainted.
  ASSERT_TRUE(PumpUntil([&] { return stampOf(kFullScale) > read; }, 10));
  ASSERT_TRUE(PumpUntil([&] { return listedField->GetForegroundColour() == app::GetBlackColour(); }, 10))
      << "a value read again is current again";
  EXPECT_EQ(device->GetParameterPropertyDouble(kFullScale, pkey::kValue, 0), value);
  EXPECT_EQ(device->IsModified(), modified) << "a read changes nothing of the document";
}

// The time graph on the drive: each batch of reads ends with the
// synchronisation read, which the link answers in queue order without a
// transfer, so every sample holds the values of its own batch.
TEST_F(ValueItemsOnDrive, TheTimeGraphSamplesTheDriveBatchByBatch) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_TRUE(Connect(drive));
  // The graph takes its ids under numbered keys and all its attributes as text, so Bound is of no
  // use here.
  qvx::PropertyMap a;
  a.SetString(wxT("id1"), wxT("0x60049"));
  a.SetString(wxT("samplingRate"), wxT("0.1"));
  a.SetString(key::kWidth, wxT("200"));
  a.SetString(key::kHeight, wxT("120"));
  auto* graph = Create<ControlItemTimeGraph>(wxT("TimeGraph"), a, device.get());
  ASSERT_TRUE(graph && graph->IsCreated());
  EXPECT_TRUE(graph->IsTimerRunning());
  const qvx::XYGraphCurve* curve = graph->GetMeanGraph()->GetCurve(0);
  // The timer runs although the graph starts out paused, so time has to pass to show that no
  // sample is taken.
  Pump(300);
  EXPECT_EQ(curve->pairs.Count(), 0u) << "paused: nothing is read";
  graph->TogglePause();
  // Three samples are awaited because the next check compares the first with the third.
  ASSERT_TRUE(PumpUntil([&] { return curve->pairs.Count() >= 3; }, 10));
  EXPECT_LT(curve->pairs.GetX(0, 1), curve->pairs.GetX(2, 0)) << "on a rising time axis";
}

}  // namespace
