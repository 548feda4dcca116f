// The amortisation calculator's dialog on choices files of the test's own:
// the three lists and how they depend on each other, the power texts in
// the locale in force, the messages of bad and missing files, the folder
// the case files must stay in, and the help page.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <memory>

#include "amortisationtestsupport.h"
#include "support/commalocale.h"
#include "support/dialogdriver.h"
#include "widgets/windows/windowmenu.h"

namespace {

using amtest::Choose;
using amtest::Entries;
using amtest::Press;

class AmortisationLists : public amtest::FolderTest {
 protected:
  // Reads custom1/choices.xml while constructing, so a test writes that file first. The deleter
  // calls Destroy(), the way wxWidgets disposes of top-level windows, instead of delete.
  std::unique_ptr<ZULAmortisationDialog, void (*)(ZULAmortisationDialog*)> Open() {
    return {new ZULAmortisationDialog(nullptr, wxString(), wxT("frame")), [](ZULAmortisationDialog* d) { d->Destroy(); }};
  }
};

// The row order counts, since the first spelling of a name is the one listed. The rows cover a
// load and a machine differing only in case, a power that is text, one that is absent and one that
// is zero, and a name given as a reference.
const char kMixedCases[] =
    "  <choice load=\"Pump\" type=\"Centrifugal\" power=\"7.5\" file=\"a.zel\"/>\n"
    "  <choice load=\"pump\" type=\"Borehole\" power=\"3\"/>\n"
    "  <choice load=\"Pump\" type=\"Centrifugal\" power=\"15\"/>\n"
    "  <choice load=\"Pump\" type=\"centrifugal\" power=\"2.2\"/>\n"
    "  <choice load=\"Fan\" type=\"Radial\" power=\"abc\"/>\n"
    "  <choice load=\"Fan\" type=\"Axial\"/>\n"
    "  <choice load=\"Fan\" type=\"Radial\" power=\"0\"/>\n"
    "  <choice load=\"resource:Button|Application|Ok\" type=\"Screw\" power=\"18.5\"/>\n";

TEST_F(AmortisationLists, LoadsMachinesAndPowersFollowTheChoiceToTheirLeft) {
  Write(wxT("custom1/choices.xml"), amtest::ChoicesFile(kMixedCases));
  auto dialog = Open();
  EXPECT_TRUE(messages.empty());
  // Merging affects the lists alone: all eight rows stay in the choices, including those without a
  // usable power or a file.
  ASSERT_EQ(dialog->GetChoices().size(), 8u);
  EXPECT_EQ(dialog->GetChoices()[0].file, wxT("a.zel"));
  EXPECT_DOUBLE_EQ(dialog->GetChoices()[0].power, 7.5);

  // Loads that differ only in case are one entry, the first form; a
  // reference is resolved.
  EXPECT_EQ(Entries(dialog->GetLoadList()), (std::vector<wxString>{wxT("Pump"), wxT("Fan"), wxT("&Ok")}));
  // Opening selects the first load, and that selection already fills the other two lists.
  EXPECT_EQ(dialog->GetLoadList()->GetValue(), wxT("Pump"));
  // The other form's machines are never listed; machine names merge
  // ignoring case too, but the powers follow the exact name.
  EXPECT_EQ(Entries(dialog->GetMachineList()), std::vector<wxString>{wxT("Centrifugal")});
  // Rows must match both "Pump" and "Centrifugal" exactly, which leaves 7.5 and 15. The 2.2
  // belongs to "centrifugal" and the 3 to "pump", so neither shows.
  EXPECT_EQ(Entries(dialog->GetPowerList()), (std::vector<wxString>{wxT("7.50 kW"), wxT("15.00 kW")}));
  EXPECT_EQ(dialog->GetPowerList()->GetValue(), wxT("7.50 kW"));

  // The first machine of the new load is selected along with it, so the powers below are those of
  // "Radial": its rows hold "abc" and "0".
  Choose(dialog->GetLoadList(), wxT("Fan"));
  // Machines keep the order of the file; sorted by name, "Axial" would come first.
  EXPECT_EQ(Entries(dialog->GetMachineList()), (std::vector<wxString>{wxT("Radial"), wxT("Axial")}));
  // A power that is no number is 0; equal texts stay two entries.
  EXPECT_EQ(Entries(dialog->GetPowerList()), (std::vector<wxString>{wxT("0.00 kW"), wxT("0.00 kW")}));
  Choose(dialog->GetMachineList(), wxT("Axial"));
  EXPECT_EQ(Entries(dialog->GetPowerList()), std::vector<wxString>{wxT("0.00 kW")});
  // The resolved text is a button label, so the entry keeps its mnemonic "&" and has to be chosen
  // with it.
  Choose(dialog->GetLoadList(), wxT("&Ok"));
  EXPECT_EQ(Entries(dialog->GetMachineList()), std::vector<wxString>{wxT("Screw")});
  EXPECT_EQ(Entries(dialog->GetPowerList()), std::vector<wxString>{wxT("18.50 kW")});
}

TEST_F(AmortisationLists, TheDialogsOwnTextsComeOnlyFromTheCustomTables) {
  // A list without rows is valid, so the dialog opens with empty lists and the checks below
  // concern its fixed parts.
  Write(wxT("custom1/choices.xml"), amtest::ChoicesFile(""));
  auto dialog = Open();
  // "Text|AOpenDlg|title" until a custom table gave it.
  EXPECT_EQ(dialog->GetTitle(), qvx::ResText::LookupText(wxT("Text"), wxT("AOpenDlg"), wxT("title")));
  EXPECT_EQ(dialog->GetName(), wxT("frame"));
  EXPECT_TRUE(dialog->GetLoadList()->HasFlag(wxCB_READONLY));
  EXPECT_EQ(dialog->GetLoadList()->GetId(), ZULAmortisationDialog::kLoadListId);
  EXPECT_EQ(dialog->GetMachineList()->GetId(), ZULAmortisationDialog::kMachineListId);
  EXPECT_EQ(dialog->GetPowerList()->GetId(), ZULAmortisationDialog::kPowerListId);
  // Wider up to 1000 px, never taller.
  EXPECT_EQ(dialog->GetMaxSize().x, 1000);
  EXPECT_EQ(dialog->GetMaxSize().y, dialog->GetMinSize().y);
  // The title bar's copy entry, offered as the window's context menu.
  std::unique_ptr<wxMenu> menu(qvx::CreateWindowMenu(dialog.get()));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuItemCount(), 1u);
  EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ZULAmortisationDialog::kCopyId);
  // GetItemLabel returns the raw label, with the mnemonic and the accelerator after the tab.
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), wxT("C&opy\tCTRL+C"));
}

