/*
 * Runs the language selection dialog against a scratch text table and an in-memory configuration,
 * with a driver answering the modal dialog, and checks the result, the preselection and the stored
 * language after each step.
 */
#include "qvx/text/qvxrestext.h"

#include "../qvx/testsupport.h"
#include "../support/dialogdriver.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/timer.h>

#include <functional>

namespace {

using qvx::ResText;

using qvtest::DialogDriver;

TEST(LanguageDialog, StoresTheChosenLanguageAndSaysWhetherItChanged) {
  qvtest::ScratchDir dir("lang-dialog");
  qvtest::WriteUtf16Table(dir.path() / "app.text.csv",
                          L"Text Type;Domain;Key;Zulu|zu_ZA;Deutsch|de_DE;English (United States)|en_US\r\n");
  ResText::SetResourcesDir(dir.wx());
  wxStringInputStream empty(wxString{});
  // Set() hands back the previous configuration, which the caller then owns and deletes.
  delete wxConfigBase::Set(new wxFileConfig(empty));

  struct Step {
    int choose;  // -1: cancel
    bool changed;
    const wchar_t* stored;
  } steps[] = {{0, true, L"de_DE"}, {0, false, L"de_DE"}, {-1, false, L"de_DE"}, {2, true, L"zu_ZA"}};
  // The steps share one configuration. Choosing Deutsch again reports no change because de_DE is
  // already stored, and cancelling keeps it. The preselection stays on English throughout: storing
  // a language does not switch the current one.
  for (const auto& step : steps) {
    int preselected = -2;
    wxArrayString names;
    // Set up before SelectLanguage(), which does not return until the dialog has ended.
    DialogDriver driver([&](wxDialog* d) {
      auto* choice = wxDynamicCast(d, wxSingleChoiceDialog);
      ASSERT_NE(choice, nullptr);
      preselected = choice->GetSelection();
      names.Add(choice->GetStringSelection());
      if (step.choose < 0) {
        d->EndModal(wxID_CANCEL);
      } else {
        choice->SetSelection(step.choose);
        d->EndModal(wxID_OK);
      }
    });
    EXPECT_EQ(ResText::SelectLanguage(nullptr), step.changed);
    EXPECT_EQ(driver.seen, 1);
    EXPECT_EQ(preselected, 1);  // sorted: Deutsch, English, Zulu; current en_US
    EXPECT_EQ(ResText::GetLanguageId(), step.stored);
  }
  delete wxConfigBase::Set(nullptr);
  ResText::SetResourcesDir(wxString());
}

}  // namespace
