/*
 * Checks small helpers for painting and window set-up: rectangle cuts, colours, grids, marks, file
 * times, clipboard text and the window icon. Drawing is done on a Canvas, a white bitmap in
 * memory, which is then turned into an image whose single pixels are read. Several tests also ask
 * that pen, brush or clipping come back as they were. The time zone and the resources directory
 * belong to the whole process, so the tests that change them set them back at the end.
 */
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/windowgeometry.h"

#include "qvx/text/qvxrestext.h"
#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(DrawHelpers, CuttingAndSplittingRectangles) {
  // Each cut starts from the rectangle (10, 20, 10, 5). A cut of 0, or of more than the extent
  // such as 11 of a width of 10, changes nothing and gives an empty piece; a cut of exactly 10
  // leaves a rest of width 0.
  struct Case {
    void (*cut)(wxRect&, int, wxRect&);
    int n;
    wxRect rest, piece;
  } cases[] = {
      {qvx::CutRectLeft, 3, wxRect(13, 20, 7, 5), wxRect(10, 20, 3, 5)},
      {qvx::CutRectRight, 3, wxRect(10, 20, 7, 5), wxRect(17, 20, 3, 5)},
      {qvx::CutRectTop, 2, wxRect(10, 22, 10, 3), wxRect(10, 20, 10, 2)},
      {qvx::CutRectBottom, 2, wxRect(10, 20, 10, 3), wxRect(10, 23, 10, 2)},
      {qvx::CutRectLeft, 0, wxRect(10, 20, 10, 5), wxRect(10, 20, 0, 0)},
      {qvx::CutRectLeft, 11, wxRect(10, 20, 10, 5), wxRect(10, 20, 0, 0)},
      {qvx::CutRectLeft, 10, wxRect(20, 20, 0, 5), wxRect(10, 20, 10, 5)},
      {qvx::CutRectTop, 6, wxRect(10, 20, 10, 5), wxRect(10, 20, 0, 0)},
  };
  for (const Case& c : cases) {
    wxRect rect(10, 20, 10, 5), piece;
    c.cut(rect, c.n, piece);
    EXPECT_EQ(rect, c.rest) << c.n;
    EXPECT_EQ(piece, c.piece) << c.n;
  }
  wxRect left, middle(1, 1, 1, 1), right;
  qvx::SplitRect(wxRect(0, 0, 100, 10), 20, left, middle, right);
  EXPECT_EQ(left, wxRect(0, 0, 20, 10));
  EXPECT_EQ(middle, wxRect(20, 0, 60, 10));
  EXPECT_EQ(right, wxRect(80, 0, 20, 10));
  // Two sides of 50 leave 1 pixel of 101: the middle is empty and the right part starts at 50, so
  // the last column belongs to no part.
  qvx::SplitRect(wxRect(0, 0, 101, 10), 50, left, middle, right);
  EXPECT_EQ(left, wxRect(0, 0, 50, 10));
  EXPECT_EQ(right, wxRect(50, 0, 50, 10));
  EXPECT_EQ(middle.GetSize(), wxSize(0, 0));
  qvx::SplitRect(wxRect(0, 0, 2, 10), 40, left, middle, right);
  EXPECT_EQ(middle, wxRect(0, 0, 2, 10));
  EXPECT_EQ(left.GetSize(), wxSize(0, 0));
  wxRect r(10, 10, 10, 10);
  // The amounts run left, top, right, bottom: x = 10 - 1 = 9, y = 10 - 2 = 8, width 10 + 1 + 3 =
  // 14, height 10 + 2 + 4 = 16.
  qvx::InflateRect(r, 1, 2, 3, 4);
  EXPECT_EQ(r, wxRect(9, 8, 14, 16));
  qvx::DeflateRect(r, 1, 2, 3, 4);
  EXPECT_EQ(r, wxRect(10, 10, 10, 10));
}

