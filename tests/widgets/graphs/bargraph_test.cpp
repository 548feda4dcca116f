/*
 * Checks BarGraphControl in two ways: by the rectangles that UpdateLayout works out from a client
 * rectangle and a caption size, and by the pixels that Draw leaves in an image. The geometry tests
 * set range and value first, then call UpdateLayout and read GetLayout. A stored layout survives
 * until a change such as a new value drops it, so they change the value before each further
 * calculation they want to see. The painting tests start from a red image, a colour given to no
 * part of the control, so that untouched pixels stand out.
 */
#include "widgets/graphs/bargraph.h"

#include <gtest/gtest.h>

#include "graphsupport.h"

namespace {

using graphtest::PixelAt;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

// One control serves all rows, so neighbouring rows need different values; with an equal one the
// control could keep the layout of the row before.
struct BarCase {
  const char* name;
  int range;
  int value;
  int clientHeight;
  // Of 200 pixels a full bar gets 200 - 16 (caption) - 3 * 15 (top, gap, bottom) = 139; half of
  // that, 69.5, is cut to 69.
  int expectedBar;     // bar length in pixels
  int expectedBorder;  // height of the bottom strip
};

TEST(BarGraph, BarLengthFollowsValueWithinRange) {
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("x"));
  // Read as unsigned, -5 is 4294967291 and so lies above the range. In the last row 16 + 75 = 91
  // exceeds 90 by one: top and bottom strips go, but the gap stays, which leaves 59.
  const BarCase cases[] = {
      {"half of 100 in 200 px", 100, 50, 200, 69, 15},
      {"above the range fills", 100, 150, 200, 139, 15},
      {"negative value fills (unsigned compare)", 100, -5, 200, 139, 15},
      {"initial range -1, value 0: empty", -1, 0, 200, 0, 15},
      {"zero range: empty, no division", 0, 50, 200, 0, 15},
      {"borders dropped when 16 + 5*15 > 90", 100, 100, 90, 90 - 15 - 16, 0},
  };
  for (const BarCase& c : cases) {
    bar->SetRange(c.range, false);
    bar->SetValue(c.value, false);
    ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 100, c.clientHeight), wxSize(30, 16))) << c.name;
    const qvx::BarGraphLayout& l = bar->GetLayout();
    EXPECT_EQ(l.bar.height, c.expectedBar) << c.name;
    EXPECT_EQ(l.bottom.height, c.expectedBorder) << c.name;
    // An empty bar is held only to the checks outside this block.
    if (c.expectedBar > 0) {
      EXPECT_EQ(l.bar.y + l.bar.height, c.clientHeight - c.expectedBorder) << c.name;
      // The caption rides 15 pixels above the bar's top.
      EXPECT_EQ(l.gap.height, 15) << c.name;
      EXPECT_EQ(l.text.y + l.text.height + 15, l.bar.y) << c.name;
    }
    // Everything above caption and bar belongs to the top strip.
    EXPECT_EQ(l.top.y, 0) << c.name;
    EXPECT_EQ(l.top.width, 100) << c.name;
    EXPECT_EQ(l.top.y + l.top.height, l.text.y) << c.name;
  }
}

// 60 is the widest client area that the bar still fills. At 61 each side strip gets 61 / 3 = 20,
// and the bar takes the remaining 21, so the right strip begins at 41.
TEST(BarGraph, SideStripsOnlyForWideBars) {
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("x"));
  bar->SetRange(100, false);
  bar->SetValue(50, false);
  ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 60, 200), wxSize(30, 16)));
  EXPECT_EQ(bar->GetLayout().bar.width, 60);
  EXPECT_EQ(bar->GetLayout().barLeft.width, 0);
  bar->SetBorderHeight(15, false);
  // Moving from 50 to 51 drops the layout stored for width 60.
  bar->SetValue(51, false);
  ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 61, 200), wxSize(30, 16)));
  EXPECT_EQ(bar->GetLayout().bar.x, 20);
  EXPECT_EQ(bar->GetLayout().bar.width, 21);
  EXPECT_EQ(bar->GetLayout().barLeft.width, 20);
  EXPECT_EQ(bar->GetLayout().barRight.x, 41);
}

TEST(BarGraph, CaptionMarginsByAlignment) {
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("x"));
  bar->SetRange(100, false);
  bar->SetValue(50, false);
  struct Case {
    // The side named by the alignment gets up to 15 pixels and the other side the rest: right with
    // 40 spare gives 25 and 15, with 10 spare 0 and 10. Centring puts the odd pixel on the right,
    // 41 giving 20 and 21.
    int alignment;
    int spare;
    int left;
    int right;
  } cases[] = {{wxALIGN_RIGHT, 10, 0, 10},  {wxALIGN_RIGHT, 40, 25, 15}, {wxALIGN_LEFT, 40, 15, 25},
               {wxALIGN_LEFT, 10, 10, 0},   {wxALIGN_CENTRE, 41, 20, 21}, {wxALIGN_CENTRE, -5, 0, 0}};
  int value = 50;
  for (const Case& c : cases) {
    bar->SetTextAlignment(c.alignment, false);
    bar->SetValue(++value, false);  // drops the layout
    // A spare of -5 makes the caption 105 pixels wide in 100; both margins then stay at 0 instead
    // of going negative.
    ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 100, 200), wxSize(100 - c.spare, 16)));
    const qvx::BarGraphLayout& l = bar->GetLayout();
    EXPECT_EQ(l.textLeft.width, c.left) << c.alignment << " " << c.spare;
    EXPECT_EQ(l.textRight.width, c.right) << c.alignment << " " << c.spare;
    EXPECT_EQ(l.text.x, c.left) << c.alignment << " " << c.spare;
  }
}

