// The main window's manual-control pane on the drive emulator: which items
// it shows for which document, a stimulation switched by hand through its
// LED item behind the safety warning, manual control ended when the pane
// closes, and the warning asked again after a new connection.

#include <gtest/gtest.h>

#include <wx/button.h>

#include "controls/items/controlitemfactory.h"
#include "controls/manual/controlitempconoff.h"
#include "controls/manual/controlitempcsetpoint.h"
#include "controls/items/controlitempushbutton.h"
#include "controls/manual/controlitemsetpointcontroller.h"
#include "controls/values/controlitemwithedit.h"
#include "controls/values/controlitemwithled.h"
#include "controls/manual/controlmainpanel.h"
#include "controls/controlswindows.h"
#include "app/startup/windowfactories.h"
#include "controlstestsupport.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "widgets/values/checkbox.h"

namespace {

namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;

// Opens the manual-control pane on a drive emulator reached over TCP, or on a file document, and
// checks its items and how manual control begins and ends. Connect() makes the device document and
// waits until it is complete; Open() then builds the pane, and ItemFor() and Ids() look into its
// item list. The pane works on a document it does not own, so it has to go before the device does.
// A test that destroys the pane itself must also clear the pointer, or the destructor would
// destroy it again.
class ControlPane : public ctltest::ItemTest {
 protected:
  ControlPane() { RegisterControlsWindows(app::GetWindowFactories()); }
  // The order matters: the pane's window goes first, the pump lets pending events run out, and
  // only then is the device released. The factories are global and are reset for the next test.
  ~ControlPane() override {
    if (pane) pane->GetPaneWindow()->Destroy();
    Pump();
    device.reset();
    app::ResetWindowFactories();
  }
  // A successful open is not enough, as the parameters are still being read; the tests need the
  // complete state.
  bool Connect(doctest::Drive& drive) {
    device = std::make_unique<ZelmorDeviceDocument>();
    return device->OnOpenDocument(drive.Address()) && WaitComplete();
  }
  // A failed state also ends the wait, so a broken connection is reported at once and not after
  // the 30 seconds of PumpUntil. The second check then tells success from failure.
  bool WaitComplete() {
    return PumpUntil([&] { return device->GetState() == InverterDocument::kStateComplete ||
                                  device->GetState() == InverterDocument::kStateFailed; }) &&
           device->GetState() == InverterDocument::kStateComplete;
  }
  // The fixture's own panel is hidden so that it does not cover the pane, which is sized by hand
  // to fill the frame. An earlier pane must be destroyed before the next call, because the pointer
  // is simply overwritten.
  ControlMainPanel* Open(InverterDocument* document) {
    panel->Hide();
    frame->SetSize(1100, 800);
    pane = new ControlMainPanel(document, frame, wxDefaultPosition, wxDefaultSize, wxT("panel"));
    pane->GetPaneWindow()->SetSize(frame->GetClientSize());
    pane->Show();
    pane->GetPaneWindow()->Show();
    pane->GetPaneWindow()->Layout();
    Pump(50);
    return pane;
  }
  // Both the class and the parameter id must match. An item of another class is skipped even if it
  // has the id, so a null result can also mean that the wrong kind of item was made.
  template <class T>
  T* ItemFor(uint32_t id) const {
    for (app::ControlItemInterface* item : pane->GetItems()) {
      auto* found = dynamic_cast<T*>(item->GetItemWindow());
      if (found && found->GetParameterId() == id) return found;
    }
    return nullptr;
  }
  // Ids in the pane's order; an item without the property shows up as 0.
  std::vector<uint32_t> Ids() const {
    std::vector<uint32_t> ids;
    for (app::ControlItemInterface* item : pane->GetItems()) {
      ids.push_back(static_cast<uint32_t>(item->GetProperties().GetULong(ControlItemKeys::kParamObjId, 0)));
    }
    return ids;
  }

