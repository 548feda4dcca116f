// The Tools menu of a main window at the developer level: "tools.csv" in
// the developer folder beside the program (its records checked line by
// line), and the tools it lists run as real programs: a "wait" tool runs in
// its own folder while the drive's communication is down, a "nowait" tool
// is only started, and a program outside the developer folder is refused.

#include <sys/stat.h>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <vector>

#include "app/startup/programfiles.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "mainframetestsupport.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

// Fixture with a program folder of its own below Folder(). A test writes tools.csv and the scripts
// first and opens the window after that, because GetToolEntries() is checked right after the start
// with no reload in between.
class ToolsTest : public mftest::MainFrameTest {
 protected:
  ToolsTest() {
    program_ = Folder() + wxT("/program");
    wxFileName::Mkdir(program_ + wxT("/developer/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The tool bar's icons.
    EXPECT_EQ(::symlink(QV_SOURCE_ROOT "/resources", (program_ + wxT("/resources")).utf8_str()), 0);
    app::SetProgramFolder(program_);
  }

  // The mode is set by chmod after the write, so neither the umask nor the mode left by an earlier
  // call decides it. The default 0644 is accepted, while 0664 (group may write) makes the window
  // report E1013.
  void WriteTools(const wxString& content, int mode = 0644) {
    const wxString path = program_ + wxT("/developer/tools.csv");
    // The temporary wxFFile closes at the end of this statement, so the content is on disk before
    // a window reads it.
    wxFFile(path, wxT("w")).Write(content);
    ::chmod(path.utf8_str(), static_cast<mode_t>(mode));
  }

  // A shell script that writes its working directory into "ran.txt" of
  // the program folder.
  void WriteScript(const wxString& relative) {
    // Relative to the program folder, not to "developer", so that a script can also be placed
    // outside it.
    const wxString path = program_ + wxT("/") + relative;
    // The output path is absolute: ran.txt lands in the same place whatever folder the script runs
    // in, and only its content tells that folder.
    wxFFile(path, wxT("w")).Write(wxT("#!/bin/sh\npwd > \"") + program_ + wxT("/ran.txt\"\n"));
    ::chmod(path.utf8_str(), 0755);
  }

  // Empty while ran.txt is missing or not yet filled, so it can be polled. Trim() drops the
  // newline that pwd adds.
  wxString Ran() const {
    wxString text;
    const wxString path = program_ + wxT("/ran.txt");
    if (!wxFileName::FileExists(path)) return text;
    wxFFile file(path);
    if (file.IsOpened()) file.ReadAll(&text);
    return text.Trim();
  }

  // The level is set before StartWindow(), as the new window reads the tools under it. Levels up
  // to 2 keep what Reset() leaves.
  MainFrame* WindowAtLevel(int level) {
    CloseEverything();
    app::AccessLevels::Reset();
    if (level > 2) app::AccessLevels::Set(level);
    return StartWindow();
  }

  static std::vector<wxString> Entries(MainFrame* frame) {
    std::vector<wxString> names;
    // BeforeFirst() returns the whole text when there is no comma: "Four,nowait,x" gives "Four",
    // but "Semi;wait;y" stays complete.
    for (const wxString& entry : frame->GetToolEntries()) names.push_back(entry.BeforeFirst(wxT(',')));
    return names;
  }

  wxString program_;
};

TEST_F(ToolsTest, RecordsAreCheckedLineByLineWithTheirLineNumbers) {
  const struct {
    const char* name;
    const char* file;
    std::vector<wxString> entries;  // name fields kept (before the first ",")
    std::vector<wxString> messages;
  } cases[] = {
      {"header only", "Name,Type,Command\n", {}, {}},
      {"invalid second line, empty line counted, capital Wait, four fields, mixed separators",
       "Name;Type;Command\n"
       ",wait,x\n"
       "\n"
       "Editor,Wait,x\n"
       "Four,nowait,x,ignored\n"
       "Semi;wait;y\n"
       "Short,wait\n",
       {wxT("Four"), wxT("Semi;wait;y")},
       {wxT("E1011 Error in line 2 in developer\\tools.csv:\nname = ''\ntype = 'wait'\ncommand = 'x'"),
        wxT("E1011 Error in line 4 in developer\\tools.csv:\nname = 'Editor'\ntype = 'Wait'\ncommand = 'x'"),
        wxT("E1011 Error in line 7 in developer\\tools.csv:\nname = 'Short'\ntype = 'wait'\ncommand = ''")}},
  };
  for (const auto& c : cases) {
    WriteTools(wxString::FromUTF8(c.file));
    messages.clear();
    MainFrame* frame = WindowAtLevel(5);
    EXPECT_EQ(Entries(frame), c.entries) << c.name;
    EXPECT_EQ(messages, c.messages) << c.name;
    // The Tools menu exists only if at least one record was kept.
    EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdToolsMenu) != nullptr, !c.entries.empty()) << c.name;
  }
}

