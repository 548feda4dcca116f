// The protocol library's byte link on its own, over a socket pair: an
// answer that is already waiting is taken even by a reader that comes at
// or after its deadline (a thread woken late on a busy machine).

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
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

}  // namespace
