/*
 * Exercises the access level and its dialog, and the About dialog, partly as real windows. For a
 * modal dialog a DialogDriver is set up first; its callback then acts on the open dialog and must
 * end it, because ShowModal blocks the test meanwhile. Levels, translations, the program folder
 * and the URL launcher are shared by the whole process, so fixtures and tests put them back. Real
 * pointer moves are used where hovering or clicking matters, and constructed events elsewhere.
 */
#include "app/dialogs/aboutdialog.h"
#include "app/dialogs/accessleveldialog.h"
#include "app/startup/accesslevel.h"
#include "app/startup/brand.h"
#include "app/startup/launcher.h"
#include "app/startup/programfiles.h"
#include "apptestsupport.h"
#include "qvx/text/qvxversion.h"
#include "support/dialogdriver.h"
#include "widgets/graphs/drawhelpers.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/generic/statbmpg.h>
#include <wx/uiaction.h>

#include <cstdlib>

namespace {

using app::AccessLevels;
using qvtest::DialogDriver;

// Hands the event straight to the target's handler, so the result does not depend on which window
// has the keyboard focus.
void SendKey(wxWindow* target, wxEventType type, int key, bool control, bool shift = false, bool alt = false) {
  wxKeyEvent event(type);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.m_shiftDown = shift;
  event.m_altDown = alt;
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

// Moves the real pointer to a spot 5 pixels inside the button's top left corner, so the button
// must be visible on the screen. Pumping between move and click lets the window notice the pointer
// first.
void Click(wxWindow* button) {
  wxUIActionSimulator sim;
  sim.MouseMove(button->GetScreenRect().GetPosition() + wxPoint(5, 5));
  apptest::Pump(50);
  sim.MouseClick();
  apptest::Pump(50);
}

void Screenshot(const char* name) { qvtest::Screenshot(name); }

class AccessLevelTest : public testing::Test {
 protected:
  void SetUp() override { AccessLevels::Reset(); }
  void TearDown() override {
    // A listener may refer to local variables of the test body, which are gone by now. It is
    // removed before Reset, so that the reset cannot reach it.
    AccessLevels::SetChangeListener(nullptr);
    AccessLevels::Reset();
  }
  apptest::TempConfig config_;
};

TEST_F(AccessLevelTest, OnlyLevelsTwoToFiveAreTakenAndSaved) {
  std::vector<int> told;
  AccessLevels::SetChangeListener([&](int level) { told.push_back(level); });
  EXPECT_FALSE(AccessLevels::Set(1));
  EXPECT_FALSE(AccessLevels::Set(6));
  EXPECT_FALSE(config_->HasEntry(wxT("/LastRun/App/AccessLevel")));  // nothing saved
  EXPECT_EQ(AccessLevels::Get(), 2);
  EXPECT_TRUE(AccessLevels::Set(4));
  EXPECT_EQ(config_->ReadLong(wxT("/LastRun/App/AccessLevel"), 0), 4);
  // Having a level means being at or above it: at level 4, 3 is granted and 5 is not.
  EXPECT_TRUE(AccessLevels::Has(3));
  EXPECT_FALSE(AccessLevels::Has(5));
  // The listener heard of the accepted level once and of neither refused one.
  EXPECT_EQ(told, std::vector<int>{4});
}

TEST_F(AccessLevelTest, LoadIgnoresStoredLevelsOutOfRange) {
  // Two numbers outside the range and two texts that are no number; each must leave the default 2.
  for (const wxChar* stored : {wxT("7"), wxT("1"), wxT("x"), wxT("")}) {
    config_->Write(wxT("/LastRun/App/AccessLevel"), wxString(stored));
    AccessLevels::Load();
    EXPECT_EQ(AccessLevels::Get(), 2) << stored;
  }
  config_->Write(wxT("/LastRun/App/AccessLevel"), 5L);
  AccessLevels::Load();
  EXPECT_EQ(AccessLevels::Get(), 5);
}

// What the dialog shows is copied out in the callback and compared after it has closed. The list
// starts at level 2, so index i stands for level i + 2: choosing index 2 sets level 4, and the
// index 0 found at the start is level 2.
TEST_F(AccessLevelTest, DialogListsLevelsTwoToFiveAndOkSetsTheChosenOne) {
  wxArrayString lines;
  int selected = -1;
  wxString title;
  DialogDriver driver([&](wxDialog* d) {
    title = d->GetTitle();
    auto* combo = dynamic_cast<wxComboBox*>(d->FindWindow(app::AccessLevelDialog::kComboId));
    ASSERT_NE(combo, nullptr);
    lines = combo->GetStrings();
    selected = combo->GetSelection();
    Screenshot("accessleveldialog");
    combo->SetSelection(2);
    Click(d->FindWindow(wxID_OK));
  });
  EXPECT_TRUE(app::ChooseAccessLevel(nullptr));
  EXPECT_EQ(title, "Access Level : Inverter");
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()),
            (std::vector<wxString>{wxT("2 : User"), wxT("3 : OEM"), wxT("4 : Application"), wxT("5 : Developer")}));
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(AccessLevels::Get(), 4);
  EXPECT_EQ(config_->ReadLong(wxT("/LastRun/App/AccessLevel"), 0), 4);
}

