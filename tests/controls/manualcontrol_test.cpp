// Manual control from the control frame, end to end: the frame connected to
// the drive emulator, the override with the safety warning, start, a typed
// setpoint, stop, the push button and a disconnect, watched in the
// emulator's output frequency; the error list acknowledged on the emulator;
// and the frame on the simulated drive (screenshot).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "controls/manual/controlframe.h"
#include "controls/items/controlitemerror.h"
#include "controls/items/controlitemfactory.h"
#include "controls/graphs/controlitemgauge.h"
#include "controls/manual/controlitempconoff.h"
#include "controls/manual/controlitempcsetpoint.h"
#include "controls/items/controlitempushbutton.h"
#include "controlstestsupport.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "widgets/values/checkbox.h"
#include "widgets/indicators/circulargauge.h"
#include "widgets/values/popupeditor.h"
#include "widgets/bars/statusbar.h"
#include "widgets/values/textwithunit.h"

namespace {

namespace pkey = ctltest::pkey;
using ctltest::Pump;
using ctltest::PumpUntil;

// The low 16 bits, 0x49, are 73 in decimal, the table in which the simulated drive keeps its
// output frequency too.
constexpr uint32_t kOutputFrequency = 0x60049;

// Returns the first item, in the frame's own order, whose dynamic type is T or derived from it,
// and null when there is none. The tests assert on the result before they use it.
template <class T>
T* FindItem(const ControlFrame& frame) {
  for (ControlItem* item : frame.GetItems()) {
    if (auto* found = dynamic_cast<T*>(item)) return found;
  }
  return nullptr;
}

// Connect fills a document from the drive, OpenFrame puts a window on it, Click and TypeSetpoint
// act as the user, and FrequencyBecomes reads back what the drive does with it. The frame gets a
// raw pointer to the document, so the document has to outlive the frame.
class ManualControl : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the application fixture exists by the
  // time the simulator is asked for.
  ManualControl() { ZelmorSimulator::Get(); }
  // Destroy() on a top-level window only marks it for deletion, which happens in the event loop.
  // The Pump lets that happen before the document goes; without it the frame could still hold a
  // pointer to a deleted document.
  ~ManualControl() override {
    if (frame) frame->Destroy();
    Pump();
    doc.reset();
  }

  // Waits for either end state, so that a failed read ends the wait at once instead of running
  // into the timeout; the second look at the state then tells success from failure. The caller's
  // pointer is replaced in either case, and a document it held before is deleted.
  bool Connect(doctest::Drive& drive, std::unique_ptr<ZelmorDeviceDocument>& document) {
    document = std::make_unique<ZelmorDeviceDocument>();
    if (!document->OnOpenDocument(drive.Address())) return false;
    return PumpUntil([&] { return document->GetState() == InverterDocument::kStateComplete ||
                                  document->GetState() == InverterDocument::kStateFailed; }) &&
           document->GetState() == InverterDocument::kStateComplete;
  }
  // The window belongs to wxWidgets and is kept here as a plain pointer for the destructor. The
  // Pump gives it time to appear, because Click works with screen positions.
  void OpenFrame(InverterDocument* document) {
    frame = new ControlFrame(document, nullptr, nullptr, wxT("Control"), wxT("frame"));
    frame->Move(40, 40);
    frame->Show();
    Pump(100);
  }
  // Moves the real pointer to a spot 6 pixels inside the window's top left corner, so the window
  // must be on screen and uncovered there. The simulated input comes back through the event queue,
  // so each step is followed by a Pump for its handlers to run.
  void Click(wxWindow* window) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(6, 6));
    Pump(30);
    sim.MouseClick();
    Pump(30);
    Pump(600);  // no double click with the next one
  }
  // The drive's output frequency after a fresh read.
  double ReadFrequency(InverterDocument& document) {
    doctest::Recorder told;
    // Listening starts before the request, so a reply that arrives early is still counted. The
    // recorder is a local object and is taken off the document again before the value is read.
    document.AddListener(&told, 1, kOutputFrequency);
    if (!document.RequestParameter(kOutputFrequency)) return std::nan("");
    PumpUntil([&] { return told.Count(kOutputFrequency) > 0; }, 10);
    document.RemoveListener(&told);
    // When the wait above runs out, this gives the value the document already holds, or NaN when
    // it has none.
    return document.GetParameterPropertyDouble(kOutputFrequency, pkey::kValue, std::nan(""));
  }
  // Makes up to 50 fresh reads and returns at the first one within 0.01 Hz. NaN from a failed read
  // compares false and simply leads to another try. A value the drive already has takes a single
  // read, while a check that expects false goes through all 50.
  bool FrequencyBecomes(InverterDocument& document, double hz) {
    for (int i = 0; i < 50; ++i) {
      if (std::fabs(ReadFrequency(document) - hz) < 0.01) return true;
      Pump(50);
    }
    return false;
  }
  // Types the text into the value field's editor and presses Enter; the
  // editor when it stays open (a refused entry), else null.
  qvx::TextEditWithUnitPopupWindow* TypeSetpoint(SetpointItemBase* item, const wxString& text) {
    item->GetValueField()->SetFocus();
    item->GetValueField()->OpenPopup(text, true);
    qvx::TextEditWithUnitPopupWindow* editor = nullptr;
    // Searches the top-level windows afresh on each call and clears the pointer first, since an
    // editor found earlier may be gone by now. It serves twice: to wait for the editor to open,
    // and after Enter to see whether it stayed.
    auto find = [&] {
      editor = nullptr;
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* e = dynamic_cast<qvx::TextEditWithUnitPopupWindow*>(w); e && e->IsShown()) editor = e;
      }
      return editor != nullptr;
    };
    // A null result also stands for an accepted entry, so this check is what reports an editor
    // that did not open at all.
    EXPECT_TRUE(PumpUntil(find, 5));
    if (!editor) return nullptr;
    // The key event goes straight to the text box's handlers, which makes it independent of the
    // desktop's keyboard focus. An event built by hand has no source, so it is set explicitly.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(editor->GetTextBox());
    editor->GetTextBox()->ProcessWindowEvent(enter);
    Pump(100);
    return find() ? editor : nullptr;
  }

  // Members are destroyed in reverse order, so the application, declared first, outlasts the
  // document, the message capture and the services.
  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  ControlFrame* frame = nullptr;
};