TEST(DrawHelpers, ColoursPensAndBrushes) {
  const wxColour red = qvx::ColourFromARGB(0x80FF0000);
  EXPECT_EQ(red.Red(), 255);
  EXPECT_EQ(red.Green(), 0);
  EXPECT_EQ(red.Alpha(), 128);
  EXPECT_EQ(qvx::ColourToARGB(red), 0x80FF0000u);
  EXPECT_EQ(qvx::TransparentColourARGB(), 0u);
  EXPECT_EQ(qvx::MakePen(wxColour(), 5, wxPENSTYLE_DOT), *wxTRANSPARENT_PEN);
  EXPECT_EQ(qvx::MakeBrush(wxColour()), *wxTRANSPARENT_BRUSH);
  EXPECT_EQ(qvx::MakePen(*wxRED, 2).GetWidth(), 2);
  EXPECT_EQ(qvx::MakeBrush(*wxRED).GetColour(), *wxRED);
}

class Canvas {
 public:
  Canvas(int w, int h) : bitmap_(w, h, 24), dc_(bitmap_) {
    dc_.SetBackground(*wxWHITE_BRUSH);
    dc_.Clear();
  }
  wxMemoryDC& dc() { return dc_; }
  wxImage Image() {
    // The bitmap must be out of the device context before it is converted, so all drawing has to
    // be done before this call.
    dc_.SelectObject(wxNullBitmap);
    return bitmap_.ConvertToImage();
  }

 private:
  // Declared before the device context, which is built on it and destroyed before it.
  wxBitmap bitmap_;
  wxMemoryDC dc_;
};

bool Is(const wxImage& image, int x, int y, const wxColour& c) {
  return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue();
}

TEST(DrawHelpers, ScopeGridHasTenMajorDivisionsCutBySize) {
  EXPECT_EQ(qvx::ScopeGridSubdivisions(2000), 10);
  EXPECT_EQ(qvx::ScopeGridSubdivisions(1000), 5);
  EXPECT_EQ(qvx::ScopeGridSubdivisions(400), 2);
  EXPECT_EQ(qvx::ScopeGridSubdivisions(399), 0);
  // The shorter side decides for both directions: 500 gives 2 parts in each of the 10 divisions,
  // so 10 * 2 + 1 = 21 lines, 11 of them major; 300 gives no parts, which leaves the 11 major
  // ones.
  struct Case {
    int w, h;
    int lines, major;
  } cases[] = {{1200, 500, 21, 11}, {300, 2500, 11, 11}};
  for (const Case& c : cases) {
    Canvas canvas(c.w, c.h);
    canvas.dc().SetPen(*wxGREEN_PEN);
    qvx::DrawScopeGrid(canvas.dc(), wxRect(0, 0, c.w, c.h), wxPen(*wxRED), wxPen(*wxBLUE));
    EXPECT_EQ(canvas.dc().GetPen().GetColour(), *wxGREEN);  // the caller's pen is back
    const wxImage image = canvas.Image();
    // Count the horizontal lines in a column between vertical ones, and the
    // vertical lines in a row between horizontal ones.
    int rows = 0, majorRows = 0, columns = 0, majorColumns = 0;
    // Column 3 and row 3 lie clear of the crossing lines, whose closest spacing here is 500 / 20 =
    // 25 pixels.
    for (int y = 0; y < c.h; ++y) {
      rows += Is(image, 3, y, *wxWHITE) ? 0 : 1;
      majorRows += Is(image, 3, y, *wxRED) ? 1 : 0;
    }
    for (int x = 0; x < c.w; ++x) {
      columns += Is(image, x, 3, *wxWHITE) ? 0 : 1;
      majorColumns += Is(image, x, 3, *wxRED) ? 1 : 0;
    }
    EXPECT_EQ(rows, c.lines) << c.w << "x" << c.h;
    EXPECT_EQ(majorRows, c.major);
    EXPECT_EQ(columns, c.lines);
    EXPECT_EQ(majorColumns, c.major);
  }
}