  std::unique_ptr<ZelmorDeviceDocument> device;
  ControlMainPanel* pane = nullptr;
};

TEST_F(ControlPane, ShowsTheRemoteControlAndTheStimulationOfTheDrive) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_TRUE(Connect(drive));
  Open(device.get());
  // Holds for drives with and without this parameter: the item must be there exactly when the
  // parameter is.
  EXPECT_EQ(ItemFor<ControlItemSetpointController>(0xD005B) != nullptr, device->HasParameter(0xD005B));
  EXPECT_NE(ItemFor<ControlItemPCSetpoint>(0xD005D), nullptr);
  EXPECT_NE(ItemFor<ControlItemPCOnOff>(0xD005E), nullptr);
  EXPECT_NE(ItemFor<ControlItemPushButton>(0xD005C), nullptr);
  const std::vector<uint32_t> ids = Ids();
  // Cell 1 in its order: the drive's parameters before the PC's own.
  std::vector<uint32_t> first;
  // Builds the expected start of the list from the parameters this drive really has, keeping the
  // order given here.
  for (uint32_t id : {0xD005Bu, 0x20005u, 0xD005Du, 0x20007u, 0xD005Eu}) {
    if (device->HasParameter(id)) first.push_back(id);
  }
  // The extra one is 0xD005C, checked below as the last item. This also keeps the iterator range
  // in the next check within the list.
  ASSERT_GE(ids.size(), first.size() + 1);
  EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + first.size()), first);
  EXPECT_EQ(ids.back(), 0xD005Cu);
  for (uint32_t id : ids) EXPECT_TRUE(device->HasParameter(id)) << std::hex << id;
  ctltest::Screenshot("control-pane-emulator");

  // A digital input switched by hand: the warning first, then the drive
  // takes the override; closing the pane gives the input back.
  auto* input = ItemFor<ControlItemWithLed>(0xD000B);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(input->GetOverrideCheckBox(), nullptr);
  // The value the real dialog returns for "Continue"; the fake services hand it back without
  // showing a dialog.
  services.warningAnswer = wxID_FORWARD;
  // SetValue changes the box without sending an event, so the checkbox event a user's click would
  // cause is built and sent by hand.
  input->GetOverrideCheckBox()->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, ControlItemWithLed::kCheckId);
  tick.SetEventObject(input->GetOverrideCheckBox());
  tick.SetInt(1);
  input->GetOverrideCheckBox()->ProcessWindowEvent(tick);
  Pump(100);
  EXPECT_EQ(services.warnings, 1);
  // The default of false makes a missing property fail here; the check after closing uses true for
  // the same reason.
  ASSERT_TRUE(device->GetParameterPropertyBool(0xD000B, pkey::kManualOverride, false));
  EXPECT_TRUE(device->IsManualControlActive());
  // Taking the document away is the step that ends manual control, so it can be checked while the
  // pane's window still exists.
  pane->SetDocument(nullptr);
  EXPECT_FALSE(device->IsManualControlActive()) << "closing the pane ends manual control";
  EXPECT_FALSE(device->GetParameterPropertyBool(0xD000B, pkey::kManualOverride, true));
  pane->GetPaneWindow()->Destroy();
  pane = nullptr;
  Pump();

  // A new connection asks again before manual control.
  device->CloseCommunication();
  Pump(100);
  // The same document object is connected again, so a consent remembered from the first connection
  // would show up below as a missing second warning.
  ASSERT_TRUE(device->StartConnection(drive.Address()));
  ASSERT_TRUE(WaitComplete());
  Open(device.get());
  // The earlier pointer belonged to the destroyed pane, so the item is looked up anew.
  input = ItemFor<ControlItemWithLed>(0xD000B);
  ASSERT_NE(input, nullptr);
  services.warningAnswer = wxID_CANCEL;
  input->GetOverrideCheckBox()->SetValue(true);
  input->GetOverrideCheckBox()->ProcessWindowEvent(tick);
  Pump(100);
  EXPECT_EQ(services.warnings, 2);
  EXPECT_FALSE(input->GetOverrideCheckBox()->GetValue()) << "declined: the box falls back";
  // The message text is read only if there is one, since indexing an empty list would be invalid.
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

// The document holds neither the remote-control parameters nor the PC's manual ones, so just the
// two values made here may appear, with the digital input ahead of the analog one.
TEST_F(ControlPane, AFileDocumentWithoutRemoteControlShowsOnlyWhatItHolds) {
  Make(0xD000B, {{&pkey::kValue, qv::TypedValue(false)}, {&pkey::kLabel, qv::TypedValue(L"Digital input 1")}});
  Make(0xD0001, {{&pkey::kValue, qv::TypedValue(2.5)}, {&pkey::kLabel, qv::TypedValue(L"Analog input 1")}});
  Open(doc.get());
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{0xD000B, 0xD0001}));
  EXPECT_NE(ItemFor<ControlItemWithEdit>(0xD0001), nullptr);
  pane->GetPaneWindow()->Destroy();
  pane = nullptr;
  // A pane without a document is allowed: it stays empty and reports no message.
  Open(nullptr);
  EXPECT_TRUE(pane->GetItems().empty());
  EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
