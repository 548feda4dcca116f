// What the pages show: the config items by motor-control mode, the pause
// texts by step and the rating's value lines.

#include <gtest/gtest.h>

#include <map>

#include "commissioning/selfcommissioning/selfcomdisplay.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"

namespace {

// Applies the changes to items all shown (or all hidden) before.
std::map<uint32_t, bool> Apply(bool rdsd, int mode, bool before) {
  // Fills the map with one start value and then applies the returned changes, so an item without a
  // change keeps that value. Running a mode with both start values therefore tells an item that is
  // set from one that is left alone.
  std::map<uint32_t, bool> shown;
  for (uint32_t id : selfcom::kConfigItems) shown[id] = before;
  shown[0x2016E] = shown[0x20170] = before;
  for (const auto& [id, show] : selfcom::ConfigItemChanges(rdsd, mode)) shown[id] = show;
  return shown;
}

TEST(SelfComConfigItems, VisibilityFollowsTheModeTable) {
  // Columns: 0x20144/0x20148, 0x20149/0x2014a, 0x201a2, 0x2010b, 0x200ca, 0x2018f, 0x20147.
  struct Case {
    int mode;
    bool first, second, field, slip, ca, brake, base;
  };
  // The ranges have exceptions. 200 and 299 hide 0x2010b, but 210 between them shows it like 110
  // to 150; 300 has a row of its own; 10, 20 and 30 hide 0x201a2, while 1, 40 and 99 show it.
  // Modes outside the table, such as 0, -5 and 301, show all seven columns.
  const Case cases[] = {
      {10, 1, 1, 0, 1, 0, 0, 1},  {20, 1, 1, 0, 1, 0, 0, 1},  {30, 1, 1, 0, 1, 0, 0, 1},  {40, 1, 1, 1, 1, 0, 0, 1},
      {1, 1, 1, 1, 1, 0, 0, 1},   {99, 1, 1, 1, 1, 0, 0, 1},  {100, 0, 1, 0, 1, 0, 0, 1}, {110, 0, 1, 0, 1, 1, 1, 1},
      {120, 0, 1, 0, 1, 1, 1, 1}, {150, 0, 1, 0, 1, 1, 1, 1}, {210, 0, 1, 0, 1, 1, 1, 1}, {200, 0, 1, 0, 0, 1, 1, 1},
      {299, 0, 1, 0, 0, 1, 1, 1}, {300, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1},   {-5, 1, 1, 1, 1, 1, 1, 1},
      {301, 1, 1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    for (bool before : {false, true}) {
      SCOPED_TRACE(c.mode);
      auto shown = Apply(false, c.mode, before);
      EXPECT_EQ(shown[0x20144], c.first);
      EXPECT_EQ(shown[0x20148], c.first);
      EXPECT_EQ(shown[0x20149], c.second);
      EXPECT_EQ(shown[0x2014A], c.second);
      EXPECT_EQ(shown[0x201A2], c.field);
      EXPECT_EQ(shown[0x2010B], c.slip);
      EXPECT_EQ(shown[0x200CA], c.ca);
      EXPECT_EQ(shown[0x2018F], c.brake);
      EXPECT_EQ(shown[0x20147], c.base);
      EXPECT_TRUE(shown[0x2016E]);
      EXPECT_FALSE(shown[0x20170]);
      // The item of 0x20146 is never decided (never hidden).
      EXPECT_EQ(shown[0x20146], before);
    }
  }
}

TEST(SelfComConfigItems, RdsdDrivesShowTheirModeAndLeaveOtherModesAlone) {
  for (bool before : {false, true}) {
    for (int mode : {1, 2, 7}) {
      SCOPED_TRACE(mode * 10 + before);
      auto shown = Apply(true, mode, before);
      EXPECT_FALSE(shown[0x2016E]);
      EXPECT_TRUE(shown[0x20170]);
      for (uint32_t id : {0x2010Bu, 0x201A2u, 0x200CAu, 0x2018Fu}) EXPECT_FALSE(shown[id]);
      EXPECT_TRUE(shown[0x20147]);
      // Mode 1 shows these two items, mode 2 hides them, and mode 7 does not touch them, so the
      // start value remains.
      const bool first = mode == 1 ? true : mode == 2 ? false : before;
      EXPECT_EQ(shown[0x20144], first);
      EXPECT_EQ(shown[0x20148], first);
      EXPECT_EQ(shown[0x20149], before);
    }
  }
}

// Step 3 is the only one of these with the warning, and feature 51 decides whether it shows the
// standstill or the reluctance block. Step 6 shows the acceleration tests alone. Steps 2 and 9 get
// the pause and standstill blocks whatever the feature says.
TEST(SelfComPauseTexts, StepsChooseTheBlocks) {
  struct Case {
    uint32_t step;
    bool feature51;
    bool pause, standstill, reluctance, warning, acceleration;
  };
  const Case cases[] = {
      {3, true, 1, 1, 0, 1, 0}, {3, false, 1, 0, 1, 1, 0}, {6, false, 0, 0, 0, 0, 1},
      {6, true, 0, 0, 0, 0, 1}, {2, false, 1, 1, 0, 0, 0}, {9, true, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step * 10 + c.feature51);
    const selfcom::PauseBlocks b = selfcom::PauseBlocksForStep(c.step, c.feature51);
    EXPECT_EQ(b.pause, c.pause);
    EXPECT_EQ(b.standstill, c.standstill);
    EXPECT_EQ(b.reluctance, c.reluctance);
    EXPECT_EQ(b.warning, c.warning);
    EXPECT_EQ(b.accelerationTests, c.acceleration);
  }
}

TEST(SelfComRating, ValueLinesAndClassTexts) {
  EXPECT_EQ(selfcom::ScoreLine(4), wxT(" 4     |    "));
  // The lines take fractions and print percent with two rounded decimals: 0.125 becomes 12.50, and
  // 0.03456 below becomes 3.46.
  EXPECT_EQ(selfcom::SaliencyLine(0.125), wxT(" 12.50%    |    "));
  EXPECT_EQ(selfcom::HarmonicsLine(0.0), wxT(" 0.00%"));
  EXPECT_EQ(selfcom::HarmonicsLine(0.03456), wxT(" 3.46%"));
  // A rating without a text yields a null pointer, so callers have to test the result before using
  // it.
  EXPECT_EQ(selfcom::RatingText(0), nullptr);
  EXPECT_EQ(selfcom::RatingText(6), nullptr);
  EXPECT_EQ(selfcom::RatingText(-1), nullptr);
  ASSERT_NE(selfcom::RatingText(4), nullptr);
  EXPECT_EQ(selfcom::RatingText(4)->GetText(), wxT("Low sensorless signal quality.\nPMSM Isotropy Mode probably better."));
  EXPECT_EQ(selfcom::RatingText(1)->GetKey(), wxT("rate1"));
}

}  // namespace