TEST(BarGraph, PaintsBarBackgroundAndHiddenCaption) {
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("88"), wxDefaultPosition, wxSize(100, 200));
  bar->SetBackgroundColour(wxColour(255, 255, 0));
  bar->SetRange(100, false);
  bar->SetValue(50, false);
  const wxColour blue(0, 0, 255);
  const wxColour yellow(255, 255, 0);
  wxImage image = Render(wxSize(100, 200), *wxRED, [&](wxDC& dc) { bar->Draw(dc, wxSize(100, 200)); });
  // A copy, because the caption's rectangle is needed again after the second Draw.
  const qvx::BarGraphLayout l = bar->GetLayout();
  ASSERT_GT(l.bar.height, 0);
  EXPECT_TRUE(Same(PixelAt(image, l.bar.x + 1, l.bar.y), blue));
  EXPECT_TRUE(Same(PixelAt(image, l.bar.GetRight(), l.bar.GetBottom()), blue));
  EXPECT_TRUE(Same(PixelAt(image, 5, l.bar.y + 2), yellow));       // left strip
  EXPECT_TRUE(Same(PixelAt(image, 50, 2), yellow));                // top strip
  EXPECT_TRUE(Same(PixelAt(image, 50, 199), yellow));              // bottom strip
  EXPECT_TRUE(Same(PixelAt(image, 50, l.bar.y - 5), yellow));      // gap
  // The glyphs depend on the font, so one pixel that differs from the background is enough.
  bool captionInk = false;
  for (int x = l.text.x; x < l.text.GetRight(); ++x) {
    for (int y = l.text.y; y <= l.text.GetBottom(); ++y) captionInk |= !Same(PixelAt(image, x, y), yellow);
  }
  EXPECT_TRUE(captionInk);

  // Alpha 0 hides the caption, yet the area behind it must still be painted yellow and not stay
  // red.
  bar->SetTextColour(wxColour(0, 0, 0, 0), false);
  image = Render(wxSize(100, 200), *wxRED, [&](wxDC& dc) { bar->Draw(dc, wxSize(100, 200)); });
  for (int x = l.text.x; x < l.text.GetRight(); ++x) {
    for (int y = l.text.y; y <= l.text.GetBottom(); ++y) ASSERT_TRUE(Same(PixelAt(image, x, y), yellow));
  }
}

TEST(BarGraph, CreateNeedsParentAndEqualValuesKeepLayout) {
  qvx::BarGraphControl orphan;
  EXPECT_FALSE(orphan.Create(nullptr, wxT("x")));
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("x"));
  EXPECT_FALSE(bar->AcceptsFocus());
  bar->SetRange(100, false);
  bar->SetValue(50, false);
  ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 100, 200), wxSize(30, 16)));
  // An equal value keeps the stored layout, even for another client size.
  bar->SetValue(50, false);
  // Recalculated for 400 pixels, the bar would be (400 - 61) / 2 = 169 high instead of 69.
  ASSERT_TRUE(bar->UpdateLayout(wxRect(0, 0, 100, 400), wxSize(30, 16)));
  EXPECT_EQ(bar->GetLayout().bar.height, 69);
  // A negative caption width is refused even while a valid layout is stored.
  EXPECT_FALSE(bar->UpdateLayout(wxRect(0, 0, 100, 200), wxSize(-1, 16)));
  EXPECT_STREQ(bar->GetClassInfo()->GetClassName(), L"BarGraphControl");
}

}  // namespace

namespace {

TEST(BarGraph, TransparentPaintsOnlyBarAndCaption) {
  ShownFrame frame;
  auto* bar = new qvx::BarGraphControl(frame.get(), wxT("88"), wxDefaultPosition, wxSize(100, 200),
                                       wxTRANSPARENT_WINDOW);
  EXPECT_TRUE(bar->HasTransparentBackground());
  bar->SetRange(100, false);
  bar->SetValue(50, false);
  const wxImage image = Render(wxSize(100, 200), *wxRED, [&](wxDC& dc) { bar->Draw(dc, wxSize(100, 200)); });
  const qvx::BarGraphLayout& l = bar->GetLayout();
  EXPECT_TRUE(Same(PixelAt(image, l.bar.x + 2, l.bar.y + 2), wxColour(0, 0, 255)));
  // One point each in the top strip, left strip, bottom strip and gap, where the opaque control
  // paints its background.
  for (const wxPoint& p : {wxPoint(50, 2), wxPoint(5, l.bar.y + 2), wxPoint(50, 199), wxPoint(50, l.bar.y - 5)}) {
    EXPECT_TRUE(Same(PixelAt(image, p.x, p.y), *wxRED)) << p.x << "," << p.y;
  }
}

}  // namespace
