// The plain rules behind the items: anchor placement, bar values and font
// scaling, the setpoint range, slider and key rules, the error rows, what a
// click command does and where a picture may come from.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <wx/defs.h>
#include <wx/filename.h>

#include "controls/items/controlitem.h"
#include "controls/graphs/controlitembargraph.h"
#include "controls/items/controlitemclickable.h"
#include "controls/items/controlitemerror.h"
#include "controls/items/controlitemimage.h"
#include "controls/manual/setpointrules.h"
#include "qvx/config/qvxappservices.h"

namespace {

// The position is scaled first, then the anchor's share of the item's size is taken off; the size
// itself is not scaled. "bottom right" at (11, 11) with scale 1.5 gives 16 - 10 = 6 on both axes.
TEST(AnchorPlacement, MovesTheTopLeftCornerByTheAnchorPoint) {
  struct Case {
    const wchar_t* anchor;
    int x, y, w, h;
    double scale;
    wxPoint expected;
  };
  // Halves are cut towards zero: a width of 5 moves the centre by 2, from 200 to 198, and -11
  // times 1.5 becomes -16. Names are matched exactly, so "Center" and "centre" count as unknown
  // and leave the top left corner in place.
  const Case cases[] = {
      {L"", 200, 100, 100, 40, 1.0, {200, 100}},
      {L"bottom right", 200, 100, 100, 40, 1.0, {100, 60}},
      {L"center", 200, 100, 5, 40, 1.0, {198, 80}},
      {L"top center", 200, 100, 100, 40, 1.0, {150, 100}},
      {L"bottom center", 200, 100, 100, 40, 1.0, {150, 60}},
      {L"right center", 200, 100, 100, 40, 1.0, {100, 80}},
      {L"left center", 200, 100, 100, 40, 1.0, {200, 80}},
      {L"Center", 200, 100, 100, 40, 1.0, {200, 100}},
      {L"centre", 200, 100, 100, 40, 1.0, {200, 100}},
      {L"", 11, 11, 10, 10, 1.5, {16, 16}},
      {L"", -11, 0, 10, 10, 1.5, {-16, 0}},
      {L"bottom right", 11, 11, 10, 10, 1.5, {6, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeAnchorOffset(c.anchor, c.x, c.y, wxSize(c.w, c.h), c.scale), c.expected)
        << wxString(c.anchor) << " scale " << c.scale;
  }
}

// Full scale is 10000 steps, so 37.5 of 50 gives 7500. Fonts grow with the scale but stop at 70 %
// of the first argument: 9 gives a floor of 6.3, hence 6, even where the size to be scaled is 12.
TEST(BarGraphRules, BarValueAndFontScaling) {
  EXPECT_EQ(ComputeBarValue(37.5, 50), 7500);
  EXPECT_EQ(ComputeBarValue(60, 50), 12000) << "above full scale: the control clips";
  EXPECT_EQ(ComputeBarValue(10, 0), 0) << "full scale 0";
  EXPECT_EQ(ComputeBarValue(std::nan(""), 100), 0);
  EXPECT_EQ(ComputeBarValue(1e300, 1), 2147483647) << "clamped before the conversion";
  // The smallest int is written as a difference because 2147483648 does not fit into an int
  // literal.
  EXPECT_EQ(ComputeBarValue(-1e300, 1), -2147483647 - 1);
  EXPECT_EQ(RescaledPointSize(9, 9, 0.5), 6) << "never below 70 %";
  EXPECT_EQ(RescaledPointSize(9, 9, 2), 18);
  EXPECT_EQ(RescaledPointSize(9, 10 * 1.2, 2), 24) << "the gauge's fontsize 10 by 2";
  EXPECT_EQ(RescaledPointSize(9, 10 * 1.2, 0.25), 6);
}

// Lower limit, the two edges of the forbidden band, upper limit. Zero is allowed although it lies
// inside the band.
const SetpointRange kBand{-50, -5, 5, 50};

TEST(SetpointRules, EntriesAreRoundedKeptInRangeAndOutOfTheBand) {
  const std::pair<double, double> cases[] = {{2, 5},     {-2, -5},   {0.04, 0},  {0.05, 5},   {80, 50},
                                             {-80, -50}, {12.34, 12.3}, {-7.25, -7.2}, {0, 0}, {-0.04, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ApplySetpointRules(c.first, kBand), c.second) << c.first;
}

TEST(SetpointRules, KeysStepAcrossTheBandAndStopAtItsEdges) {
  struct Case {
    int key;
    bool shift, control;
    double current, expected;
  };
  // From zero a step jumps to the band's edge, and from the edge back to zero; a larger step
  // towards the band stops at the edge, as from -5.5 to -5. The key '5' takes half the limit on
  // the side of the current value, -25 from -10. Steps beyond the range end at its limit.
  const Case cases[] = {
      {WXK_UP, false, false, 0, 5},       {WXK_DOWN, false, false, 0, -5},   {WXK_DOWN, false, false, 5, 0},
      {WXK_UP, false, false, -5, 0},      {WXK_PAGEUP, false, false, -5.5, -5}, {WXK_END, false, false, 3, 50},
      {WXK_HOME, false, false, 3, -50},   {'5', false, false, -10, -25},     {'5', false, false, 10, 25},
      {'0', false, false, 10, 0},         {WXK_RIGHT, false, false, 10, 10.1}, {WXK_LEFT, true, false, 10, 9},
      {WXK_PAGEUP, true, true, 10, 35},   {WXK_PAGEUP, false, true, 48, 50}, {WXK_PAGEDOWN, true, false, -45, -50},
  };
  for (const Case& c : cases) {
    double result = 0;
    ASSERT_TRUE(SetpointForKey(c.key, c.shift, c.control, c.current, kBand, &result)) << c.key;
    EXPECT_NEAR(result, c.expected, 1e-9) << "key " << c.key << " from " << c.current;
  }
  // A key without a meaning returns false and leaves the output as it was, so callers must look at
  // the result before using the value.
  double untouched = 7;
  EXPECT_FALSE(SetpointForKey('a', false, false, 1, kBand, &untouched));
  EXPECT_EQ(untouched, 7);
}

// The slider's 20000 steps spread over its width in pixels: ten pixels of 400 are 500 steps, of
// 800 they are 250. A width of 0 gives 0 instead of a division by zero.
TEST(SetpointRules, SliderMapsTheBandToItsDeadZone) {
  EXPECT_EQ(SliderDeadZone(400), 500) << "ten pixels' worth";
  const int d = SliderDeadZone(800);
  EXPECT_EQ(d, 250);
  EXPECT_EQ(SliderDeadZone(0), 0);
  EXPECT_EQ(ValueToSliderPosition(50, kBand, d), kSliderMax);
  EXPECT_EQ(ValueToSliderPosition(-50, kBand, d), kSliderMin);
  EXPECT_EQ(ValueToSliderPosition(5, kBand, d), 0) << "the band edge lies at the centre";
  EXPECT_EQ(ValueToSliderPosition(-3, kBand, d), 0) << "a stored value inside the band";
  // 27.5 lies halfway between 5 and 50, so it lands halfway between the dead zone's end at 250 and
  // the slider's end at 10000, at 5125.
  EXPECT_EQ(ValueToSliderPosition(27.5, kBand, d), 250 + 9750 / 2);
  EXPECT_EQ(SliderPositionToValue(249, kBand, d), 0);
  EXPECT_EQ(SliderPositionToValue(-249, kBand, d), 0);
  EXPECT_DOUBLE_EQ(SliderPositionToValue(kSliderMax, kBand, d), 50);
  EXPECT_DOUBLE_EQ(SliderPositionToValue(kSliderMin, kBand, d), -50);
  // The two directions are not exact inverses at the band's edge: the value 5 is shown at position
  // 0, but position 250 is read as 5.
  EXPECT_DOUBLE_EQ(SliderPositionToValue(250, kBand, d), 5);
  // The lower limit lies above the band's edge. Both conversions answer 0 for such a range instead
  // of calculating with it.
  const SetpointRange broken{10, -5, 5, 50};
  EXPECT_FALSE(broken.IsWellFormed());
  EXPECT_EQ(ValueToSliderPosition(30, broken, d), 0);
  EXPECT_EQ(SliderPositionToValue(kSliderMax, broken, d), 0);
}

// The first two words hold recorded errors, the last two the pending ones. A bit in either pair
// makes a row, bold when pending and a warning when pending without being recorded. Reset needs a
// recorded error and no recorded one still pending: {5, 0, 4, 0} fails through error 3, {1, 0, 2,
// 0} passes.
TEST(ErrorListRules, RowsCountAndResetFollowTheFourWords) {
  struct Case {
    ErrorWords words;
    std::vector<uint32_t> numbers;
    std::vector<bool> bold, warning;
    int count;
    bool reset;
  };
  // Bit 0 of the first word is number 1, bit 0 of the second is number 32. The top bit of the
  // first word therefore gets no row, yet it still counts as an error and enables the reset.
  const Case cases[] = {
      {{0, 0, 0, 0}, {}, {}, {}, 0, false},
      {{5, 0, 4, 0}, {1, 3}, {false, true}, {false, false}, 2, false},
      {{1, 0, 2, 0}, {1, 2}, {false, true}, {false, true}, 2, true},
      {{0, 0, 0, 1}, {32}, {true}, {true}, 1, false},
      {{0x80000000u, 0, 0, 0}, {}, {}, {}, 1, true},
      {{0, 0x40000001u, 0, 0}, {32, 62}, {false, false}, {false, false}, 2, true},
  };
  for (const Case& c : cases) {
    const std::vector<ErrorListRow> rows = ComputeErrorRows(c.words);
    // The loop below indexes the expected lists by row, so a differing length has to end the test
    // here.
    ASSERT_EQ(rows.size(), c.numbers.size()) << c.words.error1;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].number, c.numbers[i]);
      EXPECT_EQ(rows[i].bold, c.bold[i]);
      EXPECT_EQ(rows[i].warning, c.warning[i]);
    }
    EXPECT_EQ(CountErrors(c.words), c.count);
    EXPECT_EQ(IsResetEnabled(c.words), c.reset);
  }
}