TEST(DrawHelpers, RangeBarFillsTheShownPartAndMarksWhatLiesBeyond) {
  struct Case {
    // Start and length are fractions of the bar. With 0.1 and 0.2 the fill runs from trunc(0.1 *
    // 95) = 9 to trunc(0.3 * 95) = 28; a start of 1.2 lies past the end, so only the right mark
    // appears.
    double start, length;
    int fillFrom, fillTo;  // inner pixels, -1: no fill
    bool leftMark, rightMark;
  } cases[] = {
      {-0.2, 0.5, 0, 28, true, false},  // inner width 96: W = 95, end = trunc(0.3 * 95)
      {0.1, 0.2, 9, 28, false, false},
      {1.2, 0.5, -1, -1, false, true},
      {0.5, -0.1, -1, -1, false, false},  // a negative length: the outline only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Canvas canvas(110, 20);
    canvas.dc().SetPen(*wxBLACK_PEN);
    canvas.dc().SetBrush(*wxBLUE_BRUSH);
    qvx::DrawRangeBar(canvas.dc(), wxRect(5, 2, 100, 12), *wxRED, c.length, c.start);
    EXPECT_EQ(canvas.dc().GetBrush().GetColour(), *wxBLUE);
    const wxImage image = canvas.Image();
    // The bar starts at 5 and is 100 wide; 2 pixels on each side leave the inner pixels 7 to 102.
    const int innerX = 7, y = 8;
    EXPECT_TRUE(Is(image, 5, y, *wxBLACK));  // outline
    for (int x = 0; x < 96; ++x) {
      const bool filled = c.fillFrom >= 0 && x >= c.fillFrom && x <= c.fillTo;
      if (x == 0 && c.leftMark) continue;  // the mark covers the first inner pixel
      EXPECT_EQ(Is(image, innerX + x, y, *wxBLUE), filled) << x;
    }
    EXPECT_EQ(Is(image, innerX - 1, y, *wxRED), c.leftMark);
    EXPECT_EQ(Is(image, innerX + 96, y, *wxRED), c.rightMark);
  }
}

TEST(DrawHelpers, SavedStateComesBackWithItsClipping) {
  Canvas canvas(50, 50);
  wxDC& dc = canvas.dc();
  dc.SetPen(*wxRED_PEN);
  dc.SetBrush(*wxGREEN_BRUSH);
  dc.SetTextForeground(*wxBLUE);
  dc.SetClippingRegion(10, 10, 20, 20);
  {
    qvx::SavedDCState saved(dc);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetTextForeground(*wxRED);
    // SetClippingRegion intersects with the region in force, so the old one has to go first, or
    // the two would have nothing in common.
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(0, 0, 5, 5);
  }
  EXPECT_EQ(dc.GetPen().GetColour(), *wxRED);
  EXPECT_EQ(dc.GetBrush().GetColour(), *wxGREEN);
  EXPECT_EQ(dc.GetTextForeground(), *wxBLUE);
  wxRect clip;
  EXPECT_TRUE(dc.GetClippingBox(clip));
  EXPECT_EQ(clip, wxRect(10, 10, 20, 20));
}

TEST(DrawHelpers, GroundSymbolCrossAndBorders) {
  Canvas canvas(60, 60);
  canvas.dc().SetPen(*wxBLACK_PEN);
  // The point returned is the top of the stem, in the middle of the width: 10 + 21 / 2 = 20.
  const wxPoint top = qvx::DrawGroundSymbol(canvas.dc(), wxRect(10, 10, 21, 30));
  EXPECT_EQ(top, wxPoint(20, 10));
  qvx::DrawCrossMark(canvas.dc(), wxPoint(45, 45));
  const wxImage image = canvas.Image();
  // Inner pixels only: the toolkit's renderer shades the end pixels of a
  // line.
  EXPECT_TRUE(Is(image, 20, 15, *wxBLACK));  // the stem
  // s = 6, yb = 27: the bar across the whole width, the two shorter ones
  // below it, nothing beside them.
  EXPECT_TRUE(Is(image, 11, 27, *wxBLACK));
  EXPECT_TRUE(Is(image, 29, 27, *wxBLACK));
  // The bars lie s = 6 apart, at 27, 33 and 39, the last being the bottom row of the rectangle.
  EXPECT_TRUE(Is(image, 20, 33, *wxBLACK));
  EXPECT_TRUE(Is(image, 20, 39, *wxBLACK));
  EXPECT_TRUE(Is(image, 12, 33, *wxWHITE));
  EXPECT_TRUE(Is(image, 41, 45, *wxBLACK));
  EXPECT_TRUE(Is(image, 50, 45, *wxBLACK));
  EXPECT_TRUE(Is(image, 45, 41, *wxBLACK));
  EXPECT_TRUE(Is(image, 45, 50, *wxBLACK));
}

