// The manual-control text and the progress gauge of a document in the
// status bar of a real frame.

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "../documenttestsupport.h"
#include "documents/zelmordocument.h"
#include "model/parameterkeys.h"
#include "widgets/statusbar.h"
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

}  // namespace
