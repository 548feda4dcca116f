// Editing on screen: a value typed into the popup editor of a cell on a
// document connected to the drive emulator is written to the drive, shown
// italic bold red until the drive confirms it and normal afterwards, and the
// drive holds it; an administration edit is stored without a write; a store
// the document refuses flashes the cell yellow under the error box; change
// notifications during an edit come as one update after it.

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <cmath>
#include <vector>

#include "../../documents/emulateddrive.h"
#include "app/views/sharedlook.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "gridtestsupport.h"
#include "widgets/values/popupeditor.h"

namespace {

using namespace gridtest;

// Opens the cell's editor with F2 as a user does; the popup.
qvx::TextEditWithUnitPopupWindow* OpenEditor(ParameterGrid* grid, int row, int col) {
  // The simulated key goes to whichever window has the keyboard focus on screen, not to a chosen
  // object, so the frame is raised and the grid focused first.
  grid->GetParent()->Raise();
  grid->SetFocus();
  grid->SetGridCursor(row, col);
  grid->MakeCellVisible(row, col);
  // Lets the focus and cursor changes take effect before the key is sent.
  Pump();
  wxUIActionSimulator().Char(WXK_F2);
  // The outcome of the wait is not looked at: after five seconds without a popup the search below
  // gives null, so each caller asserts on the pointer before using it.
  PumpUntil([] { return FindShown<qvx::TextEditWithUnitPopupWindow>() != nullptr; });
  return FindShown<qvx::TextEditWithUnitPopupWindow>();
}

// Types the text over the selected start text and confirms with Enter.
void TypeAndEnter(ParameterGrid* grid, qvx::TextEditWithUnitPopupWindow* popup, const wxString& text) {
  popup->GetTextBox()->SetFocus();
  popup->GetTextBox()->SelectAll();
  Pump();
  wxUIActionSimulator sim;
  sim.Text(text.utf8_str());
  Pump();
  // Checked before Enter so that a lost keystroke shows up here and not later as a wrong stored
  // value.
  ASSERT_EQ(popup->GetTextBox()->GetValue(), text) << "typed into the popup";
  sim.Char(WXK_RETURN);
  // The editor closing is the sign that Enter was taken; the further pump runs the events queued
  // while it closed.
  PumpUntil([&] { return !grid->IsCellEditControlEnabled(); });
  Pump();
}

// Connect must run before Writable or any use of the device. The tests then show the device
// document in the fixture's grid in place of the file document.
class EmulatedEditing : public GridFixture {
 protected:
  // Connects a device document to the emulator and waits for its data.
  void Connect() {
    ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
    device = new ZelmorDeviceDocument;
    // Owned before the next assertion can return, so a failed open still frees the document.
    deviceOwner.reset(device);
    ASSERT_TRUE(device->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] { return device->GetState() == InverterDocument::kStateComplete; }, 30000))
        << "state " << device->GetState();
    // The complete state alone is not enough here; the wait also goes on until the description
    // index is back at -1.
    PumpUntil([&] { return device->GetDescriptionIndex() == -1; }, 30000);
  }
  // A parameter the user may write, without value table, with room above.
  uint32_t Writable(double* newValue) {
    // Takes the first parameter that passes every filter and returns 0 when none does, which the
    // tests assert against.
    ZelmorParameterObjectVector& v = device->Values();
    for (size_t i = 0; i < v.GetObjectCount(); ++i) {
      const uint32_t id = v.GetIdAt(i);
      // The upper 16 bits must be 2, so ids 0x20000 to 0x2FFFF pass. The upper limit must exist
      // because the new value is derived from it.
      if ((id >> 16) != 2 || !device->CanWriteParameter(id) || !v.HasProperty(id, pkey::kLimitHi)) continue;
      // The tests type a plain number, which a value table or a dotted address would not take as
      // such.
      if (v.HasProperty(id, pkey::kValueTable) || v.GetString(id, pkey::kUnit, wxString()) == wxT("ipv4")) continue;
      if (!v.PropertyTypeIs(id, pkey::kValue, qv::TypedValue::kDouble)) continue;
      const double lo = v.GetDouble(id, pkey::kLimitLo, 0), hi = v.GetDouble(id, pkey::kLimitHi, 0);
      if (hi - lo < 4) continue;
      // The new value must differ from the current one, or the edit would change nothing. With
      // limits 0 to 10, 7.5 gives 7 + 2 = 9, while 9 would pass the limit and gives 0. The span of
      // at least 4 keeps the lower limit clear of the current value in that second case.
      const double current = v.GetDouble(id, pkey::kValue, lo);
      *newValue = current + 2 <= hi ? std::floor(current) + 2 : lo;
      return id;
    }
    return 0;
  }
  // Runs before the base destructor destroys the frame, so the grid still exists and can let go of
  // the document before it is freed. The drive is a member and outlives this body, so the document
  // is closed while the emulator is still there.
  ~EmulatedEditing() override {
    grid->SetDocument(nullptr);
    deviceOwner.reset();
  }

  doctest::Drive drive;
  // A plain alias of the pointer that deviceOwner holds; null until Connect.
  ZelmorDeviceDocument* device = nullptr;
  std::unique_ptr<ZelmorDeviceDocument> deviceOwner;
};

