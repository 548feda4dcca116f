// Command-line runs of the program log: the runner's console goes to files
// (or /dev/null, or a pipe nobody reads) and its working directory is a
// scratch folder, where the log file appears.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "../testfolder.h"
#include "../testsupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Console { kFiles, kNull, kUnreadPipe };

struct RunResult {
  int exitCode = -1;  // -1: ended by a signal
  std::string out;
  std::string err;
};

// Runs the runner in `dir` with LC_ALL set to `locale`; stdout and stderr go
// to dir/stdout and dir/stderr unless `console` says otherwise.
RunResult RunLog(const qvtest::ScratchFolder& dir, const std::vector<std::string>& args,
                 const char* locale = "C.UTF-8", Console console = Console::kFiles) {
  std::vector<std::string> strings{QV_LOG_RUNNER};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    if (var.rfind("LC_", 0) != 0 && var.rfind("LANG=", 0) != 0) envStrings.push_back(var);
  }
  envStrings.push_back(std::string("LC_ALL=") + locale);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  const std::string folder = dir.Path().string();
  const std::string outPath = dir.File("stdout");
  const std::string errPath = dir.File("stderr");

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    int out = -1;
    int err = -1;
    if (console == Console::kNull) {
      out = ::open("/dev/null", O_WRONLY);
      err = ::open("/dev/null", O_WRONLY);
    } else {
      err = ::open(errPath.c_str(), flags, 0644);
      if (console == Console::kUnreadPipe) {
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(126);
        ::close(fds[0]);
        out = fds[1];
      } else {
        out = ::open(outPath.c_str(), flags, 0644);
      }
    }
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  RunResult run;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = qvtest::ReadBytes(dir.Path() / "stdout");
  run.err = qvtest::ReadBytes(dir.Path() / "stderr");
  return run;
}

std::vector<std::string> LogFilesIn(const qvtest::ScratchFolder& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout" && name != "stderr") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(text.substr(from));  // the closing line has no line feed
  return lines;
}

// The first line is the start time in the locale's "%c" form (the runner
// keeps the "C" locale): it must read back as a time of this test.
void ExpectStartLine(const std::string& line) {
  std::tm tm{};
  const char* end = ::strptime(line.c_str(), "%c", &tm);
  ASSERT_NE(end, nullptr) << line;
  EXPECT_EQ(*end, '\0') << line;
  tm.tm_isdst = -1;
  const double age = std::difftime(std::time(nullptr), std::mktime(&tm));
  EXPECT_GE(age, -2.0) << line;
  EXPECT_LE(age, 120.0) << line;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(LogConsoleRun, FileRunsFromTheStartTimeToReturnZero) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run =
      RunLog(dir, {"--interface=com3", "out:connecting", "out:\xC3\x96lpumpe l\xC3\xA4uft"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LogFilesIn(dir), std::vector<std::string>{"Log-COM3.txt"});
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM3.txt"));
  ASSERT_EQ(lines.size(), 4u);
  ExpectStartLine(lines[0]);
  EXPECT_EQ(lines[1], "connecting");
  EXPECT_EQ(lines[2], "\xC3\x96lpumpe l\xC3\xA4uft");
  EXPECT_EQ(lines[3], "Return (0)");
  EXPECT_EQ(run.out, "connecting\n\xC3\x96lpumpe l\xC3\xA4uft\n");
  EXPECT_EQ(run.err, "");
}

TEST(LogConsoleRun, AnErrorLineGoesToStderrAndEndsTheFileWithReturnOne) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run = RunLog(
      dir, {"--interface=COM7", "out:a", "err:E130 Interface argument /i=? is missing!", "out:b"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM7.txt"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], "E130 Interface argument /i=? is missing!");
  EXPECT_EQ(lines[4], "Return (1)");
  EXPECT_EQ(run.out, "a\nb\n");
  EXPECT_EQ(run.err, "E130 Interface argument /i=? is missing!\n");
}

// What a user saw in boxes is in the file too, each once: an error box (as
// E216 or a frame the drive's answer broke), a notice (as a finished flash),
// and a reported error, which is logged before it is shown.
TEST(LogConsoleRun, EveryShownMessageReachesTheFileOnce) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run =
      RunLog(dir, {"--interface=com4", "box:E216 P-0815 Communication port not available!",
                   "note:The firmware was written.\nThe drive restarts.", "report:E102 Cannot open serial port 'COM4'!"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM4.txt"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"E216 P-0815 Communication port not available!", "The firmware was written.",
                                      "The drive restarts.", "E102 Cannot open serial port 'COM4'!", "Return (1)"}));
  EXPECT_EQ(run.err, "E216 P-0815 Communication port not available!\nE102 Cannot open serial port 'COM4'!\n");
}

