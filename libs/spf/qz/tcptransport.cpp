#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "spf/spfstatus.h"
#include "transport.h"

namespace spfqz {

namespace {

class TcpTransport : public Transport {
 public:
  using Transport::Transport;

 protected:
  // MSG_NOSIGNAL: a peer that went away gives EPIPE, never SIGPIPE.
  ssize_t WriteSome(const uint8_t* data, size_t size) override { return ::send(fd_, data, size, MSG_NOSIGNAL); }
  bool ZeroReadIsEnd() const override { return true; }

 public:
  bool FramesOnly() const override { return true; }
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
  *transport = std::move(link);
  return spfstatus::kOk;
}

}  // namespace spfqz
