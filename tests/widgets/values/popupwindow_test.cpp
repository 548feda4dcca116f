/*
 * Checks how a popup reports its result and goes away. The owner button counts the OK and cancel
 * events it receives; a test accepts, cancels, deactivates or clicks, and then pumps, because
 * results are posted and arrive only through the event loop. Further tests cover a popup that is
 * kept and shown again, another target, no receiver, real mouse input and the sizes of the small
 * bitmaps.
 */
#include "widgets/values/popupwindow.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/uiaction.h>

#include "support.h"

namespace {

using namespace qvx;
using valuetest::Pump;
using valuetest::PumpUntil;

// Counts the popup results that reach the owner.
class PopupBase : public valuetest::FrameTest {
 protected:
  void SetUp() override {
    valuetest::FrameTest::SetUp();
    owner = new wxButton(panel, wxID_ANY, wxT("owner"), wxPoint(40, 30), wxSize(120, 30));
    owner->Bind(qvxEVT_POPUP_OK, [this](PopupWindowOKEvent& e) {
      ++oks;
      lastId = e.GetId();
      lastHow = e.GetHow();
      lastValue = e.GetValue();
    });
    owner->Bind(qvxEVT_POPUP_CANCEL, [this](PopupWindowCancelEvent& e) {
      ++cancels;
      lastId = e.GetId();
    });
    Pump();
  }
  // The popup destroys itself once finished, so the pointer must not be used after the Pump that
  // follows a result, unless SetDestroyWhenFinished(false) was called.
  PopupWindow* Make(int id = 4711) {
    auto* popup = new PopupWindow(owner, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxT("popup"));
    popup->SetClientSize(60, 20);
    return popup;
  }
  wxButton* owner = nullptr;
  int oks = 0, cancels = 0, lastId = 0, lastHow = 0;
  qv::TypedValue lastValue;
};

TEST_F(PopupBase, ExactlyOneResultWhateverFollowsTheAccept) {
  PopupWindow* popup = Make();
  EXPECT_STREQ(popup->GetClassInfo()->GetClassName(), wxT("PopupWindow"));
  popup->Show();
  Pump();
  EXPECT_EQ(popup->GetPosition(), owner->ClientToScreen(wxPoint(0, 0)) + wxPoint(1, 1));
  popup->Accept(qv::TypedValue(42), kPopupTab);
  // Deactivation, a second accept and a cancel arrive while it closes.
  wxActivateEvent inactive(wxEVT_ACTIVATE, false);
  // The pointer is still valid here, since the popup is destroyed only when events are pumped. The
  // first result stands: 42 with Tab arrives, not 1 with Enter.
  popup->ProcessWindowEvent(inactive);
  popup->Accept(qv::TypedValue(1), kPopupEnter);
  popup->Cancel();
  EXPECT_EQ(oks, 0) << "results are posted, never processed in place";
  Pump();
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(lastId, 4711);  // the popup's id
  EXPECT_EQ(lastHow, kPopupTab);
  EXPECT_EQ(lastValue.GetLong(0), 42);
  EXPECT_EQ(valuetest::CountAlive<PopupWindow>(), 0);
}

TEST_F(PopupBase, DeactivationAndCharactersOnThePopupCancelOnce) {
  PopupWindow* popup = Make();
  popup->Show();
  Pump();
  wxActivateEvent inactive(wxEVT_ACTIVATE, false);
  popup->ProcessWindowEvent(inactive);
  popup->ProcessWindowEvent(inactive);
  Pump();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 0);

  popup = Make();
  popup->Show();
  Pump();
  // The key goes to the popup window itself, not to a control inside it.
  wxKeyEvent key = valuetest::Key(wxEVT_CHAR, 'a', 'a', false, popup);
  popup->ProcessWindowEvent(key);
  Pump();
  EXPECT_EQ(cancels, 2);
}

TEST_F(PopupBase, FollowsItsOwnerAndAKeptPopupSendsAgainWhenShownAgain) {
  PopupWindow* popup = Make(-1);
  popup->SetDestroyWhenFinished(false);
  popup->Show();
  Pump();
  owner->Move(200, 100);
  // The move event is also sent by hand, so the popup's following does not depend on when the
  // window system reports the move.
  wxMoveEvent moved(wxPoint(200, 100));
  owner->ProcessWindowEvent(moved);
  Pump();
  EXPECT_EQ(popup->GetPosition(), owner->ClientToScreen(wxPoint(0, 0)) + wxPoint(1, 1));
  popup->Cancel();
  Pump();
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(valuetest::CountAlive<PopupWindow>(), 1) << "hidden, not destroyed";
  // Showing the popup again allows a new result: the cancel from before and this accept each count
  // once.
  popup->Show();
  popup->Accept(qv::TypedValue(L"x"), kPopupEnter);
  Pump();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 1);
  // A kept popup does not destroy itself, so the test has to.
  popup->Destroy();
  Pump();
}

