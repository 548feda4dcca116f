/*
 * Runs a check box with a seconds field that sends periodic refresh events, and checks that its
 * settings survive in the configuration. The fixture installs an in-memory configuration, counts
 * the ticks that climb to the panel and keeps the sender's id. The tests change the two inner
 * controls from code and then send the matching command event by hand, since that event is what
 * makes the timer pick up the change. Stored settings are read back after the control is
 * destroyed.
 */
#include "widgets/bars/refreshtimer.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "widgets/values/textwithunit.h"
#include "support.h"

namespace {

using namespace qvx;
using valuetest::Pump;
using valuetest::PumpUntil;

class RefreshTimer : public valuetest::ConfigFrameTest {
 protected:
  void SetUp() override {
    // The base goes first: it installs the configuration and creates the panel that Bind needs.
    valuetest::ConfigFrameTest::SetUp();
    panel->Bind(qvxEVT_REFRESH_TIMER, [this](wxCommandEvent& e) {
      ++ticks;
      lastId = e.GetId();
    });
  }
  wxString Stored(const wxString& key) {
    wxString value;
    return config->Read(wxT("/LastRun/Wndcontrol/") + key, &value) ? value : wxString(wxT("<none>"));
  }
  int ticks = 0;
  int lastId = 0;
};

TEST_F(RefreshTimer, TicksAtThePeriodOfTheSecondsField) {
  // Inside a window not yet shown nothing runs until the state is applied
  // again while shown.
  auto* hidden = new wxFrame(nullptr, wxID_ANY, wxT("hidden"));
  auto* waiting = new RefreshTimerCtrl(hidden, wxID_ANY);
  EXPECT_FALSE(waiting->IsRunning());
  hidden->Show();
  Pump();
  EXPECT_FALSE(waiting->IsRunning()) << "becoming visible alone starts nothing";
  waiting->ApplyTimerState();
  EXPECT_TRUE(waiting->IsRunning());
  hidden->Destroy();
  // Destroy on a frame only queues it; the pump lets idle processing delete it before the next
  // control is built.
  Pump();

  auto* control = new RefreshTimerCtrl(panel, 31);
  EXPECT_EQ(control->GetName(), "control");
  EXPECT_EQ(control->GetCheckBox()->GetLabel(), "Refresh ");
  EXPECT_EQ(control->GetTimeField()->GetLabel(), "0.5");
  EXPECT_EQ(control->GetTimeField()->GetUnitDisplayText(), " s ");
  ASSERT_TRUE(control->IsRunning());
  EXPECT_EQ(control->GetPeriod(), 500);
  valuetest::Screenshot("refresh-timer");

  // A new period accepted in the field takes effect at once.
  control->GetTimeField()->SetValue(0.0015);
  wxCommandEvent changed(qvxEVT_TEXTWITHUNIT_CHANGED, 1);
  control->GetTimeField()->ProcessWindowEvent(changed);
  EXPECT_EQ(control->GetPeriod(), 1) << "truncated to whole milliseconds";
  control->GetTimeField()->SetValue(0.05);
  control->GetTimeField()->ProcessWindowEvent(changed);
  EXPECT_EQ(control->GetPeriod(), 50);
  // Three ticks at 50 ms need about 150 ms; the 3000 ms are slack for a busy machine.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 3000));
  EXPECT_EQ(lastId, 31);

  // Unchecked: stopped, no ticks.
  control->GetCheckBox()->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, 0);
  control->GetCheckBox()->ProcessWindowEvent(click);
  EXPECT_FALSE(control->IsRunning());
  // Ticks queued before the stop may still arrive, so they are drained before the count is taken.
  Pump(100);
  const int seen = ticks;
  Pump(200);
  EXPECT_EQ(ticks, seen);

  control->SetMinimumTime(1.0);
  EXPECT_EQ(control->GetRefreshTime(), 1.0) << "raised to the minimum";
  EXPECT_EQ(control->GetTimeField()->GetProperties().GetDouble(wxT("minvalue"), 0.0), 1.0);
  // A child window is deleted at once, so the stored values can be read without pumping.
  control->Destroy();
  EXPECT_EQ(Stored(wxT("RefreshTime")), "1");
  EXPECT_EQ(Stored(wxT("CheckboxSelected")), "0");
}

TEST_F(RefreshTimer, StoredSettingsComeBackAndALowTimeIsRaised) {
  config->Write(wxT("/LastRun/Wndcontrol/RefreshTime"), 0.0001);
  config->Write(wxT("/LastRun/Wndcontrol/CheckboxSelected"), true);
  auto* control = new RefreshTimerCtrl(panel, wxID_ANY);
  // The stored 0.0001 s lies below the smallest time of 0.001 s, which gives the 1 ms period
  // below.
  EXPECT_EQ(control->GetRefreshTime(), 0.001);
  EXPECT_TRUE(control->GetCheckBox()->GetValue());
  control->ApplyTimerState();
  EXPECT_EQ(control->GetPeriod(), 1);
  control->Enable(false);
  EXPECT_FALSE(control->GetCheckBox()->IsEnabled());
  EXPECT_FALSE(control->GetTimeField()->IsEnabled());

  // Two controls share the group: the one destroyed last decides.
  auto* other = new RefreshTimerCtrl(panel, wxID_ANY);
  other->GetTimeField()->SetValue(2.5);
  other->ApplyTimerState();
  control->Destroy();
  other->Destroy();
  EXPECT_EQ(Stored(wxT("RefreshTime")), "2.5");
  EXPECT_EQ(Stored(wxT("CheckboxSelected")), "1");
}

}  // namespace
