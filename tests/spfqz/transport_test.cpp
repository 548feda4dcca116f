// The protocol library's byte link on its own, over a socket pair: an
// answer that is already waiting is taken even by a reader that comes at
// or after its deadline (a thread woken late on a busy machine).

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