TEST_F(PopupBase, TargetReceivesInsteadOfTheParentAndNoReceiverSendsNothing) {
  wxEvtHandler target;
  int targetOks = 0;
  target.Bind(qvxEVT_POPUP_OK, [&](PopupWindowOKEvent&) { ++targetOks; });
  PopupWindow* popup = Make();
  popup->SetTarget(&target);
  popup->Show();
  popup->Accept(qv::TypedValue(3), kPopupEnter);
  Pump();
  EXPECT_EQ(targetOks, 1);
  EXPECT_EQ(oks, 0);

  // With neither parent nor target there is nobody to tell: Accept still closes and destroys the
  // popup, but no result counts as sent. That is asked before the Pump, while the popup exists.
  auto* orphan = new PopupWindow(nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("popup"));
  orphan->Show();
  orphan->Accept(qv::TypedValue(3), kPopupEnter);
  EXPECT_FALSE(orphan->IsResultSent());
  Pump();
  EXPECT_EQ(valuetest::CountAlive<PopupWindow>(), 0);
}

// Real presses (the window system's own input): the popup holds the
// pointer, so a press beside it cancels and reaches nothing else, while a
// press on it keeps it open.
TEST_F(PopupBase, ARealPressOutsideCancelsAndReachesNothingElse) {
  // Placed well below the owner, so that the 60 x 20 popup at the owner's corner does not cover
  // it.
  auto* other = new wxButton(panel, wxID_ANY, wxT("other"), wxPoint(40, 120), wxSize(120, 30));
  int otherClicks = 0;
  other->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++otherClicks; });
  Pump();
  wxUIActionSimulator sim;
  PopupWindow* popup = Make();
  popup->Show();
  // Real input needs the popup on the screen first, so this waits longer than the posted events
  // need.
  Pump(200);
  // The middle of the 60 x 20 popup; the later offset (60, 15) is the middle of the 120 x 30
  // button.
  sim.MouseMove(popup->GetScreenRect().GetLeftTop() + wxPoint(30, 10));
  sim.MouseClick();
  Pump(200);
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(cancels, 0) << "a press on the popup keeps it";
  sim.MouseMove(other->GetScreenRect().GetLeftTop() + wxPoint(60, 15));
  sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return cancels == 1; }));
  EXPECT_EQ(oks, 0);
  // Gives a stray click time to arrive before the count is checked.
  Pump(200);
  EXPECT_EQ(otherClicks, 0) << "the press that cancels goes nowhere else";
  EXPECT_EQ(valuetest::CountAlive<PopupWindow>(), 0);
  // The pointer is free again.
  sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return otherClicks == 1; }));
}

TEST(PopupImages, SizesFollowTheRowHeight) {
  // The size steps up between 21 and 22: a row height of 21 still gives 10 x 10.
  EXPECT_EQ(MakeTickBitmap(22).GetSize(), wxSize(16, 16));
  EXPECT_EQ(MakeTickBitmap(21).GetSize(), wxSize(10, 10));
  EXPECT_EQ(MakeCrossBitmap(30).GetSize(), wxSize(16, 16));
  EXPECT_EQ(MakeMessageBitmap().GetSize(), wxSize(16, 14));
  const wxImage tick = MakeTickBitmap(30).ConvertToImage();
  int green = 0, transparent = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Transparency is asked first, because a transparent pixel has a colour as well and must not
      // count as green. Of the 256 pixels more than 150 have to be clear, so the tick cannot be a
      // filled block.
      if (tick.IsTransparent(x, y)) {
        ++transparent;
      } else if (tick.GetRed(x, y) == 0 && tick.GetGreen(x, y) == 0xC0 && tick.GetBlue(x, y) == 0) {
        ++green;
      }
    }
  }
  EXPECT_GT(green, 20);
  EXPECT_GT(transparent, 150);
}

}  // namespace
