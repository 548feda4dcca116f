#include "qvx/config/qvxconfigstringlist.h"

#include "qvx/config/qvxconfig.h"
#include "qvx/text/qvxlog.h"
#include "testfolder.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// wxFileConfig asks wxStandardPaths, which needs the library set up.
class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { init_ = std::make_unique<wxInitializer>(); }
  void TearDown() override { init_.reset(); }

 private:
  std::unique_ptr<wxInitializer> init_;
};
const auto* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

class ConfigTest : public ::testing::Test {
 protected:
  void TearDown() override { delete wxConfigBase::Set(nullptr); }

  // Installs a store over the user's file holding `userText` and the
  // machine-wide file holding `machineText`.
  void Install(const std::string& userText, const std::string& machineText = std::string()) {
    delete wxConfigBase::Set(nullptr);
    if (!userText.empty()) Write(User(), userText);
    if (!machineText.empty()) Write(Machine(), machineText);
    wxConfigBase::Set(qvx::CreateConfiguration("qvtest", "vendor", User(), Machine()));
  }
  // Saves and drops the store, as the program does at its end.
  void Close() { delete wxConfigBase::Set(nullptr); }

  std::string User() const { return (dir_ / "user.conf").string(); }
  std::string Machine() const { return (dir_ / "machine.conf").string(); }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<wxString> Entries(const qvx::ConfigStringList& list) {
    std::vector<wxString> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetEntry(i));
    return out;
  }
  static bool Has(const wxString& key) { return wxConfigBase::Get()->HasEntry(key); }

  qvtest::ScratchFolder folder_{"config"};
  const fs::path& dir_ = folder_.Path();
};

const char kFiveTexts[] =
    "[LastRun/Files]\nNumber=3\nEntry1=a\nEntry2=b\nEntry3=c\nEntry4=d\nEntry5=e\n";

TEST_F(ConfigTest, LoadsUpToTheStoredMaximumAndSaveLeavesKeysBeyond) {
  Install(kFiveTexts);
  qvx::ConfigStringList list("/LastRun/Files");
  EXPECT_EQ(list.GetMaxCount(), 3);
  EXPECT_EQ(Entries(list), (std::vector<wxString>{"a", "b", "c"}));
  EXPECT_EQ(list.Save(), 3);
  EXPECT_EQ(wxConfigBase::Get()->GetPath(), "/LastRun/Files");
  EXPECT_TRUE(Has("Entry4"));
  EXPECT_TRUE(Has("Entry5"));
  EXPECT_TRUE(list.GetEntry(-1).empty());
  EXPECT_TRUE(list.GetEntry(3).empty());
}

TEST_F(ConfigTest, MissingEntryEndsTheList) {
  Install("[L]\nEntry1=a\nEntry3=c\n");
  qvx::ConfigStringList list("/L");
  EXPECT_EQ(list.GetMaxCount(), 10);
  EXPECT_EQ(Entries(list), (std::vector<wxString>{"a"}));
}

TEST_F(ConfigTest, MaximumBelowOneKeepsNothing) {
  Install("[L]\nNumber=0\n");
  qvx::ConfigStringList list("/L");
  EXPECT_EQ(list.GetCount(), 0);
  list.Add("x");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("/L/Number", -1), 0);
  EXPECT_FALSE(Has("/L/Entry1"));
}

TEST_F(ConfigTest, AddPutsTheTextFirstOnceAndDropsTheOldest) {
  Install("[L]\nEntry1=a\nEntry2=b\nEntry3=c\nEntry4=d\nEntry5=e\n");
  qvx::ConfigStringList list("/L");
  list.Add("e");
  EXPECT_EQ(Entries(list), (std::vector<wxString>{"e", "a", "b", "c", "d"}));
  list.Add("E");  // case matters
  EXPECT_EQ(list.GetCount(), 6);
  for (const char* t : {"1", "2", "3", "4", "5"}) list.Add(t);
  EXPECT_EQ(list.GetCount(), 10);
  EXPECT_EQ(list.GetEntry(9), "c");  // "d" dropped
  EXPECT_EQ(wxConfigBase::Get()->Read("/L/Entry1"), "5");
  EXPECT_EQ(wxConfigBase::Get()->Read("/L/Entry10"), "c");
}

TEST_F(ConfigTest, AddReadsTheStoreFirst) {
  Install("[L]\nEntry1=a\nEntry2=b\nEntry3=c\n");
  qvx::ConfigStringList list("/L");
  qvx::ConfigStringList other("/L");
  other.Add("z");  // another list object on the same path
  list.Add("d");
  EXPECT_EQ(Entries(list), (std::vector<wxString>{"d", "z", "a", "b", "c"}));
}

TEST_F(ConfigTest, SetMaxCountAndClearDeleteTheStoredGroup) {
  Install("[LastRun/Files]\nEntry1=a\nEntry2=b\nEntry3=c\nEntry4=d\nEntry5=e\n[LastRun/App]\nAccessLevel=2\n");
  qvx::ConfigStringList list("/LastRun/Files");
  ASSERT_EQ(list.GetCount(), 5);
  list.SetMaxCount(2);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Entries(list), (std::vector<wxString>{"a", "b"}));
  EXPECT_FALSE(wxConfigBase::Get()->HasGroup("/LastRun/Files"));
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("/LastRun/App/AccessLevel", 0), 2);

  EXPECT_EQ(list.Save(), 2);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(wxConfigBase::Get()->HasGroup("/LastRun/Files"));
}

