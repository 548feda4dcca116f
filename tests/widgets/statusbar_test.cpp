/*
 * Checks the status bar's field layout, its extra text and gauge fields, the activity flash and
 * the lamp images. The fixture puts a bar into a shown frame and hands it a fake timer, so the
 * flash tests move time by hand: ShowActivity starts the timer, Advance runs it out, and that
 * calls back into the bar. One further test leaves the bar its own timer and polls the event loop
 * instead. The lamp images are checked pixel by pixel without any window.
 */
#include "widgets/bars/statusbar.h"

#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <memory>
#include <vector>

namespace {

using qvx::StatusBar;

// The flash timer on a fake clock: Advance runs it out when its time came.
class FakeTimer : public StatusBar::FlashTimer {
 public:
  // Holds a reference to the fixture's pointer, not a copy of it, so the fixture's bar_ must
  // outlive the timer's last Advance.
  explicit FakeTimer(StatusBar*& bar) : bar_(bar) {}
  // Records each start as well as arming the clock, so that tests can tell an ignored ShowActivity
  // from one that started a flash.
  void StartOnce(int ms) override {
    due_ = now_ + ms;
    running_ = true;
    started.push_back(ms);
  }
  void Stop() override { running_ = false; }
  // Moves the clock by ms and fires each start that falls due on the way, including one made
  // inside the callback. With StartOnce(200) at 0 and again from the callback at 200, Advance(400)
  // fires at 200 and at 400.
  void Advance(int ms) {
    const int end = now_ + ms;
    while (running_ && due_ <= end) {
      // The clock stands at the due time during the callback, so a restart counts from there and
      // not from the end of the advance.
      now_ = due_;
      // Cleared before the callback, because OnFlashTimer may call StartOnce; clearing it
      // afterwards would cancel that new start.
      running_ = false;
      bar_->OnFlashTimer();
    }
    now_ = end;
  }
  std::vector<int> started;

 private:
  StatusBar*& bar_;
  int now_ = 0;
  int due_ = 0;
  bool running_ = false;
};

class StatusBarTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("status"), wxPoint(0, 0), wxSize(600, 200));
    bar_ = new StatusBar(frame_);
    frame_->SetStatusBar(bar_);
    auto timer = std::make_unique<FakeTimer>(bar_);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. From then on
    // the bar's side owns the timer and the fixture only looks at it.
    timer_ = timer.get();
    bar_->SetFlashTimer(std::move(timer));
    frame_->Show();
    widgetstest::Pump(30);
  }
  void TearDown() override { frame_->Destroy(); }

  // Collects the widths as they were set, not the pixels on screen: wxWidgets uses a negative
  // width such as -1 for a field that takes a share of the remaining space.
  std::vector<int> Widths() const {
    std::vector<int> widths;
    for (int i = 0; i < bar_->GetFieldsCount(); ++i) widths.push_back(bar_->GetStatusWidth(i));
    return widths;
  }
  wxString Tip() const { return bar_->GetStateIcon()->GetToolTipText(); }

  wxFrame* frame_ = nullptr;
  StatusBar* bar_ = nullptr;
  FakeTimer* timer_ = nullptr;
};

TEST_F(StatusBarTest, NewBarHasTheTextAndTheLampFieldWithTwoGreyLamps) {
  EXPECT_EQ(Widths(), (std::vector<int>{-1, 72}));
  EXPECT_EQ(bar_->GetName(), wxT("statusBar"));
  EXPECT_EQ(bar_->GetStateIcon()->GetName(), wxT("staticBitmap"));
  EXPECT_EQ(Tip(), wxT("No device"));
  EXPECT_EQ(bar_->GetConnectionState(), 0);
  // The lamp sits in the last field.
  wxRect lampField;
  ASSERT_TRUE(bar_->GetFieldRect(1, lampField));
  EXPECT_EQ(bar_->GetStateIcon()->GetPosition().x, lampField.x + 1);
}