// One long scenario in which later steps build on earlier ones: the warning count runs on from 1
// to 2, and the setpoint of one run is still in force in the next. Moving or removing a step
// changes what the following checks mean.
TEST_F(ManualControl, TheDriveRunsFromTheControlFrame) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  ASSERT_TRUE(Connect(drive, doc));
  OpenFrame(doc.get());
  auto* onOff = FindItem<ControlItemPCOnOff>(*frame);
  auto* setpoint = FindItem<ControlItemPCSetpoint>(*frame);
  auto* off = FindItem<ControlItemPushButton>(*frame);
  ASSERT_NE(onOff, nullptr);
  ASSERT_NE(setpoint, nullptr);
  ASSERT_NE(off, nullptr);
  auto* bar = dynamic_cast<qvx::StatusBar*>(frame->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetConnectionState(), 2);
  EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 1u) << "no manuals beside the test program";
  // The drive has to stand still at the start, or the later checks for 0 Hz would say nothing
  // about the steps before them.
  ASSERT_TRUE(FrequencyBecomes(*doc, 0));
  // The typed values are derived from the drive's own upper limit. The fallback of 0 makes a
  // missing limit stop the test at the next line.
  const double hi = doc->GetParameterPropertyDouble(0xD005D, pkey::kLimitHi, 0);
  ASSERT_GT(hi, 0);

  // The warning refused: the box stays unticked and nothing is sent; a
  // start without the override is only stored.
  services.warningAnswer = wxID_CANCEL;
  Click(onOff->GetOverrideCheckBox()->GetCheckBox());
  EXPECT_EQ(services.warnings, 1);
  EXPECT_FALSE(onOff->GetOverrideCheckBox()->GetValue());
  Click(onOff->GetStartButton());
  // The fallback is the value that fails the check, here false and further down true, so a missing
  // property cannot pass as the expected state.
  EXPECT_TRUE(doc->GetParameterPropertyBool(0xD005E, pkey::kValue, false));
  EXPECT_FALSE(FrequencyBecomes(*doc, 50));

  // Accepted: the override alone does not start the drive.
  services.warningAnswer = wxID_FORWARD;
  Click(onOff->GetOverrideCheckBox()->GetCheckBox());
  EXPECT_EQ(services.warnings, 2);
  ASSERT_TRUE(PumpUntil([&] { return onOff->GetOverrideCheckBox()->GetValue(); }, 5));
  EXPECT_FALSE(doc->GetParameterPropertyBool(0xD005E, pkey::kValue, true)) << "the stored start was taken back";
  Click(setpoint->GetOverrideCheckBox()->GetCheckBox());
  EXPECT_EQ(services.warnings, 2) << "asked once per document";
  ASSERT_TRUE(PumpUntil([&] { return setpoint->GetOverrideCheckBox()->GetValue(); }, 5));
  EXPECT_TRUE(FrequencyBecomes(*doc, 0));

  // A setpoint above the range is refused by the field's editor; half the
  // range typed runs the drive at half its 50 Hz.
  qvx::TextEditWithUnitPopupWindow* refused = TypeSetpoint(setpoint, wxString::Format(wxT("%g"), hi + 30));
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->GetMessage(), wxT("Value too large!"));
  // The refused editor stays open. Left there, it would be found by the next TypeSetpoint in place
  // of the new one and make a good entry look refused.
  refused->Destroy();
  Pump(50);
  EXPECT_EQ(setpoint->GetCurrentSetpoint(), 0.0);
  // With a limit of 100 the text would be "50". The exact comparison below relies on half the
  // limit surviving %g, which keeps six significant digits.
  EXPECT_EQ(TypeSetpoint(setpoint, wxString::Format(wxT("%g"), hi / 2)), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return setpoint->GetCurrentSetpoint() == hi / 2; }, 5));
  EXPECT_TRUE(FrequencyBecomes(*doc, 0)) << "stopped still";
  Click(onOff->GetStartButton());
  EXPECT_TRUE(FrequencyBecomes(*doc, 25)) << "50 % of the drive's 50 Hz";
  EXPECT_EQ(onOff->GetValueString().GetLong(-1), 1);
  // Beyond the range through the one entry of every setpoint: held at the
  // top, 100 % for the drive.
  setpoint->SetSetpoint(hi + 30);
  setpoint->FlushPendingWrite();
  ASSERT_TRUE(PumpUntil([&] { return setpoint->GetCurrentSetpoint() == hi; }, 5));
  EXPECT_EQ(setpoint->GetSlider()->GetValue(), kSliderMax);
  EXPECT_TRUE(FrequencyBecomes(*doc, 50));
  ctltest::Screenshot("control-frame-emulator");
  Click(onOff->GetStopButton());
  EXPECT_TRUE(FrequencyBecomes(*doc, 0));

  // Again, then the push button ends manual control everywhere.
  Click(onOff->GetStartButton());
  // No setpoint is entered between stop and start: the one held at the top of the range still
  // applies, so the start alone brings back 50 Hz.
  ASSERT_TRUE(FrequencyBecomes(*doc, 50));
  Click(off->GetButton());
  // One press has to clear both overrides, and the boxes follow through events, so they are waited
  // for rather than read at once.
  ASSERT_TRUE(PumpUntil([&] { return !onOff->GetOverrideCheckBox()->GetValue() &&
                                     !setpoint->GetOverrideCheckBox()->GetValue(); }, 5));
  EXPECT_TRUE(FrequencyBecomes(*doc, 0));

  // A disconnect ends manual control on the drive.
  Click(onOff->GetOverrideCheckBox()->GetCheckBox());
  Click(setpoint->GetOverrideCheckBox()->GetCheckBox());
  ASSERT_TRUE(PumpUntil([&] { return setpoint->GetOverrideCheckBox()->GetValue(); }, 5));
  EXPECT_EQ(setpoint->GetCurrentSetpoint(), 0.0) << "the override starts from zero";
  setpoint->SetSetpoint(hi);
  setpoint->FlushPendingWrite();
  Click(onOff->GetStartButton());
  ASSERT_TRUE(FrequencyBecomes(*doc, 50));
  doc->CloseCommunication();
  Pump(100);
  EXPECT_FALSE(doc->GetParameterPropertyBool(0xD005E, pkey::kManualOverride, true));
  std::unique_ptr<ZelmorDeviceDocument> again;
  // The closed document can no longer ask the drive, so a second one connects to the same running
  // emulator and reads the frequency from there.
  ASSERT_TRUE(Connect(drive, again));
  EXPECT_TRUE(FrequencyBecomes(*again, 0)) << "the drive stopped when the PC let go";
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

