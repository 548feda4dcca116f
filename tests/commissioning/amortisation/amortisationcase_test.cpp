// The shipped calculator: xmllint checks its files, every case names files
// that exist inside "custom1", and a case chosen in the dialog that the main
// window opens becomes a simulator document with the amortisation page, the
// case's parameter files merged and the calculator's side bar.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../mainframe/mainframetestsupport.h"
#include "amortisationtestsupport.h"
#include "app/startup/windowfactories.h"
#include "commissioning/commissioningwindows.h"
#include "controls/controlswindows.h"
#include "app/sidebar/sidebarpanel.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "support/dialogdriver.h"

namespace {

using amtest::Choose;
using amtest::Entries;
using amtest::Press;
using mftest::Pump;
using mftest::PumpUntil;

const std::string kRoot = QV_SOURCE_ROOT;

TEST(ShippedCalculatorFiles, AreWellFormedForXmllint) {
  // The single quotes keep a root with blanks in one piece and close before *.xml, so that the
  // shell still expands the patterns. A pattern without a match reaches xmllint as a literal name,
  // which fails to load, so an empty motors or cases folder fails the test as well.
  const std::string xml = "xmllint --noout '" + kRoot + "/custom1/choices.xml' '" + kRoot +
                          "/custom1/customparameter.xml' '" + kRoot + "/custom1/motors/'*.xml '" + kRoot +
                          "/custom1/cases/'*.xml '" + kRoot + "/schematics/amortisation.xml'";
  EXPECT_EQ(std::system(xml.c_str()), 0) << xml;
  // The help pages go through the HTML parser in a run of their own, as HTML need not be
  // well-formed XML.
  const std::string html = "xmllint --html --noout '" + kRoot + "/custom1/help/amortisation.en.html' '" + kRoot +
                           "/custom1/help/amortisation.de_DE.html'";
  EXPECT_EQ(std::system(html.c_str()), 0) << html;
}

// Sets up the real window factories and English texts on top of the main window fixture. The base
// constructor has run before this one, and the base destructor runs after this one, so the
// registrations exist only between the two.
class ShippedCases : public mftest::MainFrameTest {
 protected:
  ShippedCases() {
    ZelmorSimulator::Get();
    app::ResetWindowFactories();
    RegisterCommissioningWindows(app::GetWindowFactories());
    // The page and the side bar's items, as the program has them.
    RegisterControlsWindows(app::GetWindowFactories());
    qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
    // Drops what was recorded during the setup, so that a test expecting no messages judges its
    // own steps alone.
    messages.clear();
  }
  ~ShippedCases() override {
    app::ResetWindowFactories();
    qvx::ResText::ClearNonBrandTexts();
  }
};

TEST_F(ShippedCases, EveryCaseNamesFilesInsideTheFolderThatExist) {
  auto* dialog = new ZULAmortisationDialog(nullptr, wxString(), wxT("frame"));
  EXPECT_EQ(dialog->GetTitle(), wxT("Amortisation calculator"));
  EXPECT_EQ(Entries(dialog->GetLoadList()), (std::vector<wxString>{wxT("Pump"), wxT("Fan"), wxT("Compressor")}));
  // The loop below would pass on an empty list, so a minimum count is demanded first.
  ASSERT_GE(dialog->GetChoices().size(), 6u);
  for (const auto& choice : dialog->GetChoices()) {
    SCOPED_TRACE(choice.file + wxT(" ") + choice.machineParameterFile + wxT(" ") + choice.loadParameterFile);
    // A text reference that found no entry keeps its "Text|" key form, so this catches a name
    // missing from the text tables.
    EXPECT_FALSE(choice.load.StartsWith(wxT("Text|")));
    EXPECT_FALSE(choice.type.StartsWith(wxT("Text|")));
    EXPECT_GT(choice.power, 0);
    EXPECT_FALSE(choice.file.empty());
    EXPECT_TRUE(ZelmorDeviceDocument::IsSimulatorFileName(choice.file));
    // An empty name counts as inside the folder for IsInsideFolder, so emptiness is tested
    // separately from the file check.
    for (const wxString* name : {&choice.file, &choice.machineParameterFile, &choice.loadParameterFile}) {
      EXPECT_FALSE(name->empty());
      EXPECT_TRUE(dialog->CheckCustomFile(*name));
    }
  }
  EXPECT_TRUE(dialog->CheckCustomFile(ZULAmortisationDialog::kCustomParameterFile));
  EXPECT_TRUE(messages.empty());
  dialog->Destroy();
}

TEST_F(ShippedCases, InGermanTheDialogAndItsHelpPageAreGerman) {
  std::vector<wxString> launched;
  const app::UrlLauncher previous = app::SetUrlLauncher([&](const wxString& url) {
    launched.push_back(url);
    return true;
  });
  qvx::ResText::LoadTexts(wxT("de_DE"), nullptr);
  // The expected names and the help page's file name both depend on this language id, so the test
  // stops here if the German tables did not load.
  ASSERT_EQ(qvx::ResText::GetDefaultLanguageId(), wxT("de_DE"));
  auto* dialog = new ZULAmortisationDialog(nullptr, wxString(), wxT("frame"));
  EXPECT_EQ(dialog->GetTitle(), wxT("Amortisationsrechner"));
  // The literal is split after \xbc because a hex escape takes in as many hex digits as follow:
  // the "f" of "fter" would become part of it.
  EXPECT_EQ(Entries(dialog->GetLoadList()),
            (std::vector<wxString>{wxT("Pumpe"), wxString::FromUTF8("L\xc3\xbc" "fter"), wxT("Verdichter")}));
  Press(dialog, wxID_HELP);
  dialog->Destroy();
  qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
  app::SetUrlLauncher(previous);
  EXPECT_EQ(launched, std::vector<wxString>{wxT("file://") + wxString::FromUTF8(kRoot.c_str()) +
                                            wxT("/custom1/help/amortisation.de_DE.html")});
}

TEST_F(ShippedCases, OkOpensTheCaseOnTheSimulatedDriveWithItsPageFilesAndSideBar) {
  app::MainFrame* frame = StartWindow();
  const size_t before = manager_->GetDocuments().GetCount();
  // The driver has to exist before the menu command is sent, since that command does not return
  // until the modal dialog has closed.
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    auto* calculator = dynamic_cast<ZULAmortisationDialog*>(dialog);
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->GetName(), wxT("frame"));
    // The order matters: a choice refills the lists to its right, so load comes before machine and
    // machine before power.
    Choose(calculator->GetLoadList(), wxT("Pump"));
    Choose(calculator->GetMachineList(), wxT("Centrifugal pump"));
    EXPECT_EQ(Entries(calculator->GetPowerList()),
              (std::vector<wxString>{wxT("4.00 kW"), wxT("7.50 kW"), wxT("15.00 kW")}));
    Choose(calculator->GetPowerList(), wxT("7.50 kW"));
    mftest::Screenshot("amortisation_dialog");
    Press(dialog, wxID_OK);
    // If OK was refused, Cancel ends the modal loop, so the test fails on the document count below
    // instead of hanging.
    if (dialog->IsModal()) Press(dialog, wxID_CANCEL);
  });
  wxCommandEvent command(wxEVT_MENU, app::MainFrame::kIdAmortisation);
  frame->ProcessWindowEvent(command);
  EXPECT_EQ(driver.seen, 1);
  // Exactly one more document means that the last one in the list is the one this case opened.
  ASSERT_EQ(manager_->GetDocuments().GetCount(), before + 1);
  auto* document = dynamic_cast<InverterDocument*>(manager_->GetDocuments().GetLast()->GetData());
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(document->IsSimulator());
  EXPECT_EQ(document->GetSchematic().GetFullPath(), wxT("schematics/amortisation.xml"));
  namespace pkey = qvx::pkey;
  // The motor file and the case's operating point are merged.
  EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x20147, pkey::kValue, 0), 7.5);
  EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x110006, pkey::kValue, 0), 7.5);
  EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x110007, pkey::kValue, 0), 6000);
  EXPECT_DOUBLE_EQ(document->GetParameterPropertyDouble(0x110034, pkey::kValue, 0), 0.6);
  // And the file every case shares.
  EXPECT_EQ(document->GetParameterPropertyString(0x110002, pkey::kLabel, wxString()), wxT("Energy price"));
  // The side bar commands reach the document's main window.
  app::MainFrame* main = WindowOf(document);
  ASSERT_NE(main, nullptr);
  // The side bar arrives through events handled after the command, so the test pumps them until it
  // appears. The items are waited for separately, because the panel can exist before they are
  // filled in.
  EXPECT_TRUE(PumpUntil([&] { return main->GetSideBarName() == wxT("AmortisationSidebar"); }, 20));
  ASSERT_NE(main->GetSideBarPanel(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return main->GetSideBarPanel()->GetItemCount() == 8; }, 20));
  EXPECT_EQ(main->GetSideBarPanel()->GetItemIds(),
            (std::vector<uint32_t>{0xD005B, 0x110006, 0x110007, 0x110001, 0x110002, 0x110003, 0x110004, 0x110034}));
  // Waits for the document to finish loading, so that the final message check also covers errors
  // raised on the way.
  EXPECT_TRUE(PumpUntil([&] { return document->GetState() == InverterDocument::kStateComplete; }, 60));
  Pump(300);
  mftest::Screenshot("amortisation_case");
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
}

}  // namespace
