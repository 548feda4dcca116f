#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/clock.h"
#include "spf/spfstatus.h"
#include "transport.h"

namespace spfqz {

namespace {

// Once connected, the socket blocks: a wait for an answer is then a single
// receive, with the time left until the deadline as the socket's receive
// time-out, instead of a poll and a read. Sends and looks at what has come
// never block.
class TcpTransport : public Transport {
 public:
  using Transport::Transport;

  // After the connect; a socket that stays non-blocking is waited for by poll.
  void UseBlockingReceives() {
    const int flags = ::fcntl(fd_, F_GETFL);
    blocking_ = flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }

  bool FramesOnly() const override { return true; }

 protected:
  // MSG_NOSIGNAL: a peer that went away gives EPIPE, never SIGPIPE.
  ssize_t WriteSome(const uint8_t* data, size_t size) override {
    return ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  bool ZeroReadIsEnd() const override { return true; }
  ssize_t ReadNow(uint8_t* data, size_t capacity) override { return ::recv(fd_, data, capacity, MSG_DONTWAIT); }

  Result WaitAndRead(uint8_t* data, size_t capacity, size_t* received, int64_t deadlineNs) override {
    if (!blocking_) return Transport::WaitAndRead(data, capacity, received, deadlineNs);
    for (;;) {
      const int64_t left = deadlineNs - qv::platform::MonotonicNanoseconds();
      // At or past the deadline what has come is still taken: a thread that
      // wakes late (a busy machine) takes an answer that arrived in time.
      const bool last = left <= 0;
      if (!last && !SetReceiveTimeout(left)) return Transport::WaitAndRead(data, capacity, received, deadlineNs);
      const ssize_t n = ::recv(fd_, data, capacity, last ? MSG_DONTWAIT : 0);
      if (n > 0) {
        *received = static_cast<size_t>(n);
        return Result::kOk;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return Result::kLost;
      if (last && errno != EINTR) return Result::kTimeout;
      // A signal, or the receive time-out: the deadline is looked at again.
    }
  }

 private:
  // The receive time-out is set again only when it lies more than 1 ms from
  // the time left: the exchanges of a link, each given the same answer time,
  // set it once. A wait may thus end up to 1 ms (and the kernel's rounding)
  // after its deadline, or that much before it and then wait for the rest.
  bool SetReceiveTimeout(int64_t ns) {
    constexpr int64_t kSlackNs = 1000000;
    if (receiveTimeoutNs_ > 0 && std::llabs(receiveTimeoutNs_ - ns) <= kSlackNs) return true;
    timeval tv{static_cast<time_t>(ns / 1000000000), static_cast<suseconds_t>(ns % 1000000000 / 1000)};
    if (tv.tv_sec == 0 && tv.tv_usec == 0) tv.tv_usec = 1;  // 0 would wait for ever
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return false;
    receiveTimeoutNs_ = ns;
    return true;
  }

  bool blocking_ = false;
  int64_t receiveTimeoutNs_ = 0;
};

}  // namespace

uint8_t OpenTcp(int port, const std::string& address, int connectTimeoutMs, std::unique_ptr<Transport>* transport) {
  port = EffectiveTcpPort(port);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    return spfstatus::kPortUnknown;
  }
  sa.sin_port = htons(static_cast<uint16_t>(port));
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return spfstatus::kPortNotAvailable;
  }
  auto link = std::make_unique<TcpTransport>(fd);
  // Requests are small and answered one at a time: send each at once.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A failed connect leaves the system's reason in errno for the caller.
  auto refused = [&link](int reason) {
    link.reset();
    errno = reason;
    return spfstatus::kPortNotAvailable;
  };
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINPROGRESS) {
      return refused(errno);
    }
    pollfd p{fd, POLLOUT, 0};
    int r;
    do {
      r = ::poll(&p, 1, connectTimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) {
      return refused(ETIMEDOUT);
    }
    int error = 0;
    socklen_t len = sizeof error;
    if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
      return refused(errno);
    }
    if (error != 0) {
      return refused(error);
    }
  }
  link->UseBlockingReceives();
  *transport = std::move(link);
  return spfstatus::kOk;
}

}  // namespace spfqz
