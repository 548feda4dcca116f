// Roads through the real program as a process, on the test's display under a
// window manager (openbox), driven by real key presses (xdotool), against
// the drive emulator with its faults, over TCP and over its pseudo-terminal.
// One program start per link carries every fault kind: a late answer, a bad
// checksum, a truncated, a short and a noisy answer and a dropped link fall
// into the connect's read of everything, which must still end complete with
// no box; a Read everything of the user's ends the same way; then the drive
// is killed (exactly one box, the lost link) and started again, and the
// program reads it again by itself with no box more. The drive's write log
// shows no parameter written, as the user wrote none.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apptestsupport.h"
#include "desktop.h"
#include "emulatorprocess.h"
#include "support/emulatorwritelog.h"
#include "support/runcommand.h"

namespace {

using apptest::Shell;
using apptest::VisibleWindows;
using apptest::WaitFor;

constexpr unsigned kParameterTable = 9;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A child process with the environment given; killed with the test.
class Child {
 public:
  ~Child() { Kill(); }
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& folder, const std::string& output) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
      for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
      if (!output.empty() && std::freopen(output.c_str(), "w", stdout) == nullptr) ::_exit(127);
      if (!output.empty() && ::dup2(::fileno(stdout), 2) < 0) ::_exit(127);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    return pid_ > 0;
  }
  // Still running; else what ended it, as a shell would say it.
  std::string State() {
    if (pid_ <= 0) return "not started";
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) return "running";
    if (done != pid_) return "unknown";
    pid_ = -1;
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status));
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

enum class Link { kTcp, kPty };

