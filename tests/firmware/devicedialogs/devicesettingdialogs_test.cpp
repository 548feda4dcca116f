// The Bluetooth name, Bluetooth PIN and PROFINET name dialogs on screen, on a
// document connected to the drive emulator over TCP: what the drive holds is
// shown, typing is checked as it happens, and a written value is what a
// fresh connection reads back from the drive.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../documents/documenttestsupport.h"
#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/threads/zelmorevents.h"
#include "firmware/bluetoothnamedialog.h"
#include "firmware/bluetoothpindialog.h"
#include "firmware/profinetnamedialog.h"
#include "qvx/text/qvxlog.h"
#include "support/screenshot.h"

namespace {

// Handles window-system and queued events until `done` holds.
bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
  return doctest::PumpUntil(
      [&] {
        wxTheApp->Yield(true);
        return done();
      },
      seconds);
}

// Feature flags with the PROFINET name writable (byte 0 bit 7; bits 0 and 1
// say the flags are complete).
const std::string kWritableProfinet = "--table=230:83" + std::string(126, '0');

void Screenshot(const char* name) { qvtest::Screenshot(name); }

struct ClickSeen : wxEvtHandler {
  void On(wxCommandEvent& event) {
    clicked = true;
    event.Skip();
  }
  bool clicked = false;
};

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : frame(new wxFrame(nullptr, wxID_ANY, wxT("settings"), wxPoint(40, 40), wxSize(300, 200))) {
    frame->Show();
  }
  ~SettingsTest() override {
    dialog.reset();
    doc.reset();
    frame->Destroy();
    doctest::Pump();
  }

  void StartDrive(std::vector<std::string> options = {}) { ASSERT_TRUE(drive.Start(doctest::Link::kTcp, options)); }

  // A fresh document on the running emulator, its data complete.
  void Connect() {
    dialog.reset();
    doc = std::make_unique<ZelmorDeviceDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] {
      return doc->GetState() == InverterDocument::kStateComplete || doc->GetState() == InverterDocument::kStateFailed;
    }));
    ASSERT_EQ(doc->GetState(), InverterDocument::kStateComplete);
  }

  template <typename Dialog>
  Dialog* Open() {
    auto* d = new Dialog(doc.get(), frame, wxT("test"), wxT("frame"));
    dialog.reset(d);
    d->Show();
    d->Raise();
    EXPECT_TRUE(PumpUntil([&] { return d->IsShownOnScreen(); }, 5));
    return d;
  }

  // Types `text` into the dialog's field over whatever it holds, as a user
  // would: focus, select all, keys.
  void Type(DeviceSettingDialog* d, const wxString& text) {
    wxTextCtrl* field = d->GetField();
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == field; }, 5));
    field->SelectAll();
    wxUIActionSimulator sim;
    if (text.empty()) {
      sim.Char(WXK_DELETE);
    } else {
      sim.Text(text.utf8_str());
    }
    ASSERT_TRUE(PumpUntil([&] { return d->GetField()->GetValue() == text; }, 5)) << d->GetField()->GetValue();
  }

  // A real click, made again when the button saw none (on a loaded machine
  // the pointer can still be on its way when the button is pressed).
  void Click(wxButton* button) {
    ASSERT_TRUE(button->IsEnabled());
    ClickSeen seen;
    button->Bind(wxEVT_BUTTON, &ClickSeen::On, &seen);
    const wxPoint centre = button->GetScreenRect().GetPosition() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
    wxUIActionSimulator sim;
    for (int attempt = 0; attempt < 3 && !seen.clicked; ++attempt) {
      sim.MouseMove(centre);
      PumpUntil([&] { return wxGetMousePosition() == centre; }, 2);
      sim.MouseClick();
      PumpUntil([&] { return seen.clicked; }, 3);
    }
    button->Unbind(wxEVT_BUTTON, &ClickSeen::On, &seen);
    ASSERT_TRUE(seen.clicked);
  }

  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture{wxID_OK};
  doctest::Drive drive;
  wxFrame* frame;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  std::unique_ptr<wxDialog> dialog;
};

