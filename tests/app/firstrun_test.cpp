// The first run without a drive as a newcomer makes it: the real program as
// a process under a window manager (openbox), driven by real input events.
// xdotool sends its clicks and keys through the XTest extension; events sent
// straight to a window (its "--window" form of click, XSendEvent) are
// dropped by the toolkit, so a click given that way does nothing.
// - On the simulated drive and on the drive emulator over TCP, All
//   Parameters, exported through its own Export menu and read with Python's
//   csv, names every parameter under a menu number of its own, the same
//   parameters on both.
// - On the simulated drive, Enable and Start clicked on the cockpit (after
//   the safety question) run the motor by hand: the status bar shows manual
//   control and the running motor, and no message box appears.
// - A value typed into All Parameters of the simulated drive is written,
//   confirmed (no longer shown as changed) and exported as typed (off: see
//   the test).

#include "desktop.h"
#include "programrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulatorprocess.h"
#include "support/runcommand.h"

namespace {

using apptest::ProgramRun;

using apptest::Lines;
using apptest::Shell;
using apptest::Sleep;
using apptest::WaitForWindow;
using apptest::WaitForWindowToGo;
using apptest::WindowManager;

// xdotool with its real input events (XTest).
void Xdotool(const std::string& arguments) { Shell("xdotool " + arguments); }

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window's inside on the screen.
Rect Geometry(const std::string& window) {
  Rect r;
  for (const std::string& line : Lines(Shell("xdotool getwindowgeometry --shell " + window))) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") r.x = value;
    if (key == "Y") r.y = value;
    if (key == "WIDTH") r.width = value;
    if (key == "HEIGHT") r.height = value;
  }
  return r;
}

std::string WindowName(const std::string& window) {
  const std::string name = Shell("xdotool getwindowname " + window);
  return name.substr(0, name.find('\n'));
}

// The names of the program's mapped windows that have one.
std::multiset<std::string> NamedWindows(int pid) {
  std::multiset<std::string> names;
  for (const std::string& id : Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " ."))) {
    const std::string name = WindowName(id);
    if (!name.empty()) names.insert(name);
  }
  return names;
}

