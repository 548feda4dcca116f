// The application object in process: templates and the all-files filter
// following the access level, the settings of "/LastRun/App" (the stored
// folder survives the level being restored), the error report with and
// without the quiet switch, the log file name through the installed
// services, and the command-line files.

#include "app/startup/accesslevel.h"
#include "app/startup/commandline.h"
#include "app/startup/zelmorpc.h"
#include "apptestsupport.h"
#include "documents/inverterdocument.h"
#include "documents/serviceaccesscode.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/text/qvxlog.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/filehistory.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using app::AccessLevels;

// An application object beside the test's own: the library makes every new
// application object the current one, so the test's is put back at once.
class Application {
 public:
  // Feeds the arguments through the same declaration and parsing steps as a real start, with
  // "zelmorpc" as the program name. No windows exist until Start is called, so a test of options
  // alone can leave that out.
  explicit Application(const wxArrayString& arguments = wxArrayString()) {
    app_ = std::make_unique<ZELMORpc>();
    wxAppConsole::SetInstance(previous_);
    std::vector<std::wstring> storage{L"zelmorpc"};
    for (const wxString& a : arguments) storage.push_back(a.ToStdWstring());
    // The parser wants writable, null-terminated wide strings. The pointers are taken after the
    // last push_back, because a growing vector moves its strings and would leave earlier pointers
    // dangling. The closing null pointer is not part of the count passed to SetCmdLine.
    std::vector<wchar_t*> pointers;
    for (std::wstring& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    wxCmdLineParser parser;
    app::DeclareCommandLine(parser);
    parser.SetCmdLine(static_cast<int>(storage.size()), pointers.data());
    // Parse returns 0 for a good command line, -1 when help was asked for and a positive number on
    // an error. The argument false keeps the usage text from being shown.
    EXPECT_EQ(parser.Parse(false), 0);
    EXPECT_TRUE(app_->OnCmdLineParsed(parser));
  }
  // Takes things down in the reverse order of their creation: frames, then OnExit, then the
  // application object. The loop walks a copy of the frame list, so a list that changes meanwhile
  // does not disturb it. Destroy on a top-level window is deferred, which is why events are pumped
  // before the application goes.
  ~Application() {
    for (qvx::DocFrame* frame : std::vector<qvx::DocFrame*>(qvx::DocFrame::GetFrames())) frame->Destroy();
    apptest::Pump(20);
    if (started_) app_->OnExit();
    app_.reset();
    wxAppConsole::SetInstance(previous_);  // the library's destructor clears the current one
    AccessLevels::Reset();
  }
  void Start() {
    // Set before InitWindows, so that the destructor calls OnExit even when the start fails
    // halfway.
    started_ = true;
    ASSERT_TRUE(app_->InitWindows());
  }
  ZELMORpc* operator->() const { return app_.get(); }

 private:
  // Initialised before the constructor body creates the ZELMORpc, so it still holds the test's own
  // application.
  wxAppConsole* const previous_ = wxAppConsole::GetInstance();
  std::unique_ptr<ZELMORpc> app_;
  bool started_ = false;
};

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override { AccessLevels::Reset(); }
  // Lives as long as the fixture and so outlasts the Application objects in the test bodies. That
  // lets one test start several applications on the same settings.
  apptest::TempConfig config_;
};

TEST_F(ApplicationTest, DownloadTemplateAndFilterFollowTheAccessLevel) {
  Application application;
  application.Start();
  ASSERT_EQ(ZELMORpc::GetDocManager() != nullptr, true);
  EXPECT_EQ(ZELMORpc::GetAccessLevel(), 2);
  ASSERT_NE(application->GetZelmorTemplate(), nullptr);
  ASSERT_NE(application->GetDownloadTemplate(), nullptr);
  EXPECT_EQ(application->GetProduct2Template(), nullptr);  // no brand table loaded: no second family
  EXPECT_FALSE(application->IsDownloadTemplateAssociated());
  EXPECT_EQ(application->GetAllFilesTemplate()->GetFileFilter(), wxT("*.zel;*.zelmot;*.zovadura"));
  EXPECT_EQ(application->GetAllFilesTemplate()->GetDescription(), wxT("all Inverter files"));
  EXPECT_EQ(application->GetZelmorTemplate()->GetFileFilter(), wxT("*.zel"));

  // Level 3 associates the download template and appends its pattern to the all-files filter;
  // going back to 2 below has to remove both.
  application->SetAccessLevel(3);
  EXPECT_TRUE(application->IsDownloadTemplateAssociated());
  EXPECT_EQ(application->GetAllFilesTemplate()->GetFileFilter(), wxT("*.zel;*.zelmot;*.zovadura;*.zeldownload"));
  EXPECT_EQ(config_->ReadLong(wxT("/LastRun/App/AccessLevel"), 0), 3);

  // The access-level dialog's road (AccessLevels::Set) reaches the templates too.
  AccessLevels::Set(2);
  EXPECT_FALSE(application->IsDownloadTemplateAssociated());
  EXPECT_EQ(application->GetAllFilesTemplate()->GetFileFilter(), wxT("*.zel;*.zelmot;*.zovadura"));

  // Emptied first, so that HasEntry shows whether a refused level was written. The levels 1 and 6
  // lie just outside the accepted range of 2 to 5.
  config_->DeleteAll();
  for (int level : {1, 6}) {
    application->SetAccessLevel(level);
    EXPECT_EQ(ZELMORpc::GetAccessLevel(), 2);
    EXPECT_FALSE(config_->HasEntry(wxT("/LastRun/App/AccessLevel")));
  }
  EXPECT_TRUE(ZELMORpc::HasAccessLevel(2));
  EXPECT_FALSE(ZELMORpc::HasAccessLevel(3));
}

