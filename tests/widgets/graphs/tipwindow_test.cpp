/*
 * Checks how a tip window splits, sizes, paints and places itself, and how the transparent bitmap
 * and text controls let what lies behind them show through. Painting is tested off screen on a
 * fill colour that the control itself does not use, so a pixel left in that colour proves nothing
 * was drawn there. Expected sizes are computed from the text extent at run time, which keeps the
 * tests independent of the installed font.
 */
#include "widgets/windows/tipwindow.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include "graphsupport.h"

namespace {

using graphtest::PixelAt;
using graphtest::Pump;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

TEST(TipWindow, LinesBreakAtLineFeeds) {
  ShownFrame frame;
  auto* tip = new qvx::TipWindow(frame.get(), wxT("a\nbc"), wxRect(10, 10, 20, 20));
  ASSERT_EQ(tip->GetLines().size(), 2u);
  EXPECT_EQ(tip->GetLines()[0], wxT("a"));
  EXPECT_EQ(tip->GetLines()[1], wxT("bc"));
  const wxSize two = tip->GetTextExtent(wxT("bc"));
  // The wider line decides the width; 8 pixels are added in both directions for the frame and the
  // margin around the text.
  EXPECT_EQ(tip->GetClientSize(), wxSize(two.x + 8, 2 * tip->GetLineHeight() + 8));
  EXPECT_TRUE(tip->IsShown());
  EXPECT_FALSE(tip->IsEnabled());
  EXPECT_EQ(tip->GetParent(), frame.get());
  EXPECT_STREQ(tip->GetClassInfo()->GetClassName(), L"TipWindow");

  // Frame in the text colour, lines from (3, 3).
  const wxSize size = tip->GetClientSize();
  const wxImage image = Render(size, *wxGREEN, [&](wxDC& dc) { tip->Draw(dc, size); });
  EXPECT_TRUE(Same(PixelAt(image, 0, size.y / 2), tip->GetForegroundColour()));
  EXPECT_TRUE(Same(PixelAt(image, size.x - 1, size.y / 2), tip->GetForegroundColour()));
  EXPECT_TRUE(Same(PixelAt(image, 1, 1), tip->GetBackgroundColour()));
  tip->Destroy();
}

TEST(TipWindow, PlacedBelowAboveOrShiftedLeft) {
  ShownFrame frame(wxSize(400, 300));
  // The panel covers the frame's whole client area, so the limits computed from the frame's client
  // size also hold for the panel that the tips are placed in.
  auto* panel = new wxPanel(frame.get(), wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
  Pump();
  const wxSize client = frame->GetClientSize();
  // Below: the enlarged rectangle's bottom edge.
  auto* below = new qvx::TipWindow(panel, wxT("tip"), wxRect(50, 40, 30, 10));
  // The rectangle grows by 20 on each side, so (50, 40, 30, 10) becomes (30, 20, 70, 50). Its left
  // edge is 30 and its last row 20 + 50 - 1 = 69, which is where the tip starts.
  EXPECT_EQ(below->GetPosition(), wxPoint(30, 40 + 10 + 20 - 1));
  // Near the bottom with room above: above the enlarged rectangle.
  auto* above = new qvx::TipWindow(panel, wxT("tip"), wxRect(50, client.y - 15, 30, 10));
  // The enlarged top lies at client.y - 15 - 20 = client.y - 35, and the tip's own height is taken
  // off that.
  EXPECT_EQ(above->GetPosition(), wxPoint(30, client.y - 35 - above->GetSize().y));
  // Near the right edge: shifted so its right edge meets the client's.
  auto* right = new qvx::TipWindow(panel, wxT("a somewhat longer tip"), wxRect(client.x - 30, 40, 20, 10));
  // The enlarged left edge is client.x - 50, so a tip wider than 50 pixels would run over the
  // right border.
  EXPECT_EQ(right->GetPosition().x + right->GetSize().x, client.x);
  // No room above either: stays below.
  auto* tall = new qvx::TipWindow(panel, wxT("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15"),
                                  wxRect(50, 40, 30, client.y - 60));
  // The enlarged top is 40 - 20 = 20, too little for fifteen lines, so the tip starts at client.y
  // - 1 although it runs out of the client area.
  EXPECT_EQ(tall->GetPosition().y, 40 + client.y - 60 + 20 - 1);
}

TEST(TransparentStatics, BitmapShowsParentThroughMask) {
  ShownFrame frame;
  wxBitmap picture(8, 8, 24);
  {
    // The block ends this DC before SetMask, since a bitmap must not be changed while it is
    // selected into a DC.
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.DrawRectangle(0, 0, 4, 8);
  }
  // Makes the black right half transparent and leaves columns 0 to 3 blue. The bitmap takes
  // ownership of the mask.
  picture.SetMask(new wxMask(picture, *wxBLACK));
  auto* bitmap = new qvx::TransparentStaticBitmap(frame.get(), 77, picture, wxPoint(40, 40));
  EXPECT_TRUE(bitmap->HasTransparentBackground());
  EXPECT_EQ(bitmap->GetId() == 77, false);  // the id argument is not used
  const wxImage image = Render(wxSize(8, 8), *wxRED, [&](wxDC& dc) { bitmap->DrawContent(dc); });
  EXPECT_TRUE(Same(PixelAt(image, 1, 4), *wxBLUE));
  EXPECT_TRUE(Same(PixelAt(image, 6, 4), *wxRED));
}

TEST(TransparentStatics, TextDrawsOnlyItsLabel) {
  ShownFrame frame;
  frame->SetForegroundColour(wxColour(0, 0, 255));
  auto* text = new qvx::TransparentStaticText(frame.get(), wxID_ANY, wxT("Long label text"));
  EXPECT_TRUE(Same(text->GetForegroundColour(), wxColour(0, 0, 255)));
  text->SetLabel(wxT("Short"));
  EXPECT_EQ(text->GetLabel(), wxT("Short"));
  const wxSize size = text->GetTextExtent(wxT("Short"));
  const wxImage image = Render(size, *wxRED, [&](wxDC& dc) { text->DrawContent(dc); });
  int ink = 0;
  int other = 0;
  for (int x = 0; x < size.x; ++x) {
    for (int y = 0; y < size.y; ++y) {
      const wxColour c = PixelAt(image, x, y);
      // Smoothed glyph edges blend blue with red and so keep more blue than green, which counts
      // them as ink. A grey or white background has equal channels and would land in other.
      if (Same(c, *wxRED)) continue;
      (c.Blue() > c.Green() ? ink : other) += 1;
    }
  }
  EXPECT_GT(ink, 5);
  EXPECT_EQ(other, 0);  // no background was painted
}

}  // namespace