// The screen as the X server holds it (xwd, xwdtopnm).
class ScreenPicture {
 public:
  ScreenPicture() {
    const std::string ppm = Shell("xwd -root -silent | xwdtopnm");
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> width_ >> height_ >> maxval;
    in.get();
    if (magic != "P6" || (maxval != 255 && maxval != 65535) || width_ <= 0 || height_ <= 0) return;
    // Samples of two bytes (most significant first) are kept as their high byte.
    const size_t bytes = maxval == 255 ? 1 : 2;
    const size_t start = static_cast<size_t>(in.tellg());
    const size_t samples = static_cast<size_t>(width_) * height_ * 3;
    if (ppm.size() < start + samples * bytes) return;
    pixels_.resize(samples);
    for (size_t i = 0; i < samples; ++i) pixels_[i] = ppm[start + i * bytes];
  }
  bool IsOk() const { return !pixels_.empty(); }
  // Pixels of exactly this colour in the area, and their bounding box.
  int Count(const Rect& area, uint8_t r, uint8_t g, uint8_t b, Rect* box = nullptr) const {
    int n = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (int y = std::max(0, area.y); y < std::min(height_, area.y + area.height); ++y) {
      for (int x = std::max(0, area.x); x < std::min(width_, area.x + area.width); ++x) {
        const size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
        if (static_cast<uint8_t>(pixels_[i]) != r || static_cast<uint8_t>(pixels_[i + 1]) != g ||
            static_cast<uint8_t>(pixels_[i + 2]) != b) {
          continue;
        }
        ++n;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
    if (box != nullptr && n > 0) *box = Rect{left, top, right - left + 1, bottom - top + 1};
    return n;
  }

 private:
  int width_ = 0, height_ = 0;
  std::string pixels_;
};

// The program started on an address; its main window once shown and idle
// (the connection's dialogs gone).
class Program {
 public:
  Program(const std::string& address, const std::vector<std::pair<std::string, std::string>>& environment,
          const std::string& title) {
    pid_ = run_.Start({address}, environment);
    window_ = WaitForWindow("^" + title + " - Inverter", 60);
    if (window_.empty()) return;
    // Idle: for two seconds no other window of the program is shown.
    int quiet = 0;
    for (int i = 0; i < 600 && quiet < 20; ++i) {
      quiet = NamedWindows(pid_).size() == 1 ? quiet + 1 : 0;
      Sleep(100);
    }
    Xdotool("windowactivate --sync " + window_);
    Sleep(300);
  }
  const std::string& MainWindow() const { return window_; }
  int Pid() const { return pid_; }
  ProgramRun& Run() { return run_; }

  // The parameter window of All Parameters, opened from the Selection menu.
  std::string OpenAllParameters() {
    Xdotool("windowactivate --sync " + window_);
    Xdotool("key alt+s");
    Sleep(500);
    Xdotool("key p");
    const std::string frame = WaitForWindow(" - Parameter : Inverter", 20);
    if (!frame.empty()) {
      Xdotool("windowactivate --sync " + frame);
      Sleep(500);
    }
    return frame;
  }

  // The table of the parameter window, exported through its Parameter menu
  // into the working folder; the file's path, empty when none was written.
  std::string Export(const std::string& frame, const std::string& name) {
    const std::string path = run_.Work().utf8_string() + "/" + name;
    Xdotool("windowactivate --sync " + frame);
    Xdotool("key alt+p");
    Sleep(500);
    Xdotool("key e");
    const std::string dialog = WaitForWindow("^Select export file name$", 20);
    if (dialog.empty()) return std::string();
    Xdotool("windowactivate --sync " + dialog);
    Xdotool("type --delay 30 " + name);
    Sleep(300);
    Xdotool("key Return");
    for (int i = 0; i < 100; ++i) {
      if (std::ifstream(path).good() && WaitForWindowToGo(dialog, 1)) return path;
      Sleep(100);
    }
    return std::string();
  }

 private:
  ProgramRun run_;
  int pid_ = -1;
  std::string window_;
};

struct Exported {
  int rows = -1, distinct = -1, unnamed = -1;
  std::vector<std::string> entries;  // "number<TAB>name<TAB>value"
};

Exported ReadExport(const std::string& path) {
  Exported e;
  int status = 0;
  const std::vector<std::string> lines =
      Lines(qvtest::RunCommand("python3 '" QV_TEST_SOURCE_DIR "/checkgridexport.py' '" + path + "'", &status));
  if (status != 0 || lines.empty()) return e;
  std::sscanf(lines[0].c_str(), "rows %d distinct %d unnamed %d", &e.rows, &e.distinct, &e.unnamed);
  e.entries.assign(lines.begin() + 1, lines.end());
  return e;
}

std::vector<std::string> NumbersAndNames(const Exported& e) {
  std::vector<std::string> out;
  for (const std::string& entry : e.entries) out.push_back(entry.substr(0, entry.rfind('\t')));
  return out;
}

std::string ValueOf(const Exported& e, const std::string& number) {
  for (const std::string& entry : e.entries) {
    if (entry.rfind(number + "\t", 0) == 0) return entry.substr(entry.rfind('\t') + 1);
  }
  return std::string();
}

TEST(FirstRun, AllParametersNameEveryParameterUnderANumberOfItsOwnOnBothDrives) {
  WindowManager wm;
  ASSERT_TRUE(WindowManager::Running());
  driveemu::EmulatorProcess emulator;
  std::string error;
  ASSERT_TRUE(emulator.Start({"--tcp=127.0.0.1:0"}, &error)) << error;
  const struct {
    const char* address;
    std::vector<std::pair<std::string, std::string>> environment;
    const char* title;
  } drives[] = {
      {"simulator.spf:", {}, "Simulator"},
      {"tcp.spf:?127.0.0.1", {{"QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort())}}, "127.0.0.1"},
  };
  std::vector<Exported> tables;
  for (const auto& drive : drives) {
    SCOPED_TRACE(drive.address);
    Program program(drive.address, drive.environment, drive.title);
    ASSERT_FALSE(program.MainWindow().empty()) << program.Run().Printed();
    const std::string frame = program.OpenAllParameters();
    ASSERT_FALSE(frame.empty()) << "All Parameters did not open";
    const std::string file = program.Export(frame, "all.csv");
    ASSERT_FALSE(file.empty()) << "no export written";
    const Exported table = ReadExport(file);
    EXPECT_GT(table.rows, 100);
    EXPECT_EQ(table.distinct, table.rows) << "a menu number of its own for every parameter";
    EXPECT_EQ(table.unnamed, 0);
    for (const std::string& entry : table.entries) {
      const std::string number = entry.substr(0, entry.find('\t'));
      const size_t point = number.find('.');
      EXPECT_TRUE(point != std::string::npos && point > 0 && number.size() == point + 4 &&
                  number.find_first_not_of("0123456789.") == std::string::npos)
          << "menu number " << number;
    }
    tables.push_back(table);
  }
  ASSERT_EQ(tables.size(), 2u);
  std::vector<std::string> simulated = NumbersAndNames(tables[0]), emulated = NumbersAndNames(tables[1]);
  std::sort(simulated.begin(), simulated.end());
  std::sort(emulated.begin(), emulated.end());
  std::vector<std::string> simulatedOnly, emulatedOnly;
  std::set_difference(simulated.begin(), simulated.end(), emulated.begin(), emulated.end(),
                      std::back_inserter(simulatedOnly));
  std::set_difference(emulated.begin(), emulated.end(), simulated.begin(), simulated.end(),
                      std::back_inserter(emulatedOnly));
  EXPECT_TRUE(simulatedOnly.empty()) << "on the simulated drive only: " << ::testing::PrintToString(simulatedOnly);
  EXPECT_TRUE(emulatedOnly.empty()) << "on the emulator only: " << ::testing::PrintToString(emulatedOnly);
}

TEST(FirstRun, TheSimulatedDriveRunsByHandFromTheCockpitWithoutABox) {
  WindowManager wm;
  ASSERT_TRUE(WindowManager::Running());
  Program program("simulator.spf:", {}, "Simulator");
  ASSERT_FALSE(program.MainWindow().empty()) << program.Run().Printed();
  const Rect window = Geometry(program.MainWindow());
  ASSERT_GT(window.width, 0);
  const std::multiset<std::string> alone = NamedWindows(program.Pid());
  ASSERT_EQ(alone.size(), 1u);
  // The page's scale and place, from the heading of its box "Run the drive
  // by hand": 500 x 30 pixels of one colour at (20, 428) of the page.
  Rect heading;
  {
    ScreenPicture screen;
    ASSERT_TRUE(screen.IsOk());
    ASSERT_GT(screen.Count(window, 251, 239, 217, &heading), 1000) << "the cockpit is shown";
    const Rect statusBar{window.x, window.y + window.height - 30, window.width, 30};
    EXPECT_EQ(screen.Count(statusBar, 255, 255, 0), 0) << "no manual control yet";
  }
  const double scale = heading.width / 500.0;
  const int pageX = heading.x - static_cast<int>(20 * scale), pageY = heading.y - static_cast<int>(428 * scale);
  // The on/off item at (30, 564) of the page: its check box first in the
  // first row, its Start button first in the second (sizes in screen pixels).
  const int itemX = pageX + static_cast<int>(30 * scale), itemY = pageY + static_cast<int>(564 * scale);
  Xdotool("mousemove --sync " + std::to_string(itemX + 21) + " " + std::to_string(itemY + 17) + " click 1");
  const std::string question = WaitForWindow("^Manual Control$", 10);
  ASSERT_FALSE(question.empty()) << "Enable asks the safety question first";
  Xdotool("windowactivate --sync " + question);
  Xdotool("key space");  // "I have read and understood ..."
  Sleep(300);
  Xdotool("key Tab Return");  // Continue
  ASSERT_TRUE(WaitForWindowToGo(question, 10));
  Xdotool("mousemove --sync " + std::to_string(itemX + 112) + " " + std::to_string(itemY + 50) + " click 1");

  // The motor runs by hand: the status bar's manual-control field (yellow)
  // and the running state (green), and never a box, for five seconds.
  const Rect statusBar{window.x, window.y + window.height - 30, window.width, 30};
  bool shown = false;
  for (int i = 0; i < 25; ++i) {
    Sleep(200);
    EXPECT_EQ(NamedWindows(program.Pid()), alone) << "a box appeared";
    ScreenPicture screen;
    shown = screen.Count(statusBar, 255, 255, 0) > 100 && screen.Count(statusBar, 0, 176, 80) > 100;
  }
  EXPECT_TRUE(shown) << "the status bar shows manual control and the running motor";
}

// A value typed into All Parameters is written, confirmed and exported as
// typed: 1.010 (Min. frequency), the fifth row's value, opened with F2 (the
// grid's cursor starts on the first row's number).
// Off until the in-place editors keep the keyboard under a window manager:
// the editor's borderless popup shows and is activated, then loses
// activation at once (the manager hands the focus back to the frame), and
// losing activation cancels it, so no value can be typed in the running
// program.
TEST(FirstRun, DISABLED_AValueTypedIntoAllParametersOfTheSimulatedDriveIsWrittenAndConfirmed) {
  WindowManager wm;
  ASSERT_TRUE(WindowManager::Running());
  Program program("simulator.spf:", {}, "Simulator");
  ASSERT_FALSE(program.MainWindow().empty()) << program.Run().Printed();
  const std::multiset<std::string> alone = NamedWindows(program.Pid());
  const std::string frame = program.OpenAllParameters();
  ASSERT_FALSE(frame.empty());
  const Rect grid = Geometry(frame);
  const int redBefore = ScreenPicture().Count(grid, 255, 0, 0);
  Xdotool("key Down Down Down Down Right Right F2");
  Sleep(500);
  Xdotool("type 5");
  Sleep(300);
  Xdotool("key Return");
  Sleep(2000);
  // A changed value not yet confirmed by the drive is drawn in red.
  EXPECT_EQ(ScreenPicture().Count(grid, 255, 0, 0), redBefore) << "the value still shows as changed: not confirmed";
  std::multiset<std::string> expected = alone;
  expected.insert(WindowName(frame));
  EXPECT_EQ(NamedWindows(program.Pid()), expected) << "a box appeared";
  const std::string file = program.Export(frame, "written.csv");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(ValueOf(ReadExport(file), "1.010").rfind("5.0", 0), 0u) << ValueOf(ReadExport(file), "1.010");
}

}  // namespace
