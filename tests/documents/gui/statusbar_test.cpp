// The manual-control text and the progress gauge of a document in the
// status bar of a real frame; the drive state's field of the simulated drive.

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "../documenttestsupport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmordocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "widgets/bars/statusbar.h"
#include "support/screenshot.h"

namespace {

namespace pkey = qvx::pkey;

TEST(DocumentStatusBar, ShowsManualControlAndProgressAndRemovesThem) {
  doctest::AppFixture app;
  qvx::MessageCapture capture;
  ZelmorDocument doc;
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Document"), wxDefaultPosition, wxSize(640, 200));
  auto* bar = new qvx::StatusBar(frame);
  frame->SetStatusBar(bar);
  frame->Show();
  doc.Values().CreateObject(0xD0001, nullptr);
  doc.Values().SetProperty(0xD0001, pkey::kManualOverride, qv::TypedValue(true), qvx::kSetAssign, nullptr);
  doc.SetProgress(20, 300);
  doc.UpdateStatusBar(frame);
  wxTextCtrl* manual = bar->FindTextField(6045);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->GetValue(), wxT("Manual"));
  EXPECT_EQ(manual->GetBackgroundColour(), wxColour(255, 255, 0));
  wxGauge* gauge = bar->FindGaugeField(qvx::StatusBar::kGaugeId);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->GetRange(), 300);
  EXPECT_EQ(gauge->GetValue(), 20);
  doc.UpdateStatusBar(frame);
  EXPECT_EQ(bar->GetExtraFields().size(), 2u) << "no second field on a repeat";
  wxYield();
  qvtest::Screenshot("documents_statusbar");

  doc.Values().SetProperty(0xD0001, pkey::kManualOverride, qv::TypedValue(false), qvx::kSetAssign, nullptr);
  doc.SetProgress(0, 0);
  doc.UpdateStatusBar(frame);
  EXPECT_EQ(bar->FindTextField(6045), nullptr);
  EXPECT_EQ(bar->FindGaugeField(qvx::StatusBar::kGaugeId), nullptr);
  frame->Destroy();
  wxYield();
}

// The simulated drive reports "motor running" (7) while the user runs it by
// hand: a state with its text and colour, no box. A state the program has no
// text for leaves the field empty and is reported once, however often the
// field is refreshed.
TEST(DocumentDriveState, EveryStateTheDriveReportsShowsItsTextAndAnUnknownOneOneBox) {
  doctest::AppFixture app;
  qvx::MessageCapture capture;
  ZelmorSimulator::Get();
  ZelmorDeviceDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument(wxT("simulator.spf:")));
  ASSERT_TRUE(doctest::PumpUntil([&] { return doc.IsDeviceConnected(); }));
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Document"), wxDefaultPosition, wxSize(640, 200));
  auto* field = new wxTextCtrl(frame, wxID_ANY);
  frame->Show();
  struct Case {
    uint32_t state;
    const wchar_t* text;
    wxColour background;
    size_t boxes;  // after three refreshes
  } cases[] = {
      {2, L"Ready", wxColour(152, 255, 152), 0},
      {7, L"Motor running", wxColour(0, 176, 80), 0},
      {5, L"Fault", wxColour(255, 64, 64), 0},
      {13, L"", *wxWHITE, 1},
      {7, L"Motor running", wxColour(0, 176, 80), 1},
      {13, L"", *wxWHITE, 1},
      {200, L"", *wxWHITE, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    doc.Values().SetProperty(0x70058, pkey::kValue, qv::TypedValue(c.state), qvx::kSetAssign, nullptr);
    for (int refresh = 0; refresh < 3; ++refresh) doc.ShowActualState(field);
    EXPECT_EQ(field->GetValue(), wxString(c.text));
    EXPECT_EQ(field->GetBackgroundColour(), c.background);
    ASSERT_EQ(capture.Count(), c.boxes);
  }
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith(wxT("E99998"))) << capture.Messages()[0].message;
  EXPECT_NE(capture.Messages()[1].message.Find(wxT("value=200")), wxNOT_FOUND) << capture.Messages()[1].message;
  frame->Destroy();
  wxYield();
}

}  // namespace
