#pragma once
// A real TFTP server (tftpd-hpa, or atftpd) serving a scratch folder on a
// loopback port, a proxy in front of it that loses or slows packets and
// records the client's ERROR packet, and the small packet helpers of the
// TFTP tests.

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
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


// Bytes of a seeded generator: the same image for the same seed.
inline Bytes RandomBytes(size_t size, unsigned seed) {
  Bytes bytes(size);
  std::mt19937 random(seed);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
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

// Forwards one transfer between a client and a server. The client talks to
// one proxy port; the proxy talks to the server from another and follows the
// server's transfer port. A filter may drop, duplicate, delay or change
// chosen packets; the server's
// acknowledgements may be held back for a while (a slow drive), and the
// client's ERROR packet is kept (and forwarded).
class Proxy {
 public:
  // side 0: client to server, 1: server to client. The filter may change
  // the packet; its answer says what becomes of it (true: dropped).
  enum Action { kForward = 0, kDrop = 1, kDuplicate = 2, kDelay = 3 };
  using Filter = std::function<int(int side, uint8_t* packet, int size)>;
  // How long a packet answered with kDelay is held back (the proxy holds
  // everything behind it as well).
  static constexpr int kDelayMs = 1300;

  Proxy(const TftpAddress& server, Filter filter, int ackDelayMs = 0)
      : server_(server), filter_(std::move(filter)), ackDelayMs_(ackDelayMs) {
    int error = 0;
    clientSide_ = qv::platform::CreateUdpSocket(&error);
    serverSide_ = qv::platform::CreateUdpSocket(&error);
    qv::platform::BindSocket(clientSide_, Loopback(), 0, &error);
    qv::platform::BindSocket(serverSide_, Loopback(), 0, &error);
    thread_ = std::thread([this] { Run(); });
  }
  ~Proxy() {
    stop_ = true;
    thread_.join();
    int error = 0;
    qv::platform::CloseSocket(clientSide_, &error);
    qv::platform::CloseSocket(serverSide_, &error);
  }
  Proxy(const Proxy&) = delete;
  Proxy& operator=(const Proxy&) = delete;

  TftpAddress Address() const { return {Loopback(), qv::platform::SocketLocalPort(clientSide_)}; }
  int Dropped() const { return dropped_; }
  // The data blocks the client sent (repeats included).
  int DataBlocks() const { return dataBlocks_; }
  bool HasClientError() const { return hasError_; }
  // The client's ERROR packet after its opcode: code and text.
  Bytes ClientError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clientError_;
  }

 private:
  void Run() {
    std::vector<uint8_t> buffer(70000);
    TftpAddress client, transfer;
    bool haveClient = false, haveTransfer = false;
    int error = 0;
    while (!stop_) {
      pollfd fds[2] = {{clientSide_, POLLIN, 0}, {serverSide_, POLLIN, 0}};
      if (::poll(fds, 2, 50) <= 0) continue;
      for (int side = 0; side < 2; ++side) {
        if (!(fds[side].revents & POLLIN)) continue;
        TftpAddress from;
        const int n = qv::platform::ReceiveDatagram(fds[side].fd, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                                    &from.host, &from.port, &error);
        if (n < 0) continue;
        const int action = filter_ ? filter_(side, buffer.data(), n) : kForward;
        if (action == kDrop) {
          ++dropped_;
          continue;
        }
        if (action == kDelay) std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs));
        const int copies = action == kDuplicate ? 2 : 1;
        const int opcode = n >= 2 ? buffer[1] : 0;
        if (side == 0) {
          const bool request = opcode == 1 || opcode == 2;
          if (request) {
            client = from;
            haveClient = true;
          }
          if (opcode == 3) ++dataBlocks_;
          if (opcode == 5) {
            std::lock_guard<std::mutex> lock(mutex_);
            clientError_.assign(buffer.begin() + 2, buffer.begin() + n);
            hasError_ = true;
          }
          const TftpAddress to = request || !haveTransfer ? server_ : transfer;
          for (int copy = 0; copy < copies; ++copy) {
            qv::platform::SendDatagram(serverSide_, buffer.data(), static_cast<uint32_t>(n), to.host, to.port, &error);
          }
        } else if (haveClient) {
          // The first transfer port that answers is the transfer; a second
          // one (the server's answer to a repeated request) is ignored, as
          // the client would refuse it.
          if (haveTransfer && from != transfer) continue;
          transfer = from;
          haveTransfer = true;
          if (opcode == 4 && ackDelayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ackDelayMs_));
          for (int copy = 0; copy < copies; ++copy) {
            qv::platform::SendDatagram(clientSide_, buffer.data(), static_cast<uint32_t>(n), client.host, client.port,
                                       &error);
          }
        }
      }
    }
  }

  TftpAddress server_;
  Filter filter_;
  int ackDelayMs_;
  int clientSide_, serverSide_;
  std::atomic<bool> stop_{false};
  std::atomic<int> dropped_{0};
  std::atomic<int> dataBlocks_{0};
  std::atomic<bool> hasError_{false};
  mutable std::mutex mutex_;
  Bytes clientError_;
  std::thread thread_;
};

