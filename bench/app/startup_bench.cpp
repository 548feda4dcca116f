// Start of the program to its main window being mapped on the display,
// beside a bare wxWidgets frame program started the same way (fresh HOME and
// configuration, same working folder). Both are watched through the X
// server: the time from the fork to the map of the first top-level window
// whose name begins with "Inverter". The counter x_bare is our median over
// the bare program's (goal: at most 2). Needs a display; skipped without one.

#include "support/reference.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Scratch {
 public:
  Scratch() {
    char path[] = "/tmp/startbenchXXXXXX";
    path_ = mkdtemp(path) ? path : "/tmp";
  }
  ~Scratch() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

bool NameBeginsWithInverter(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool match = std::strncmp(name, "Inverter", 8) == 0;
  XFree(name);
  return match;
}

// Seconds from the start of the program to the map of its main window;
// negative when it did not appear within 30 s.
double StartToMapped(const std::string& program) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return -1;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  Scratch home;
  const std::string homeVar = "HOME=" + home.Path();
  const std::string configVar = "XDG_CONFIG_HOME=" + home.Path() + "/config";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(home.Path().c_str()) != 0) _exit(127);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double seconds = -1;
  const int fd = ConnectionNumber(display);
  while (seconds < 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) break;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && NameBeginsWithInverter(display, event.xmap.window)) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    if (seconds >= 0) break;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval wait{0, 20000};
    select(fd + 1, &set, nullptr, nullptr, &wait);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  return seconds;
}

void BM_StartToMainWindowMapped(benchmark::State& state) {
  if (getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<double> ours, bare;
  for (auto _ : state) {
    const double a = StartToMapped(ZELMORPC_PROGRAM);
    const double b = StartToMapped(BARE_FRAME_PROGRAM);
    if (a < 0 || b < 0) {
      state.SkipWithError("a program did not map its window");
      return;
    }
    ours.push_back(a);
    bare.push_back(b);
    state.SetIterationTime(a);
  }
  state.counters["ours_ms"] = benchsupport::Median(ours) * 1000;
  state.counters["bare_ms"] = benchsupport::Median(bare) * 1000;
  state.counters["x_bare"] = benchsupport::Median(ours) / benchsupport::Median(bare);
}
BENCHMARK(BM_StartToMainWindowMapped)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