// A damaged file (a line without a key, in either file) is read without
// an assertion, which the program would show as a box asking whether to
// stop; the other entries read as they stand.
int g_assertions = 0;
void CountAssertion(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++g_assertions; }

TEST_F(ConfigTest, ALineWithoutAKeyIsReadWithoutAnAssertion) {
  g_assertions = 0;
  const wxAssertHandler_t previous = wxSetAssertHandler(&CountAssertion);
  Install("=orphan\n[Settings]\nKept=1\n=another\n", "=machine\n[Machine]\nAlso=2\n");
  wxSetAssertHandler(previous);
  EXPECT_EQ(g_assertions, 0);
  EXPECT_EQ(wxConfigBase::Get()->Read("/Settings/Kept", 0L), 1);
  EXPECT_EQ(wxConfigBase::Get()->Read("/Machine/Also", 0L), 2);
}

// A damaged sequence (one beyond U+10FFFF), which the reader takes as a
// character UTF-8 cannot hold, is saved as U+FFFD: no assertion, and the
// file's other entries and the new one are kept.
TEST_F(ConfigTest, ACharacterUtf8CannotHoldIsSavedAsTheReplacement) {
  g_assertions = 0;
  const wxAssertHandler_t previous = wxSetAssertHandler(&CountAssertion);
  Install("[Settings]\nDamaged=a\xF4\xAB\x96\x92z\nKept=1\n");
  wxConfigBase::Get()->Write("/Settings/Added", 2L);
  Close();
  wxSetAssertHandler(previous);
  EXPECT_EQ(g_assertions, 0);
  EXPECT_EQ(Read(User()), "[Settings]\nDamaged=a\xEF\xBF\xBDz\nKept=1\nAdded=2\n");
}

TEST_F(ConfigTest, MachineFileIsADefaultThatIsNeverWritten) {
  const std::string machine = "[LastRun/Files]\nEntry1=from machine\n[LastRun/App]\nFilePath=/srv\n";
  Install(std::string(), machine);
  {
    qvx::ConfigStringList list("/LastRun/Files");
    EXPECT_EQ(Entries(list), (std::vector<wxString>{"from machine"}));
    list.Add("mine");
  }
  Close();
  EXPECT_EQ(Read(Machine()), machine);
  const std::string user = Read(User());
  EXPECT_NE(user.find("Entry1=mine"), std::string::npos) << user;
  EXPECT_EQ(user.find("FilePath"), std::string::npos) << user;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temporary left

  Install(std::string(), machine);  // the next run reads both again
  EXPECT_EQ(wxConfigBase::Get()->Read("/LastRun/Files/Entry1"), "mine");
  EXPECT_EQ(wxConfigBase::Get()->Read("/LastRun/App/FilePath"), "/srv");
}

// Takes the right to read any file away from a run as root while it
// lasts, so that a file without read permission is unreadable to it too.
class WithoutReadingAnyFile {
 public:
  WithoutReadingAnyFile() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutReadingAnyFile() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutReadingAnyFile(const WithoutReadingAnyFile&) = delete;
  WithoutReadingAnyFile& operator=(const WithoutReadingAnyFile&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

// A settings file the program cannot read is never replaced: the run goes
// on with the defaults, its changes are not saved, and the log names the
// file and the reason once.
TEST_F(ConfigTest, AFileThatCannotBeReadIsLeftAsItIsAndTold) {
  const std::string mine = "[LastRun/App]\nAccessLevel=4\nFilePath=/srv/sites\n";
  Write(User(), mine);
  ASSERT_EQ(::chmod(User().c_str(), 0), 0);
  const size_t before = qvx::Log::GetLines().size();
  {
    WithoutReadingAnyFile unreadable;
    Install(std::string());
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/LastRun/App/AccessLevel", 2), 2);
    wxConfigBase::Get()->Write("/LastRun/App/AccessLevel", 3L);
    EXPECT_FALSE(wxConfigBase::Get()->Flush());
    Close();
  }
  ASSERT_EQ(::chmod(User().c_str(), 0600), 0);
  EXPECT_EQ(Read(User()), mine);
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "The settings file '" + User() +
                              "' cannot be read (Permission denied); the program starts with its defaults "
                              "and leaves the file as it is.");
}

TEST_F(ConfigTest, UserFileLivesInTheXdgConfigFolder) {
  const fs::path home = dir_ / "xdg";
  ASSERT_EQ(::setenv("XDG_CONFIG_HOME", home.c_str(), 1), 0);
  EXPECT_EQ(qvx::UserConfigurationFile("zelmorpc"), (home / "zelmorpc" / "zelmorpc.conf").string());
  EXPECT_EQ(qvx::MachineConfigurationFile("zelmorpc"), "/etc/zelmorpc.conf");
  {
    std::unique_ptr<wxConfigBase> config(qvx::CreateConfiguration("zelmorpc", "vendor"));
    config->Write("/LanguageId", "de_DE");
  }
  EXPECT_EQ(Read((home / "zelmorpc" / "zelmorpc.conf").string()), "LanguageId=de_DE\n");
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