TEST(ClickCommands, OnlyWebAddressesGoToTheBrowser) {
  EXPECT_EQ(ClassifyClickCommand(wxString()), ClickCommandKind::kNone);
  EXPECT_EQ(ClassifyClickCommand(wxT("http://example.org/")), ClickCommandKind::kBrowser);
  EXPECT_EQ(ClassifyClickCommand(wxT("https://example.org/")), ClickCommandKind::kBrowser);
  EXPECT_EQ(ClassifyClickCommand(wxT("HTTP://example.org/")), ClickCommandKind::kDispatch);
  EXPECT_EQ(ClassifyClickCommand(wxT("file:///etc/passwd")), ClickCommandKind::kDispatch);
  EXPECT_EQ(ClassifyClickCommand(wxT("schematic(2)")), ClickCommandKind::kDispatch);
}

// The path is resolved before it is compared with the folder: "a/../b.png" stays inside and is
// accepted, "a/../../secret.png" leaves it and gives an empty string. Absolute paths are judged by
// the same test, and backslashes count as separators.
TEST(PicturePaths, StayInsideTheirFolder) {
  const wxString base = wxT("/srv/pages/schematics");
  EXPECT_EQ(ResolveItemFilePath(base, wxT("pictures/drive.png")), wxT("/srv/pages/schematics/pictures/drive.png"));
  EXPECT_EQ(ResolveItemFilePath(base, wxT("pictures\\drive")), wxT("/srv/pages/schematics/pictures/drive"));
  EXPECT_EQ(ResolveItemFilePath(base, wxT("a/../b.png")), wxT("/srv/pages/schematics/b.png"));
  EXPECT_EQ(ResolveItemFilePath(base, wxT("~/x.png")), wxT("/srv/pages/schematics/~/x.png")) << "no home expansion";
  EXPECT_EQ(ResolveItemFilePath(base, wxT("$HOME/x.png")), wxT("/srv/pages/schematics/$HOME/x.png"));
  EXPECT_EQ(ResolveItemFilePath(base, wxT("../secret.png")), wxString());
  EXPECT_EQ(ResolveItemFilePath(base, wxT("a/../../secret.png")), wxString());
  EXPECT_EQ(ResolveItemFilePath(base, wxT("/etc/passwd")), wxString());
  EXPECT_EQ(ResolveItemFilePath(base, wxT("/srv/pages/schematics/a.png")), wxT("/srv/pages/schematics/a.png"));
  // The resource folder depends on the installation, so it is obtained by asking for a made-up
  // file name and dropping that name. Pictures may also come from there, under the same rule for
  // "..".
  const wxString resources = wxFileName(qvx::GetAppServices().GetResourcePath(wxT("x"))).GetPath();
  EXPECT_EQ(ResolveItemFilePath(base, resources + wxT("/controlstop.png")), resources + wxT("/controlstop.png"));
  EXPECT_EQ(ResolveItemFilePath(base, resources + wxT("/../../etc/passwd")), wxString());
  EXPECT_EQ(ResolveItemFilePath(base, wxString()), wxString());
}

}  // namespace
