#pragma once
// The desktop as the process tests drive it: shell commands (xdotool sends
// its clicks and keys through the XTest extension, as a user's input
// arrives), the program's windows found by name, waits with a time limit,
// and a window manager (openbox) on the test's display.

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/runcommand.h"
#include "support/windowmanager.h"

namespace apptest {

inline void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The command's standard output (its errors are dropped).
inline std::string Shell(const std::string& command, int* status = nullptr) {
  int ignored = 0;
  return qvtest::RunCommand(command + " 2>/dev/null", status ? status : &ignored);
}

// The text's lines that are not empty.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The visible windows whose name matches the pattern (xdotool's regular
// expression), as their ids.
inline std::vector<std::string> VisibleWindows(const std::string& pattern) {
  return Lines(Shell("xdotool search --onlyvisible --name '" + pattern + "'"));
}

// Polls `done` every 100 ms until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(100);
  }
  return true;
}

// A visible window whose name matches, within the time; empty when none came.
inline std::string WaitForWindow(const std::string& pattern, double seconds) {
  std::string found;
  WaitFor(
      [&] {
        const std::vector<std::string> ids = VisibleWindows(pattern);
        if (!ids.empty()) found = ids.front();
        return !found.empty();
      },
      seconds);
  return found;
}

inline bool WaitForWindowToGo(const std::string& window, double seconds) {
  return WaitFor([&] { return Shell("xdotool search --onlyvisible --name . | grep -x " + window).empty(); }, seconds);
}

// A window manager on the test's display while it lives.
using qvtest::WindowManager;

}  // namespace apptest
