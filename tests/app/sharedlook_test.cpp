/*
 * Pins the shared colours, the two italic bold fonts and the data set image paths to exact values,
 * so that a changed constant shows up here. The tests call the functions directly and keep no
 * state between them.
 */
#include "app/views/sharedlook.h"

#include "qvx/text/qvxrestext.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedLook, ColoursAndChannelColours) {
  EXPECT_EQ(app::GetLightBlueColour(), wxColour(229, 233, 255));
  EXPECT_EQ(app::GetLightAmberColour(), wxColour(255, 235, 191));
  EXPECT_EQ(app::GetAmberColour(), wxColour(255, 216, 0));
  // Value 0.5 gives 0.5 * 255 = 127.5 and the expected 127: the fraction is cut off, not rounded.
  EXPECT_EQ(app::ColourFromHsv(120.0, 0.0000001, 0.5), wxColour(127, 127, 127));  // grey below the threshold
  EXPECT_EQ(app::ColourFromHsv(300.0, 1.0, 1.0), wxColour(255, 0, 255));
  EXPECT_EQ(app::GetScopeChannelColour(0), wxColour(224, 0, 0));
  EXPECT_EQ(app::GetScopeChannelColour(3), wxColour(208, 176, 32));
  // Channels just past either end, 4 and -1, must give black.
  EXPECT_EQ(app::GetScopeChannelColour(4), *wxBLACK);
  EXPECT_EQ(app::GetScopeChannelColour(-1), *wxBLACK);
  EXPECT_TRUE(app::GetInfoTextColour().IsOk());
}

TEST(SharedLook, TwoEqualFontsAndDataSetPaths) {
  const wxFont& a = app::GetItalicBoldFont();
  const wxFont& b = app::GetItalicBoldFont2();
  // Two separate objects are wanted, although they compare equal as fonts.
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(a.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_FALSE(a.GetUnderlined());
  EXPECT_EQ(app::GetDataSet1ImagePath(true), qvx::ResText::GetResourcePath(wxT("DataSet1.png")));
  EXPECT_EQ(app::GetDataSet2ImagePath(false), qvx::ResText::GetResourcePath(wxT("DataSet2_inactive.png")));
  EXPECT_EQ(&app::GetDataSet1ImagePath(false), &app::GetDataSet1ImagePath(false));  // computed once
}

}  // namespace
