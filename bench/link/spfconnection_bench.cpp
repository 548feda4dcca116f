// Parameter-record reads of the SPF connection against the drive emulator:
// over its pseudo-terminal at 38400 baud, measured against the wire time of
// the bytes exchanged (goal: ratio <= 1.05), and over loopback TCP (reads per
// second).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "emulatorprocess.h"
#include "link/spfconnection.h"
#include "platform/clock.h"
#include "spf/spfframe.h"
#include "spf/spfline.h"

namespace {

constexpr int kBaudRate = 38400;
constexpr uint16_t kIndex = 17;
constexpr int kComPort = 9;
// A record read: the request {3: index low, index high, 5} and the 60-byte record.
constexpr size_t kRequestPayload = 3;
constexpr size_t kAnswerPayload = 60;

bool Connect(bool serial, driveemu::EmulatorProcess& emulator, SPF::Connection& connection, std::string* error) {
  if (!emulator.Start({serial ? "--pty" : "--tcp=127.0.0.1:0", "--baud=" + std::to_string(kBaudRate)}, error)) {
    return false;
  }
  wxString address;
  if (serial) {
    ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator.PtyPath()).c_str(), 1);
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
  driveemu::EmulatorProcess emulator;
  SPF::Connection connection;
  std::string error;
  if (!Connect(true, emulator, connection, &error)) {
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
  const double elapsed = static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9;
  const double bytes =
      static_cast<double>(spfframe::FrameSize(kRequestPayload) + spfframe::FrameSize(kAnswerPayload));
  const double wire = bytes * spfframe::kBitsPerCharacter / kBaudRate;
  state.counters["wire_ms"] = wire * 1e3;
  state.counters["ratio"] = elapsed / static_cast<double>(state.iterations()) / wire;
}
BENCHMARK(BM_ParameterRecordReadOverPtyAgainstWireTime)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reference of the TCP reads: a plain client of a few socket calls that
// logs in and sends the same record read, frame by frame, to an emulator of
// its own (with a login text of the benchmark's), and waits for each answer.
class PlainClient {
 public:
  ~PlainClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open(uint16_t port, const std::string& login) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    spfframe::Header header;
    header.code = spfframe::kLogin;
    return Exchange(header, reinterpret_cast<const uint8_t*>(login.data()), login.size(), 0);
  }
  // One record read; true when the answer came with status 0 and the record.
  bool ReadRecord() {
    spfframe::Header header;
    header.code = spfframe::kTableRequest;
    header.table = kTable;
    header.argument = 1;  // read
    const uint8_t request[kRequestPayload] = {kIndex & 0xFF, kIndex >> 8, 5};
    return Exchange(header, request, sizeof request, kAnswerPayload);
  }

 private:
  static constexpr uint16_t kTable = 9;  // parameter records
  bool Exchange(spfframe::Header header, const uint8_t* payload, size_t size, size_t answerSize) {
    header.sequence = ++sequence_;
    uint8_t frame[spfframe::kMaxFrameSize];
    const size_t n = spfframe::EncodeFrame(header, payload, size, frame);
    if (n == 0 || ::send(fd_, frame, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) return false;
    decoder_.Reset();
    uint8_t in[512];
    for (;;) {
      const ssize_t got = ::recv(fd_, in, sizeof in, 0);
      if (got <= 0) return false;
      size_t at = 0;
      while (at < static_cast<size_t>(got)) {
        size_t consumed = 0;
        const spfframe::Decoder::Event e = decoder_.Feed(in + at, static_cast<size_t>(got) - at, &consumed);
        at += consumed;
        if (e == spfframe::Decoder::Event::kFrame) {
          const spfframe::Header& answer = decoder_.header();
          return answer.code == (header.code | spfframe::kAnswerBit) && answer.status == 0 &&
                 answer.sequence == header.sequence && decoder_.payloadSize() >= answerSize;
        }
        if (consumed == 0) break;
      }
    }
  }
  int fd_ = -1;
  uint8_t sequence_ = 0;
  spfframe::Decoder decoder_;
};

// Reads per second of the plain client over `rounds` reads; negative when
// it failed.
double PlainClientSecondsPerRead(size_t rounds) {
  const std::string login = "benchplain";
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (!emulator.Start({"--tcp=127.0.0.1:0", "--login=" + login}, &error)) return -1;
  PlainClient client;
  if (!client.Open(emulator.TcpPort(), login)) return -1;
  const int64_t start = qv::platform::MonotonicNanoseconds();
  for (size_t i = 0; i < rounds; ++i) {
    if (!client.ReadRecord()) return -1;
  }
  return static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9 / static_cast<double>(rounds);
}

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
  const double ours = static_cast<double>(qv::platform::MonotonicNanoseconds() - start) * 1e-9 /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations());
  const double plain = PlainClientSecondsPerRead(static_cast<size_t>(state.iterations()));
  if (plain <= 0) {
    state.SkipWithError("the plain client's reads failed");
    return;
  }
  state.counters["plain_client_us"] = plain * 1e6;
  state.counters["x_plain_client"] = ours / plain;
}
BENCHMARK(BM_ParameterRecordReadsOverLoopbackTcp)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
