/*
 * Checks that settings are stored per window in the process-wide configuration, under a group
 * derived from the window's name or class. The fixture installs an empty in-memory configuration
 * and a frame, and the tests write and read through the helpers or look at the stored text
 * directly. They cover the choice of group, round trips of each value type, reads that fail and
 * leave the target alone, and the splitting of a default file path by a remembered folder. The
 * configuration must be installed before a helper is called, since the helpers receive only the
 * window.
 */
#include "qvx/files/qvxfiledialogdefaults.h"
#include "qvx/config/qvxwindowconfig.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sstream.h>

#include <cstdint>
#include <memory>

namespace {

// A window class of the program, known by its class-information name.
class SettingsDialog : public wxDialog {
 public:
  // The dynamic class macros create objects through the default constructor, so the window itself
  // is made later by Create.
  SettingsDialog() = default;
  wxDECLARE_DYNAMIC_CLASS(SettingsDialog);
};
wxIMPLEMENT_DYNAMIC_CLASS(SettingsDialog, wxDialog);

// An in-memory configuration as the process-wide one for each test.
class WindowConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The braces matter: with wxString() in their place the line would declare a function.
    wxStringInputStream empty(wxString{});
    config_ = new wxFileConfig(empty);
    // Set returns the configuration that was installed before, which then belongs to the caller
    // and is deleted here. The new one is released the same way in TearDown.
    delete wxConfigBase::Set(config_);
    frame_ = new wxFrame(nullptr, wxID_ANY, "settings");
  }
  void TearDown() override {
    frame_->Destroy();
    delete wxConfigBase::Set(nullptr);
  }
  wxString Stored(const wxString& path) const {
    wxString value;
    // The marker tells a missing key from one stored with an empty value.
    return config_->Read(path, &value) ? value : wxString("<none>");
  }

  wxFileConfig* config_ = nullptr;
  wxFrame* frame_ = nullptr;
};

TEST_F(WindowConfig, GroupIsTheWindowNameOrForDefaultNamesTheClassName) {
  EXPECT_EQ(qvx::GetWindowConfigPath(frame_), "/LastRun/WndwxFrame");  // default name "frame"
  wxPanel* side = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "SideBar");
  EXPECT_EQ(qvx::GetWindowConfigPath(side), "/LastRun/WndSideBar");
  side->SetName("sidebar");  // names compare with case
  EXPECT_EQ(qvx::GetWindowConfigPath(side), "/LastRun/Wndsidebar");
  // Without a window only the bare prefix remains.
  EXPECT_EQ(qvx::GetWindowConfigPath(nullptr), "/LastRun/Wnd");

  // The default name "dialog" and an empty name share the class's group.
  auto named = std::make_unique<SettingsDialog>();
  // Create is called without a name, so the dialog gets the library's default one. Both dialogs
  // are deleted at the end of the test, before TearDown destroys their parent frame.
  named->Create(frame_, wxID_ANY, "a");
  auto unnamed = std::make_unique<SettingsDialog>();
  unnamed->Create(frame_, wxID_ANY, "b");
  unnamed->SetName(wxString());
  EXPECT_EQ(named->GetName(), "dialog");
  EXPECT_EQ(qvx::GetWindowConfigPath(named.get()), "/LastRun/WndSettingsDialog");
  EXPECT_EQ(qvx::GetWindowConfigPath(unnamed.get()), "/LastRun/WndSettingsDialog");
  // A current path outside the window's group shows that the helpers neither depend on it nor
  // leave it changed.
  config_->SetPath("/Elsewhere");
  ASSERT_TRUE(qvx::WriteWindowConfig(named.get(), "Address", wxString("COM1")));
  wxString address;
  EXPECT_TRUE(qvx::ReadWindowConfig(unnamed.get(), "Address", &address));
  EXPECT_EQ(address, "COM1");
  EXPECT_EQ(config_->GetPath(), "/Elsewhere");  // the caller's path is put back
}

TEST_F(WindowConfig, EveryTypeReadsBackWhatWasWritten) {
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Text", wxString("a b")));
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Long", -7L));
  // This value is above 2147483647, the largest signed 32-bit number. It must be stored as
  // 4294967280 and not as -16.
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Unsigned", uint32_t(0xFFFFFFF0u)));
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Int", 42));
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Double", 2.5));
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "Bool", true));
  EXPECT_EQ(Stored("/LastRun/WndwxFrame/Unsigned"), "4294967280");
  EXPECT_EQ(Stored("/LastRun/WndwxFrame/Int"), "42");

  // The starting values differ from the written ones, so a read that returned true without
  // assigning would be noticed.
  wxString text;
  long l = 0;
  uint32_t u = 0;
  int i = 0;
  double d = 0;
  bool b = false;
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Text", &text));
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Long", &l));
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Unsigned", &u));
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Int", &i));
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Double", &d));
  EXPECT_TRUE(qvx::ReadWindowConfig(frame_, "Bool", &b));
  EXPECT_EQ(text, "a b");
  EXPECT_EQ(l, -7);
  EXPECT_EQ(u, 0xFFFFFFF0u);
  EXPECT_EQ(i, 42);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_TRUE(b);
}

TEST_F(WindowConfig, MissingKeysAndMissingConfigurationLeaveTheValue) {
  // The text is written past the helpers, so the key exists but cannot be read as a number. That
  // must count as a failed read, just like a missing key.
  config_->Write("/LastRun/WndwxFrame/NotANumber", "abc");
  wxString text = "kept";
  long l = 5;
  int i = 6;
  EXPECT_FALSE(qvx::ReadWindowConfig(frame_, "Missing", &text));
  EXPECT_FALSE(qvx::ReadWindowConfig(frame_, "NotANumber", &l));
  EXPECT_FALSE(qvx::ReadWindowConfig(frame_, "NotANumber", &i));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(l, 5);
  EXPECT_EQ(i, 6);

  // No configuration, and none made on demand (the test main forbids it).
  wxConfigBase* config = wxConfigBase::Set(nullptr);
  EXPECT_FALSE(qvx::WriteWindowConfig(frame_, "Text", wxString("x")));
  text = "kept";
  EXPECT_FALSE(qvx::ReadWindowConfig(frame_, "Text", &text));
  EXPECT_EQ(text, "kept");
  // Set(nullptr) above handed the fixture's configuration over without deleting it. It has to go
  // back so that TearDown can release it.
  wxConfigBase::Set(config);
}

TEST_F(WindowConfig, DefaultPathSplitsWhenAFolderIsRemembered) {
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "PathSave", wxString("/home/user/drives")));
  ASSERT_TRUE(qvx::WriteWindowConfig(frame_, "PathEmpty", wxString()));
  // Only a stored, non-empty folder splits the path: the first row gives that folder and the bare
  // name "set.xml". An empty or unknown value, an empty key or no window gives an empty folder and
  // keeps the whole path as the name.
  const struct {
    const wxWindow* window;
    const char* key;
    const char* folder;
    const char* name;
  } cases[] = {
      {frame_, "PathSave", "/home/user/drives", "set.xml"},
      {frame_, "PathEmpty", "", "/data/drive/set.xml"},
      {frame_, "PathUnknown", "", "/data/drive/set.xml"},
      {frame_, "", "", "/data/drive/set.xml"},
      {nullptr, "PathSave", "", "/data/drive/set.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The stale text shows that the folder is cleared, not merely left alone, when nothing is
    // remembered.
    wxString folder = "stale", name;
    qvx::SplitDefaultPath(c.window, c.key, "/data/drive/set.xml", folder, name);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
  }
}

}  // namespace
