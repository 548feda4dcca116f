#pragma once
// The drive emulator on one link for a test: started on TCP (any free port)
// or a pseudo-terminal (1 Mbaud unless the test asks for another line
// speed), with the environment that makes the link's address reach it.
// Needs driveemu_harness.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "emulatorprocess.h"

namespace doctest {

// A loopback TCP port on which nothing listens (a connect to it is refused).
inline int UnusedTcpPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(fd);
  return static_cast<int>(ntohs(sa.sin_port));
}

enum class Link { kTcp, kPty, kSimulator };

constexpr int kComPort = 9;

class Drive {
 public:
  // A line speed of 38400 is the link's default: an address without a baud
  // rate (as the connection dialog composes it) reaches the drive then.
  bool Start(Link link, std::vector<std::string> options = {}, int baudRate = 1000000) {
    // One drive at a time: one started before gives up its line first.
    emulator_.Kill();
    link_ = link;
    baudRate_ = baudRate;
    if (link == Link::kSimulator) return true;
    if (link == Link::kPty) {
      options.push_back("--pty");
      options.push_back("--baud=" + std::to_string(baudRate));
    } else {
      // A drive started again keeps its port.
      options.push_back("--tcp=127.0.0.1:" + std::to_string(tcpPort_));
    }
    std::string error;
    if (!emulator_.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (link == Link::kPty) {
      ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator_.PtyPath()).c_str(), 1);
    } else {
      tcpPort_ = emulator_.TcpPort();
      ::setenv("QV_SPF_TCP_PORT", std::to_string(tcpPort_).c_str(), 1);
    }
    return true;
  }
  // A TCP drive killed before comes back on the same port: a new process
  // with the options given, holding its first values again.
  bool Restart(std::vector<std::string> options = {}) {
    return Start(Link::kTcp, std::move(options), baudRate_);
  }
  wxString Address() const {
    switch (link_) {
      case Link::kPty:
        return wxString::Format(wxT("serial.spf:COM%d|%d"), kComPort, baudRate_);
      case Link::kTcp:
        return wxT("tcp.spf:?127.0.0.1");
      default:
        return wxT("simulator.spf:");
    }
  }
  void Kill() { emulator_.Kill(); }
  void Freeze(bool frozen) { emulator_.Freeze(frozen); }

 private:
  Link link_ = Link::kTcp;
  int baudRate_ = 1000000;
  uint16_t tcpPort_ = 0;
  driveemu::EmulatorProcess emulator_;
};

}  // namespace doctest