TEST_F(SettingsTest, BluetoothNameFromTheDriveIsCheckedAndAWrittenNameIsReadBack) {
  StartDrive();
  Connect();
  auto* d = Open<BluetoothNameDialog>();
  // The drive's own name is longer than the rules allow: shown whole, marked.
  ASSERT_TRUE(PumpUntil([&] { return !d->GetField()->GetValue().empty(); }));
  const wxString driveName = d->GetField()->GetValue();
  EXPECT_GT(driveName.length(), 10u);
  EXPECT_EQ(d->GetStatusMessage(), wxT("Invalid Bluetooth name"));
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());

  Type(d, wxT("Hall#2"));
  EXPECT_EQ(d->GetStatusMessage(), wxT("Invalid Bluetooth name"));
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());
  Type(d, wxT("Hall-2 B_x"));
  EXPECT_EQ(d->GetStatusMessage(), wxString());
  // Typing stops at ten characters.
  d->GetField()->SetInsertionPointEnd();
  wxUIActionSimulator().Char('y');
  PumpUntil([] { return false; }, 1);
  EXPECT_EQ(d->GetField()->GetValue(), wxT("Hall-2 B_x"));
  Screenshot("bluetooth-name");
  Click(d->GetWriteButton());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetPendingReplyCount() == 0 && doc->WaitUntilQueueServed(1, 1); }));
  doctest::Pump();
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());

  Connect();
  d = Open<BluetoothNameDialog>();
  EXPECT_TRUE(PumpUntil([&] { return d->GetField()->GetValue() == wxT("Hall-2 B_x"); }))
      << d->GetField()->GetValue();
  EXPECT_TRUE(d->GetWriteButton()->IsEnabled());

  // An empty name is written empty, never as a placeholder.
  Type(d, wxString());
  EXPECT_EQ(d->GetStatusMessage(), wxString());
  Click(d->GetWriteButton());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetPendingReplyCount() == 0; }));
  EXPECT_EQ(d->GetField()->GetValue(), wxString());
  Connect();
  d = Open<BluetoothNameDialog>();
  ASSERT_TRUE(PumpUntil([&] { return doc->WaitUntilQueueServed(1, 1); }));
  doctest::Pump();
  EXPECT_EQ(doc->GetParameterPropertyString(BluetoothNameDialog::kParameterId, wxT("usr_name"), wxT("?")), wxString());
}

TEST_F(SettingsTest, BluetoothPinIsReadOnRequestHiddenAndWrittenFromLevelThree) {
  StartDrive();
  Connect();
  app.level = 3;
  auto* d = Open<BluetoothPinDialog>();
  EXPECT_TRUE(d->GetField()->HasFlag(wxTE_PASSWORD));
  // Nothing is read before the user asks.
  doctest::Pump();
  EXPECT_EQ(d->GetField()->GetValue(), wxString());
  EXPECT_EQ(doc->GetPendingReplyCount(), 0u);

  Click(d->GetReadButton());
  ASSERT_TRUE(PumpUntil([&] { return d->GetField()->GetValue() == wxT("001234"); })) << d->GetField()->GetValue();

  Type(d, wxT("12345"));
  EXPECT_EQ(d->GetStatusMessage(), wxT("Invalid Bluetooth PIN"));
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());
  Type(d, wxT("000000"));
  EXPECT_TRUE(d->GetStatusMessage().StartsWith(wxT("Warning")));
  EXPECT_TRUE(d->GetWriteButton()->IsEnabled());

  // Show PIN: a plain field with the same text; off again hides it.
  Type(d, wxT("654321"));
  d->GetShowPinBox()->SetValue(true);
  wxCommandEvent toggle(wxEVT_CHECKBOX, BluetoothPinDialog::kShowPinId);
  toggle.SetInt(1);
  toggle.SetEventObject(d->GetShowPinBox());
  d->GetShowPinBox()->ProcessWindowEvent(toggle);
  EXPECT_FALSE(d->GetField()->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(d->GetField()->GetValue(), wxT("654321"));
  Screenshot("bluetooth-pin");

  Click(d->GetWriteButton());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetPendingReplyCount() == 0 && doc->WaitUntilQueueServed(1, 1); }));
  doctest::Pump();
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());

  Connect();
  d = Open<BluetoothPinDialog>();
  Click(d->GetReadButton());
  EXPECT_TRUE(PumpUntil([&] { return d->GetField()->GetValue() == wxT("654321"); })) << d->GetField()->GetValue();

  // Below level 3 the PIN can be read, not written.
  app.level = 2;
  d = Open<BluetoothPinDialog>();
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());
  EXPECT_EQ(d->GetStatusMessage(), wxT("Writing the Bluetooth PIN needs a higher access level"));
  Type(d, wxT("111111"));
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());

  // Neither PIN read nor written reached the program log.
  for (const wxString& line : qvx::Log::GetLines()) {
    EXPECT_FALSE(line.Contains(wxT("001234")) || line.Contains(wxT("654321"))) << line;
  }
}