TEST_F(EmulatedEditing, ATypedValueIsWrittenShownRedUntilConfirmedAndHeldByTheDrive) {
  Connect();
  double value = 0;
  const uint32_t id = Writable(&value);
  ASSERT_NE(id, 0u);
  grid->ShowFilterGroup(device, -1);
  const int row = grid->FindRow(id), col = grid->FindColumn(pkey::kValue);
  ASSERT_GE(row, 0);
  qvx::TextEditWithUnitPopupWindow* popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  gridtest::Screenshot("grid-editing");
  // This format drops trailing zeros, so 9.0 is typed as 9.
  const wxString typed = wxString::Format(wxT("%g"), value);
  // Watch the cell while the write is on its way.
  bool sawPending = false;
  // Bound before typing so that the first notification is not missed. Skip hands the event on to
  // the grid's own handling, which this handler would otherwise swallow.
  grid->Bind(wxEVT_COMMAND_ENTER, [&](wxCommandEvent& e) {
    e.Skip();
    if (e.GetId() == ParameterGrid::kIdParameterChanged && device->IsParameterPropertyModified(id, pkey::kValue)) {
      // This handler runs ahead of the grid's own, so the look is read in a later turn of the
      // event loop, once the grid has dealt with the notification.
      grid->CallAfter([&, row, col] {
        if (grid->GetCellFont(row, col) == app::GetItalicBoldFont() &&
            grid->GetCellTextColour(row, col) == wxColour(255, 0, 0)) {
          sawPending = true;
        }
      });
    }
  });
  TypeAndEnter(grid, popup, typed);
  // The document has the value as soon as the editor closes; the drive's confirmation is awaited
  // separately below.
  EXPECT_DOUBLE_EQ(device->GetParameterPropertyDouble(id, pkey::kValue, NAN), value) << "stored in the document";
  ASSERT_TRUE(PumpUntil([&] { return !device->IsParameterPropertyModified(id, pkey::kValue); }, 10000))
      << "confirmed by the drive";
  // The modified flag can clear before the grid has redrawn the cell, so its look is read a little
  // later.
  Pump(100);
  EXPECT_TRUE(sawPending) << "italic bold red while the write was pending";
  EXPECT_EQ(grid->GetCellFont(row, col), *wxNORMAL_FONT);
  EXPECT_EQ(grid->GetCellTextColour(row, col), wxColour(0, 0, 0));
  EXPECT_EQ(capture.Count(), 0u);

  // The drive holds it: overwrite the document's copy and read it back.
  device->Values().SetProperty(id, pkey::kValue, D(value + 1000), qvx::kSetAssign, nullptr);
  // The copy now differs from the drive by 1000, so only a reply from the drive can bring the
  // typed value back.
  ASSERT_TRUE(device->RequestParameter(id));
  ASSERT_TRUE(PumpUntil([&] { return device->GetParameterPropertyDouble(id, pkey::kValue, NAN) == value; }, 10000));
}