// Level 4 differs from the default 2, so restoring it is a real change. The last check reads the
// folder key itself, to show that the change did not overwrite it.
TEST_F(ApplicationTest, StoredFolderSurvivesTheRestoredLevel) {
  config_->Write(wxT("/LastRun/App/AccessLevel"), 4L);
  config_->Write(wxT("/LastRun/App/FilePath"), wxT("/srv/drives"));
  Application application;
  application.Start();
  EXPECT_EQ(ZELMORpc::GetAccessLevel(), 4);
  EXPECT_TRUE(application->IsDownloadTemplateAssociated());
  EXPECT_EQ(ZELMORpc::GetDocManager()->GetLastDirectory(), wxT("/srv/drives"));
  EXPECT_EQ(config_->Read(wxT("/LastRun/App/FilePath"), wxString()), wxT("/srv/drives"));
}

// Each application sits in its own block, and its destructor resets the level to 2. The 5 seen in
// the second block can therefore come only from the stored settings.
TEST_F(ApplicationTest, SettingsRoundTripAndBadStoredLevel) {
  {
    Application application;
    application.Start();
    application->SetAccessLevel(5);
    ZELMORpc::GetDocManager()->SetLastDirectory(wxT("/home/user/parameter files"));
    application->SaveSettings();
  }
  EXPECT_EQ(ZELMORpc::GetAccessLevel(), 2);
  // The end of an application must leave the test's configuration current, or the next block would
  // read other settings.
  ASSERT_EQ(wxConfigBase::Get(false), config_.get());
  {
    Application application;
    application.Start();
    EXPECT_EQ(ZELMORpc::GetAccessLevel(), 5);
    EXPECT_EQ(ZELMORpc::GetDocManager()->GetLastDirectory(), wxT("/home/user/parameter files"));
  }
  // A stored 9 is out of range, so the third application starts at the default level 2 without the
  // download template.
  config_->Write(wxT("/LastRun/App/AccessLevel"), 9L);
  {
    Application application;
    application.Start();
    EXPECT_EQ(ZELMORpc::GetAccessLevel(), 2);
    EXPECT_FALSE(application->IsDownloadTemplateAssociated());
  }
}

TEST_F(ApplicationTest, ReportErrorLogsAlwaysAndShowsABoxOnlyWhenAttended) {
  const struct {
    const char* switches;
    // Batch mode suppresses the box just as the quiet switch does; the log line is expected in all
    // three cases.
    size_t boxes;
  } cases[] = {{"", 1}, {"-q", 0}, {"-b", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    const wxString switches = wxString::FromUTF8(c.switches);
    // An empty switch becomes an empty argument list, not a list holding one empty argument.
    Application application(switches.empty() ? wxArrayString() : wxArrayString(1, switches));
    apptest::MessageCapture capture;
    // The text carries the switch, for example "E4711 report -q". Log lines from an earlier round
    // therefore cannot satisfy the check of the last line.
    const wxString text = wxString::Format(wxT("E4711 report %s"), switches);
    ZELMORpc::ReportError(nullptr, text);
    EXPECT_EQ(capture.requests.size(), c.boxes);
    if (!capture.requests.empty()) {
      EXPECT_EQ(capture.requests[0].message, text);
    }
    const wxArrayString lines = qvx::Log::GetLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), text);
  }
}