// The value 5 has bits 0 and 2 set, which are errors 1 and 3. As neither is pending, the reset
// button must be enabled, and pressing it must empty the list.
TEST_F(ManualControl, ErrorListIsAcknowledgedOnTheDrive) {
  doctest::Drive drive;
  // Errors 1 and 3 in error word 1 (table 117), none pending.
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp, {"--table=117:05000000"}));
  ASSERT_TRUE(Connect(drive, doc));
  auto* window = new wxFrame(nullptr, wxID_ANY, wxT("errors"), wxPoint(60, 60), wxSize(420, 260));
  qvx::PropertyMap a;
  // The factory chooses the item's class by the parameter id. The cast gives null both when no
  // item was made and when it is of another class.
  auto* item = dynamic_cast<ControlItemError*>(ControlItemFactory::CreateForParameter(
      0x70075, doc.get(), a, window, -1, wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem")));
  ASSERT_NE(item, nullptr);
  window->Show();
  window->Layout();
  // Values arrive asynchronously, so the item asks again on each turn until both errors are in.
  // The check after the loop decides whether they came within 50 turns.
  for (int i = 0; i < 50 && item->GetErrorCount() != 2; ++i) {
    item->RequestValue();
    Pump(50);
  }
  ASSERT_EQ(item->GetErrorCount(), 2);
  ASSERT_EQ(item->GetList()->GetItemCount(), 2);
  EXPECT_EQ(item->GetList()->GetItemText(1, 1), wxT("3"));
  ASSERT_NE(item->GetResetButton(), nullptr);
  EXPECT_TRUE(item->GetResetButton()->IsEnabled());
  EXPECT_TRUE(item->AcceptsFocus());
  ctltest::Screenshot("error-list");
  Click(item->GetResetButton());
  for (int i = 0; i < 50 && item->GetErrorCount() != 0; ++i) {
    item->RequestValue();
    Pump(50);
  }
  EXPECT_EQ(item->GetErrorCount(), 0) << "the emulator took the acknowledge";
  // An empty error list still has one row, which carries this text in its third column.
  EXPECT_EQ(item->GetList()->GetItemText(0, 2), wxT("No error"));
  EXPECT_FALSE(item->GetResetButton()->IsEnabled());
  // The actual deletion takes place in the Pump of the fixture's destructor, before the document
  // is released.
  window->Destroy();
}

TEST_F(ManualControl, TheFrameOnTheSimulatedDrive) {
  // The parameters of a drive, taken over by a document of the simulated
  // drive, which serves live values.
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  std::unique_ptr<ZelmorDeviceDocument> source;
  ASSERT_TRUE(Connect(drive, source));
  source->CloseCommunication();
  // This document does not go through OnOpenDocument as in Connect, so its port, its parameters,
  // its complete state and the manual control parameters are set up by hand before communication
  // starts.
  doc = std::make_unique<ZelmorDeviceDocument>();
  doc->SetDevicePort(DevicePort(wxT("simulator.spf:")));
  ZelmorSimulator::Get().Start();
  doc->CopyParametersFrom(source.get(), nullptr);
  doc->SetDataComplete();
  doc->CreateManualControlParameters();
  ASSERT_TRUE(doc->StartCommunication());
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }));
  OpenFrame(doc.get());
  doc->UpdateAllViews();
  frame->OnUpdate(nullptr, nullptr);
  EXPECT_EQ(dynamic_cast<qvx::StatusBar*>(frame->GetStatusBar())->GetConnectionState(), 2);
  auto* onOff = FindItem<ControlItemPCOnOff>(*frame);
  auto* setpoint = FindItem<ControlItemPCSetpoint>(*frame);
  ASSERT_NE(onOff, nullptr);
  ASSERT_NE(setpoint, nullptr);
  services.warningAnswer = wxID_FORWARD;
  Click(onOff->GetOverrideCheckBox()->GetCheckBox());
  Click(setpoint->GetOverrideCheckBox()->GetCheckBox());
  TypeSetpoint(setpoint, wxT("25"));
  Click(onOff->GetStartButton());
  // ReadFrequency pumps events itself inside this wait. A value above 1 is enough because the
  // drive ramps up instead of jumping to the setpoint, and NaN keeps the wait going.
  EXPECT_TRUE(PumpUntil([&] { return ReadFrequency(*doc) > 1; }, 10)) << "the simulated drive ramps up";
  Pump(300);
  for (ControlItem* item : frame->GetItems()) item->RequestValue();
  Pump(200);
  ctltest::Screenshot("control-frame-simulator");
  Click(onOff->GetStopButton());

  // A gauge follows the connection: red pointer while connected, grey once
  // the drive is gone, without a new item.
  qvx::PropertyMap g;
  g.SetULong(ControlItemKeys::kParamObjId, kOutputFrequency);
  g.SetLong(ControlItemKeys::kWidth, 150);
  g.SetLong(ControlItemKeys::kHeight, 150);
  // The gauge becomes a child of the frame's panel and is deleted together with the frame.
  auto* gauge = dynamic_cast<ControlItemGauge*>(ControlItemFactory::Create(
      wxT("Gauge"), g, doc.get(), frame->GetPanel(), -1, wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem")));
  ASSERT_TRUE(gauge && gauge->IsCreated());
  const auto pointer = [&] { return gauge->GetMeter()->GetProperties().GetULong(wxT("color pointer"), 0); };
  // Colours are packed with red in the lowest byte, then green, then blue: 255 is pure red, 128
  // shifted by 16 is a half-bright blue, and 192 in all three bytes is the grey awaited below.
  EXPECT_EQ(pointer(), 255u) << "red";
  EXPECT_EQ(gauge->GetMeter()->GetProperties().GetULong(wxT("color value"), 0), 128u << 16) << "navy";
  doc->CloseCommunication();
  EXPECT_TRUE(PumpUntil([&] { return pointer() == (192u | 192u << 8 | 192u << 16); }, 5));
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
}

}  // namespace
