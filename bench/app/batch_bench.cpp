// A batch download of the demonstration drive's full parameter file to the
// drive emulator over its 38400-baud pseudo-terminal, as a real program run
// (-b -q -d). Counters: x_wire, the run's wall time over the wire time of
// every byte the line carried (ten bit times each); return_to_exit_ms, the
// time from the log file's "Return" line to the process's end. The file is
// exported from the emulator once before the runs. Needs a display.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "emulatorprocess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBaud = 38400;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Scratch {
 public:
  Scratch() {
    char path[] = "/tmp/batchbenchXXXXXX";
    path_ = mkdtemp(path) ? path : "/tmp";
  }
  ~Scratch() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct RunTimes {
  int exitCode = -1;
  double total = 0;         // fork to exit, seconds
  double returnToExit = 0;  // the "Return" line to exit, seconds
};

// One program run with the pty mapped as COM9, in the scratch folder.
RunTimes RunProgram(const Scratch& scratch, const std::string& pty, const std::string& arguments) {
  const std::string log = scratch.Path() + "/Log-COM9.txt";
  std::remove(log.c_str());
  RunTimes times;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(scratch.Path().c_str()) != 0) ::_exit(127);
    ::setenv("HOME", scratch.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch.Path() + "/config").c_str(), 1);
    ::setenv("QV_SERIAL_PORTS", ("COM9=" + pty).c_str(), 1);
    // Files, not /dev/null: the program keeps its log file only for a
    // command-line run, which it tells by its output.
    const std::string out = scratch.Path() + "/out.txt", err = scratch.Path() + "/err.txt";
    if (std::freopen(out.c_str(), "w", stdout) == nullptr || std::freopen(err.c_str(), "w", stderr) == nullptr) {
      ::_exit(127);
    }
    const std::string command = std::string("exec '" ZELMORPC_PROGRAM "' ") + arguments;
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Clock::time_point returned{};
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      const auto end = Clock::now();
      times.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      times.total = std::chrono::duration<double>(end - start).count();
      if (returned == Clock::time_point{} && ReadFile(log).find("Return (") != std::string::npos) returned = end;
      times.returnToExit = returned == Clock::time_point{} ? -1 : std::chrono::duration<double>(end - returned).count();
      return times;
    }
    if (returned == Clock::time_point{} && ReadFile(log).find("Return (") != std::string::npos) returned = Clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// The bytes the emulator's line carried, from its stats file.
uint64_t LineBytes(const std::string& statsFile) {
  std::istringstream in(ReadFile(statsFile));
  std::string key;
  uint64_t value = 0, sum = 0;
  while (in >> key >> value) sum += value;
  return sum;
}

void BM_BatchDownloadOverThePty(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display");
    return;
  }
  Scratch scratch;
  {
    driveemu::EmulatorProcess drive;
    std::string error;
    if (!drive.Start({"--pty", "--baud=" + std::to_string(kBaud)}, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (RunProgram(scratch, drive.PtyPath(), "-b -q -i=COM9 -x=full.zel").exitCode != 0) {
      state.SkipWithError("the export of the parameter file failed");
      return;
    }
  }
  double ratioSum = 0, returnSum = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    driveemu::EmulatorProcess drive;
    std::string error;
    const std::string stats = scratch.Path() + "/stats.txt";
    if (!drive.Start({"--pty", "--baud=" + std::to_string(kBaud), "--stats=" + stats}, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.ResumeTiming();
    const RunTimes times = RunProgram(scratch, drive.PtyPath(), "-b -q -i=COM9 -d full.zel");
    state.PauseTiming();
    drive.Stop();
    if (times.exitCode != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    const double wire = static_cast<double>(LineBytes(stats)) * 10.0 / kBaud;
    ratioSum += wire > 0 ? times.total / wire : 0;
    returnSum += times.returnToExit;
    ++runs;
    state.ResumeTiming();
  }
  if (runs > 0) {
    state.counters["x_wire"] = ratioSum / runs;
    state.counters["return_to_exit_ms"] = returnSum / runs * 1000.0;
  }
}
BENCHMARK(BM_BatchDownloadOverThePty)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