// The part after "Log-" is the port in upper case, with both kinds of slash turned into
// underscores: "a/b\c" gives "A_B_C". An option equal to the configured access code gives the same
// bare name as no option, so the code does not end up in a file name.
TEST_F(ApplicationTest, LogFileNameOfTheInterfaceOption) {
  const wxString code = wxT("Qx7mP2vR9tL4wZ8k");
  ASSERT_TRUE(ServiceAccessCode::StoreConfigured(code, true));
  const struct {
    wxString option;
    wxString name;
  } cases[] = {
      {wxT("COM3"), wxT("Log-COM3.txt")},
      {wxT("a/b\\c"), wxT("Log-A_B_C.txt")},
      {code, wxT("Log-.txt")},
      {wxString(), wxT("Log-.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    wxArrayString arguments;
    // With no option the switch is left out altogether, and the port is then the bare prefix
    // "serial.spf:".
    if (!c.option.empty()) arguments.push_back(wxT("-i=") + c.option);
    Application application(arguments);
    EXPECT_EQ(application->GetInterfacePort(), wxT("serial.spf:") + c.option);
    EXPECT_EQ(qvx::Log::MakeLogFileName(application->GetInterfacePort()), c.name);
  }
}

TEST_F(ApplicationTest, SerialPortArgumentDropsTheSerialRecentFiles) {
  Application application;
  application.Start();
  wxFileHistory* history = ZELMORpc::GetDocManager()->GetFileHistory();
  ASSERT_NE(history, nullptr);
  // COM2 and COM4 are neighbours in the list. A removal loop that skips the entry after a deleted
  // one would leave one of them behind.
  for (const wxChar* entry : {wxT("serial.spf:COM1"), wxT("/tmp/one.zel"), wxT("serial.spf:COM2"),
                              wxT("serial.spf:COM4"), wxT("tcp.spf:?127.0.0.1")}) {
    history->AddFileToHistory(entry);
  }
  apptest::MessageCapture capture;  // the port does not exist: its messages stay here
  // "COM" without a number already counts as a serial port argument. It clears the recent entries
  // starting with "serial.spf", while the file and the network address stay.
  application->OpenCommandLineFiles(wxArrayString(1, wxT("COM")));
  apptest::Pump(50);
  wxArrayString left;
  for (size_t i = 0; i < history->GetCount(); ++i) left.push_back(history->GetHistoryFile(i));
  for (const wxString& entry : left) EXPECT_FALSE(entry.StartsWith(wxT("serial.spf"))) << entry;
  EXPECT_NE(left.Index(wxT("/tmp/one.zel")), wxNOT_FOUND);
  EXPECT_NE(left.Index(wxT("tcp.spf:?127.0.0.1")), wxNOT_FOUND);
}

// A device address in Recent Files (left there by "zelmorpc simulator.spf:")
// opens its device when picked from the main window's menu, and stays in the
// list; it is no file the library could find.
TEST_F(ApplicationTest, ARecentDeviceAddressOpensItsDevice) {
  Application application;
  application.Start();
  wxDocManager* manager = ZELMORpc::GetDocManager();
  wxFileHistory* history = manager->GetFileHistory();
  ASSERT_NE(history, nullptr);
  history->AddFileToHistory(wxT("simulator.spf:"));
  ASSERT_FALSE(qvx::DocFrame::GetFrames().empty());
  wxFrame* frame = qvx::DocFrame::GetFrames().front();
  apptest::MessageCapture capture;
  // The menu id of a recent entry is the base id plus its position. AddFileToHistory puts the
  // newest entry first, so the base id picks the simulator address added above.
  wxCommandEvent pick(wxEVT_MENU, history->GetBaseId());
  pick.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(pick);
  apptest::Pump(50);
  auto* document = dynamic_cast<InverterDocument*>(manager->GetCurrentDocument());
  ASSERT_NE(document, nullptr) << "no document was opened";
  EXPECT_TRUE(document->IsSimulator());
  EXPECT_EQ(document->GetUserReadableName(), wxT("Simulator"));
  // The title goes on after the document's name, so just the text before the first space is
  // compared.
  EXPECT_EQ(frame->GetTitle().BeforeFirst(wxT(' ')), wxT("Simulator"));
  ASSERT_GE(history->GetCount(), 1u);
  EXPECT_EQ(history->GetHistoryFile(0), wxT("simulator.spf:"));
  EXPECT_TRUE(capture.requests.empty()) << (capture.requests.empty() ? wxString() : capture.requests[0].message);
}

}  // namespace
