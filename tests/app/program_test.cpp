// The program as a real process: the help switch, the language option and a
// parse error end it before any window (they run with no display at all);
// the log file's name keeps only safe characters and never holds the
// service access code; a normal start maps the 1000 x 700 main window.
// Every run has its own HOME, XDG_CONFIG_HOME and working folder.

#include "apptestsupport.h"
#include "desktop.h"
#include "programrun.h"
#include "documents/serviceaccesscode.h"
#include "support/runcommand.h"
#include "xwindows.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/textfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using apptest::ProgramRun;
using apptest::ReadFile;

// All the texts of every file below the folder, one after the other.
std::string ReadAllFiles(const wxString& folder) {
  wxArrayString files;
  wxDir::GetAllFiles(folder, &files);
  std::string all;
  for (const wxString& file : files) all += ReadFile(file);
  return all;
}

wxArrayString FileNames(const wxString& folder) {
  wxArrayString names;
  wxDir dir(folder);
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
    names.push_back(name);
  }
  names.Sort();
  return names;
}

TEST(ProgramTest, HelpPrintsTheUsageWithoutAWindowAndSucceeds) {
  ProgramRun run;
  const int code = run.Run("-?", false);
  EXPECT_EQ(code, 0);
  const std::string printed = run.Printed();
  EXPECT_NE(printed.find("Usage:"), std::string::npos) << printed;
  EXPECT_NE(printed.find("--interface"), std::string::npos);
  EXPECT_EQ(printed.find("display"), std::string::npos) << printed;  // never reached the toolkit
  EXPECT_EQ(ReadFile(run.ConfigFile()).find("LanguageId"), std::string::npos);
}

TEST(ProgramTest, LanguageOptionStoresTheLanguageLogsItAndEnds) {
  ProgramRun run;
  const int code = run.Run("-l=de_DE", false);
  EXPECT_EQ(code, 0);
  const std::string config = ReadFile(run.ConfigFile());
  EXPECT_NE(config.find("LanguageId=de_DE"), std::string::npos) << config;
  EXPECT_NE(ReadFile(run.Out()).find("Inverter: de_DE\n"), std::string::npos) << run.Printed();
  // The log file of a run without interface option.
  const std::string log = ReadFile(run.Work() + wxT("/Log-.txt"));
  EXPECT_NE(log.find("Inverter: de_DE\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Return (0)"), std::string::npos) << log;
  // The next start finds the language.
  EXPECT_EQ(run.Run("-l de_DE", false), 0);
  EXPECT_NE(ReadFile(run.ConfigFile()).find("LanguageId=de_DE"), std::string::npos);
}

