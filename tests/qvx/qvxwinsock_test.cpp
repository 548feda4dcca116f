/*
 * Runs the socket classes against the loopback interface in a single thread: connect, accept,
 * send, receive, time-outs and the errors of closed, refused and vanished peers. Servers bind to
 * port 0, and the tests ask them for the port they got. Addresses pass in network byte order,
 * ports in host order. A failed call returns -1 or false and leaves the system's errno value in
 * GetLastError.
 */
#include "qvx/ports/qvxwinsock.h"

#include <gtest/gtest.h>
#include <wx/socket.h>

#include <arpa/inet.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

using qvx::qWinSock;
using qvx::qWinSockClient;
using qvx::qWinSockServer;

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A server on a port the system chooses, a client connected to it and the
// server's side of that connection (the listen backlog completes the
// connection before Accept, so no second thread is needed).
struct Connection {
  Connection() : server(kLoopback, 0) {
    // A failed Connect leaves accepted null, which the tests check before they use it; Accept runs
    // only with a connection waiting.
    if (client.Connect(kLoopback, server.GetPort())) accepted.reset(server.Accept());
  }
  // Members are built in this order, so the server listens before the client exists, and accepted
  // is destroyed first.
  qWinSockServer server;
  qWinSockClient client;
  std::unique_ptr<qWinSock> accepted;
};

TEST(WinSockTest, ClientAndServerTalkOverLoopback) {
  Connection c;
  ASSERT_TRUE(c.server.IsOk());
  EXPECT_NE(c.server.GetPort(), 0u);
  ASSERT_TRUE(c.client.IsOk()) << c.client.GetLastError();
  ASSERT_NE(c.accepted, nullptr);
  EXPECT_EQ(c.accepted->GetAddress(), kLoopback);
  EXPECT_EQ(c.accepted->GetPort(), c.server.GetPort());
  EXPECT_EQ(c.accepted->GetPeerAddress(), kLoopback);
  EXPECT_NE(c.accepted->GetPeerPort(), 0xFFFFFFFFu);
  // The accepted side knows its peer's port, while the client, which made the connection, reports
  // 0xFFFFFFFF here.
  EXPECT_EQ(c.client.GetPeerPort(), 0xFFFFFFFFu);

  EXPECT_EQ(c.client.Send("hello", 5), 5);
  EXPECT_EQ(c.client.GetLastCount(), 5u);
  char buffer[16] = {};
  EXPECT_EQ(c.accepted->Receive(buffer, sizeof(buffer)), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(c.accepted->Send("ok", 2), 2);
  EXPECT_EQ(c.client.Receive(buffer, sizeof(buffer)), 2);
  EXPECT_EQ(c.client.GetLastError(), 0u);

  c.accepted->SetUserValue(7);
  EXPECT_EQ(c.accepted->GetUserValue(), 7u);
  // release() gives up ownership before Destroy, so that the unique_ptr does not delete the object
  // as well.
  c.accepted.release()->Destroy();
}

TEST(WinSockTest, ClosedSocketReportsTheSystemError) {
  qWinSockClient closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_EQ(closed.GetPort(), 0xFFFFFFFFu);
  EXPECT_EQ(closed.Send("x", 1), -1);
  EXPECT_EQ(closed.GetLastError(), uint32_t(EBADF));
  EXPECT_EQ(closed.GetLastCount(), 0u);
  EXPECT_TRUE(closed.HasError());
  closed.SetTimeouts(2, 500);  // nothing to set
}

TEST(WinSockTest, ConnectWhereNothingListensIsRefused) {
  uint32_t port = 0;
  {
    // The probe gets a free port and is gone at the end of this block, which leaves a port number
    // with no listener.
    qWinSockServer probe(kLoopback, 0);
    port = probe.GetPort();
  }
  qWinSockClient client;
  EXPECT_FALSE(client.Connect(kLoopback, port));
  EXPECT_EQ(client.GetLastError(), uint32_t(ECONNREFUSED));
  EXPECT_EQ(client.GetAddress(), kLoopback);
  EXPECT_EQ(client.GetPort(), port);
}

TEST(WinSockTest, PeerThatHasGoneAwayIsAnErrorNotASignal) {
  Connection c;
  ASSERT_NE(c.accepted, nullptr);
  c.accepted->Close();
  // The first sends may still be buffered; the peer's reset then fails them.
  int32_t result = 0;
  // The loop ends at the first failing send; the bound of 100 keeps it finite if none fails.
  for (int i = 0; i < 100 && result >= 0; ++i) result = c.client.Send("data", 4);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(c.client.GetLastError() == uint32_t(EPIPE) || c.client.GetLastError() == uint32_t(ECONNRESET))
      << c.client.GetLastError();
}

int64_t ElapsedMs(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// A client whose system handle a test may look at.
class InspectedClient : public qWinSockClient {
 public:
  qv::platform::SocketHandle Handle() const { return socket_; }
};

TEST(WinSockTest, TimeoutsAreSecondsPlusMillisecondsForReceiveAndSend) {
  qWinSockServer server(kLoopback, 0);
  InspectedClient client;
  ASSERT_TRUE(client.Connect(kLoopback, server.GetPort())) << client.GetLastError();
  std::unique_ptr<qWinSock> accepted(server.Accept());
  ASSERT_NE(accepted, nullptr);

  client.SetTimeouts(2, 500);
  for (int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
    timeval t{};
    socklen_t size = sizeof t;
    ASSERT_EQ(::getsockopt(client.Handle(), SOL_SOCKET, option, &t, &size), 0);
    // 2 s plus 500 ms must arrive as tv_sec 2 and tv_usec 500000, in both directions.
    ASSERT_EQ(t.tv_sec, 2) << option;
    ASSERT_EQ(t.tv_usec, 500000) << option;
  }

  // Receiving with nothing sent fails after the time-out.
  client.SetTimeouts(0, 150);
  char buffer[4];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Receive(buffer, sizeof(buffer)), -1);
  EXPECT_EQ(client.GetLastError(), uint32_t(EAGAIN));
  // The lower bound is below the 150 ms set, which tolerates timer rounding; the upper one
  // tolerates a busy machine.
  EXPECT_GE(ElapsedMs(start), 120);
  EXPECT_LT(ElapsedMs(start), 1000);

  // Sending to a peer that reads nothing fills the buffers; then a send
  // waits the time-out and fails.
  const int small = 4096;
  ::setsockopt(client.Handle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const std::string block(65536, 'x');
  int32_t result = 0;
  int64_t took = 0;
  for (int i = 0; i < 2000 && result >= 0; ++i) {
    start = std::chrono::steady_clock::now();
    result = client.Send(block.data(), uint32_t(block.size()));
    // Overwritten on each pass, so after the loop it holds the time of the send that failed. At
    // most 2000 blocks of 64 KiB, 125 MiB in all, are offered.
    took = ElapsedMs(start);
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(client.GetLastError(), uint32_t(EAGAIN));
  EXPECT_GE(took, 120);
  EXPECT_LT(took, 1000);
}

TEST(WinSockTest, ConnectsToAnAddressObject) {
  qWinSockServer server(kLoopback, 0);
  wxIPV4address address;
  address.Hostname("127.0.0.1");
  address.Service(uint16_t(server.GetPort()));
  qWinSockClient client;
  EXPECT_TRUE(client.Connect(address)) << client.GetLastError();
  EXPECT_EQ(client.GetAddress(), kLoopback);
  std::unique_ptr<qWinSock> accepted(server.Accept());
  EXPECT_NE(accepted, nullptr);
}

}  // namespace