TEST_F(EmulatedEditing, AnAdministrationEditIsStoredWithoutWritingToTheDrive) {
  app.level = 3;
  Connect();
  double value = 0;
  const uint32_t id = Writable(&value);
  ASSERT_NE(id, 0u);
  // Taken before the edit as the value the drive should still hold; Writable makes sure that the
  // typed one differs from it.
  const double before = device->GetParameterPropertyDouble(id, pkey::kValue, NAN);
  grid->ShowAdministration(device, -1);
  const int row = grid->FindRow(id), col = grid->FindColumn(pkey::kValue);
  ASSERT_GE(row, 0);
  qvx::TextEditWithUnitPopupWindow* popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  TypeAndEnter(grid, popup, wxString::Format(wxT("%g"), value));
  EXPECT_DOUBLE_EQ(device->GetParameterPropertyDouble(id, pkey::kValue, NAN), value);
  EXPECT_EQ(device->GetPendingReplyCount(), 0u) << "no write asked for";
  // Gives a confirmation time to arrive, so that the flag still being set means none came.
  Pump(300);
  EXPECT_TRUE(device->IsParameterPropertyModified(id, pkey::kValue)) << "never confirmed";
  // The drive still has the old value.
  ASSERT_TRUE(device->RequestParameter(id));
  // The document holds the typed value at this point, so a match with the old one can come only
  // from the drive's reply.
  ASSERT_TRUE(PumpUntil([&] { return device->GetParameterPropertyDouble(id, pkey::kValue, NAN) == before; }, 10000));
}

class OfflineEditing : public GridFixture {};

TEST_F(OfflineEditing, ARefusedAddressFlashesYellowUnderTheErrorBoxAndKeepsTheOldValue) {
  // The address is kept as one number: 192 * 2^24 + 168 * 2^16 + 1 * 2^8 + 1 = 3232235777. The
  // unit ipv4 makes the editor show it dotted.
  Make(0x20030, {{&pkey::kValue, D(3232235777.0)}, {&pkey::kUnit, S(L"ipv4")}, {&pkey::kLabel, S(L"Address")}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int row = grid->FindRow(0x20030), col = grid->FindColumn(pkey::kValue);
  wxColour duringBox;
  wxString message;
  // The yellow lasts only while the box is up, so the colour is sampled inside the handler, which
  // stands in for the box. The earlier handler is put back at the end because this one refers to
  // local variables.
  qvx::MessageHandler previous = qvx::SetMessageHandler([&](const qvx::MessageRequest& r) {
    duringBox = grid->GetCellBackgroundColour(row, col);
    message = r.message;
    return wxID_CLOSE;
  });
  qvx::TextEditWithUnitPopupWindow* popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetTextBox()->GetValue(), "192.168.1.1") << "edited as a dotted address";
  TypeAndEnter(grid, popup, wxT("10.0.x.1"));
  // The message may come after the editor has closed, so it is awaited on its own.
  PumpUntil([&] { return !message.empty(); });
  EXPECT_EQ(duringBox, wxColour(255, 255, 0));
  EXPECT_NE(message.Find(wxT("Address")), wxNOT_FOUND) << message;
  EXPECT_NE(message.Find(wxT("E201")), wxNOT_FOUND) << message;
  EXPECT_EQ(grid->GetCellBackgroundColour(row, col), wxColour(255, 255, 255)) << "restored";
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20030, pkey::kValue, 0), 3232235777.0);
  // A valid address is stored as its number.
  message.clear();
  popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  TypeAndEnter(grid, popup, wxT("10.0.0.2"));
  // 10 * 2^24 + 2 = 167772162.
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20030, pkey::kValue, 0), 167772162.0);
  EXPECT_TRUE(message.empty());
  qvx::SetMessageHandler(previous);
}