// A refused line is an error also in the log: it ends "Return (1)", as the
// exit code says, and the error goes to stderr, not among a script's output.
TEST(ProgramTest, ParseErrorPrintsTheErrorAndTheUsage) {
  // "--=x": a long option without a name stops the library's parser at an
  // assertion, which before the toolkit has a display ended the program.
  const struct {
    const char* arguments;
    const char* error;
  } cases[] = {
      {"--no-such-option", "Unknown long option 'no-such-option'"},
      {"--=x", "Unknown long option '=x'"},
      {"-b -q -i=COM9 -x", "Option 'x' requires a value."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run;
    EXPECT_EQ(run.Run(c.arguments, false), 2);
    const std::string err = ReadFile(run.Err());
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << run.Printed();
    EXPECT_NE(err.find("Usage:"), std::string::npos) << run.Printed();
    EXPECT_EQ(ReadFile(run.Out()), "");
    EXPECT_EQ(ReadFile(run.ConfigFile()).find("LanguageId"), std::string::npos);
    const std::string log = ReadFile(run.Work() + wxT("/Log-.txt"));
    EXPECT_NE(log.find(c.error), std::string::npos) << log;
    ASSERT_GE(log.size(), 10u) << log;
    EXPECT_EQ(log.substr(log.size() - 10), "Return (1)") << log;
  }
}

TEST(ProgramTest, AnUnknownLanguageIsRefusedWithTheShippedOnesAndNotStored) {
  ProgramRun run;
  EXPECT_EQ(run.Run("-l=xx_YY", false), 2);
  const std::string err = ReadFile(run.Err());
  EXPECT_NE(err.find("Inverter: unknown language 'xx_YY'; the languages are "), std::string::npos) << run.Printed();
  EXPECT_NE(err.find("en_US"), std::string::npos) << err;
  EXPECT_NE(err.find("de_DE"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(run.ConfigFile()).find("LanguageId"), std::string::npos);
  const std::string log = ReadFile(run.Work() + wxT("/Log-.txt"));
  EXPECT_NE(log.find("unknown language 'xx_YY'"), std::string::npos) << log;
  EXPECT_NE(log.find("Return (1)"), std::string::npos) << log;
  // A language named by its first part only is one we ship.
  EXPECT_EQ(run.Run("-l=de", false), 0) << run.Printed();
}

// Without a window system the program says so on stderr and in its log, and
// ends with its own code, also in batch mode.
TEST(ProgramTest, WithoutADisplayTheProgramSaysWhyAndEndsWithCode3) {
  const struct {
    const char* arguments;
    const char* logFile;
  } cases[] = {
      {"", "Log-.txt"},
      {"-b -q -i=COM9 -r", "Log-COM9.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run;
    EXPECT_EQ(run.Run(c.arguments, false), 3);
    EXPECT_EQ(ReadFile(run.Err()), "cannot open display: DISPLAY is not set\n") << run.Printed();
    const std::string log = ReadFile(run.Work() + wxT("/") + c.logFile);
    EXPECT_NE(log.find("cannot open display: DISPLAY is not set\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Return (1)"), std::string::npos) << log;
  }
}

TEST(ProgramTest, LogFileNameKeepsOnlySafeCharacters) {
  const struct {
    const char* interfaceOption;
    const char* logFile;
  } cases[] = {
      {"COM1", "Log-COM1.txt"},
      {"com7", "Log-COM7.txt"},
      {"'../../x y'", "Log-.__.__X_Y.txt"},
      {"'tcp.spf:10.0.0.1'", "Log-TCP.SPF_10.0.0.1.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interfaceOption);
    ProgramRun run;
    EXPECT_EQ(run.Run(std::string("-i ") + c.interfaceOption + " -l=en_US", false), 0);
    const wxArrayString names = FileNames(run.Work());
    ASSERT_EQ(names.size(), 1u) << run.Printed();
    EXPECT_EQ(names[0], wxString::FromUTF8(c.logFile));
  }
}

TEST(ProgramTest, ServiceAccessCodeNeverReachesAFile) {
  ProgramRun run;
  const wxString code = wxT("Qx7mP2vR9tL4wZ8k");
  {
    wxFileName::Mkdir(wxFileName(run.ConfigFile()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileConfig config(wxEmptyString, wxEmptyString, run.ConfigFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config.Write(wxString::FromUTF8(ServiceAccessCode::kConfigKey), ServiceAccessCode::MakeHash(code, true));
    ASSERT_TRUE(config.Flush());
  }
  // The option also appears inside another text that is logged.
  // No language is called so: refused, and the refusal names it masked.
  EXPECT_EQ(run.Run("-i " + code.utf8_string() + " -l=" + code.utf8_string(), false), 2);
  EXPECT_EQ(FileNames(run.Work()), wxArrayString(1, wxT("Log-.txt")));
  const std::string log = ReadFile(run.Work() + wxT("/Log-.txt"));
  EXPECT_NE(log.find("'****'"), std::string::npos) << log;
  EXPECT_EQ(log.find(code.utf8_string()), std::string::npos);
  EXPECT_EQ(run.Printed().find(code.utf8_string()), std::string::npos);
  EXPECT_EQ(ReadAllFiles(run.Work()).find(code.utf8_string()), std::string::npos);
}

// The geometry line of the first top-level window named like the program
// ("1000x700+x+y"), empty when none is mapped.
std::string FindMainWindow() {
  int status = 0;
  const std::string tree = qvtest::RunCommand("xwininfo -root -tree 2>/dev/null", &status);
  std::istringstream lines(tree);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("\"Inverter") == std::string::npos) continue;
    const size_t id = line.find("0x");
    const std::string window = line.substr(id, line.find(' ', id) - id);
    const std::string info = qvtest::RunCommand("xwininfo -id " + window + " 2>/dev/null", &status);
    if (info.find("Map State: IsViewable") == std::string::npos) continue;
    return info;
  }
  return std::string();
}

// The exit status of the process once it ended within 30 seconds, else -1.
int WaitForExit(int pid) {
  for (int i = 0; i < 300; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return -1;
}

TEST(ProgramTest, NormalStartMapsTheMainWindow) {
  ProgramRun run;
  const int pid = run.Start();
  std::string info;
  for (int i = 0; i < 100 && info.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    info = FindMainWindow();
  }
  if (info.empty()) ::kill(pid, SIGKILL);
  ASSERT_FALSE(info.empty()) << run.Printed();
  EXPECT_NE(info.find("Width: 1000"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 700"), std::string::npos) << info;

  // Closing the last main window ends the program: exit code 0, the
  // settings written; a run that logged nothing leaves no log file.
  EXPECT_GE(apptest::CloseTopLevelWindows("Inverter"), 1);
  const int code = WaitForExit(pid);
  if (code != -1) run.Forget();
  EXPECT_EQ(code, 0) << run.Printed();
  EXPECT_TRUE(FileNames(run.Work()).empty());
  EXPECT_NE(ReadFile(run.ConfigFile()).find("AccessLevel=2"), std::string::npos) << ReadFile(run.ConfigFile());
}

// A batch run under a window manager ends before the manager has put its
// window on the screen; the window's placeholder place and size must not
// become the next start's.
TEST(ProgramTest, ABatchRunEndedBeforeItsWindowShowedLeavesTheNextStartWhole) {
  apptest::WindowManager manager;
  ASSERT_TRUE(apptest::WindowManager::Running());
  ProgramRun run;
  EXPECT_EQ(run.Run("-b -q -i=COM5 -r", true), 1) << run.Printed();
  EXPECT_EQ(ReadFile(run.ConfigFile()).find("Width="), std::string::npos) << ReadFile(run.ConfigFile());

  run.Start();
  // Whole on the 1280 x 1024 screen at about its first-run size (the
  // manager's frame takes a few pixels of the 1000 x 700), once the manager
  // has given it its size.
  auto field = [](const std::string& info, const char* name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(name));
  };
  auto whole = [&](const std::string& info) {
    const int width = field(info, "Width:");
    return width >= 990 && field(info, "Height:") >= 660 && field(info, "Absolute upper-left X:") + width <= 1280;
  };
  std::string info;
  for (int i = 0; i < 100 && !(!info.empty() && whole(info)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    info = FindMainWindow();
  }
  ASSERT_FALSE(info.empty()) << run.Printed();
  EXPECT_TRUE(whole(info)) << info;
}

// A file named on the command line that cannot be opened, as a file
// manager hands over a file that has gone: its error box comes up without
// the user's doing, which a window manager may map below the active window.
// It must be the active window, above the main window it blocks, so that
// the user's Return closes it; the main window then shows no document. Also
// where the manager is busy while the program starts, and answers the
// program's first windows only after both are made.
TEST(ProgramTest, TheBoxOfAFileThatCannotBeOpenedAtStartIsOnTop) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "the window manager answers late" : "the window manager answers at once");
    apptest::WindowManager manager;
    ASSERT_TRUE(apptest::WindowManager::Running());
    ASSERT_TRUE(qvtest::WindowManagerAnswers(10));
    ProgramRun run;
    if (busy) manager.Pause();
    const int pid = run.Start({run.Work().utf8_string() + "/gone.zel"});
    if (busy) {
      // Made (not yet shown: the manager has not answered), and its own
      // event loop begun.
      apptest::WaitFor([] { return !apptest::Shell("xdotool search --name '^Error - Inverter$'").empty(); }, 20);
      apptest::Sleep(500);
      manager.Resume();
    }
    const std::string box = apptest::WaitForWindow("^Error - Inverter$", 20);
    if (box.empty()) ::kill(pid, SIGKILL);
    ASSERT_FALSE(box.empty()) << run.Printed();
    const auto active = [] { return apptest::Lines(apptest::Shell("xdotool getactivewindow")); };
    EXPECT_TRUE(apptest::WaitFor([&] { return active() == std::vector<std::string>{box}; }, 5));
    // The window manager's order, from the bottom: the box comes last.
    const std::string stacking = apptest::Shell("xprop -root -notype _NET_CLIENT_LIST_STACKING");
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(box));
    EXPECT_EQ(stacking.size() - stacking.rfind(hex), std::strlen(hex) + 1) << stacking << " box " << hex;
    // Return, as the user types it: to the window that has the focus.
    apptest::Shell("xdotool key --clearmodifiers Return");
    EXPECT_TRUE(apptest::WaitForWindowToGo(box, 5));
    EXPECT_FALSE(apptest::WaitForWindow("^Inverter ", 5).empty());
    EXPECT_NE(ReadFile(run.Out()).find("E10200 File '" + run.Work().utf8_string() + "/gone.zel' not found!"),
              std::string::npos)
        << run.Printed();
    EXPECT_GE(apptest::CloseTopLevelWindows("Inverter"), 1);
    const int code = WaitForExit(pid);
    if (code != -1) run.Forget();
    EXPECT_EQ(code, 0) << run.Printed();
  }
}

// What the toolkit prints when the program misuses it (or when it lays a
// window out in less room than its content needs).
bool ToolkitComplains(const std::string& printed) {
  return printed.find("Gtk-CRITICAL") != std::string::npos || printed.find("Gtk-WARNING") != std::string::npos;
}

// Under a window manager the main window first shows at its first-run size,
// centred on the screen, not at its smallest size in a corner until the
// manager's answer; and no start, in either language, on a drive or in a
// batch run, makes the toolkit complain on stderr.
TEST(ProgramTest, UnderAWindowManagerTheMainWindowFirstShowsWholeAndTheToolkitNeverComplains) {
  apptest::WindowManager manager;
  ASSERT_TRUE(apptest::WindowManager::Running());
  // Started, as a user's is, before the program.
  ASSERT_TRUE(qvtest::WindowManagerAnswers(10));
  ProgramRun run;
  const auto startAndClose = [&](const std::vector<std::string>& arguments, apptest::FirstMaps::Rect* first) {
    apptest::FirstMaps maps;
    const int pid = run.Start(arguments);
    apptest::FirstMaps::Rect shown;
    const bool mapped = apptest::WaitFor([&] { return maps.Of("Inverter", &shown); }, 10);
    if (!mapped) ::kill(pid, SIGKILL);
    ASSERT_TRUE(mapped) << run.Printed();
    *first = shown;
    // Its first layouts done, on the drive too.
    apptest::Sleep(1500);
    EXPECT_GE(apptest::CloseTopLevelWindows(arguments.empty() ? "Inverter" : "Simulator"), 1);
    const int code = WaitForExit(pid);
    if (code != -1) run.Forget();
    EXPECT_EQ(code, 0) << run.Printed();
    EXPECT_FALSE(ToolkitComplains(run.Printed())) << run.Printed();
  };

  apptest::FirstMaps::Rect first;
  startAndClose({}, &first);
  // The manager's frame around the 1000 x 700 window, a few pixels each way.
  EXPECT_GE(first.width, 990);
  EXPECT_LE(first.width, 1010);
  EXPECT_GE(first.height, 690);
  EXPECT_LE(first.height, 740);
  EXPECT_NEAR(first.x, (1280 - first.width) / 2, 2);
  EXPECT_NEAR(first.y, (1024 - first.height) / 2, 2);

  // Again at the geometry the first run stored, in German, on the simulated
  // drive.
  EXPECT_EQ(run.Run("-l=de_DE", true), 0) << run.Printed();
  startAndClose({"simulator.spf:"}, &first);
  EXPECT_GE(first.width, 990);
  EXPECT_GE(first.height, 690);

  EXPECT_EQ(run.Run("-b -q -i=COM5 -r", true), 1) << run.Printed();
  EXPECT_FALSE(ToolkitComplains(run.Printed())) << run.Printed();
}

}  // namespace