class Journey : public ::testing::TestWithParam<Link> {
 protected:
  Journey() {
    const std::string home = scratch_.Path().utf8_string();
    work_ = home + "/work";
    ::mkdir(work_.c_str(), 0700);
    ::mkdir((home + "/config").c_str(), 0700);
    environment_ = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "LANG=C.UTF-8"};
  }

  // The emulator with the faults, its write log and its control channel.
  bool StartDrive(const std::vector<std::string>& faults, const std::string& log) {
    std::vector<std::string> options = faults;
    options.push_back("--write-log=" + log);
    options.push_back("--control");
    if (GetParam() == Link::kPty) {
      options.push_back("--pty");
      options.push_back("--baud=1000000");
    } else {
      options.push_back("--tcp=127.0.0.1:" + std::to_string(port_));
    }
    std::string error;
    if (!drive_.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (GetParam() == Link::kPty) {
      // The program opens the port through a link that follows the drive.
      const std::string link = scratch_.Path().utf8_string() + "/com9";
      ::unlink(link.c_str());
      if (::symlink(drive_.PtyPath().c_str(), link.c_str()) != 0) return false;
      portVariable_ = "QV_SERIAL_PORTS=COM9=" + link;
    } else {
      port_ = drive_.TcpPort();
      portVariable_ = "QV_SPF_TCP_PORT=" + std::to_string(port_);
    }
    return true;
  }

  bool StartProgram() {
    std::vector<std::string> environment = environment_;
    environment.push_back(portVariable_);
    const std::string address = GetParam() == Link::kPty ? "serial.spf:COM9|1000000" : "tcp.spf:?127.0.0.1";
    return program_.Start({ZELMORPC_PROGRAM, address}, environment, work_, work_ + "/out.txt");
  }

  std::string Log() const { return ReadFile(work_ + "/Log-.txt"); }
  // The program's state and its own output, for a failure's message.
  std::string Program() { return "program " + program_.State() + "; its output:\n" + ReadFile(work_ + "/out.txt"); }
  // Transfers started: each logs the drive it reads.
  size_t Transfers() const { return CountOf(Log(), ": Connected to Device "); }

  // No transfer dialog and no box for a second in a row.
  bool Settled(double seconds) {
    int quiet = 0;
    return WaitFor(
        [&] {
          quiet = VisibleWindows("^Data Transfer$").empty() && VisibleWindows("^Error - ").empty() ? quiet + 1 : 0;
          return quiet >= 10;
        },
        seconds);
  }

  // Device menu, Read everything: the third item of a connected drive's
  // menu (Connect, Close, then Read everything). Its mnemonic "r" is also
  // Reset's, and which of the two a press of "r" picks depends on the order
  // in which the items came into the menu.
  void ReadEverything() {
    const std::vector<std::string> main = VisibleWindows(" - Inverter ");
    ASSERT_FALSE(main.empty());
    Shell("xdotool windowactivate --sync " + main.front());
    Shell("xdotool key --clearmodifiers alt+d");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Shell("xdotool key Down Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Shell("xdotool key Return");
  }

  void CloseBox(const std::string& id) { Shell("xdotool windowactivate --sync " + id + " key --clearmodifiers Return"); }

  // The box texts the log holds (every box shown is logged): lines of an
  // error number or a failure.
  static std::vector<std::string> Complaints(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if ((line.size() > 1 && line[0] == 'E' && std::isdigit(static_cast<unsigned char>(line[1]))) ||
          line.find("failed") != std::string::npos || line.find("lost.") != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }

  apptest::ScratchFolder scratch_;
  std::string work_;
  std::vector<std::string> environment_;
  std::string portVariable_;
  uint16_t port_ = 0;
  driveemu::EmulatorProcess drive_;
  Child program_;
};

TEST_P(Journey, EveryFaultOfTheReadIsRiddenOutAndALostDriveIsToldOnceAndReadAgain) {
  apptest::WindowManager windowManager;
  ASSERT_TRUE(apptest::WindowManager::Running());
  const std::string firstLog = scratch_.Path().utf8_string() + "/writes1.log";
  // Requests 1 to about 20 connect; the read of everything follows.
  ASSERT_TRUE(StartDrive({"--fault-late=100:1500", "--fault-bad-crc=200", "--fault-truncated=300", "--fault-short=400",
                          "--fault-noise=500:55aa0102", "--fault-drop-after=600"},
                         firstLog));
  ASSERT_TRUE(StartProgram());

  // The connect's read of everything, through every fault.
  ASSERT_TRUE(WaitFor([&] { return Transfers() >= 1; }, 60)) << Log() << Program();
  ASSERT_TRUE(Settled(60)) << Log() << Program();
  EXPECT_TRUE(Complaints(Log()).empty()) << Log();
  EXPECT_FALSE(VisibleWindows(" - Inverter ").empty()) << "the drive's window: " << Log() << Program();
  EXPECT_GT(std::stol(drive_.Control("requests").substr(3)), 600) << "the faults fell into the read";

  // The user's Read everything.
  ReadEverything();
  ASSERT_TRUE(WaitFor([&] { return Transfers() >= 2; }, 30)) << Log();
  ASSERT_TRUE(Settled(60)) << Log();
  EXPECT_TRUE(Complaints(Log()).empty()) << Log();

  // The drive goes: one box, the lost link.
  drive_.Kill();
  ASSERT_TRUE(WaitFor([&] { return !VisibleWindows("^Error - ").empty(); }, 15)) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::vector<std::string> boxes = VisibleWindows("^Error - ");
  ASSERT_EQ(boxes.size(), 1u) << Log();
  const std::string where = GetParam() == Link::kPty ? "COM9" : "127.0.0.1";
  EXPECT_EQ(Complaints(Log()), std::vector<std::string>{"The link to the drive at '" + where + "' is lost."}) << Log();
  CloseBox(boxes.front());

  // It comes back: read again, no box more.
  const std::string secondLog = scratch_.Path().utf8_string() + "/writes2.log";
  ASSERT_TRUE(StartDrive({}, secondLog));
  ASSERT_TRUE(WaitFor([&] { return Log().find("Link to the drive back: the values were read again") != std::string::npos; },
                      60))
      << Log();
  ASSERT_TRUE(Settled(30)) << Log();
  EXPECT_EQ(Complaints(Log()).size(), 1u) << Log();

  for (const std::string& log : {firstLog, secondLog}) {
    for (const qvtest::LoggedWrite& w : qvtest::ReadWriteLog(log)) {
      EXPECT_NE(w.table, kParameterTable) << "a parameter written to the drive (index " << w.index << ") in " << log;
    }
  }
  program_.Kill();
}

INSTANTIATE_TEST_SUITE_P(Links, Journey, ::testing::Values(Link::kTcp, Link::kPty),
                         [](const ::testing::TestParamInfo<Link>& info) {
                           return info.param == Link::kTcp ? "Tcp" : "Pty";
                         });

}  // namespace

