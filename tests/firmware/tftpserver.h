#pragma once
// A real TFTP server (tftpd-hpa, or atftpd) serving a scratch folder on a
// loopback port, and the small packet helpers of the TFTP tests.

#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "firmware/tftp.h"
#include "platform/datagram.h"
#include "scratchfolder.h"

extern char** environ;

namespace firmwaretest {

using Bytes = std::vector<uint8_t>;

inline uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

inline Bytes Packet(std::initializer_list<int> head, const std::string& tail = std::string()) {
  Bytes p;
  for (int b : head) p.push_back(static_cast<uint8_t>(b));
  p.insert(p.end(), tail.begin(), tail.end());
  return p;
}

inline uint16_t FreeUdpPort() {
  int error = 0;
  const int s = qv::platform::CreateUdpSocket(&error);
  qv::platform::BindSocket(s, Loopback(), 0, &error);
  const uint16_t port = qv::platform::SocketLocalPort(s);
  qv::platform::CloseSocket(s, &error);
  return port;
}


inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The server closes a written file just after it acknowledged the last
// block: wait (at most 2 s) until the file holds what was sent.
inline Bytes AwaitFile(const std::string& path, size_t size) {
  Bytes bytes = ReadFile(path);
  for (int i = 0; i < 200 && bytes.size() < size; ++i) {
    usleep(10000);
    bytes = ReadFile(path);
  }
  return bytes;
}

// A TFTP server process serving a scratch folder on a loopback port.
class Server {
 public:
  enum Kind { kHpa, kAtftpd };

  explicit Server(Kind kind) : kind_(kind), port_(FreeUdpPort()) {
    const std::string portText = std::to_string(port_);
    std::vector<std::string> args;
    if (kind == kHpa) {
      args = {"/usr/sbin/in.tftpd", "--foreground", "--address", "127.0.0.1:" + portText, "--create",
              "--permissive", "--secure", "--user", "root", folder_.Path()};
    } else {
      const char* path = std::getenv("QV_ATFTPD");
      args = {path ? path : "atftpd", "--daemon", "--no-fork", "--port", portText, "--bind-address", "127.0.0.1",
              "--user", "root.root", "--logfile", "/dev/null", folder_.Path()};
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ready_ = pid_ > 0 && AwaitReady();
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool IsReady() const { return ready_; }
  const char* Name() const { return kind_ == kHpa ? "tftpd-hpa" : "atftpd"; }
  TftpAddress Address() const { return {Loopback(), port_}; }
  std::string FilePath(const std::string& name) const { return folder_.Path() + "/" + name; }

 private:
  // The server answers a read of a missing file with an ERROR packet once it
  // listens.
  bool AwaitReady() {
    int error = 0;
    const int s = qv::platform::CreateUdpSocket(&error);
    const Bytes probe = Packet({0, 1}, std::string("no-such-file\0octet\0", 19));
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i) {
      qv::platform::SendDatagram(s, probe.data(), static_cast<uint32_t>(probe.size()), Loopback(), port_, &error);
      answered = qv::platform::WaitReadable(s, 100, &error) > 0;
    }
    qv::platform::CloseSocket(s, &error);
    return answered;
  }

  Kind kind_;
  ScratchFolder folder_;
  uint16_t port_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace firmwaretest
