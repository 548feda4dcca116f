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
//   confirmed (no longer shown as changed) and exported as typed.
// - On the emulator's drive, in English and German, a setpoint typed into
//   the cockpit's value field is written to the drive; one cancelled with
//   Escape or by a click beside the editor is not.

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

// The names of the program's mapped windows that have one and that the
// window manager handles: boxes and frames, not the tooltip that shows where
// the pointer rests (the toolkit names it after the program) nor a popup.
std::multiset<std::string> NamedWindows(int pid) {
  std::multiset<std::string> names;
  for (const std::string& id : Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " ."))) {
    if (Shell("xwininfo -id " + id).find("Override Redirect State: yes") != std::string::npos) continue;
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
  // `language` (a language id such as "de_DE") is chosen first, as a user
  // chooses it with the command line's language option.
  Program(const std::string& address, const std::vector<std::pair<std::string, std::string>>& environment,
          const std::string& title, const std::string& language = std::string()) {
    if (!language.empty() && run_.Run("-l=" + language, false) != 0) return;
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

// Where the cockpit page (schematics/cockpit.xml) has its box "Run the drive
// by hand", at its natural size: the heading band of one colour, the
// setpoint item and the on/off item.
constexpr int kHandBoxX = 12, kHandBoxY = 348, kHandBoxWidth = 300;
constexpr int kSetpointX = 18, kSetpointY = 376, kSetpointWidth = 288;
constexpr int kOnOffX = 18, kOnOffY = 470;

// The scale and the place of the cockpit page on the screen, found from the
// heading band of the box "Run the drive by hand".
struct PagePlace {
  double scale;
  int x, y;
  // The screen position of a point of the page.
  int X(int pageX) const { return x + static_cast<int>(pageX * scale); }
  int Y(int pageY) const { return y + static_cast<int>(pageY * scale); }
};
PagePlace FromHandHeading(const Rect& heading) {
  const double scale = heading.width / static_cast<double>(kHandBoxWidth);
  return {scale, heading.x - static_cast<int>(kHandBoxX * scale), heading.y - static_cast<int>(kHandBoxY * scale)};
}

// Answers the safety question that taking over the drive by hand asks
// first (its window titled `title`): ticks "I have read and understood ..."
// and continues.
::testing::AssertionResult AnswerTheSafetyQuestion(const std::string& title) {
  const std::string question = WaitForWindow("^" + title + "$", 10);
  if (question.empty()) return ::testing::AssertionFailure() << "no safety question \"" << title << "\"";
  Xdotool("windowactivate --sync " + question);
  Xdotool("key space");
  Sleep(300);
  Xdotool("key Tab Return");
  if (!WaitForWindowToGo(question, 10)) return ::testing::AssertionFailure() << "the safety question stays open";
  return ::testing::AssertionSuccess();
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
  // by hand".
  Rect heading;
  {
    ScreenPicture screen;
    ASSERT_TRUE(screen.IsOk());
    ASSERT_GT(screen.Count(window, 251, 239, 217, &heading), 1000) << "the cockpit is shown";
    const Rect statusBar{window.x, window.y + window.height - 30, window.width, 30};
    EXPECT_EQ(screen.Count(statusBar, 255, 255, 0), 0) << "no manual control yet";
  }
  const PagePlace page = FromHandHeading(heading);
  // The on/off item: its check box first in the first row, its Start button
  // first in the second (offsets in screen pixels).
  const int itemX = page.X(kOnOffX), itemY = page.Y(kOnOffY);
  Xdotool("mousemove --sync " + std::to_string(itemX + 21) + " " + std::to_string(itemY + 17) + " click 1");
  ASSERT_TRUE(AnswerTheSafetyQuestion("Manual Control")) << "Enable asks the safety question first";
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
TEST(FirstRun, AValueTypedIntoAllParametersOfTheSimulatedDriveIsWrittenAndConfirmed) {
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

// The lines of the emulator's write log ("<table> <status> <hex payload>").
std::vector<std::string> WrittenRecords(const std::string& log) {
  return Lines(apptest::ReadFile(wxString::FromUTF8(log)));
}

// The cockpit's "Run the drive by hand" box on the emulator's drive, in
// English and in German: the setpoint item's check box takes over the
// setpoint (after the safety question, written as 0 %), and a value typed
// into its field goes to the drive in percent of the 50 Hz maximum (table
// 108, a float). The editor opens by a double click on the field; Escape,
// and a click beside it, cancel.
TEST(FirstRun, ASetpointTypedIntoTheCockpitIsWrittenToTheDrive) {
  struct Case {
    const char* language;
    const char* question;  // the safety question's title
  };
  for (const Case& c : {Case{"en_US", "Manual Control"}, Case{"de_DE", "Handsteuerung"}}) {
    SCOPED_TRACE(c.language);
    WindowManager wm;
    ASSERT_TRUE(WindowManager::Running());
    apptest::ScratchFolder scratch;
    const std::string log = scratch.File(wxT("writes.log")).utf8_string();
    driveemu::EmulatorProcess emulator;
    std::string error;
    ASSERT_TRUE(emulator.Start({"--tcp=127.0.0.1:0", "--write-log=" + log}, &error)) << error;
    Program program("tcp.spf:?127.0.0.1", {{"QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort())}}, "127.0.0.1",
                    c.language);
    ASSERT_FALSE(program.MainWindow().empty()) << program.Run().Printed();
    const Rect window = Geometry(program.MainWindow());
    // The page's scale and place, from the heading of the box (as above).
    Rect heading;
    {
      ScreenPicture screen;
      ASSERT_TRUE(screen.IsOk());
      ASSERT_GT(screen.Count(window, 251, 239, 217, &heading), 1000) << "the cockpit is shown";
    }
    const PagePlace page = FromHandHeading(heading);
    // The setpoint item: its check box and, on the same row at the right
    // end, its value field (offsets in screen pixels).
    const int itemX = page.X(kSetpointX), itemY = page.Y(kSetpointY);
    const int itemRight = page.X(kSetpointX + kSetpointWidth);
    const std::string field = std::to_string(itemRight - 42) + " " + std::to_string(itemY + 17);
    const std::string beside =
        std::to_string(heading.x + heading.width / 2) + " " + std::to_string(heading.y + heading.height / 2);

    Xdotool("mousemove --sync " + std::to_string(itemX + 21) + " " + std::to_string(itemY + 17) + " click 1");
    ASSERT_TRUE(AnswerTheSafetyQuestion(c.question)) << "taking over the setpoint asks the safety question first";
    const std::string zero = "108 0 00000000";
    ASSERT_TRUE(apptest::WaitFor([&] { return !WrittenRecords(log).empty(); }, 10));
    // Every record but the setpoint zero (the take-over writes it).
    const auto others = [&] {
      std::vector<std::string> written = WrittenRecords(log);
      written.erase(std::remove(written.begin(), written.end(), zero), written.end());
      return written;
    };
    ASSERT_EQ(others(), std::vector<std::string>{});

    // Escape, and a click beside the editor, cancel: nothing is written.
    Xdotool("mousemove --sync " + field + " click --repeat 2 --delay 80 1");
    Sleep(500);
    Xdotool("type 7");
    Xdotool("key Escape");
    Xdotool("mousemove --sync " + field + " click --repeat 2 --delay 80 1");
    Sleep(500);
    Xdotool("type 8");
    Xdotool("mousemove --sync " + beside + " click 1");
    Sleep(1500);
    EXPECT_EQ(others(), std::vector<std::string>{});

    // Typed and confirmed with Enter: 12 Hz is 24 % (0x41C00000).
    Xdotool("mousemove --sync " + field + " click --repeat 2 --delay 80 1");
    Sleep(500);
    Xdotool("type 12");
    Xdotool("key Return");
    EXPECT_TRUE(apptest::WaitFor([&] { return !others().empty(); }, 10));
    Sleep(500);
    EXPECT_EQ(others(), std::vector<std::string>{"108 0 0000c041"});
  }
}

}  // namespace
