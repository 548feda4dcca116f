// A picture of the gallery shows the window, not a pop-up over it: a tool
// tip or another pop-up of the process still standing over a window when it
// is pictured (a black box in the capture) is a fault of its picture.

#include <gtest/gtest.h>

#include <wx/popupwin.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gallery.h"
#include "mainframe/mainframetestsupport.h"

namespace {

using mftest::Pump;
using mftest::PumpUntil;

class GalleryPictureTest : public mftest::MainFrameTest {};

TEST_F(GalleryPictureTest, APopUpStandingOverThePicturedWindowIsAFaultOfItsPicture) {
  // Its pictures are not the gallery's.
  struct NoPictures {
    std::string folder;
    NoPictures() {
      if (const char* set = std::getenv("QV_SCREENSHOT_DIR")) folder = set;
      ::unsetenv("QV_SCREENSHOT_DIR");
    }
    ~NoPictures() {
      if (!folder.empty()) ::setenv("QV_SCREENSHOT_DIR", folder.c_str(), 1);
    }
  } noPictures;
  app::MainFrame* frame = StartWindow();
  Pump(300);
  const auto popupFaults = [&] {
    std::vector<std::string> found;
    for (const std::string& fault : gallery::Take(frame, "popup", "main window", "en_US")) {
      if (fault.find("pop-up") != std::string::npos) found.push_back(fault);
    }
    return found;
  };
  EXPECT_TRUE(popupFaults().empty());

  // The size and place of the side bar's tip, near the frame's bottom right.
  auto* popup = new wxPopupWindow(frame);
  const wxRect area = frame->GetScreenRect();
  popup->SetSize(area.GetRight() - 350, area.GetBottom() - 120, 305, 79);
  popup->Show();
  ASSERT_TRUE(PumpUntil([&] { return !gallery::PopupsOver(frame).empty(); }, 10));
  const std::vector<std::string> faults = popupFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults.front().find("305 x 79"), std::string::npos) << faults.front();
  popup->Destroy();
  Pump(100);
}

}  // namespace
