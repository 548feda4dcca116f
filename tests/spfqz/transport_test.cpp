// The protocol library's byte link on its own, over a socket pair and over
// loopback TCP: an answer that is already waiting is taken even by a reader
// that comes at or after its deadline (a thread woken late on a busy
// machine), and a wait ends neither before its deadline nor long after it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/clock.h"
#include "qz/transport.h"

namespace {

class PairTransport : public spfqz::Transport {
 public:
  using Transport::Transport;

 protected:
  ssize_t WriteSome(const uint8_t* data, size_t size) override { return ::send(fd_, data, size, MSG_NOSIGNAL); }
  bool ZeroReadIsEnd() const override { return true; }
};

TEST(SpfTransport, AnAnswerWaitingAtTheDeadlineIsTakenAndNoneIsATimeOut) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  PairTransport link(fds[0]);
  uint8_t buffer[16];
  size_t received = 99;
  const int64_t now = qv::platform::MonotonicNanoseconds();

  EXPECT_EQ(link.Receive(buffer, sizeof buffer, &received, now - 1000000), spfqz::Transport::Result::kTimeout);
  EXPECT_EQ(received, 0u);

  const uint8_t answer[] = {0x02, 0x41, 0x42};
  ASSERT_EQ(::write(fds[1], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
  for (const int64_t deadline : {now, now - 1000000}) {
    ASSERT_EQ(link.Receive(buffer, 1, &received, deadline), spfqz::Transport::Result::kOk) << deadline - now;
    EXPECT_EQ(received, 1u);
  }
  EXPECT_EQ(buffer[0], 0x41);
  ::close(fds[1]);
}

int64_t ThreadCpuNs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A peer that takes 30 ms is waited for asleep, each time, and each answer
// arrives whole.
TEST(SpfTransport, ASlowAnswerIsWaitedForAsleep) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  PairTransport link(fds[0]);
  for (int round = 0; round < 3; ++round) {
    const uint8_t request[] = {0x10, static_cast<uint8_t>(round)};
    const int64_t now = qv::platform::MonotonicNanoseconds();
    ASSERT_EQ(link.Send(request, sizeof request, now + 1000000000), spfqz::Transport::Result::kOk);
    std::thread peer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      const uint8_t answer[] = {0x90, static_cast<uint8_t>(round)};
      ASSERT_EQ(::write(fds[1], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    });
    uint8_t buffer[16];
    size_t received = 0;
    const int64_t cpuBefore = ThreadCpuNs();
    const spfqz::Transport::Result result = link.Receive(buffer, sizeof buffer, &received, now + 1000000000);
    const int64_t cpu = ThreadCpuNs() - cpuBefore;
    peer.join();
    ASSERT_EQ(result, spfqz::Transport::Result::kOk);
    ASSERT_EQ(received, 2u);
    EXPECT_EQ(buffer[1], round);
    EXPECT_LT(cpu, 2000000) << "round " << round << ": " << cpu / 1000 << " us of CPU while waiting 30 ms";
  }
  ::close(fds[1]);
}

// A TCP link to a listener of the test's own on the loopback, and the
// accepted end the test answers from.
struct TcpPair {
  TcpPair() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    ::unsetenv("QV_SPF_TCP_PORT");
    if (spfqz::OpenTcp(ntohs(address.sin_port), "127.0.0.1", 2000, &link) != 0) return;
    peer = ::accept(listener, nullptr, nullptr);
  }
  ~TcpPair() {
    link.reset();
    if (peer >= 0) ::close(peer);
    if (listener >= 0) ::close(listener);
  }
  int listener = -1;
  int peer = -1;
  std::unique_ptr<spfqz::Transport> link;
};

int64_t Now() { return qv::platform::MonotonicNanoseconds(); }

constexpr int64_t kMs = 1000000;

// Over TCP a wait that gets no answer ends at its deadline, not before it,
// whether the waits before it had the same time or a longer one; an answer
// that comes during a wait arrives whole, without the wait spending the CPU;
// one waiting past the deadline is taken; a peer that closes is a lost link.
TEST(SpfTransport, OverTcpAWaitEndsAtItsDeadlineAndTakesWhatCame) {
  TcpPair tcp;
  ASSERT_TRUE(tcp.link != nullptr);
  ASSERT_GE(tcp.peer, 0);
  uint8_t buffer[16];
  size_t received = 0;
  // A shorter wait behind a longer one, waits of the same time one after
  // another, and one a little longer than the one before it.
  for (const int64_t wait : {500 * kMs, 20 * kMs, 60 * kMs, 60 * kMs, 60 * kMs + 900000}) {
    const int64_t start = Now();
    EXPECT_EQ(tcp.link->Receive(buffer, sizeof buffer, &received, start + wait), spfqz::Transport::Result::kTimeout);
    const int64_t took = Now() - start;
    EXPECT_GE(took, wait) << "a wait of " << wait / 1000 << " us ended after " << took / 1000 << " us";
    EXPECT_LT(took, wait + 150 * kMs) << "a wait of " << wait / 1000 << " us took " << took / 1000 << " us";
    EXPECT_EQ(received, 0u);
  }

  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint8_t answer[] = {0x90, 0x01, 0x02};
    ASSERT_EQ(::send(tcp.peer, answer, sizeof answer, 0), static_cast<ssize_t>(sizeof answer));
  });
  const int64_t cpuBefore = ThreadCpuNs();
  EXPECT_EQ(tcp.link->Receive(buffer, sizeof buffer, &received, Now() + 2000 * kMs), spfqz::Transport::Result::kOk);
  const int64_t cpu = ThreadCpuNs() - cpuBefore;
  peer.join();
  EXPECT_EQ(received, 3u);
  EXPECT_EQ(buffer[2], 0x02);
  EXPECT_LT(cpu, 2 * kMs) << cpu / 1000 << " us of CPU while waiting 30 ms";

  const uint8_t late[] = {0x91};
  ASSERT_EQ(::send(tcp.peer, late, sizeof late, 0), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(tcp.link->Receive(buffer, sizeof buffer, &received, Now() - kMs), spfqz::Transport::Result::kOk);
  EXPECT_EQ(received, 1u);

  ::close(tcp.peer);
  tcp.peer = -1;
  EXPECT_EQ(tcp.link->Receive(buffer, sizeof buffer, &received, Now() + 2000 * kMs), spfqz::Transport::Result::kLost);
}

}  // namespace