TEST_F(SettingsTest, ProfinetNameFollowsTheRulesAndTheDrivesWriteFlag) {
  StartDrive({kWritableProfinet});
  Connect();
  ASSERT_TRUE(doc->GetPropertyBool(wxT("FeatureWriteProfiNetName")));
  auto* d = Open<ProfinetNameDialog>();
  ASSERT_TRUE(PumpUntil([&] { return !d->GetField()->GetValue().empty(); }));
  EXPECT_EQ(d->GetStatusMessage(), wxString());
  EXPECT_TRUE(d->GetWriteButton()->IsEnabled());

  Type(d, wxT("Line-3"));
  EXPECT_EQ(d->GetStatusMessage(), wxT("Invalid character at position 1"));
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());
  Type(d, wxT("line-3.hall-b"));
  EXPECT_EQ(d->GetStatusMessage(), wxString());
  Screenshot("profinet-name");
  Click(d->GetWriteButton());
  ASSERT_TRUE(PumpUntil([&] { return doc->GetPendingReplyCount() == 0 && doc->WaitUntilQueueServed(1, 1); }));
  doctest::Pump();
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());

  Connect();
  d = Open<ProfinetNameDialog>();
  EXPECT_TRUE(PumpUntil([&] { return d->GetField()->GetValue() == wxT("line-3.hall-b"); }))
      << d->GetField()->GetValue();
}

TEST_F(SettingsTest, ProfinetWriteStaysOffWhenTheDriveTakesNoName) {
  StartDrive();
  Connect();
  ASSERT_FALSE(doc->GetPropertyBool(wxT("FeatureWriteProfiNetName")));
  auto* d = Open<ProfinetNameDialog>();
  ASSERT_TRUE(PumpUntil([&] { return !d->GetField()->GetValue().empty(); }));
  Type(d, wxT("valid-name"));
  EXPECT_EQ(d->GetStatusMessage(), wxString());
  EXPECT_FALSE(d->GetWriteButton()->IsEnabled());
}

TEST_F(SettingsTest, WithoutADocumentReadAndWriteReportTheInternalError) {
  dialog.reset(new ProfinetNameDialog(nullptr, frame, wxT("test"), wxT("frame")));
  auto* pin = new BluetoothPinDialog(nullptr, frame, wxT("test"), wxT("frame"));
  std::unique_ptr<wxDialog> keep(pin);
  wxCommandEvent read(wxEVT_BUTTON, DeviceSettingDialog::kReadId);
  dialog->ProcessWindowEvent(read);
  pin->ProcessWindowEvent(read);
  ASSERT_EQ(capture.Count(), 2u);
  for (const qvx::MessageRequest& m : capture.Messages()) {
    EXPECT_TRUE(m.message.StartsWith(wxT("E99999"))) << m.message;
    EXPECT_TRUE(m.message.Contains(wxT("dialog.cpp"))) << m.message;
  }
}

}  // namespace