TEST_F(StatusBarTest, ExtraFieldsStandNewestFirstAndGoAgain) {
  wxTextCtrl* a = bar_->AddTextField(7001);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetName(), wxT("text"));
  wxTextCtrl* b = bar_->AddTextField(7002);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(bar_->GetFieldsCount(), 4);
  EXPECT_EQ(bar_->GetExtraFields()[0].first, 7002);
  EXPECT_EQ(bar_->GetExtraFields()[1].first, 7001);
  // A field is two pixels wider than its control, one on each side: a control 80 wide gets a field
  // of 82 and stands at the field's x + 1.
  EXPECT_EQ(Widths(), (std::vector<int>{-1, b->GetSize().x + 2, a->GetSize().x + 2, 72}));

  // Asking again for an id that already has a text field returns the same control and leaves the
  // count at 4.
  EXPECT_EQ(bar_->AddTextField(7001), a);  // no second field
  EXPECT_EQ(bar_->GetFieldsCount(), 4);
  wxGauge* gauge = bar_->AddGaugeField();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->GetId(), StatusBar::kGaugeId);
  EXPECT_EQ(gauge->GetRange(), 100);
  // An id belongs to one kind of control. The request for a text field under the gauge's id gives
  // null and adds nothing, so the count below is 5 and not 6.
  EXPECT_EQ(bar_->AddTextField(StatusBar::kGaugeId), nullptr);  // held by the gauge
  EXPECT_EQ(bar_->FindGaugeField(StatusBar::kGaugeId), gauge);
  EXPECT_EQ(bar_->FindTextField(StatusBar::kGaugeId), nullptr);
  EXPECT_EQ(bar_->GetFieldsCount(), 5);

  // Each control stands in its field.
  wxRect field;
  // With the gauge added last the order is 0 text, 1 gauge, 2 b, 3 a, 4 lamp.
  ASSERT_TRUE(bar_->GetFieldRect(2, field));  // b, a newest-but-one after the gauge
  EXPECT_EQ(b->GetPosition().x, field.x + 1);

  a->ChangeValue(wxT("x"));
  gauge->SetValue(40);
  bar_->ResetField(7001);
  bar_->ResetField(StatusBar::kGaugeId);
  EXPECT_EQ(a->GetValue(), wxString());
  EXPECT_EQ(gauge->GetValue(), 0);

  bar_->RemoveField(7001);
  bar_->RemoveField(StatusBar::kGaugeId);
  bar_->RemoveField(9999);  // unknown: nothing
  EXPECT_EQ(bar_->FindTextField(7001), nullptr);
  EXPECT_EQ(Widths(), (std::vector<int>{-1, b->GetSize().x + 2, 72}));
}

// A state text longer than the field's default ("Betriebsbereit", a long
// translation) grows its field until the whole text shows; a short one
// leaves the default width, and the field narrows again to it.
TEST_F(StatusBarTest, ATextFieldGrowsToShowItsWholeTextAndNarrowsBack) {
  wxTextCtrl* state = bar_->AddTextField(7001);
  ASSERT_NE(state, nullptr);
  const int standard = state->GetSize().x;
  const struct {
    const wchar_t* text;
    bool wider;
  } cases[] = {
      {L"OK", false},
      {L"Betriebsbereit", true},
      {L"Warnung: Übertemperatur Kühlkörper", true},
      {L"", false},
  };
  // The cases share one control and their order matters: the empty text follows the longest one
  // and so shows that the field narrows back to the standard width.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    state->SetValue(c.text);
    widgetstest::Pump(30);
    const int textWidth = state->GetTextExtent(c.text).x;
    wxRect field, lamp;
    ASSERT_TRUE(bar_->GetFieldRect(1, field));
    ASSERT_TRUE(bar_->GetFieldRect(2, lamp));
    // GetSizeFromTextSize adds the control's own borders and margins to the bare text width,
    // giving the least width at which the text is not cut.
    EXPECT_GE(state->GetSize().x, state->GetSizeFromTextSize(textWidth).x);
    // GetRight is the last column still inside the control, so being strictly less than lamp.x
    // means no shared pixel.
    EXPECT_LT(state->GetRect().GetRight(), lamp.x) << "the text stays out of the lamp's field";
    EXPECT_EQ(state->GetPosition().x, field.x + 1);
    if (c.wider) {
      EXPECT_GT(state->GetSize().x, standard);
    } else {
      EXPECT_EQ(state->GetSize().x, standard);
    }
    EXPECT_EQ(Widths()[1], state->GetSize().x + 2);
  }
}

