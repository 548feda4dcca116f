/*
 * Calls app::RunEarlyStart inside the test process with ready-made argument lists and compares its
 * outcome with what it leaves behind: the stored language, the last log line, the printed text and
 * the files to open. The fixture points XDG_CONFIG_HOME at a scratch folder first, so the user's
 * own settings stay untouched. Start-up leaves a process-wide configuration object, which TearDown
 * deletes, and tests that may have changed the texts load English again before they end.
 */
#include "app/startup/startup.h"

#include "apptestsupport.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/utils.h>

#include <fstream>

namespace {

// Takes the place of the process-wide wxMessageOutput for as long as it lives. Set returns the
// object it replaces, which the destructor puts back, so captures must end in the reverse order of
// their making; the tests give each one a block of its own.
class OutputCapture : public wxMessageOutput {
 public:
  OutputCapture() : previous_(wxMessageOutput::Set(this)) {}
  ~OutputCapture() override { wxMessageOutput::Set(previous_); }
  // The parameter hides the member of the same name, hence this->. Text is appended, so an error
  // and the usage printed in separate calls end up in one string, in order.
  void Output(const wxString& text) override { this->text << text; }
  wxString text;

 private:
  wxMessageOutput* previous_;
};

// The configuration start-up makes: the user's file below a temporary
// XDG_CONFIG_HOME.
class EarlyStartTest : public testing::Test {
 protected:
  void SetUp() override {
    wxGetEnv(wxT("XDG_CONFIG_HOME"), &previousHome_);
    wxSetEnv(wxT("XDG_CONFIG_HOME"), folder_.Path());
  }
  // Set(nullptr) hands over the current configuration without making one, and deleting null does
  // nothing, so this also suits tests that have deleted it already. A file configuration saves
  // itself when deleted; that happens here while folder_ still exists, as members are destroyed
  // only after TearDown.
  void TearDown() override {
    delete wxConfigBase::Set(nullptr);
    wxSetEnv(wxT("XDG_CONFIG_HOME"), previousHome_);
  }
  wxArrayString Args(std::initializer_list<const wchar_t*> args) {
    wxArrayString list;
    for (const wchar_t* a : args) list.Add(a);
    return list;
  }
  apptest::ScratchFolder folder_;
  apptest::MessageCapture messages_;  // no box may wait for a click here
  wxString previousHome_;
};

TEST_F(EarlyStartTest, LanguageOptionIsStoredAndLoggedAndEndsStartUp) {
  app::CommandLine line;
  EXPECT_EQ(app::RunEarlyStart(Args({L"-l=de_DE"}), line), app::EarlyOutcome::kEnded);
  // With false, Get does not create a configuration on demand, so null here would mean that
  // start-up had set none.
  ASSERT_NE(wxConfigBase::Get(false), nullptr);
  EXPECT_EQ(wxConfigBase::Get(false)->Read(wxT("/LanguageId"), wxString()), "de_DE");
  EXPECT_EQ(wxConfigBase::Get(false)->GetAppName(), "Inverter");
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.Last().EndsWith(wxT("Inverter: de_DE"))) << lines.Last();
  // Stored in the user's file, so that the next start finds it.
  delete wxConfigBase::Set(nullptr);
  // A second configuration object reads the file from disk, so the value cannot come from the
  // memory of the one just deleted.
  wxFileConfig reread(wxT("Inverter"), wxString(), folder_.File(wxT("Inverter/Inverter.conf")), wxString(),
                      wxCONFIG_USE_LOCAL_FILE);
  EXPECT_EQ(reread.Read(wxT("/LanguageId"), wxString()), "de_DE");
}

// Settings that cannot be written (their folder cannot be made: a file
// stands in the way) do not take the language: the run says so and fails.
TEST_F(EarlyStartTest, ALanguageThatCannotBeStoredIsToldAndFails) {
  { std::ofstream(folder_.File(wxT("file")).utf8_string()) << "x"; }
  wxSetEnv(wxT("XDG_CONFIG_HOME"), folder_.File(wxT("file")));
  // Lives to the end of the test and so also covers the deletion of the configuration in the last
  // line.
  const wxLogNull quiet;  // the program runs with the toolkit's log off
  app::CommandLine line;
  EXPECT_EQ(app::RunEarlyStart(Args({L"-l=de_DE"}), line), app::EarlyOutcome::kNotSaved);
  EXPECT_EQ(app::ExitCodeOf(app::EarlyOutcome::kNotSaved), app::kExitFailed);
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.Last(), "Inverter: the language 'de_DE' could not be stored in the settings");
  // The texts belong to the whole process; English is loaded again for the tests that follow.
  qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
  delete wxConfigBase::Set(nullptr);  // its last save fails as quietly
}

TEST_F(EarlyStartTest, ALanguageWeDoNotShipIsRefusedAndNotStored) {
  app::CommandLine line;
  EXPECT_EQ(app::RunEarlyStart(Args({L"-l=xx_YY"}), line), app::EarlyOutcome::kRefused);
  EXPECT_EQ(app::ExitCodeOf(app::EarlyOutcome::kRefused), app::kExitUsage);
  // The default "none" tells a missing key from one stored with an empty value.
  EXPECT_EQ(wxConfigBase::Get(false)->Read(wxT("/LanguageId"), wxT("none")), "none");
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.Last().StartsWith(wxT("Inverter: unknown language 'xx_YY'; the languages are "))) << lines.Last();
  EXPECT_NE(lines.Last().Find(wxT("de_DE")), wxNOT_FOUND) << lines.Last();
  EXPECT_NE(app::ShippedLanguageIds().Index(wxT("en_US")), wxNOT_FOUND);
  qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
}

TEST_F(EarlyStartTest, HelpAndParseErrorsPrintTheUsageAndEnd) {
  {
    OutputCapture out;
    app::CommandLine line;
    // Help wins over a language option on the same line: the run ends as a success and the
    // language is not taken.
    EXPECT_EQ(app::RunEarlyStart(Args({L"-?", L"-l=de_DE"}), line), app::EarlyOutcome::kEnded);
    EXPECT_NE(out.text.Find(wxT("Show the command line parameter")), wxNOT_FOUND);
    EXPECT_EQ(wxConfigBase::Get(false)->Read(wxT("/LanguageId"), wxT("none")), "none");  // nothing stored
  }
  {
    OutputCapture out;
    app::CommandLine line;
    EXPECT_EQ(app::RunEarlyStart(Args({L"--nosuch"}), line), app::EarlyOutcome::kRefused);
    EXPECT_TRUE(out.text.StartsWith(wxT("Unknown long option 'nosuch'"))) << out.text;
  }
  app::CommandLine plain;
  // An argument without a dash counts as a file to open, and it is the one case here in which
  // start-up goes on.
  EXPECT_EQ(app::RunEarlyStart(Args({L"a.zel"}), plain), app::EarlyOutcome::kContinue);
  EXPECT_EQ(plain.filesToOpen.size(), 1u);
  qvx::ResText::LoadTexts(wxT("en_US"), nullptr);
  EXPECT_TRUE(messages_.requests.empty());
}

}  // namespace