// A hostile server on a loopback port: it answers the first request with
// the packets `answer` makes of it, sent from a transfer port of its own, and
// then says nothing more; it keeps every packet the client sends to that
// transfer port. With a stranger's host (127.0.0.2, say), the first packet
// of the answer comes from a port on that host instead, which keeps what
// the client sends it apart. Only what comes from the port of the client's
// first request is kept.
class ScriptedServer {
 public:
  using Answer = std::function<std::vector<Bytes>(const Bytes& request)>;

  explicit ScriptedServer(Answer answer, uint32_t strangerHost = 0) : answer_(std::move(answer)) {
    int error = 0;
    listen_ = qv::platform::CreateUdpSocket(&error);
    transfer_ = qv::platform::CreateUdpSocket(&error);
    qv::platform::BindSocket(listen_, Loopback(), 0, &error);
    qv::platform::BindSocket(transfer_, Loopback(), 0, &error);
    if (strangerHost != 0) {
      stranger_ = qv::platform::CreateUdpSocket(&error);
      qv::platform::BindSocket(stranger_, strangerHost, 0, &error);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~ScriptedServer() {
    stop_ = true;
    thread_.join();
    int error = 0;
    qv::platform::CloseSocket(listen_, &error);
    qv::platform::CloseSocket(transfer_, &error);
    if (stranger_ >= 0) qv::platform::CloseSocket(stranger_, &error);
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  TftpAddress Address() const { return {Loopback(), qv::platform::SocketLocalPort(listen_)}; }
  int Requests() const { return requests_; }
  // What the client sent to the transfer port (or the stranger's), in order.
  std::vector<Bytes> Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_[0];
  }
  std::vector<Bytes> ReceivedByStranger() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_[1];
  }

 private:
  void Run() {
    std::vector<uint8_t> buffer(70000);
    int error = 0;
    while (!stop_) {
      pollfd fds[3] = {{listen_, POLLIN, 0}, {transfer_, POLLIN, 0}, {stranger_, POLLIN, 0}};
      if (::poll(fds, stranger_ >= 0 ? 3 : 2, 20) <= 0) continue;
      TftpAddress from;
      if (fds[0].revents & POLLIN) {
        const int n = qv::platform::ReceiveDatagram(listen_, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                                    &from.host, &from.port, &error);
        if (n > 0 && requests_++ == 0) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            client_ = from;
          }
          bool first = true;
          for (const Bytes& packet : answer_(Bytes(buffer.begin(), buffer.begin() + n))) {
            qv::platform::SendDatagram(first && stranger_ >= 0 ? stranger_ : transfer_, packet.data(),
                                       static_cast<uint32_t>(packet.size()), from.host, from.port, &error);
            first = false;
          }
        }
      }
      for (int side = 0; side < 2; ++side) {
        if (!(fds[1 + side].revents & POLLIN)) continue;
        const int n = qv::platform::ReceiveDatagram(fds[1 + side].fd, buffer.data(),
                                                    static_cast<uint32_t>(buffer.size()), &from.host, &from.port,
                                                    &error);
        // Only the client's own port counts (its transfer identifier): on a
        // machine running other tests, a port just freed by another test's
        // server may still be sent to by that test's client.
        std::lock_guard<std::mutex> lock(mutex_);
        if (n > 0 && requests_ > 0 && from == client_) {
          received_[side].emplace_back(buffer.begin(), buffer.begin() + n);
        }
      }
    }
  }

  Answer answer_;
  int listen_, transfer_;
  int stranger_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::vector<Bytes> received_[2];
  TftpAddress client_;  // where the first request came from
  std::thread thread_;
};

}  // namespace firmwaretest

