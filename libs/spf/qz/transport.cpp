#include "transport.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"

namespace spfqz {

namespace {

// ppoll on one descriptor until the deadline; the revents, 0 on time-out,
// -1 on failure. EINTR restarts with the time that is left.
int WaitFor(int fd, short events, int64_t deadlineNs) {
  for (;;) {
    // At or past the deadline the descriptor is still looked at once: a
    // thread that wakes late (a busy machine) takes an answer that arrived
    // in time instead of calling it missing.
    int64_t left = deadlineNs - qv::platform::MonotonicNanoseconds();
    if (left < 0) {
      left = 0;
    }
    pollfd p{fd, events, 0};
    timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r > 0) {
      return p.revents;
    }
    if (r == 0 && left == 0) {
      return 0;
    }
    if (r < 0 && errno != EINTR) {
      return -1;
    }
  }
}

}  // namespace

Transport::~Transport() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

int Transport::WaitReady(short events, int64_t deadlineNs) { return WaitFor(fd_, events, deadlineNs); }

Transport::Result Transport::Send(const uint8_t* data, size_t size, int64_t deadlineNs) {
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = WriteSome(data + sent, size - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      return Result::kLost;
    }
    const int ev = WaitReady(POLLOUT, deadlineNs);
    if (ev == 0) {
      return Result::kTimeout;
    }
    if (ev < 0 || (ev & (POLLERR | POLLHUP | POLLNVAL))) {
      return Result::kLost;
    }
  }
  return Result::kOk;
}

Transport::Result Transport::Receive(uint8_t* data, size_t capacity, size_t* received, int64_t deadlineNs) {
  *received = 0;
  return WaitAndRead(data, capacity, received, deadlineNs);
}

ssize_t Transport::ReadNow(uint8_t* data, size_t capacity) { return ::read(fd_, data, capacity); }

Transport::Result Transport::WaitAndRead(uint8_t* data, size_t capacity, size_t* received, int64_t deadlineNs) {
  for (;;) {
    const int ev = WaitReady(POLLIN, deadlineNs);
    if (ev == 0) {
      return Result::kTimeout;
    }
    if (ev < 0 || (ev & (POLLERR | POLLNVAL))) {
      return Result::kLost;
    }
    const ssize_t n = ::read(fd_, data, capacity);
    if (n > 0) {
      *received = static_cast<size_t>(n);
      return Result::kOk;
    }
    if (n == 0 && (ZeroReadIsEnd() || (ev & POLLHUP))) {
      return Result::kLost;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return Result::kLost;
    }
  }
}

void Transport::DiscardInput() {
  // Bounded, so that a line that never stops talking cannot hold us here.
  uint8_t scratch[512];
  for (size_t total = 0; total < 64 * 1024;) {
    const ssize_t n = ReadNow(scratch, sizeof scratch);
    if (n > 0) {
      total += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nothing more, the end of the stream, or a failure
    }
  }
}

int EffectiveTcpPort(int port) {
  const char* text = std::getenv("QV_SPF_TCP_PORT");
  if (text == nullptr || text[0] == '\0') {
    return port;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > 65535) {
    return port;
  }
  return static_cast<int>(value);
}

}  // namespace spfqz
