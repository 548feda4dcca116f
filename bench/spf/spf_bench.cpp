// The protocol library against the drive emulator: table reads over the
// emulator's pseudo-terminal at 38400 baud, measured against the wire time
// of the bytes exchanged (goal: ratio <= 1.05), and over loopback TCP; there
// also a table whose 250 bytes are all the frame's start byte, beside an
// ordinary one in the same run (x_ordinary: its time per read over the
// ordinary table's; each start byte inside an answer could begin a frame of
// its own, and the decoder looks for one).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "emulatorprocess.h"
#include "platform/clock.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"

namespace {

constexpr int kBaudRate = 38400;
constexpr char kLogin[] = "bench-login";

std::string TableOption(size_t size, int table = 7, int fill = -1) {
  std::string option = "--table=" + std::to_string(table) + ":";
  for (size_t i = 0; i < size; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(fill >= 0 ? fill : i & 0xFF));
    option += hex;
  }
  return option;
}

// Emulator and library copy, connected and logged in; false with a reason.
bool Connect(bool serial, size_t tableSize, driveemu::EmulatorProcess& emulator, driveemu::SpfLibrary& lib,
             std::string* error) {
  const std::string link = serial ? "--pty" : "--tcp=127.0.0.1:0";
  if (!emulator.Start({link, "--model=minimal", "--baud=" + std::to_string(kBaudRate), std::string("--login=") + kLogin,
                       TableOption(tableSize), TableOption(250, 8, spfframe::kStartByte)},
                      error) ||
      !lib.Load(driveemu::BinPath("Spf_QZ.so"), error)) {
    return false;
  }
  uint8_t status;
  if (serial) {
    ::setenv("QV_SERIAL_PORTS", ("COM5=" + emulator.PtyPath()).c_str(), 1);
    status = lib.SetCOMPort(5, kBaudRate);
  } else {
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
    status = lib.SetTCPPort(80, "127.0.0.1");
  }
  if (status == 0) {
    status = lib.Online();
  }
  if (status == 0) {
    status = lib.Login(kLogin);
  }
  if (status != 0) {
    *error = "connect failed with status " + std::to_string(status);
    return false;
  }
  return true;
}

void BM_TableReadOverPtyAgainstWireTime(benchmark::State& state) {
  const auto tableSize = static_cast<size_t>(state.range(0));
  driveemu::EmulatorProcess emulator;
  driveemu::SpfLibrary lib;
  std::string error;
  if (!Connect(true, tableSize, emulator, lib, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  uint8_t data[250];
  const int64_t start = qv::platform::MonotonicNanoseconds();
  for (auto _ : state) {
    uint8_t length = 0;
    if (lib.RD_Table(7, &length, data) != 0 || length != tableSize) {
      state.SkipWithError("table read failed");
      break;
    }
  }
  const double elapsed = static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9;
  const double bytes = static_cast<double>(spfframe::FrameSize(0) + spfframe::FrameSize(tableSize));
  const double wire = bytes * spfframe::kBitsPerCharacter / kBaudRate;
  state.counters["wire_ms"] = wire * 1e3;
  state.counters["ratio"] = elapsed / static_cast<double>(state.iterations()) / wire;
  lib.Offline();
}
BENCHMARK(BM_TableReadOverPtyAgainstWireTime)->Arg(4)->Arg(60)->Arg(250)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TableReadsOverLoopbackTcp(benchmark::State& state) {
  const auto tableSize = static_cast<size_t>(state.range(0));
  driveemu::EmulatorProcess emulator;
  driveemu::SpfLibrary lib;
  std::string error;
  if (!Connect(false, tableSize, emulator, lib, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  uint8_t data[250];
  for (auto _ : state) {
    uint8_t length = 0;
    if (lib.RD_Table(7, &length, data) != 0 || length != tableSize) {
      state.SkipWithError("table read failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  lib.Offline();
}
BENCHMARK(BM_TableReadsOverLoopbackTcp)->Arg(60)->Arg(250)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Reads of the two tables in turn, each timed on its own.
void BM_TableOfStartBytesReadsOverLoopbackTcp(benchmark::State& state) {
  driveemu::EmulatorProcess emulator;
  driveemu::SpfLibrary lib;
  std::string error;
  if (!Connect(false, 250, emulator, lib, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  uint8_t data[250];
  int64_t ordinaryNs = 0;
  int64_t startBytesNs = 0;
  for (auto _ : state) {
    uint8_t length = 0;
    const int64_t start = qv::platform::MonotonicNanoseconds();
    const bool ordinary = lib.RD_Table(7, &length, data) == 0 && length == 250;
    const int64_t between = qv::platform::MonotonicNanoseconds();
    const bool startBytes = lib.RD_Table(8, &length, data) == 0 && length == 250 && data[249] == spfframe::kStartByte;
    startBytesNs += qv::platform::MonotonicNanoseconds() - between;
    ordinaryNs += between - start;
    if (!ordinary || !startBytes) {
      state.SkipWithError("table read failed");
      break;
    }
  }
  if (state.iterations() > 0 && ordinaryNs > 0) {
    state.counters["start_bytes_us"] = static_cast<double>(startBytesNs) * 1e-3 / static_cast<double>(state.iterations());
    state.counters["x_ordinary"] = static_cast<double>(startBytesNs) / static_cast<double>(ordinaryNs);
  }
  lib.Offline();
}
BENCHMARK(BM_TableOfStartBytesReadsOverLoopbackTcp)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