// Each line is in the file as soon as it is logged: a killed run keeps every
// line before the kill (only the closing line is missing).
TEST(LogConsoleRun, AKilledRunKeepsEveryLineLoggedBeforeTheKill) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run = RunLog(dir, {"--interface=com5", "out:one", "err:E103 two", "box:E221 three", "kill:"});
  EXPECT_EQ(run.exitCode, -1) << "ended by the signal";
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM5.txt"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"one", "E103 two", "E221 three", ""}));
}

TEST(LogConsoleRun, WarningsSwitchSilencesTheConsoleButNotTheFile) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run = RunLog(dir, {"--interface=com1", "--warnings", "out:quiet", "err:E131 x"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM1.txt"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"quiet", "E131 x", "Return (1)"}));
}

TEST(LogConsoleRun, ConsoleTakesTheLocaleEncodingWhileTheFileStaysUtf8) {
  qvtest::ScratchFolder dir("log-run");
  const std::string text = "\xC3\x96l 20\xC2\xB0" "C";  // "Öl 20°C" in UTF-8
  const RunResult run = RunLog(dir, {"--interface=com2", "out:" + text}, "C");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "?l 20?C\n");
  EXPECT_EQ(SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM2.txt"))[1], text);
}

// A character UTF-8 cannot hold (an unpaired surrogate of a UTF-16 table,
// a value beyond U+10FFFF) reaches the file as U+FFFD, without an assertion
// of the toolkit's conversion (which would ask whether to stop).
TEST(LogConsoleRun, ACharacterUtf8CannotHoldIsWrittenAsTheReplacement) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run = RunLog(dir, {"--interface=com4", "chr:41 D800 42 110000 43"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM4.txt"))[1],
            "A\xEF\xBF\xBD" "B\xEF\xBF\xBD" "C");
}

TEST(LogConsoleRun, WithoutInterfaceOptionTheFileIsLogDash) {
  qvtest::ScratchFolder dir("log-run");
  ASSERT_EQ(RunLog(dir, {"out:x"}).exitCode, 0);
  EXPECT_EQ(LogFilesIn(dir), std::vector<std::string>{"Log-.txt"});
}

TEST(LogConsoleRun, InterfaceTextCannotPlaceTheFileElsewhere) {
  qvtest::ScratchFolder dir("log-run");
  fs::create_directories(dir.Path() / "sub");
  ASSERT_EQ(RunLog(dir, {"--interface=../sub/../../x", "out:x"}).exitCode, 0);
  const std::vector<std::string> files = LogFilesIn(dir);
  ASSERT_EQ(files.size(), 2u);  // "sub" and the log file
  EXPECT_EQ(files[0], "Log-.__SUB_.__.__X.txt");
  EXPECT_TRUE(fs::is_empty(dir.Path() / "sub"));
  EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "X.txt"));
}

TEST(LogConsoleRun, ServiceAccessCodeStaysOutOfTheFileNameAndEveryLine) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run =
      RunLog(dir, {"--interface=Geheim7", "--secret=Geheim7", "out:connecting serial.spf:Geheim7",
                   "err:E102 no answer from GEHEIM7"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LogFilesIn(dir), std::vector<std::string>{"Log-.txt"});
  const std::string file = qvtest::ReadBytes(dir.Path() / "Log-.txt");
  for (const std::string& text : {file, run.out, run.err})
    EXPECT_EQ(Lower(text).find("geheim7"), std::string::npos);
  EXPECT_EQ(SplitLines(file)[1], "connecting serial.spf:****");
  EXPECT_EQ(run.err, "E102 no answer from ****\n");
}

TEST(LogConsoleRun, WxMessageOutputBecomesALogLine) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run = RunLog(dir, {"--interface=com4", "msg:Usage: zelmorpc [-b] [-q]\n"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Usage: zelmorpc [-b] [-q]\n");
  EXPECT_EQ(SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM4.txt"))[1],
            "Usage: zelmorpc [-b] [-q]");
}

TEST(LogConsoleRun, AReaderThatWentAwayDoesNotEndTheRun) {
  qvtest::ScratchFolder dir("log-run");
  const RunResult run =
      RunLog(dir, {"--interface=com5", "out:one", "out:two"}, "C.UTF-8", Console::kUnreadPipe);
  ASSERT_EQ(run.exitCode, 0) << "ended by a signal";
  const std::vector<std::string> lines = SplitLines(qvtest::ReadBytes(dir.Path() / "Log-COM5.txt"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"one", "two", "Return (0)"}));
}

TEST(LogConsoleRun, AStartWithoutConsoleWritesNoLogFile) {
  qvtest::ScratchFolder dir("log-run");
  EXPECT_EQ(RunLog(dir, {"--interface=com3", "out:x"}, "C.UTF-8", Console::kNull).exitCode, 3);
  EXPECT_EQ(LogFilesIn(dir), std::vector<std::string>{});
}

}  // namespace
