/*
 * Wraps the socket calls for UDP over IPv4 and turns host and service names into numbers. Ports
 * are swapped to and from network order here, while addresses pass through unchanged, so a result
 * of ResolveHostIPv4 can go straight to SendDatagram. Calls that a signal interrupts are repeated
 * instead of being reported as failures.
 */
#include "platform/datagram.h"

#include "platform/clock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv::platform {

SocketHandle CreateUdpSocket(int* error) {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (s < 0) *error = errno;
  return s < 0 ? kInvalidSocket : s;
}

int32_t SendDatagram(SocketHandle socket, const void* data, uint32_t size, uint32_t address, uint16_t port,
                     int* error) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(port);
  ssize_t sent;
  do {
    sent = ::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) *error = errno;
  return static_cast<int32_t>(sent);
}

int WaitReadable(SocketHandle socket, int milliseconds, int* error) {
  // The deadline is fixed once, so repeated signals cannot stretch the wait: 500 ms interrupted
  // after 200 polls again for 300. A negative wait counts as 0.
  const int64_t deadline = MonotonicNanoseconds() / 1000000 + (milliseconds < 0 ? 0 : milliseconds);
  for (;;) {
    pollfd p{socket, POLLIN, 0};
    const int64_t left = deadline - MonotonicNanoseconds() / 1000000;
    // Clamped at 0 because poll takes a negative time-out as a wait without end.
    const int r = ::poll(&p, 1, left < 0 ? 0 : static_cast<int>(left));
    if (r > 0) return 1;
    if (r == 0) return 0;
    if (errno != EINTR) {
      *error = errno;
      return -1;
    }
  }
}

int32_t ReceiveDatagram(SocketHandle socket, void* buffer, uint32_t size, uint32_t* address, uint16_t* port,
                        int* error) {
  sockaddr_in from{};
  socklen_t length = sizeof from;
  ssize_t got;
  do {
    got = ::recvfrom(socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &length);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    *error = errno;
    return -1;
  }
  *address = from.sin_addr.s_addr;
  *port = ntohs(from.sin_port);
  return static_cast<int32_t>(got);
}

bool SetReceiveTimeout(SocketHandle socket, int milliseconds, int* error) {
  if (milliseconds < 1) milliseconds = 1;  // 0 would wait without end
  timeval t{};
  t.tv_sec = milliseconds / 1000;
  // The rest is in microseconds: 1500 ms becomes 1 s and 500000 us.
  t.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
  if (::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t) == 0) return true;
  *error = errno;
  return false;
}

bool ReceiveTimedOut(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool ResolveHostIPv4(const std::string& host, uint32_t* address) {
  in_addr a{};
  // Dotted addresses are tried first, so they need no look-up; inet_pton already stores network
  // byte order.
  if (::inet_pton(AF_INET, host.c_str(), &a) == 1) {
    *address = a.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  // The AF_INET hint makes every result a sockaddr_in, which the cast below relies on. Only the
  // first address found is used.
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

uint16_t ResolveUdpPort(const std::string& service) {
  if (service.empty()) return 0;
  if (service.find_first_not_of("0123456789") == std::string::npos) {
    // Five digits hold every port and keep strtol far from overflow. Leading zeros count too:
    // "00069" gives 69, "000069" gives 0.
    if (service.size() > 5) return 0;
    const long n = std::strtol(service.c_str(), nullptr, 10);
    return n >= 1 && n <= 65535 ? static_cast<uint16_t>(n) : 0;
  }
  // getservbyname is not reentrant; getservbyname_r is.
  servent entry{}, *result = nullptr;
  char buffer[1024];
  // "tftp" still resolves when the system's service database has no entry for it or the look-up
  // fails.
  if (::getservbyname_r(service.c_str(), "udp", &entry, buffer, sizeof buffer, &result) != 0 || !result) {
    return service == "tftp" ? 69 : 0;
  }
  return ntohs(static_cast<uint16_t>(result->s_port));
}

}  // namespace qv::platform