TEST(DrawHelpers, FileTimesBecomeLocalTimeWithTheRuleOfTheirDate) {
  const char* previous = std::getenv("TZ");
  // Copied, because setenv may change the text getenv points to; the pointer itself is later used
  // only to tell unset from empty.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  // 2024-07-01 12:00:00.250 UTC and 2024-01-15 12:00:00 UTC as 100-ns ticks
  // since 1601.
  const uint64_t summer = (1719835200ULL + 11644473600ULL) * 10000000ULL + 2500000ULL;
  // 11644473600 seconds lie between 1601 and 1970, and a second has 10000000 ticks; the 2500000
  // ticks added to the summer time are its 250 ms.
  const uint64_t winter = (1705320000ULL + 11644473600ULL) * 10000000ULL;
  const wxDateTime s = qvx::FileTimeToDateTime(summer);
  const wxDateTime w = qvx::FileTimeToDateTime(winter);
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.GetHour(), 14);  // summer time, +2 h
  EXPECT_EQ(s.GetMillisecond(), 250);
  EXPECT_EQ(s.GetMonth(), wxDateTime::Jul);
  EXPECT_EQ(w.GetHour(), 13);  // +1 h
  EXPECT_FALSE(qvx::FileTimeToDateTime(~0ULL).IsValid());
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(DrawHelpers, ClipboardTextRoundTripsAndSizerShortcut) {
  ASSERT_TRUE(qvx::SetClipboardText(wxT("Parameter 17 = 3.5 Hz")));
  EXPECT_EQ(qvx::GetClipboardText(), wxT("Parameter 17 = 3.5 Hz"));

  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("sizer"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* label = new wxStaticText(frame, wxID_ANY, wxT("x"));
  wxSizerItem* item = qvx::AddWithMinSize(sizer, 80, 30, label, wxALL);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetBorder(), 5);
  EXPECT_EQ(label->GetMinSize(), wxSize(80, 30));
  EXPECT_EQ(qvx::AddWithMinSize(sizer, 1, 1, nullptr, 0), nullptr);
  frame->SetSizer(sizer);
  frame->Destroy();
}

TEST(AppIcon, LoadsAppIcoFromTheResourcesOrLeavesTheIcon) {
  const wxString saved = qvx::ResText::GetResourcesDir();
  // CreateTempFileName also creates the file, which has to go so that a directory can take its
  // name.
  const wxString dir = wxFileName::CreateTempFileName(wxT("qvicon"));
  wxRemoveFile(dir);
  wxFileName::Mkdir(dir);
  qvx::ResText::SetResourcesDir(dir);
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("icon"));
  qvx::SetAppIcon(frame);
  EXPECT_FALSE(frame->GetIcon().IsOk());
  // The temporary wxFile closes at the end of the statement, so the 11 bytes are written before
  // the icon is looked for.
  wxFile(dir + wxT("/app.ico"), wxFile::write).Write("not an icon", 11);
  qvx::SetAppIcon(frame);
  EXPECT_FALSE(frame->GetIcon().IsOk());
  wxImage image(32, 32);
  image.SetRGB(wxRect(0, 0, 32, 32), 200, 30, 30);
  // Replaces the unreadable file under the same name, so the third call shows that an earlier
  // failure does not stick.
  ASSERT_TRUE(image.SaveFile(dir + wxT("/app.ico"), wxBITMAP_TYPE_ICO));
  qvx::SetAppIcon(frame);
  EXPECT_TRUE(frame->GetIcon().IsOk());
  frame->Destroy();
  qvx::ResText::SetResourcesDir(saved);
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

}  // namespace
