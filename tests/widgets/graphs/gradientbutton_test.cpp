/*
 * Checks the gradient button's painting by drawing it into a bitmap and reading single pixels
 * back, and its clicking by handing made-up mouse events to the window. Buttons are created as
 * children of a shown frame, which deletes them with itself, so no test frees one. A click is
 * posted rather than sent, so ClickRig can show it only after a Pump, while the pressed state can
 * be read at once.
 */
#include "widgets/values/gradientbutton.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphsupport.h"

namespace {

using graphtest::Mouse;
using graphtest::PixelAt;
using graphtest::Pump;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

TEST(GradientButton, PartsSplitAtAThirdAndMoveWhenPressed) {
  ShownFrame frame;
  auto* button = new wxGradientButton(frame.get(), wxT(""), wxSize(60, 20));
  const wxColour a(200, 0, 0), b(0, 200, 0), c(0, 0, 200), d(200, 200, 0);
  button->SetUpperColours(a, a);
  button->SetLowerColours(b, b);
  button->SetPressedColours(c, d);
  // The height of 20 gives an upper part of 20 / 3 = 6 rows, 0 to 5, so row 6 is the first of the
  // lower part. Pressed, the boundary moves down by one: row 6 still has the upper colour and row
  // 7 the lower one. Giving a part the same colour at both ends removes its gradient, so pixels
  // can be compared exactly.
  struct Case {
    bool pressed;
    wxColour row5;
    wxColour row6;
    wxColour row7;
  } cases[] = {{false, a, b, b}, {true, c, c, d}};
  for (const Case& k : cases) {
    const wxImage image = Render(wxSize(60, 20), *wxWHITE, [&](wxDC& dc) { button->Draw(dc, wxSize(60, 20), k.pressed); });
    EXPECT_TRUE(Same(PixelAt(image, 30, 5), k.row5)) << k.pressed;
    EXPECT_TRUE(Same(PixelAt(image, 30, 6), k.row6)) << k.pressed;
    EXPECT_TRUE(Same(PixelAt(image, 30, 7), k.row7)) << k.pressed;
    EXPECT_TRUE(Same(PixelAt(image, 0, 10), *wxBLACK)) << k.pressed;  // frame in the background colour
    EXPECT_TRUE(Same(PixelAt(image, 30, 19), *wxBLACK)) << k.pressed;
  }
}

TEST(GradientButton, GradientRunsTopToBottom) {
  ShownFrame frame;
  auto* button = new wxGradientButton(frame.get(), wxT(""), wxSize(60, 60));
  button->SetUpperColours(*wxWHITE, *wxBLACK);
  const wxImage image = Render(wxSize(60, 60), *wxRED, [&](wxDC& dc) { button->Draw(dc, wxSize(60, 60), false); });
  // A third of 60 is 20, so rows 1 and 18 lie near the two ends of the upper gradient. Limits
  // instead of exact values leave room for how the steps are rounded.
  EXPECT_GT(PixelAt(image, 30, 1).Red(), 200);
  EXPECT_LT(PixelAt(image, 30, 18).Red(), 60);
}

TEST(GradientButton, BestSizeAndIdentity) {
  ShownFrame frame;
  auto* empty = new wxGradientButton(frame.get(), wxT(""));
  // Text of no width plus 20 would give only 20, so 40 is a minimum width.
  EXPECT_EQ(empty->GetBestSize(), wxSize(40, 20));
  auto* wide = new wxGradientButton(frame.get(), wxT("A rather long caption"));
  const wxSize text = wide->GetTextExtent(wxT("A rather long caption"));
  EXPECT_EQ(wide->GetBestSize(), wxSize(text.x + 20, std::max(20, text.y + 10)));
  EXPECT_EQ(wide->GetId(), 6001);
  EXPECT_EQ(wide->GetName(), wxT("panel"));
  EXPECT_STREQ(wide->GetClassInfo()->GetClassName(), L"wxGradientButton");
  EXPECT_TRUE(wide->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
}

// A shown button whose frame records the button commands that reach it.
struct ClickRig {
  ClickRig() {
    button = new wxGradientButton(frame.get(), wxT("Go"), wxSize(80, 30));
    // The handler holds this, so a rig has to stay where it was built.
    frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    Pump();
  }
  ShownFrame frame;
  wxGradientButton* button = nullptr;
  std::vector<int> clicks;
};

TEST(GradientButton, ReleaseInsideClicks) {
  ClickRig rig;
  Mouse(rig.button, wxEVT_LEFT_DOWN, wxPoint(10, 10));
  EXPECT_TRUE(rig.button->IsPressed());
  Mouse(rig.button, wxEVT_LEFT_DOWN, wxPoint(12, 12));  // already captured: nothing changes
  EXPECT_TRUE(rig.button->IsPressed());
  Mouse(rig.button, wxEVT_LEFT_UP, wxPoint(11, 11));
  EXPECT_FALSE(rig.button->IsPressed());
  EXPECT_TRUE(rig.clicks.empty());  // posted, not sent at once
  Pump();
  EXPECT_EQ(rig.clicks, std::vector<int>{6001});
}

TEST(GradientButton, ReleaseOutsideOrWithoutPressSendsNothing) {
  ClickRig rig;
  Mouse(rig.button, wxEVT_LEFT_DOWN, wxPoint(10, 10));
  // Beyond the right edge (a frame's only child may have grown to fill it).
  Mouse(rig.button, wxEVT_LEFT_UP, wxPoint(rig.button->GetClientSize().x + 5, 10));
  Pump();
  EXPECT_FALSE(rig.button->IsPressed());
  Mouse(rig.button, wxEVT_LEFT_UP, wxPoint(10, 10));
  // Pumped before the check, since a command posted by mistake would otherwise still be waiting
  // and go unnoticed.
  Pump();
  EXPECT_TRUE(rig.clicks.empty());
}

}  // namespace
