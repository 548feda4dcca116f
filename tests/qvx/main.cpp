// The text system needs the wxWidgets base library initialised (a console
// application object: messages go to the capture or to stderr, never to a box).

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/init.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests set their own configuration object; none is made on demand in
  // the home folder.
  wxConfigBase::DontCreateOnDemand();
  wxInitializer wx;
  if (!wx.IsOk()) return 2;
  return RUN_ALL_TESTS();
}