// Level 3 shows as index 1. Each ending first selects index 3, which is level 5, so a dialog that
// wrongly took over the choice would be noticed.
TEST_F(AccessLevelTest, CancelEscapeAndCloseLeaveTheLevel) {
  AccessLevels::Set(3);
  const std::function<void(wxDialog*)> endings[] = {
      [](wxDialog* d) { Click(d->FindWindow(wxID_CANCEL)); },
      [](wxDialog* d) {
        // Dialogs handle Escape in the char hook event, which comes before the normal key events.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(escape);
      },
      [](wxDialog* d) { d->Close(); },
  };
  for (const auto& end : endings) {
    int selected = -1;
    DialogDriver driver([&](wxDialog* d) {
      auto* combo = dynamic_cast<wxComboBox*>(d->FindWindow(app::AccessLevelDialog::kComboId));
      selected = combo->GetSelection();
      combo->SetSelection(3);
      end(d);
    });
    app::AccessLevelDialog dialog(nullptr, wxT("Access"), wxT("frame"));
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(AccessLevels::Get(), 3);
  }
}

TEST_F(AccessLevelTest, LevelNamesFollowTheTextTables) {
  const qvx::ResText* oem = AccessLevels::GetName(3);
  ASSERT_NE(oem, nullptr);
  // The name is a shared text object, not a copy. The translation has to be set before the dialog
  // is built, and is cleared below so that later tests see the built-in name.
  oem->SetTranslation(wxT("Hersteller"));
  app::AccessLevelDialog dialog(nullptr, wxT("Access"), wxT("frame"));
  EXPECT_EQ(dialog.GetComboBox()->GetString(1), "3 : Hersteller");
  oem->SetTranslation(wxString());
  EXPECT_EQ(dialog.GetName(), "frame");
  EXPECT_EQ(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
}

// Replaces the URL launcher by one that records the address and reports success, so no browser
// starts. The replacement captures the fixture, hence the previous launcher must return before the
// fixture is destroyed.
class AboutTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = app::SetUrlLauncher([this](const wxString& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override { app::SetUrlLauncher(previous_); }
  std::vector<wxString> opened_;
  app::UrlLauncher previous_;
};

TEST_F(AboutTest, ShowsVersionTextsAndLogo) {
  app::AboutDialog dialog(nullptr, wxT("ignored"), wxT("frame"));
  // The title passed to the constructor is not used.
  EXPECT_EQ(dialog.GetTitle(), "About Inverter");
  EXPECT_EQ(dialog.GetVersionText(),
            "Inverter\nVersion " + qvx::GetProgramVersion() + " (Build " + qvx::GetProgramBuildNumber() + ")");
  ASSERT_NE(dialog.GetLogo(), nullptr);  // resources/logo.png beside the program
  EXPECT_EQ(dialog.GetPicture(), nullptr);
  // The Ok button carries the id wxID_CANCEL. That is why the dialog ends with wxID_CANCEL even
  // when Ok is clicked.
  EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "&Ok");
  bool described = false;
  // The description is found by the start of its label among the dialog's children.
  for (wxWindow* child : dialog.GetChildren()) {
    if (child->GetLabel().StartsWith(wxT("This is the PC user interface for frequency inverters of Inverter Drives")))
      described = true;
  }
  EXPECT_TRUE(described);
}

// The logo links only when the brand table gives a vendor address.
TEST_F(AboutTest, RealWindowEndsWithCancelAndTheLogoLinksToTheVendor) {
  for (const wxChar* url : {wxT("https://www.example.com/"), wxT("")}) {
    SCOPED_TRACE(url);
    app::brand::VendorUrl.SetTranslation(url);
    opened_.clear();
    wxString tip = wxT("none");
    DialogDriver driver([&](wxDialog* d) {
      auto* about = dynamic_cast<app::AboutDialog*>(d);
      ASSERT_NE(about, nullptr);
      if (*url) Screenshot("aboutdialog");
      wxGenericStaticBitmap* logo = about->GetLogo();
      ASSERT_NE(logo, nullptr);
      wxUIActionSimulator sim;
      sim.MouseMove(logo->GetScreenRect().GetPosition() + wxPoint(10, 10));
      apptest::Pump(100);
      // The tip is read while the pointer rests on the logo. Moving to the button must clear it
      // again, so it is set on entering and removed on leaving.
      tip = logo->GetToolTipText();
      sim.MouseClick();
      apptest::Pump(100);
      sim.MouseMove(about->FindWindow(wxID_CANCEL)->GetScreenRect().GetPosition() + wxPoint(5, 5));
      apptest::Pump(100);
      EXPECT_TRUE(logo->GetToolTipText().empty());
      // The pointer is now on the Ok button, so this click ends the modal loop.
      sim.MouseClick();
    });
    app::AboutDialog dialog(nullptr, wxString(), wxT("frame"));
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(tip, url);
    // With an address, one click opens exactly that address. With an empty one the tip is empty
    // and nothing is opened.
    if (*url) {
      EXPECT_EQ(opened_, std::vector<wxString>{url});
    } else {
      EXPECT_TRUE(opened_.empty());
    }
  }
  app::brand::VendorUrl.SetTranslation(wxString());
}

TEST_F(AboutTest, JpegLogoWhenThereIsNoPngAndNoneWithoutEither) {
  apptest::ScratchFolder folder;
  ASSERT_TRUE(wxMkdir(folder.File(wxT("resources"))));
  wxImage image(40, 20);
  image.SetRGB(wxRect(0, 0, 40, 20), 200, 30, 30);
  ASSERT_TRUE(image.SaveFile(folder.File(wxT("resources/logo.jpg")), wxBITMAP_TYPE_JPEG));
  // From here on the dialogs look for their pictures in the scratch folder. Each dialog has its
  // own block and is gone before the files change.
  app::SetProgramFolder(folder.Path());
  {
    app::AboutDialog dialog(nullptr, wxString(), wxT("frame"));
    ASSERT_NE(dialog.GetLogo(), nullptr);
    // The width of 40 identifies the image drawn above, so the JPEG was really loaded from this
    // folder.
    EXPECT_EQ(dialog.GetLogo()->GetBitmap().GetWidth(), 40);
  }
  ASSERT_TRUE(wxRemoveFile(folder.File(wxT("resources/logo.jpg"))));
  ASSERT_TRUE(image.SaveFile(folder.File(wxT("resources/pkorvald.png")), wxBITMAP_TYPE_PNG));
  {
    app::AboutDialog dialog(nullptr, wxString(), wxT("frame"));
    EXPECT_EQ(dialog.GetLogo(), nullptr);
    ASSERT_NE(dialog.GetPicture(), nullptr);
    EXPECT_NE(dialog.FindWindowByName(wxT("staticText")), nullptr);  // "Software by"
    opened_.clear();
    // The button release alone opens the link; no press is sent before it.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(dialog.GetPicture());
    dialog.GetPicture()->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(opened_, std::vector<wxString>{app::AboutDialog::GetAuthorUrl()});
  }
  // The setting outlives this test, so the scratch path is dropped before the folder is deleted at
  // the end of the scope.
  app::SetProgramFolder(wxString());
}

// Copying needs Ctrl with C in either case. Shift or Alt added to it, C alone, or Ctrl with V must
// leave the clipboard as it was.
TEST_F(AboutTest, CtrlCAndTheMenuEntryCopyOnlyTheVersionLines) {
  app::AboutDialog dialog(nullptr, wxString(), wxT("frame"));
  wxWindow* button = dialog.FindWindow(wxID_CANCEL);
  struct Case {
    int key;
    bool control, shift, alt, copies;
  };
  const Case cases[] = {{'C', true, false, false, true}, {'c', true, false, false, true},
                        {'C', true, true, false, false}, {'C', true, false, true, false},
                        {'C', false, false, false, false}, {'V', true, false, false, false}};
  for (const Case& c : cases) {
    // The keys are sent to the button as well as to the dialog, since a child normally has the
    // focus and gets them first.
    for (wxWindow* target : {static_cast<wxWindow*>(&dialog), button}) {
      // A known text is put there before each key, so that a copy can be told from no action.
      qvx::SetClipboardText(wxT("before"));
      SendKey(target, wxEVT_KEY_UP, c.key, c.control, c.shift, c.alt);
      EXPECT_EQ(qvx::GetClipboardText(), c.copies ? dialog.GetVersionText() : wxString(wxT("before")))
          << c.key << c.control << c.shift << c.alt;
    }
  }
  qvx::SetClipboardText(wxT("before"));
  wxCommandEvent copy(wxEVT_MENU, app::AboutDialog::kCopyId);
  dialog.GetEventHandler()->ProcessEvent(copy);
  EXPECT_EQ(qvx::GetClipboardText(), dialog.GetVersionText());
}

}  // namespace
