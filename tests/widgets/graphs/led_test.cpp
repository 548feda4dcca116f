/*
 * Tests the lamp at three levels: the raw pictures, what DrawLamp paints for a state, and the
 * buffer that Redraw refreshes. Colours are judged from one pixel in the middle of the picture,
 * with limits rather than exact values. The blink phase is turned by hand where a definite phase
 * is needed, and left to the timer only at the end of the blink test, where events must be pumped
 * for it to run.
 */
#include "widgets/indicators/led.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "graphsupport.h"
#include "widgets/indicators/ledpictures.h"

namespace {

using graphtest::PixelAt;
using graphtest::Render;
using graphtest::Same;
using graphtest::ShownFrame;

const wxColour kBackground(10, 20, 30);

// The lamp's centre pixel as painted now.
wxColour Centre(awxLed* led) {
  const wxSize size = led->GetClientSize();
  const wxImage image = Render(size, *wxWHITE, [&](wxDC& dc) { led->DrawLamp(dc); });
  // The picture is 16 x 16 while the window may be larger, so the pixel is counted from the
  // picture's corner and not from the window's.
  const wxPoint at = led->GetImagePosition();
  return PixelAt(image, at.x + 7, at.y + 8);
}

// Neighbouring channels may differ by up to 19, so a slightly tinted shade still counts as grey.
bool IsGrey(const wxColour& c) { return std::abs(c.Red() - c.Green()) < 20 && std::abs(c.Green() - c.Blue()) < 20; }

TEST(Led, PicturesAreRoundLampsWithTransparentCorners) {
  using namespace qvx::ledpictures;
  for (const char* const* xpm : {kLedOffXpm, kLedGreenXpm, kLedAmberXpm, kLedRedXpm}) {
    const wxImage image{wxBitmap(xpm).ConvertToImage()};
    ASSERT_EQ(image.GetSize(), wxSize(16, 16));
    ASSERT_TRUE(image.HasMask() || image.HasAlpha());
    int transparent = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) transparent += image.IsTransparent(x, y) ? 1 : 0;
    // Of the 256 pixels, 80 to 110 transparent ones leave 146 to 176 for the lamp. A full square
    // or an empty picture falls outside these limits.
    EXPECT_GE(transparent, 80);
    EXPECT_LE(transparent, 110);
    EXPECT_TRUE(image.IsTransparent(0, 0));
    EXPECT_FALSE(image.IsTransparent(8, 8));
  }
}

TEST(Led, StatesShowPictures) {
  ShownFrame frame;
  frame->SetBackgroundColour(kBackground);
  auto* led = new awxLed(frame.get(), wxDefaultPosition, wxSize(16, 16));
  EXPECT_TRUE(Same(led->GetBackgroundColour(), kBackground));
  led->SetColour(2);
  struct Case {
    int state;
    bool lit;
    bool blinking;
  } cases[] = {{0, false, false}, {1, true, false}, {3, true, false}, {4, false, false}, {2, false, true}};
  // States 1 and 3 show the lit picture, 0 and 4 the unlit one. State 2 blinks but starts in phase
  // 0, the dark one, so grey is expected there. No events are pumped inside the loop, so the timer
  // cannot turn the phase between SetState and the pixel check.
  for (const Case& c : cases) {
    led->SetState(c.state);
    EXPECT_EQ(led->GetState(), c.state);
    EXPECT_EQ(led->IsBlinking(), c.blinking) << c.state;
    const wxColour centre = Centre(led);
    if (c.lit) {
      EXPECT_GT(centre.Green(), 200) << c.state;
      EXPECT_LT(centre.Red(), 150) << c.state;
    } else {
      EXPECT_TRUE(IsGrey(centre)) << c.state;
    }
  }
  // Corners show the background.
  const wxImage image = Render(wxSize(16, 16), *wxWHITE, [&](wxDC& dc) { led->DrawLamp(dc); });
  EXPECT_TRUE(Same(PixelAt(image, 0, 0), kBackground));
  EXPECT_TRUE(Same(PixelAt(image, 15, 15), kBackground));
}

TEST(Led, BlinkPhaseSurvivesRestartsAndColourShowsOnRedraw) {
  ShownFrame frame;
  auto* led = new awxLed(frame.get(), wxDefaultPosition, wxSize(16, 16));
  led->SetState(2);
  EXPECT_EQ(led->GetBlinkPhase(), 0);
  led->ToggleBlinkPhase();
  EXPECT_EQ(led->GetBlinkPhase(), 1);
  EXPECT_GT(Centre(led).Red(), 200);  // red, the colour at creation
  led->SetState(2);                   // restarts the period, keeps the phase
  EXPECT_EQ(led->GetBlinkPhase(), 1);
  EXPECT_TRUE(led->IsBlinking());
  led->SetState(1);
  EXPECT_FALSE(led->IsBlinking());
  EXPECT_EQ(led->GetBlinkPhase(), 1);

  // The new colour reaches the buffer only with the next redraw.
  led->SetColour(3);
  const wxImage before = led->GetBuffer().ConvertToImage();
  // Reads (7, 8) directly, which holds only while the picture sits at (0, 0) of the buffer; Centre
  // adds the picture's position instead.
  const wxColour old = PixelAt(before, 7, 8);
  EXPECT_GT(old.Red(), 200);
  EXPECT_LT(old.Green(), 160);
  led->Redraw();
  const wxColour amber = PixelAt(led->GetBuffer().ConvertToImage(), 7, 8);
  EXPECT_GT(amber.Green(), 150);

  // The timer toggles the phase on its own. Its period is half a second;
  // the wait allows for a loaded machine that runs the timer late.
  led->SetState(2);
  const int phase = led->GetBlinkPhase();
  const wxLongLong until = wxGetLocalTimeMillis() + 10000;
  // Ends at the first change of phase, so the ten seconds are spent only on failure. Pumping is
  // what lets the timer's event reach the lamp.
  while (wxGetLocalTimeMillis() < until && led->GetBlinkPhase() == phase) {
    graphtest::Pump();
    wxMilliSleep(10);
  }
  EXPECT_NE(led->GetBlinkPhase(), phase);
}

TEST(Led, PictureCentredInLargerWindows) {
  ShownFrame frame;
  // On a panel: a frame would stretch its only child over its client area.
  auto* panel = new wxPanel(frame.get());
  // The position is half the spare room, rounded down: (20 - 16) / 2 = 2 and (17 - 16) / 2 = 0, or
  // 12 and 7 for 40 x 30. A window smaller than the picture gives 0, not a negative offset.
  struct Case {
    wxSize size;
    wxPoint at;
  } cases[] = {{{20, 17}, {2, 0}}, {{12, 10}, {0, 0}}, {{40, 30}, {12, 7}}};
  for (const Case& c : cases) {
    auto* led = new awxLed(panel, wxDefaultPosition, wxSize(16, 16));
    led->SetSize(c.size);
    graphtest::Pump();
    EXPECT_EQ(led->GetImagePosition(), c.at) << c.size.x << "x" << c.size.y;
    EXPECT_EQ(led->GetBuffer().GetSize(), c.size);
    EXPECT_EQ(led->GetMinSize(), wxSize(16, 16));
    EXPECT_FALSE(led->AcceptsFocus());
    led->Destroy();
  }
}

}  // namespace