TEST_F(AmortisationLists, BadOrMissingListsGiveAClearMessageAndEmptyLists) {
  struct Case {
    const char* what;
    const char* content;  // null: no file
    const char* message;  // empty: none
  };
  // A message is due when the file cannot be opened, is not well formed or has another root. A
  // proper root without any choices gives empty lists silently. The texts are only beginnings, as
  // the column and the path vary.
  const Case cases[] = {
      {"missing file", nullptr, "E1003 Can not open '"},
      {"unclosed element", "<Amortisation><Choices><choice load=\"a\"></Choices></Amortisation>",
       "E1001 Error in line 1, column "},
      {"other root", "<Other><Choices><choice load=\"a\"/></Choices></Other>", "E1001 Error in line "},
      {"no Choices", "<Amortisation><choice load=\"a\"/></Amortisation>", ""},
      {"no choice", "<Amortisation><Choices/></Amortisation>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const wxString choices = Folder() + wxT("/custom1/choices.xml");
    // The cases share one folder, so the file of the previous case is removed; otherwise "missing
    // file" would depend on its place in the table.
    if (wxFileExists(choices)) wxRemoveFile(choices);
    if (c.content != nullptr) Write(wxT("custom1/choices.xml"), c.content);
    auto dialog = Open();
    EXPECT_TRUE(dialog->GetChoices().empty());
    EXPECT_EQ(dialog->GetLoadList()->GetCount(), 0u);
    EXPECT_EQ(dialog->GetMachineList()->GetCount(), 0u);
    EXPECT_EQ(dialog->GetPowerList()->GetCount(), 0u);
    if (*c.message == '\0') {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    // Stops before messages[0] is read from an empty vector, and also rejects a second message for
    // the same file.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith(wxString::FromUTF8(c.message))) << messages[0];
    EXPECT_NE(messages[0].Find(Folder() + wxT("/custom1/choices.xml")), wxNOT_FOUND) << messages[0];
  }
}

// Derives from the locale fixture and not from FolderTest, so the test sets and resets the program
// folder itself.
class AmortisationCommaLocale : public qvtest::CommaLocaleTest {};

TEST_F(AmortisationCommaLocale, APowerIsReadWithAPointAndShownInTheLocaleInForce) {
  const apptest::ScratchFolder folder;
  amtest::WriteFile(folder.Path(), wxT("custom1/choices.xml"),
                    amtest::ChoicesFile("<choice load=\"Pump\" type=\"Centrifugal\" power=\"7.5\"/>\n"));
  app::SetProgramFolder(folder.Path());
  auto* dialog = new ZULAmortisationDialog(nullptr, wxString(), wxT("frame"));
  ASSERT_EQ(dialog->GetChoices().size(), 1u);
  // Read by the locale's own rules, "7.5" would end at the point and give 7. The file format
  // therefore stays independent of the locale, while the shown text uses its comma.
  EXPECT_DOUBLE_EQ(dialog->GetChoices()[0].power, 7.5);
  EXPECT_EQ(Entries(dialog->GetPowerList()), std::vector<wxString>{wxT("7,50 kW")});
  dialog->Destroy();
  app::SetProgramFolder(wxString());
}

TEST(AmortisationFolder, CaseFilesMustStayInsideTheCustomerFolder) {
  struct Case {
    const char* name;
    bool inside;
  };
  // The check works on the name alone; none of these files is created. Both slashes separate
  // parts, and what counts is whether the path climbs above its start: "motors/../../a.zel" goes
  // down one level and up two, so it is outside. "..a.zel" is an ordinary name that begins with
  // dots. A leading slash of either kind is refused.
  for (const Case& c : {Case{"", true}, Case{"a.zel", true}, Case{"motors/motor.xml", true},
                        Case{"motors\\motor.xml", true}, Case{"..a.zel", true}, Case{"./a.zel", true},
                        Case{"../a.zel", false}, Case{"motors/../../a.zel", false}, Case{"..", false},
                        Case{"motors\\..\\..\\a.zel", false}, Case{"/etc/hostname", false},
                        Case{"\\etc\\hostname", false}}) {
    EXPECT_EQ(ZULAmortisationDialog::IsInsideFolder(wxString::FromUTF8(c.name)), c.inside) << c.name;
  }
}

// Runs the dialog through its real modal loop, because OK and Cancel take effect by ending that
// loop.
class AmortisationOk : public amtest::FolderTest {
 protected:
  // Shows the dialog modally, lets `act` work on it, and returns its end
  // code; the dialog ends with Cancel when `act` left it open.
  int RunModal(const std::function<void(wxDialog*)>& act) {
    auto* dialog = new ZULAmortisationDialog(nullptr, wxString(), wxT("frame"));
    stillOpen = false;
    qvtest::DialogDriver driver([&](wxDialog* shown) {
      act(shown);
      // Taken after `act` and before the fallback Cancel. The end code alone cannot tell a refused
      // OK from a Cancel that `act` pressed itself, as both give wxID_CANCEL.
      stillOpen = shown->IsModal();
      if (stillOpen) Press(shown, wxID_CANCEL);
    });
    const int result = dialog->ShowModal();
    dialog->Destroy();
    return result;
  }
  bool stillOpen = false;
};

TEST_F(AmortisationOk, ACaseFileOutsideTheFolderOrMissingIsRefusedAndTheDialogStays) {
  // This file really exists, so its refusal is due to where it lies and not to a failed open.
  Write(wxT("outside.zel"), "x");
  // Present so that the shared parameter file adds no message of its own to the single one
  // expected below.
  Write(wxT("custom1/customparameter.xml"), "<CustomParameterVector/>");
  // The path rules expand environment variables: a name that climbs out
  // through one is refused too.
  setenv("QV_TEST_CLIMB", "..", 1);
  for (const char* file : {"../outside.zel", "/etc/hostname", "sub/../../outside.zel", "$QV_TEST_CLIMB/outside.zel",
                           "${QV_TEST_CLIMB}/outside.zel", "missing.zel"}) {
    SCOPED_TRACE(file);
    messages.clear();
    // The choice names no machine or load file, which leaves the case file as the one possible
    // cause of a message.
    Write(wxT("custom1/choices.xml"),
          amtest::ChoicesFile(std::string("<choice load=\"Pump\" type=\"T\" power=\"1\" file=\"") + file + "\"/>\n"));
    EXPECT_EQ(RunModal([](wxDialog* dialog) { Press(dialog, wxID_OK); }), wxID_CANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(messages.size(), 1u);
    // "missing.zel" passes the folder check and fails on existence, hence the other text. The
    // folder message quotes the name as the choices file has it, with the variable unexpanded.
    if (wxString::FromUTF8(file) == wxT("missing.zel")) {
      EXPECT_EQ(messages[0], wxT("E1003 Can not open '") + Folder() + wxT("/custom1/missing.zel'!"));
    } else {
      EXPECT_EQ(messages[0], wxT("The file '") + wxString::FromUTF8(file) + wxT("' lies outside the folder '") +
                                 Folder() + wxT("/custom1' and is not opened."));
    }
  }
}

// Unlike a bad case file, a bad overlay does not keep the dialog open: it is reported, its name is
// emptied and OK goes on. Here the shared file is missing, the machine file is good and the load
// file lies outside.
TEST_F(AmortisationOk, MissingOverlaysAreReportedAndLeftOutAndACaseWithoutFileStillCloses) {
  Write(wxT("custom1/motors/m.xml"), "<CustomParameterVector/>");
  Write(wxT("custom1/choices.xml"),
        amtest::ChoicesFile("<choice load=\"Pump\" type=\"T\" power=\"1\" machineparameter=\"motors/m.xml\""
                            " loadparameter=\"../load.xml\"/>\n"));
  ZULAmortisationDialog* seen = nullptr;
  // The names are read inside the callback because RunModal destroys the dialog before it returns;
  // `seen` must not be used after that.
  EXPECT_EQ(RunModal([&](wxDialog* dialog) {
              seen = static_cast<ZULAmortisationDialog*>(dialog);
              Press(dialog, wxID_OK);
              EXPECT_EQ(seen->GetCustomParameterFile(), wxString());
              EXPECT_EQ(seen->GetMachineParameterFile(), wxT("motors/m.xml"));
              EXPECT_EQ(seen->GetLoadParameterFile(), wxString());
            }),
            wxID_OK);
  EXPECT_FALSE(stillOpen);
  // One message for each dropped overlay, the shared file before the load file. The absent case
  // file adds none.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], wxT("E1003 Can not open '") + Folder() + wxT("/custom1/customparameter.xml'!"));
  EXPECT_TRUE(messages[1].StartsWith(wxT("The file '../load.xml' lies outside"))) << messages[1];
}

TEST_F(AmortisationOk, CancelEndsWithoutOpeningAnything) {
  Write(wxT("custom1/choices.xml"), amtest::ChoicesFile("<choice load=\"Pump\" type=\"T\" power=\"1\"/>\n"));
  EXPECT_EQ(RunModal([](wxDialog* dialog) { Press(dialog, wxID_CANCEL); }), wxID_CANCEL);
  EXPECT_FALSE(stillOpen);
  // customparameter.xml is missing here too, and OK would report it, so the empty list shows that
  // Cancel skips the file checks.
  EXPECT_TRUE(messages.empty());
}

TEST_F(AmortisationLists, HelpOpensThePageOfTheLanguageElseTheEnglishOneElseNothing) {
  Write(wxT("custom1/choices.xml"), amtest::ChoicesFile(""));
  // No language tables are loaded: the language is the built-in English.
  ASSERT_EQ(qvx::ResText::GetDefaultLanguageId(), wxT("en_US"));
  struct Case {
    std::vector<const char*> pages;
    const char* opened;  // empty: nothing
  };
  // With en_US in force, amortisation.en_US.html is preferred and amortisation.en.html is the
  // fallback. A German page alone opens nothing, and next to the English one it is passed over.
  for (const Case& c : {Case{{}, ""}, Case{{"amortisation.de_DE.html"}, ""},
                        Case{{"amortisation.de_DE.html", "amortisation.en.html"}, "amortisation.en.html"},
                        Case{{"amortisation.en.html", "amortisation.en_US.html"}, "amortisation.en_US.html"}}) {
    launched.clear();
    // Pages left from the previous case would change the result. The -f keeps rm quiet in the
    // first round, when there is no help folder yet.
    std::system(("rm -rf '" + std::string(Folder().utf8_str()) + "/custom1/help'").c_str());
    for (const char* page : c.pages) Write(wxT("custom1/help/") + wxString::FromUTF8(page), "<html></html>");
    auto dialog = Open();
    Press(dialog.get(), wxID_HELP);
    if (*c.opened == '\0') {
      EXPECT_TRUE(launched.empty());
    } else {
      EXPECT_EQ(launched, std::vector<wxString>{wxT("file://") + Folder() + wxT("/custom1/help/") +
                                                wxString::FromUTF8(c.opened)});
    }
  }
}

}  // namespace
