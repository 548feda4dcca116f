// The message dialog and the status bar as a user sees them: everything
// inside the window. With QV_SHOWCASE_MS set the windows stay up that long,
// for a screenshot of the display.

#include "widgets/windows/messagedialog.h"
#include "widgets/values/spinbutton.h"
#include "widgets/bars/statusbar.h"

#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace {

// Gives the extra time in milliseconds that the tests add to their 100 ms wait. Unset gives 0, and
// so does text that does not begin with a number, because atoi then returns 0.
int ShowcaseMilliseconds() {
  const char* ms = std::getenv("QV_SHOWCASE_MS");
  return ms ? std::atoi(ms) : 0;
}

// GetRect is relative to the parent's client area and the client rectangle starts at (0, 0), so
// the two compare directly only when child is a direct child of parent. Contains wants the whole
// rectangle inside; a partly cut control fails.
bool Inside(const wxWindow* child, const wxWindow* parent) {
  const wxRect client(parent->GetClientSize());
  return client.Contains(child->GetRect());
}

TEST(Screens, MessageDialogAndStatusBarShowEverything) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Pump station 1"), wxPoint(20, 20), wxSize(760, 420));
  auto* bar = new qvx::StatusBar(frame);
  frame->SetStatusBar(bar);
  bar->SetStatusText(wxT("Reading parameters..."));
  wxTextCtrl* access = bar->AddTextField(7001);
  access->ChangeValue(wxT("OEM"));
  wxGauge* gauge = bar->AddGaugeField();
  gauge->SetValue(60);
  // State 2 has to be set before ShowActivity, since the other states do not flash.
  bar->SetConnectionState(2);
  frame->Show();
  widgetstest::Pump(100);
  bar->ShowActivity();
  EXPECT_TRUE(Inside(access, bar));
  EXPECT_TRUE(Inside(gauge, bar));
  EXPECT_TRUE(Inside(bar->GetStateIcon(), bar));

  wxArrayString details;
  details.Add(wxT("E10103 Format error in line 3: too few fields!"));
  details.Add(wxT("E10105 Format error in line 9: unknown text type 'Buton'!"));
  bool fits = false;
  // The driver must stand before ShowErrorMessage, which blocks in its modal loop until the
  // callback calls EndModal. fits starts as false, so a dialog that never came up fails the check
  // below.
  widgetstest::DialogDriver driver([&](wxDialog* d) {
    widgetstest::Pump(100 + ShowcaseMilliseconds());
    fits = true;
    // One child outside the client area turns fits false for good. The result is checked after the
    // dialog has closed.
    for (wxWindow* child : d->GetChildren()) fits = fits && Inside(child, d);
    d->EndModal(wxID_CLOSE);
  });
  qvx::ShowErrorMessage(frame, wxT("Errors in file 'resources/zelmorpc.text.csv':"), &details);
  EXPECT_TRUE(fits);

  widgetstest::DialogDriver question([&](wxDialog* d) {
    widgetstest::Pump(100 + ShowcaseMilliseconds());
    fits = true;
    for (wxWindow* child : d->GetChildren()) fits = fits && Inside(child, d);
    d->EndModal(wxID_NO);
  });
  qvx::ShowMessage(frame, wxT("The parameters differ from the drive's.\nWrite them to the drive & overwrite?"),
                   wxT("Write parameters"), 0x2040018);
  EXPECT_TRUE(fits);
  frame->Destroy();
}

TEST(Screens, SpinButtonIsASmallPairBesideItsField) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Scale"), wxPoint(20, 20), wxSize(300, 120));
  auto* panel = new wxPanel(frame);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* field = new wxTextCtrl(panel, wxID_ANY, wxT("2.5 V/div"));
  auto* spin = new qvx::SpinButton(panel, wxID_ANY);
  row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
  row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  panel->SetSizer(row);
  frame->Show();
  frame->Layout();
  widgetstest::Pump(100 + ShowcaseMilliseconds());
  // The pair may be up to 8 pixels taller than the text field, so a field of 30 pixels allows 38.
  EXPECT_LE(spin->GetSize().y, field->GetSize().y + 8);
  EXPECT_LT(spin->GetSize().x, spin->GetSize().y);
  EXPECT_TRUE(Inside(spin, panel));
  frame->Destroy();
}

}  // namespace