TEST_F(StatusBarTest, ActivityFlashesForTwoHundredMillisecondsThenPauses) {
  bar_->SetConnectionState(2);
  EXPECT_EQ(Tip(), wxT("Device connected"));
  bar_->ShowActivity();
  EXPECT_EQ(bar_->GetShownState(), 3);
  EXPECT_EQ(Tip(), wxT("Device connected (active)"));
  EXPECT_EQ(timer_->started, (std::vector<int>{200}));
  // 150 ms into the flash the second ShowActivity must not restart it. The next 50 ms complete the
  // original 200; a restarted flash would still show state 3 there.
  timer_->Advance(150);
  bar_->ShowActivity();  // during the flash: no longer flash
  EXPECT_EQ(timer_->started.size(), 1u);
  timer_->Advance(50);  // 200 ms: the normal lamp, the pause begins
  EXPECT_EQ(bar_->GetShownState(), 2);
  EXPECT_EQ(bar_->GetConnectionState(), 2);
  // The second start is the pause, made from within the callback that ended the flash.
  EXPECT_EQ(timer_->started.size(), 2u);
  bar_->ShowActivity();  // in the pause: ignored
  EXPECT_EQ(bar_->GetShownState(), 2);
  timer_->Advance(200);
  bar_->ShowActivity();  // after the pause: flashes again
  EXPECT_EQ(bar_->GetShownState(), 3);
  // 400 ms covers both the flash and the pause after it, so the next ShowActivity is not swallowed
  // by a pause still running.
  timer_->Advance(400);
  EXPECT_EQ(bar_->GetShownState(), 2);

  // A lost connection during the flash stands when the timer runs out.
  bar_->ShowActivity();
  // The new state arrives while 3 is shown. When the timer runs out the bar must go to the state
  // last set, 1, and not back to the 2 from which the flash began.
  bar_->SetConnectionState(1);
  timer_->Advance(400);
  EXPECT_EQ(bar_->GetShownState(), 1);
  EXPECT_EQ(Tip(), wxT("Device disconnected"));
  EXPECT_EQ(qvx::GetDisconnectedText(), wxT("Device disconnected"));

  // The clock has already run past flash and pause, so it is the state alone that keeps these
  // calls from starting the timer.
  for (int state : {0, 1, 3}) {
    bar_->SetConnectionState(state);
    const size_t started = timer_->started.size();
    bar_->ShowActivity();
    EXPECT_EQ(timer_->started.size(), started) << state;
    EXPECT_EQ(bar_->GetShownState(), state);
  }
}

TEST_F(StatusBarTest, SameStateTwiceLeavesTheTooltipAlone) {
  bar_->SetConnectionState(2);
  // The foreign tooltip serves as a marker: had the second call with state 2 set the tooltip
  // again, the marker would be gone.
  bar_->GetStateIcon()->SetToolTip(wxT("set elsewhere"));
  bar_->SetConnectionState(2);
  EXPECT_EQ(Tip(), wxT("set elsewhere"));
}

TEST(StatusBarRealTimer, FlashEndsOnTheEventLoop) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("status"));
  auto* bar = new StatusBar(frame);
  frame->SetStatusBar(bar);
  bar->SetConnectionState(2);
  bar->ShowActivity();
  EXPECT_EQ(bar->GetShownState(), 3);
  // Waits at most 300 rounds of 10 ms, about 3 seconds, and leaves as soon as the flash is over,
  // so a slow machine does not fail the test.
  for (int i = 0; i < 300 && bar->GetShownState() == 3; ++i) widgetstest::Pump(10);
  EXPECT_EQ(bar->GetShownState(), 2);
  frame->Destroy();
}

// Each lamp is 11 pixels across. The left one spans columns 4 to 14 and rows 2 to 12 with its
// centre at (9, 7), the right one columns 17 to 27 with its centre at (22, 7). The fill is sampled
// at the centres.
TEST(ConnectionLamp, ImagesHaveTheStateColoursInRoundOutlinedLamps) {
  struct Case {
    int state;
    wxColour left, right;
  } cases[] = {
      {0, wxColour(0xC0, 0xC0, 0xC0), wxColour(0xC0, 0xC0, 0xC0)},
      {1, wxColour(0xC0, 0xC0, 0xC0), wxColour(0xFF, 0x00, 0x00)},
      {2, wxColour(0x00, 0xA0, 0x00), wxColour(0xC0, 0xC0, 0xC0)},
      {3, wxColour(0x00, 0xFF, 0x00), wxColour(0xC0, 0xC0, 0xC0)},
  };
  auto colour = [](const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const wxImage image = qvx::MakeConnectionLampImage(c.state);
    // Stops the test on a wrong size, since the pixel reads below rely on 32 by 15.
    ASSERT_EQ(image.GetSize(), wxSize(32, 15));
    EXPECT_EQ(colour(image, 9, 7), c.left);
    EXPECT_EQ(colour(image, 22, 7), c.right);
    // Outline pixels at the lamps' extreme columns and rows, black and opaque.
    for (const wxPoint& p : {wxPoint(4, 7), wxPoint(14, 7), wxPoint(9, 2), wxPoint(9, 12), wxPoint(17, 7),
                             wxPoint(27, 7)}) {
      EXPECT_EQ(colour(image, p.x, p.y), *wxBLACK) << p.x << "," << p.y;
      EXPECT_EQ(image.GetAlpha(p.x, p.y), wxIMAGE_ALPHA_OPAQUE);
    }
    // Round: the corners of the lamps' squares and the ground are clear.
    for (const wxPoint& p : {wxPoint(4, 2), wxPoint(14, 12), wxPoint(3, 7), wxPoint(15, 7), wxPoint(0, 0),
                             wxPoint(31, 14)}) {
      EXPECT_EQ(image.GetAlpha(p.x, p.y), wxIMAGE_ALPHA_TRANSPARENT) << p.x << "," << p.y;
    }
  }
}

}  // namespace
