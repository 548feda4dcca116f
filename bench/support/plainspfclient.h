#pragma once
// The reference of reads over TCP: a plain client of a few socket calls,
// written from docs/spf-framing.md, that logs in and reads one parameter
// record at a time, frame by frame, from an emulator of its own (with a
// login text of the benchmark's), waiting for each answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "emulatorprocess.h"
#include "platform/clock.h"
#include "spf/spfframe.h"
#include "support/threadclock.h"

namespace benchsupport {

// A record read: the request {index low, index high, 5} and the 60-byte record.
constexpr uint16_t kPlainIndex = 17;
constexpr size_t kPlainRequestPayload = 3;
constexpr size_t kPlainAnswerPayload = 60;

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
    const uint8_t request[kPlainRequestPayload] = {kPlainIndex & 0xFF, kPlainIndex >> 8, 5};
    return Exchange(header, request, sizeof request, kPlainAnswerPayload);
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

// What `rounds` reads of the plain client took, each: the wall time, the
// client's CPU time and the emulator's (0 where the CPU times could not be
// read); seconds is negative when a read failed. The reads begin `idleMs`
// after the login.
struct PlainReads {
  double seconds = -1;
  double clientCpuSeconds = 0;
  double emulatorCpuSeconds = 0;
};

inline PlainReads PlainClientReads(size_t rounds, int idleMs = 0) {
  PlainReads each;
  const std::string login = "benchplain";
  driveemu::EmulatorProcess emulator;
  std::string error;
  if (rounds == 0 || !emulator.Start({"--tcp=127.0.0.1:0", "--login=" + login}, &error)) return each;
  PlainClient client;
  if (!client.Open(emulator.TcpPort(), login)) return each;
  if (idleMs > 0) ::usleep(static_cast<useconds_t>(idleMs) * 1000);
  const int64_t emulatorCpu = ProcessThreadsCpuNanoseconds(emulator.Pid());
  const int64_t clientCpu = ThreadCpuNanoseconds();
  const int64_t start = qv::platform::MonotonicNanoseconds();
  for (size_t i = 0; i < rounds; ++i) {
    if (!client.ReadRecord()) return each;
  }
  const auto perRead = [rounds](int64_t ns) { return static_cast<double>(ns) * 1e-9 / static_cast<double>(rounds); };
  each.seconds = perRead(qv::platform::MonotonicNanoseconds() - start);
  each.clientCpuSeconds = perRead(ThreadCpuNanoseconds() - clientCpu);
  each.emulatorCpuSeconds = perRead(ProcessThreadsCpuNanoseconds(emulator.Pid()) - emulatorCpu);
  return each;
}

// Seconds per read of the plain client over `rounds` reads; negative when it
// failed.
inline double PlainClientSecondsPerRead(size_t rounds) { return PlainClientReads(rounds).seconds; }

}  // namespace benchsupport
