// The protocol library's answer handling: a scripted drive at the far end of
// a socket pair answers the client's request with bytes from the input, so
// the frame search, the sequence, address and code checks, the drive's
// status and the length checks of Command, Read, ReadPage and TableRequest
// see every shape of answer. The Online exchange before it is answered
// properly.
//
// Input: [operation][length][shape][status][payload size] payload... noise...
//   operation % 6: ReadTable, WriteTable, ReadPage, WritePage, TableRequest, Login
//   length: the bytes the caller asks for or gives
//   shape bits: 0 the answer is a frame built here (else raw bytes),
//     1 its sequence is the request's, 2 its code is the answer to the
//     request, 3 another bus address, 4 noise after it, 5 noise before it,
//     6 one byte of it flipped, 7 the drive keeps the line open (the
//     client's time-out) instead of closing it.
// The drive has written all it ever will by the time the client waits, so
// a wait that finds nothing to read is the time-out at once: an incomplete
// answer costs no wall time, and the target runs thousands of inputs a
// second.
// Whatever the answer, a returned payload never exceeds what the caller's
// buffer holds, and a failed call leaves the length it was given.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "qz/spfclient.h"
#include "qz/transport.h"
#include "spf/spfframe.h"
#include "spf/spfstatus.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The client's answer time-out; never waited out (see WaitReady).
constexpr int kAnswerTimeoutMs = 20;

// The client's end of the pair. Every request written is answered at once
// by writing the next scripted answer into the far end.
class ScriptedDrive : public spfqz::Transport {
 public:
  ScriptedDrive(int fd, int peer, std::deque<Bytes> answers, bool closeAfter)
      : Transport(fd), peer_(peer), answers_(std::move(answers)), closeAfter_(closeAfter) {}
  ~ScriptedDrive() override { ::close(peer_); }

 protected:
  ssize_t WriteSome(const uint8_t*, size_t size) override {
    if (!answers_.empty()) {
      const Bytes answer = std::move(answers_.front());
      answers_.pop_front();
      if (!answer.empty() && ::write(peer_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
        std::abort();  // the pair's buffer holds every answer here
      }
      if (answers_.empty() && closeAfter_) ::shutdown(peer_, SHUT_WR);
    }
    return static_cast<ssize_t>(size);
  }
  bool ZeroReadIsEnd() const override { return true; }
  // Ready now or never: the answers are in the pair's buffer before the
  // client waits for them.
  int WaitReady(short events, int64_t) override {
    pollfd p{fd_, events, 0};
    const int r = ::poll(&p, 1, 0);
    return r > 0 ? p.revents : (r == 0 ? 0 : -1);
  }

 private:
  int peer_;
  std::deque<Bytes> answers_;
  bool closeAfter_;
};

Bytes Frame(const spfframe::Header& header, const uint8_t* payload, size_t size) {
  Bytes frame(spfframe::kMaxFrameSize);
  frame.resize(spfframe::EncodeFrame(header, payload, size, frame.data()));
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint8_t operation = data[0] % 6;
  const uint8_t length = data[1];
  const uint8_t shape = data[2];
  const uint8_t status = data[3];
  const size_t payloadSize = std::min<size_t>(data[4], size - 5);
  const uint8_t* payload = data + 5;
  const uint8_t* noise = payload + payloadSize;
  const size_t noiseSize = size - 5 - payloadSize;

  static const uint8_t kCodes[] = {spfframe::kReadTable, spfframe::kWriteTable, spfframe::kReadPage,
                                   spfframe::kWritePage, spfframe::kTableRequest, spfframe::kLogin};
  Bytes answer;
  if (shape & 0x20) answer.insert(answer.end(), noise, noise + noiseSize / 2);
  if (shape & 0x01) {
    spfframe::Header h;
    h.sequence = (shape & 0x02) ? 2 : static_cast<uint8_t>(status ^ 0x5A);
    h.busAddress = (shape & 0x08) ? 7 : 0;
    h.code = static_cast<uint8_t>((shape & 0x04) ? kCodes[operation] | spfframe::kAnswerBit : status);
    h.status = (shape & 0x04) && (status & 0x80) ? 0 : status;
    const Bytes frame = Frame(h, payload, std::min(payloadSize, spfframe::kMaxPayload));
    answer.insert(answer.end(), frame.begin(), frame.end());
  } else {
    answer.insert(answer.end(), payload, payload + payloadSize);
  }
  if (shape & 0x10) answer.insert(answer.end(), noise + noiseSize / 2, noise + noiseSize);
  if ((shape & 0x40) && !answer.empty()) answer[status % answer.size()] ^= static_cast<uint8_t>(1u << (length % 8));

  spfframe::Header online;
  online.sequence = 1;
  online.code = spfframe::kOnline | spfframe::kAnswerBit;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
  ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  spfqz::Client client;
  client.AttachTransport(std::make_unique<ScriptedDrive>(pair[0], pair[1], std::deque<Bytes>{Frame(online, nullptr, 0), answer},
                                                         (shape & 0x80) == 0),
                         kAnswerTimeoutMs);
  // The Online answer is well formed and already waiting: this always holds.
  if (client.Online() != spfstatus::kOk) std::abort();

  uint8_t buffer[spfframe::kMaxPayload + 16];
  std::memset(buffer, 0xEE, sizeof buffer);
  const uint8_t given = static_cast<uint8_t>(std::min<size_t>(length, spfframe::kMaxPayload));
  uint8_t got = given;
  uint8_t result = 0;
  switch (operation) {
    case 0:
      result = client.ReadTable(0x1234, &got, buffer);
      break;
    case 1:
      result = client.WriteTable(0x1234, given, buffer);
      break;
    case 2:
      result = client.ReadPage(3, 0x100, given, buffer);
      if (result == spfstatus::kOk) got = given;
      break;
    case 3:
      result = client.WritePage(3, 0x100, given, buffer);
      break;
    case 4:
      result = client.TableRequest(0x1234, 1, &got, buffer);
      break;
    default: {
      const char text[] = "LOGIN";
      result = client.Login(text);
      break;
    }
  }
  // The bytes past one transfer unit are never written.
  for (size_t i = spfframe::kMaxPayload; i < sizeof buffer; ++i) {
    if (buffer[i] != 0xEE) std::abort();
  }
  if (result != spfstatus::kOk && got != given) std::abort();
  if (got > spfframe::kMaxPayload) std::abort();
  client.Offline();
  return 0;
}
