// Parameter-record reads of the SPF connection against the drive emulator:
// over its pseudo-terminal at 38400 baud, measured against the wire time of
// the bytes exchanged (goal: ratio <= 1.05), and over loopback TCP (reads per
// second).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "emulatorprocess.h"
#include "link/spf/spfconnection.h"
#include "platform/clock.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"
#include "support/plainspfclient.h"

namespace {

constexpr int kBaudRate = 38400;
constexpr uint16_t kIndex = 17;
constexpr int kComPort = 9;
// A record read: the request {3: index low, index high, 5} and the 60-byte record.
constexpr size_t kRequestPayload = 3;
// The wire time is worked out from this size, not from the bytes received, so it has to match the
// record the emulator sends or the ratio shifts.
constexpr size_t kAnswerPayload = 60;

// Starts the emulator first, because its pty path or TCP port is known only then, and publishes
// that in the environment before the connection opens the address. The caller owns both objects;
// on false, `error` holds the text for the skipped benchmark.
bool Connect(bool serial, driveemu::EmulatorProcess& emulator, SPF::Connection& connection, std::string* error) {
  // TCP port 0 lets the system pick a free port, which TcpPort() reports below.
  if (!emulator.Start({serial ? "--pty" : "--tcp=127.0.0.1:0", "--baud=" + std::to_string(kBaudRate)}, error)) {
    return false;
  }
  wxString address;
  if (serial) {
    ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator.PtyPath()).c_str(), 1);
    // The COM number has to be the one mapped above: here "serial.spf:COM9|38400" goes with
    // "COM9=" and the pty path.
    address = wxString::Format(wxT("serial.spf:COM%d|%d"), kComPort, kBaudRate);
  } else {
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
    address = wxT("tcp.spf:?127.0.0.1");
  }
  const SPF::ErrorCode status = connection.SetPortAndConnect(DevicePort(address));
  if (status != SPF::kOk) {
    *error = "connect failed with status " + std::to_string(status);
    return false;
  }
  return true;
}

void BM_ParameterRecordReadOverPtyAgainstWireTime(benchmark::State& state) {
  // Declared before the connection, so the connection is destroyed first, while the emulator
  // object still exists.
  driveemu::EmulatorProcess emulator;
  SPF::Connection connection;
  std::string error;
  if (!Connect(true, emulator, connection, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SPF::ParameterRecord record;
  // Taken after Connect, so that starting the emulator and connecting stay out of the time per
  // read.
  const int64_t start = qv::platform::MonotonicNanoseconds();
  for (auto _ : state) {
    if (connection.ReadParameterRecord(kIndex, record) != SPF::kOk) {
      state.SkipWithError("record read failed");
      break;
    }
  }
  const double elapsed = static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9;
  // One request frame and one answer frame, framing included; a repeated exchange would show up as
  // a higher ratio.
  const double bytes =
      static_cast<double>(spfframe::FrameSize(kRequestPayload) + spfframe::FrameSize(kAnswerPayload));
  const double wire = bytes * spfframe::kBitsPerCharacter / kBaudRate;
  state.counters["wire_ms"] = wire * 1e3;
  // Mean time per read over its wire time: 1.05 means 5 % spent beyond the bytes on the line.
  state.counters["ratio"] = elapsed / static_cast<double>(state.iterations()) / wire;
}
// Real time, since a read mostly waits for the line and CPU time would hide that.
BENCHMARK(BM_ParameterRecordReadOverPtyAgainstWireTime)->UseRealTime()->Unit(benchmark::kMillisecond);

// Beside the plain client in the same run (x_plain_client: our time per
// read over its time per read).
void BM_ParameterRecordReadsOverLoopbackTcp(benchmark::State& state) {
  driveemu::EmulatorProcess emulator;
  SPF::Connection connection;
  std::string error;
  if (!Connect(false, emulator, connection, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SPF::ParameterRecord record;
  const int64_t start = qv::platform::MonotonicNanoseconds();
  for (auto _ : state) {
    if (connection.ReadParameterRecord(kIndex, record) != SPF::kOk) {
      state.SkipWithError("record read failed");
      break;
    }
  }
  // At least 1 as divisor, for a run that ends before a read is counted.
  const double ours = static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9 /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations());
  // Runs after our loop, so the two don't compete, and with the same number of reads.
  const double plain = benchsupport::PlainClientSecondsPerRead(static_cast<size_t>(state.iterations()));
  if (plain <= 0) {
    state.SkipWithError("the plain client's reads failed");
    return;
  }
  state.counters["plain_client_us"] = plain * 1e6;
  // Below 1 our connection is the faster: 30 us against 40 us gives 0.75.
  state.counters["x_plain_client"] = ours / plain;
}
BENCHMARK(BM_ParameterRecordReadsOverLoopbackTcp)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
