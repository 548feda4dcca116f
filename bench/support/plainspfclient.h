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

// Reads per second of the plain client over `rounds` reads; negative when
// it failed.
inline double PlainClientSecondsPerRead(size_t rounds) {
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

}  // namespace benchsupport