TEST_F(ToolsTest, BelowTheDeveloperLevelAndOpenToOthersTheFileIsNotRead) {
  // The record has no name and would raise E1011 if it were read, so the absence of messages shows
  // that the file was left alone.
  WriteTools(wxT("h\n,bad,\n"));
  messages.clear();
  MainFrame* frame = WindowAtLevel(4);
  EXPECT_TRUE(frame->GetToolEntries().empty());
  EXPECT_TRUE(messages.empty());

  WriteTools(wxT("h\nTool,wait,sub/tool.sh\n"), 0664);
  frame = WindowAtLevel(5);
  EXPECT_TRUE(frame->GetToolEntries().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].StartsWith(wxT("E1013 '"))) << messages[0];
}

// The name is judged after its dots are resolved: "./developer/../developer/t" stays inside,
// "developer/../outside.sh" does not. The whole folder name must match, so "developerx/t" is
// refused. An absolute path passes unchanged.
TEST(ToolPrograms, RelativeNamesStayInTheDeveloperFolder) {
  app::SetProgramFolder(wxT("/opt/prog"));
  const struct {
    const char* command;
    const char* program;
  } cases[] = {
      {"developer/sub/tool.sh", "/opt/prog/developer/sub/tool.sh"},
      {"./developer/../developer/t", "/opt/prog/developer/t"},
      {"developer/../outside.sh", ""},
      {"developerx/t", ""},
      {"bin/ls", ""},
      {"/usr/bin/env", "/usr/bin/env"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainFrame::ResolveToolProgram(wxString::FromUTF8(c.command)), wxString::FromUTF8(c.program))
        << c.command;
  }
  // Later tests in the same process must not inherit /opt/prog.
  app::SetProgramFolder(wxString());
}

TEST_F(ToolsTest, AWaitToolRunsInItsFolderWhileTheCommunicationIsDown) {
  doctest::Drive drive;
  ASSERT_TRUE(drive.Start(doctest::Link::kTcp));
  WriteScript(wxT("developer/sub/tool.sh"));
  WriteTools(wxT("Name,Type,Command\nTool,wait,developer/sub/tool.sh\nOut,wait,developer/../out.sh\n")
                 wxT("Later,nowait,developer/sub/tool.sh\n"));
  // The script exists and is executable, so only its place can be the reason for the refusal
  // below.
  WriteScript(wxT("out.sh"));
  MainFrame* frame = WindowAtLevel(5);
  // "Out" is listed too: where a program lies is checked when it is run, not when the file is
  // read. The command ids follow this order, kIdTools + 0 to + 2.
  ASSERT_EQ(frame->GetToolEntries().size(), 3u);
  auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(drive.Address(), wxDOC_SILENT));
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
  ASSERT_EQ(WindowOf(doc), frame);
  const wxString cwd = wxGetCwd();

  wxCommandEvent run(wxEVT_MENU, MainFrame::kIdTools);
  frame->ProcessWindowEvent(run);
  // Read without pumping: the command returns only after a "wait" tool has ended.
  EXPECT_EQ(Ran(), program_ + wxT("/developer/sub"));
  EXPECT_EQ(wxGetCwd(), cwd) << "the program's own working directory stays";
  // A new thread is connecting again.
  EXPECT_FALSE(doc->IsDeviceConnected()) << "the communication was closed and started again";
  EXPECT_NE(doc->GetCommThread(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 30));
  EXPECT_FALSE(frame->GetToolBar()->GetToolState(MainFrame::kIdDisconnectTool));

  // Leading out of the developer folder: not started, reported.
  wxRemoveFile(program_ + wxT("/ran.txt"));
  messages.clear();
  wxCommandEvent out(wxEVT_MENU, MainFrame::kIdTools + 1);
  frame->ProcessWindowEvent(out);
  EXPECT_TRUE(Ran().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "E1012 Cannot start 'developer/../out.sh'!");
  // The next step needs a live connection to show that it is not interrupted.
  ASSERT_TRUE(PumpUntil([&] { return doc->IsDeviceConnected(); }, 30));

  // A nowait tool leaves the connection alone.
  wxCommandEvent later(wxEVT_MENU, MainFrame::kIdTools + 2);
  frame->ProcessWindowEvent(later);
  EXPECT_TRUE(doc->IsDeviceConnected());
  // The tool is only started, so its output may come later. ran.txt was removed above, so a match
  // can only stem from this run.
  EXPECT_TRUE(PumpUntil([&] { return Ran() == program_ + wxT("/developer/sub"); }, 20));
}

}  // namespace
