#pragma once
// A main-window test run in each language of its parameter ("en_US",
// "de_DE"), at the developer's level: every window a level offers is there.
// English again afterwards.

#include <gtest/gtest.h>

#include "gallery.h"
#include "mainframe/mainframetestsupport.h"

namespace gallery {

class LanguageTest : public mftest::MainFrameTest, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseLanguage(wxString::FromUTF8(GetParam())));
    app::AccessLevels::Set(5);
  }
  void TearDown() override {
    CloseEverything();
    UseLanguage(wxT("en_US"));
  }
};

}  // namespace gallery
