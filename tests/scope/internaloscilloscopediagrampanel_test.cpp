/*
 * Runs the oscilloscope diagram panel in a real frame over a synthetic two-second recording. One
 * test checks the static choice of tick divisor; the other drives the painted panel through its
 * update interval, pointer read-out, clipboard copy and the loss of its model. The helper struct
 * owns the recording and the frame, and the frame owns the panel. The panel must have been painted
 * before the plot area is read, so building the window includes a wait.
 */
#include "scope/device/internaloscilloscopediagrampanel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "support/runcommand.h"
#include "support/screenshot.h"
#include "scope/scopetestsupport.h"

namespace {

constexpr int64_t kBase = 133000000000000000LL;

using Config = scopetest::TempConfig;
using scopetest::Yield;

struct Window {
  // The store has four channels but only two are described and filled. raw is declared before
  // model, which keeps a pointer to it, so it is built first and destroyed last.
  Window() : raw(2000, 4, true), model(&raw) {
    model.SetInvalidID(33);
    model.SetDurationTolerance(0);
    const wxColour colours[] = {wxColour(220, 0, 0), wxColour(0, 0, 220)};
    const wxString names[] = {wxS("dc_voltage"), wxS("motor_current")};
    const wxString units[] = {wxS("V"), wxS("A")};
    for (uint32_t c = 0; c < 2; ++c) {
      model.SetChannelID(c, 0x1A0008 + c);
      qvx::ScopeChannelInfo info(names[c], units[c], 1, colours[c], c == 0 ? 100 : 2, 0);
      info.SetPerDiv(c == 0 ? wxS("100 V/div") : wxS("2 A/div"));
      model.SetChannelInfo(c, info);
      model.SetScale(c, c == 0 ? 100 : 2);
    }
    model.SetPosition(0, -3);
    for (int i = 0; i < 2000; ++i) {
      const double t = i * 0.001;
      // One row per millisecond, which is 10000 units of the time stamp. The voltage swings 20
      // around 560 at 5 Hz; the current swings 6 at 50 Hz and drops to 1.8 from 1.2 s on.
      model.AppendSampleAt({560 + 20 * std::sin(2 * M_PI * 5 * t), 6 * std::sin(2 * M_PI * 50 * t) * (t < 1.2 ? 1 : 0.3)},
                           static_cast<uint64_t>(kBase + i * 10000));
    }
    model.SetComment(wxS("run-up"));
    model.SetState(qvx::ScopeData::eScopePaused);
    // The time of the last row: 1999 steps of 0.001 s.
    model.SetDuration(1.999);
    model.SetTimePerDiv(0.2);
    frame = new wxFrame(nullptr, wxID_ANY, wxS("InternalOscilloscope"), wxPoint(0, 0), wxSize(900, 560));
    panel = new InternalOscilloscopeDiagramPanel(&model, nullptr, frame);
    panel->Show();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    Yield(300);
  }
  ~Window() {
    // The panel still points to the model, so the frame is destroyed and events are handled here,
    // while the members are alive.
    frame->Destroy();
    Yield(20);
  }
  qv::ScopeRawData raw;
  qvx::ScopeData model;
  wxFrame* frame;
  InternalOscilloscopeDiagramPanel* panel;
};

TEST(InternalOscilloscopeDiagramPanel, TickDivisorsOfLongOrLargeRecordings) {
  struct Case {
    double timePerDiv;
    uint32_t samples;
    int divisor;
  };
  // The cases sit on both sides of each limit, and the limits are inclusive: 60 with 10000 samples
  // gives 0, while 61 or 10001 alone gives 2. Either value can raise the divisor by itself, as
  // 3601 with only 5 samples gives 10.
  for (const Case& c : {Case{60, 10000, 0}, Case{61, 10000, 2}, Case{60, 10001, 2}, Case{600, 20000, 2},
                        Case{600, 20001, 4}, Case{3600, 30000, 4}, Case{3601, 5, 10}}) {
    EXPECT_EQ(InternalOscilloscopeDiagramPanel::TickDivisor(c.timePerDiv, c.samples), c.divisor)
        << c.timePerDiv << " " << c.samples;
  }
}

TEST(InternalOscilloscopeDiagramPanel, AShownRecordingPaintsAndAnswersThePointer) {
  // Declared before the window, so the configuration is there when the panel is built and outlives
  // it.
  Config config;
  Window w;
  // The missing interval is 100 and is written.
  EXPECT_EQ(w.panel->GetUpdateInterval(), 100);
  // The fallback of -1 makes sure that 100 was really stored and is not just the default coming
  // back.
  EXPECT_EQ(config->Read(wxS("/LastRun/WndInternalOscilloscopeDiagramPanel/UpdateInterval"), -1L), 100L);
  EXPECT_TRUE(w.panel->GetTimer().IsRunning());
  const wxRect plot = w.panel->GetDiagram().GetPlotArea();
  ASSERT_GT(plot.width, 300);  // painted at the window's size

  // The pointer over the plot at 0.5 s: time and both values.
  wxMouseEvent motion(wxEVT_MOTION);
  // TimeToX counts from the plot's left edge, so the plot's offset in the panel is added.
  motion.SetPosition(wxPoint(plot.x + w.model.TimeToX(0.5), plot.y + 20));
  motion.SetEventObject(w.panel);
  w.panel->ProcessWindowEvent(motion);
  const wxString tip = w.panel->GetToolTipText();
  EXPECT_TRUE(tip.StartsWith(wxS("Time = 0.4"))) << tip;
  // At 0.5 s the sine is at a zero crossing and the voltage is 560. The pixel stands for a
  // slightly earlier time, where it is a little higher, so only the leading "56" is compared.
  EXPECT_NE(tip.Find(wxS("\ndc_voltage = 56")), wxNOT_FOUND) << tip;
  EXPECT_NE(tip.Find(wxS(" V\nmotor_current = ")), wxNOT_FOUND) << tip;
  // This point lies outside the plot, where the tip must be cleared.
  motion.SetPosition(wxPoint(2, 2));
  w.panel->ProcessWindowEvent(motion);
  EXPECT_EQ(w.panel->GetToolTipText(), wxString());

  // Copying puts the picture on the clipboard (as PNG, as the program's
  // start-up registers the image handlers).
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  w.panel->CopyToClipboard();
  // The clipboard is shared with other programs and may fail to open, in which case the picture is
  // not checked.
  if (wxTheClipboard->Open()) {
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxBitmapDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetBitmap().GetSize(), w.panel->GetClientSize());
    wxTheClipboard->Close();
  }

  qvtest::Screenshot("internal-scope-diagram");

  // Without a model the timer stops for good.
  w.panel->SetScopeData(nullptr);
  EXPECT_FALSE(w.panel->GetTimer().IsRunning());
  // Giving the model back does not start the timer again.
  w.panel->SetScopeData(&w.model);
  EXPECT_FALSE(w.panel->GetTimer().IsRunning());
}

}  // namespace
