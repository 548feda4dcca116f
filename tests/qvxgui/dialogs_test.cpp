#include "qvx/qvxmessage.h"
#include "qvx/qvxrestext.h"

#include "../qvx/testsupport.h"

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/timer.h>

#include <functional>

namespace {

using qvx::ResText;

// Polls for the modal dialog that the code under test opens and hands it to
// `act`, which must end it.
class DialogDriver : public wxTimer {
 public:
  explicit DialogDriver(std::function<void(wxDialog*)> act) : act_(std::move(act)) { Start(20); }
  void Notify() override {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = wxDynamicCast(w, wxDialog);
      if (dialog != nullptr && dialog->IsModal()) {
        Stop();
        ++seen;
        act_(dialog);
        return;
      }
    }
  }
  int seen = 0;

 private:
  std::function<void(wxDialog*)> act_;
};

TEST(MessageBox, ErrorBoxIsAModalDialogWithItsCaptionAndDetails) {
  wxString title;
  DialogDriver driver([&](wxDialog* d) {
    title = d->GetTitle();
    d->EndModal(wxID_OK);
  });
  wxArrayString details;
  details.Add(wxT("E10103 Format error in line 3: too few fields!"));
  const int result = qvx::ShowErrorMessage(nullptr, wxT("Errors in file 'x':\n"), &details);
  EXPECT_EQ(driver.seen, 1);
  EXPECT_EQ(title, wxT("Error - ") + qvx::GetAppDisplayName());
  EXPECT_EQ(result, wxID_CLOSE);  // the error box's one button is Close
}

TEST(LanguageDialog, StoresTheChosenLanguageAndSaysWhetherItChanged) {
  qvtest::ScratchDir dir("lang-dialog");
  qvtest::WriteUtf16Table(dir.path() / "app.text.csv",
                          L"Text Type;Domain;Key;Zulu|zu_ZA;Deutsch|de_DE;English (United States)|en_US\r\n");
  ResText::SetResourcesDir(dir.wx());
  wxStringInputStream empty(wxString{});
  delete wxConfigBase::Set(new wxFileConfig(empty));

  struct Step {
    int choose;  // -1: cancel
    bool changed;
    const wchar_t* stored;
  } steps[] = {{0, true, L"de_DE"}, {0, false, L"de_DE"}, {-1, false, L"de_DE"}, {2, true, L"zu_ZA"}};
  for (const auto& step : steps) {
    int preselected = -2;
    wxArrayString names;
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