TEST_F(OfflineEditing, AnUnchangedValueWritesNothingAndADeviceRefusalIsShown) {
  Make(0x20005, {{&pkey::kValue, D(5)}, {&pkey::kLimitHi, D(100)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int row = grid->FindRow(0x20005), col = grid->FindColumn(pkey::kValue);
  qvx::TextEditWithUnitPopupWindow* popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  // Enter on the same number must not mark the parameter as modified.
  TypeAndEnter(grid, popup, wxT("5"));
  EXPECT_FALSE(doc->IsParameterPropertyModified(0x20005, pkey::kValue));
  // A drive document without its thread refuses the write at once (E217).
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  TypeAndEnter(grid, popup, wxT("7"));
  ASSERT_TRUE(PumpUntil([&] { return capture.Count() == 1; }));
  EXPECT_NE(capture.Messages()[0].message.Find(wxT("Parameter")), wxNOT_FOUND);
  // The drive's later verdict (window id 6002): code 0 shows nothing.
  wxCommandEvent ok(wxEVT_COMMAND_ENTER, ParameterGrid::kIdWriteReply);
  // The event carries the parameter id in its int and the reply code in its extra long, which is 0
  // unless set.
  ok.SetInt(0x20005);
  grid->ProcessWindowEvent(ok);
  wxCommandEvent refused(wxEVT_COMMAND_ENTER, ParameterGrid::kIdWriteReply);
  refused.SetInt(0x20005);
  refused.SetExtraLong(2);
  grid->ProcessWindowEvent(refused);
  // One message from the refused write and one from code 2; the reply with code 0 added none.
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_NE(capture.Messages()[1].message.Find(wxT("E200")), wxNOT_FOUND) << capture.Messages()[1].message;
}

TEST_F(OfflineEditing, FiveNotificationsDuringAnEditGiveOneUpdateAfterIt) {
  Make(0x20005, {{&pkey::kValue, D(5)}, {&pkey::kLimitHi, D(100)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int row = grid->FindRow(0x20005), col = grid->FindColumn(pkey::kValue);
  int replayed = 0;
  bool editorOpen = false;
  // Counts only notifications that reach the grid while editorOpen is false, so those sent during
  // the edit are left out and the one delivered afterwards is counted.
  grid->Bind(wxEVT_COMMAND_ENTER, [&](wxCommandEvent& e) {
    if (!editorOpen && e.GetId() == ParameterGrid::kIdParameterChanged && e.GetInt() == 0x20005) ++replayed;
    e.Skip();
  });
  qvx::TextEditWithUnitPopupWindow* popup = OpenEditor(grid, row, col);
  ASSERT_NE(popup, nullptr);
  editorOpen = true;
  ASSERT_TRUE(grid->IsEditing());
  // Stores 10, 11, 12, 13 and 14. Pumping after each lets every notification be handled separately
  // while the editor is open, so a single later update is the grid's doing.
  for (int i = 0; i < 5; ++i) {
    Set(0x20005, pkey::kValue, D(10 + i));
    doc->NotifyParameterChanged(0x20005);
    Pump(20);
  }
  EXPECT_EQ(grid->GetCellValue(row, col), "5") << "the cell under the editor is not rewritten";
  // Cleared before Escape because the held-back update may arrive while the editor is closing.
  editorOpen = false;
  // Escape drops the editor's own text, so the 14 stored last is what the cell must show.
  wxUIActionSimulator().Char(WXK_ESCAPE);
  PumpUntil([&] { return !grid->IsCellEditControlEnabled(); });
  Pump(100);
  EXPECT_EQ(replayed, 1);
  EXPECT_EQ(grid->GetCellValue(row, col), "14");
}

}  // namespace
