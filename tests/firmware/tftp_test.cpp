// The TFTP client against a scripted peer (packet by packet, on a fake
// clock) and against two real servers on loopback, tftpd-hpa and atftpd,
// directly and through a proxy that loses every tenth packet.

#include "firmware/tftp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "firmware/md5.h"
#include "platform/datagram.h"
#include "scratchfolder.h"
#include "tftpserver.h"

extern char** environ;

namespace {

using namespace firmwaretest;

Bytes Ack(uint32_t block) { return Packet({0, 4, int(block >> 8 & 0xFF), int(block & 0xFF)}); }

int Opcode(const Bytes& p) { return p.size() >= 2 ? p[1] : -1; }
uint32_t Block(const Bytes& p) { return p.size() >= 4 ? uint32_t(p[2]) << 8 | p[3] : 0xFFFFFFFF; }

// A datagram port whose peer is a function of each packet sent. Waits end at
// once: empty ones advance the fake clock by their whole time.
class ScriptedPort : public TftpPort {
 public:
  struct Sent {
    Bytes packet;
    TftpAddress to;
    int64_t at;
  };
  using Peer = std::function<void(const Sent&, ScriptedPort&)>;

  explicit ScriptedPort(Peer peer) : peer_(std::move(peer)) {}

  void Answer(const Bytes& packet, TftpAddress from) { inbox_.push_back({packet, from, now_}); }

  bool Send(const uint8_t* data, size_t size, const TftpAddress& to) override {
    sent_->push_back({Bytes(data, data + size), to, now_});
    if (peer_) peer_(sent_->back(), *this);
    return true;
  }
  int Wait(int milliseconds) override {
    if (!inbox_.empty()) return 1;
    now_ += milliseconds;
    return 0;
  }
  int Receive(uint8_t* buffer, size_t size, TftpAddress* from) override {
    if (inbox_.empty()) return -1;
    const Sent next = inbox_.front();
    inbox_.pop_front();
    const size_t n = std::min(size, next.packet.size());
    std::copy(next.packet.begin(), next.packet.begin() + static_cast<long>(n), buffer);
    *from = next.to;
    return static_cast<int>(n);
  }
  std::unique_ptr<TftpPort> CreateSibling() override {
    auto sibling = std::make_unique<ScriptedPort>(peer_);
    sibling->sent_ = sent_;
    return sibling;
  }
  int64_t NowMs() override { return now_; }

  const std::vector<Sent>& SentPackets() const { return *sent_; }

 private:
  Peer peer_;
  std::deque<Sent> inbox_;
  std::shared_ptr<std::vector<Sent>> sent_ = std::make_shared<std::vector<Sent>>();
  int64_t now_ = 0;
};

const TftpAddress kServer{0x0100007F, 69};
const TftpAddress kTransfer{0x0100007F, 40000};

// A client over a scripted port, and the port's record of what it sent.
struct Scripted {
  explicit Scripted(ScriptedPort::Peer peer) {
    auto owned = std::make_unique<ScriptedPort>(std::move(peer));
    port = owned.get();
    client = std::make_unique<wxTFTP>(std::move(owned));
  }
  ScriptedPort* port;
  std::unique_ptr<wxTFTP> client;
};

TEST(Tftp, RequestsCarryOnlyTheOptionsThatDifferFromTheDefaults) {
  struct Case {
    uint32_t blockSize;
    int timeout, transferSize;
    std::string expected;
  };
  const std::string head = std::string("\0\2image.bin\0octet\0", 18);
  const Case cases[] = {
      {512, 1, -1, head},
      {512, 1, 0, head + std::string("tsize\0" "0\0", 8)},
      {1428, 3, 1153434, head + std::string("blksize\0" "1428\0timeout\0" "3\0tsize\0" "1153434\0", 37)},
  };
  for (const Case& c : cases) {
    Scripted s(nullptr);
    ASSERT_TRUE(s.client->SetBlockSize(c.blockSize));
    ASSERT_TRUE(s.client->SetTimeout(c.timeout));
    ASSERT_TRUE(s.client->SetTransferSize(c.transferSize));
    s.client->StartWrite(kServer, "image.bin");
    ASSERT_FALSE(s.port->SentPackets().empty());
    const Bytes& request = s.port->SentPackets()[0].packet;
    EXPECT_EQ(std::string(request.begin(), request.end()), c.expected);
  }
}

TEST(Tftp, GivesUpAfterSixRequestsOneTimeOutApart) {
  for (bool write : {false, true}) {
    Scripted s(nullptr);
    EXPECT_FALSE(write ? s.client->StartWrite(kServer, "f") : s.client->StartRead(kServer, "f"));
    const auto& sent = s.port->SentPackets();
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].at, static_cast<int64_t>(1000 * i));
      EXPECT_EQ(sent[i].to, kServer);
    }
    EXPECT_EQ(s.client->GetErrorText(), "Could not connect to server");
    EXPECT_EQ(s.client->GetError(), wxPROTO_CONNERR);
    EXPECT_FALSE(s.client->IsSending() || s.client->IsReceiving());
  }
}

// A write to a peer that acknowledges every block from its transfer port:
// after an option acknowledgement and after ACK 0 alike, the first block is
// block 1 (RFC 2347), and a file of whole blocks ends with an empty block.
TEST(Tftp, WritesNumberBlocksFromOneAfterOackOrAckZero) {
  for (bool oack : {false, true}) {
    Scripted s([oack](const ScriptedPort::Sent& sent, ScriptedPort& port) {
      if (Opcode(sent.packet) == 2) port.Answer(oack ? Packet({0, 6}, std::string("blksize\0" "8\0", 10)) : Ack(0), kTransfer);
      if (Opcode(sent.packet) == 3) port.Answer(Ack(Block(sent.packet)), kTransfer);
    });
    if (oack) {
      ASSERT_TRUE(s.client->SetBlockSize(8));
    }
    ASSERT_TRUE(s.client->StartWrite(kServer, "f"));
    const Bytes data(oack ? 16 : 1024, 0xAB);
    EXPECT_EQ(s.client->Write(data.data(), data.size()), data.size());
    EXPECT_TRUE(s.client->FinishWrite());
    std::vector<uint32_t> blocks;
    for (const auto& p : s.port->SentPackets()) {
      if (Opcode(p.packet) != 3) continue;
      blocks.push_back(Block(p.packet));
      EXPECT_EQ(p.to, kTransfer);
    }
    EXPECT_EQ(blocks, (std::vector<uint32_t>{1, 2, 3})) << (oack ? "after OACK" : "after ACK 0");
    EXPECT_EQ(s.port->SentPackets().back().packet.size(), 4u) << "the last block is empty";
  }
}

// A file of 70000 blocks: block numbers wrap from 65535 to 0 on the wire.
TEST(Tftp, BlockNumbersWrapAtSixteenBits) {
  std::vector<uint32_t> blocks;
  Scripted s([&blocks](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 2) port.Answer(Packet({0, 6}, std::string("blksize\0" "8\0", 10)), kTransfer);
    if (Opcode(sent.packet) == 3) {
      blocks.push_back(Block(sent.packet));
      port.Answer(Ack(Block(sent.packet)), kTransfer);
    }
  });
  ASSERT_TRUE(s.client->SetBlockSize(8));
  ASSERT_TRUE(s.client->StartWrite(kServer, "f"));
  const Bytes data(8 * 70000 + 3, 1);
  EXPECT_EQ(s.client->Write(data.data(), data.size()), data.size());
  ASSERT_EQ(blocks.size(), 70001u);
  EXPECT_EQ(blocks[65534], 65535u);
  EXPECT_EQ(blocks[65535], 0u);
  EXPECT_EQ(blocks[70000], 70001u & 0xFFFF);
  EXPECT_FALSE(s.client->IsSending()) << "the short last block ends the write";
}

// A delayed ACK of the previous block, a packet from a foreign port and an
// unknown opcode: each is answered or ignored, no block goes out twice, and
// the transfer completes.
TEST(Tftp, StrayPacketsNeitherResendNorDisturbTheTransfer) {
  const TftpAddress foreign{0x0100007F, 40001};
  Scripted s([&foreign](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 2) port.Answer(Ack(0), kTransfer);
    if (Opcode(sent.packet) == 3 && sent.to == kTransfer) {
      const uint32_t block = Block(sent.packet);
      port.Answer(Ack(block - 1), kTransfer);
      port.Answer(Ack(block), foreign);
      port.Answer(Packet({0, 9, 0, 0}), kTransfer);
      port.Answer(Ack(block), kTransfer);
    }
  });
  ASSERT_TRUE(s.client->StartWrite(kServer, "f"));
  const Bytes data(512 * 3 + 100, 7);
  EXPECT_EQ(s.client->Write(data.data(), data.size()), data.size());
  int dataPackets = 0, foreignErrors = 0, opcodeErrors = 0;
  for (const auto& p : s.port->SentPackets()) {
    if (Opcode(p.packet) == 3) ++dataPackets;
    if (Opcode(p.packet) == 5 && p.to == foreign && Block(p.packet) == 5) ++foreignErrors;
    if (Opcode(p.packet) == 5 && p.to == kTransfer && Block(p.packet) == 4) ++opcodeErrors;
  }
  EXPECT_EQ(dataPackets, 4);
  EXPECT_EQ(foreignErrors, 4);
  EXPECT_EQ(opcodeErrors, 4);
  EXPECT_EQ(s.port->NowMs(), 0) << "no wait ran out";
}

Bytes Oack(const std::string& options) { return Packet({0, 6}, options); }

// The server repeats its option acknowledgement when our block 1 was lost:
// that is the acknowledgement of block 0 once more, and block 1 goes out
// again at once; no ERROR ends the transfer.
TEST(Tftp, ARepeatedOackResendsBlockOne) {
  int dataOnes = 0;
  Scripted s([&dataOnes](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 2) port.Answer(Oack(std::string("tsize\0" "700\0", 10)), kTransfer);
    if (Opcode(sent.packet) == 3) {
      const bool lost = Block(sent.packet) == 1 && ++dataOnes == 1;
      port.Answer(lost ? Oack(std::string("tsize\0" "700\0", 10)) : Ack(Block(sent.packet)), kTransfer);
    }
  });
  ASSERT_TRUE(s.client->SetTransferSize(700));
  ASSERT_TRUE(s.client->StartWrite(kServer, "f"));
  const Bytes data(700, 3);
  EXPECT_EQ(s.client->Write(data.data(), data.size()), data.size());
  std::vector<uint32_t> blocks;
  for (const auto& p : s.port->SentPackets()) {
    EXPECT_NE(Opcode(p.packet), 5) << "no ERROR packet";
    if (Opcode(p.packet) == 3) blocks.push_back(Block(p.packet));
  }
  EXPECT_EQ(blocks, (std::vector<uint32_t>{1, 1, 2}));
  EXPECT_EQ(s.port->NowMs(), 0) << "block 1 went out again without waiting for a time-out";
}

// Hostile or broken first answers to a write request: each refuses the
// transfer before a byte of data goes out (or starts it only with the right
// peer), with the ERROR code the client sends.
TEST(Tftp, FirstAnswersThatDoNotStartAWriteRefuseIt) {
  const TftpAddress otherHost{0x0200007F, 40000};  // 127.0.0.2
  struct Case {
    const char* name;
    uint32_t blockSize;
    int timeout, transferSize;
    std::vector<std::pair<Bytes, TftpAddress>> answers;
    bool starts;
    int errorSent;  // the code of the ERROR the client sends the server, -1: none
  };
  const Case cases[] = {
      {"blksize not asked for", 512, 1, 100, {{Oack(std::string("blksize\0" "1024\0", 13)), kTransfer}}, false, 8},
      {"timeout not asked for", 512, 1, 100, {{Oack(std::string("timeout\0" "255\0", 12)), kTransfer}}, false, 8},
      {"blksize above the asked", 1428, 1, -1, {{Oack(std::string("blksize\0" "2000\0", 13)), kTransfer}}, false, 8},
      {"blksize below 8", 1428, 1, -1, {{Oack(std::string("blksize\0" "4\0", 10)), kTransfer}}, false, 8},
      {"timeout other than asked", 512, 3, -1, {{Oack(std::string("timeout\0" "5\0", 10)), kTransfer}}, false, 8},
      {"an unknown option", 512, 1, 100, {{Oack(std::string("tsize\0" "100\0" "foo\0" "1\0", 16)), kTransfer}}, false, 8},
      {"an option without value", 512, 1, 100, {{Oack(std::string("tsize\0", 6)), kTransfer}}, false, 8},
      {"a smaller blksize and tsize", 1428, 1, 100,
       {{Oack(std::string("blksize\0" "1024\0" "tsize\0" "100\0", 23)), kTransfer}}, true, -1},
      {"ACK 1 first", 512, 1, -1, {{Ack(1), kTransfer}}, false, 4},
      {"an answer from another host, then the server's", 512, 1, -1, {{Ack(0), otherHost}, {Ack(0), kTransfer}}, true, 5},
      {"a short datagram, then ACK 0", 512, 1, -1, {{Packet({0, 4, 0}), kTransfer}, {Ack(0), kTransfer}}, true, -1},
      {"an opcode high byte, then ACK 0", 512, 1, -1, {{Packet({1, 4, 0, 0}), kTransfer}, {Ack(0), kTransfer}}, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s([&c](const ScriptedPort::Sent& sent, ScriptedPort& port) {
      if (Opcode(sent.packet) == 2 && sent.at == 0) {
        for (const auto& a : c.answers) port.Answer(a.first, a.second);
      }
      if (Opcode(sent.packet) == 3) port.Answer(Ack(Block(sent.packet)), kTransfer);
    });
    ASSERT_TRUE(s.client->SetBlockSize(c.blockSize));
    ASSERT_TRUE(s.client->SetTimeout(c.timeout));
    ASSERT_TRUE(s.client->SetTransferSize(c.transferSize));
    EXPECT_EQ(s.client->StartWrite(kServer, "f"), c.starts);
    int errorSent = -1;
    for (const auto& p : s.port->SentPackets()) {
      if (Opcode(p.packet) == 5) errorSent = static_cast<int>(Block(p.packet));
    }
    EXPECT_EQ(errorSent, c.errorSent);
    if (c.starts) {
      const Bytes data(100, 1);
      EXPECT_EQ(s.client->Write(data.data(), data.size()), data.size());
      const auto& last = s.port->SentPackets().back();
      EXPECT_EQ(Opcode(last.packet), 3);
      EXPECT_EQ(Block(last.packet), 1u) << "the first block is block 1";
      EXPECT_EQ(last.to, kTransfer);
    } else {
      for (const auto& p : s.port->SentPackets()) EXPECT_NE(Opcode(p.packet), 3) << "no data went out";
      EXPECT_FALSE(s.client->IsSending());
      EXPECT_FALSE(s.client->GetErrorText().empty());
    }
  }
}

// The hostile first answers once more from a scripted server on loopback,
// through the client's own UDP port: what the server's transfer port (and a
// stranger on 127.0.0.2) heard from the client. A transfer that starts is
// then aborted, so its ERROR 0 shows which port the client took for the
// server's.
TEST(Tftp, HostileFirstAnswersOverUdpEndAsOnTheScriptedPort) {
  const uint32_t stranger = htonl(0x7F000002);
  struct Case {
    const char* name;
    bool read, fromStranger;
    std::vector<Bytes> answer;
    bool starts;
    std::vector<int> serverHeard;  // opcode * 100 + code of each ERROR the transfer port heard
    int strangerHeard;             // the same for the stranger, -1: nothing
  };
  const Case cases[] = {
      {"ACK 1 first", false, false, {Ack(1)}, false, {504}, -1},
      {"blksize not asked for", false, false, {Oack(std::string("blksize\0" "1024\0", 13))}, false, {508}, -1},
      {"an answer from another host, then the server's", false, true, {Ack(0), Ack(0)}, true, {500}, 505},
      {"a short datagram, then ACK 0", false, false, {Packet({0, 4, 0}), Ack(0)}, true, {500}, -1},
      {"an opcode high byte, then ACK 0", false, false, {Packet({1, 4, 0, 0}), Ack(0)}, true, {500}, -1},
      {"an oversized DATA 1", true, false, {Packet({0, 3, 0, 1}, std::string(600, 'x'))}, false, {504}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&c](const Bytes&) { return c.answer; }, c.fromStranger ? stranger : 0);
    wxTFTP client;
    EXPECT_EQ(c.read ? client.StartRead(server.Address(), "f") : client.StartWrite(server.Address(), "f"), c.starts);
    if (c.starts) client.Abort();
    // The scripted server's thread takes the client's last datagram within
    // moments.
    const auto errors = [](const std::vector<Bytes>& heard) {
      std::vector<int> codes;
      for (const Bytes& p : heard) {
        if (Opcode(p) == 5) codes.push_back(500 + static_cast<int>(Block(p)));
        EXPECT_NE(Opcode(p), 3) << "no data went out";
      }
      return codes;
    };
    for (int i = 0; i < 200 && errors(server.Received()).size() < c.serverHeard.size(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(errors(server.Received()), c.serverHeard);
    const std::vector<int> strangerErrors = errors(server.ReceivedByStranger());
    EXPECT_EQ(strangerErrors.empty() ? -1 : strangerErrors.front(), c.strangerHeard);
    EXPECT_FALSE(client.IsSending() || client.IsReceiving());
  }
}

// A DATA block larger than the block size is refused, not cut to size.
TEST(Tftp, AnOversizedBlockIsRefused) {
  Scripted s([](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 1) port.Answer(Packet({0, 3, 0, 1}, std::string(600, 'x')), kTransfer);
  });
  EXPECT_FALSE(s.client->StartRead(kServer, "f"));
  ASSERT_GE(s.port->SentPackets().size(), 2u);
  EXPECT_EQ(Opcode(s.port->SentPackets().back().packet), 5);
  EXPECT_EQ(Block(s.port->SentPackets().back().packet), 4u);
  uint8_t buffer[1024];
  EXPECT_EQ(s.client->Read(buffer, sizeof buffer), 0u);
}

TEST(Tftp, ErrorPacketEndsTheTransferWithItsCodeAndText) {
  Scripted s([](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 1) port.Answer(Packet({0, 5, 0, 1}, std::string("File not found\0", 15)), kTransfer);
  });
  EXPECT_FALSE(s.client->StartRead(kServer, "missing"));
  EXPECT_EQ(s.client->GetError(), wxPROTO_NOFILE);
  EXPECT_EQ(s.client->GetErrorText(), "File not found");
  EXPECT_FALSE(s.client->IsReceiving());
}

TEST(Tftp, ReadsUntilTheShortBlockAndAcknowledgesEachBlock) {
  for (size_t size : {size_t{100}, size_t{512}, size_t{1300}}) {
    Bytes file(size);
    for (size_t i = 0; i < size; ++i) file[i] = static_cast<uint8_t>(i * 7);
    Scripted s([&file](const ScriptedPort::Sent& sent, ScriptedPort& port) {
      uint32_t next = 0;
      if (Opcode(sent.packet) == 1) next = 1;
      if (Opcode(sent.packet) == 4) next = Block(sent.packet) + 1;
      const size_t at = (next - 1) * 512;
      if (next == 0 || at > file.size()) return;
      Bytes data = Packet({0, 3, int(next >> 8), int(next & 0xFF)});
      data.insert(data.end(), file.begin() + static_cast<long>(at),
                  file.begin() + static_cast<long>(std::min(file.size(), at + 512)));
      port.Answer(data, kTransfer);
    });
    ASSERT_TRUE(s.client->StartRead(kServer, "f"));
    Bytes got(size + 10);
    EXPECT_EQ(s.client->Read(got.data(), got.size()), size);
    got.resize(size);
    EXPECT_EQ(got, file);
    EXPECT_FALSE(s.client->IsReceiving());
    EXPECT_EQ(Block(s.port->SentPackets().back().packet), size / 512 + 1) << size;
  }
}

// A server that falls silent in the middle of a file: the blocks before
// are delivered, and the read ends as a failure, never as the file's end.
TEST(Tftp, AReadWhoseServerFallsSilentFailsWithTheBlocksBefore) {
  Scripted s([](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    uint32_t next = 0;
    if (Opcode(sent.packet) == 1) next = 1;
    if (Opcode(sent.packet) == 4) next = Block(sent.packet) + 1;
    if (next == 0 || next > 2) return;
    Bytes data = Packet({0, 3, 0, int(next)});
    data.resize(4 + 512, static_cast<uint8_t>(next));
    port.Answer(data, kTransfer);
  });
  ASSERT_TRUE(s.client->StartRead(kServer, "f"));
  Bytes got(4096);
  EXPECT_EQ(s.client->Read(got.data(), got.size()), 1024u);
  EXPECT_EQ(s.client->Read(got.data(), got.size()), 0u);
  EXPECT_FALSE(s.client->IsReceiving());
  EXPECT_EQ(s.client->GetErrorCode(), 9);
  EXPECT_EQ(s.client->GetErrorText(), "Timeout");
  EXPECT_NE(s.client->GetError(), wxPROTO_NOERR);
}

// Every block arrives twice (a doubling network, or a server that answers
// each repeated acknowledgement with its block again), and the
// acknowledgements of block 1 reach the server only at the third sending. A
// repeated block is acknowledged again and starts no new wait: the wait
// that ends empty sends the acknowledgement once more, and the read goes on.
TEST(Tftp, ARepeatedBlockAndALostAcknowledgementLeaveTheReadWhole) {
  int ackOnes = 0;
  Scripted s([&ackOnes](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    uint32_t next = 0;
    if (Opcode(sent.packet) == 1) next = 1;
    if (Opcode(sent.packet) == 4 && (Block(sent.packet) != 1 || ++ackOnes == 3)) next = Block(sent.packet) + 1;
    if (next == 0 || next > 3) return;
    Bytes data = Packet({0, 3, 0, int(next)});
    data.resize(4 + (next < 3 ? 512 : 100), static_cast<uint8_t>(next));
    port.Answer(data, kTransfer);
    port.Answer(data, kTransfer);
  });
  ASSERT_TRUE(s.client->StartRead(kServer, "f"));
  Bytes got(4096);
  ASSERT_EQ(s.client->Read(got.data(), got.size()), 1124u) << s.client->GetErrorText();
  EXPECT_EQ(s.client->GetErrorCode(), -1);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[512], 2);
  EXPECT_EQ(got[1123], 3);
  std::vector<uint32_t> acks;
  std::vector<int64_t> times;
  for (const auto& p : s.port->SentPackets()) {
    if (Opcode(p.packet) != 4) continue;
    acks.push_back(Block(p.packet));
    times.push_back(p.at);
  }
  EXPECT_EQ(acks, (std::vector<uint32_t>{1, 1, 1, 2, 2, 3}));
  EXPECT_EQ(times, (std::vector<int64_t>{0, 0, 1000, 1000, 1000, 1000}));
}

// What a server sends to the port the client's socket was given reaches
// that socket, also beside sockets of other programs that allow their port
// to be shared (address reuse on datagram sockets): the client's port is its
// own. (With address reuse on the client's socket too, the system gave some
// of these clients a port such a socket held, and the datagrams went there.)
TEST(UdpTftpPort, GetsWhatIsSentToItsPortBesideSocketsThatShareTheirs) {
  constexpr int kSockets = 400;
  std::vector<int> others;
  for (int i = 0; i < kSockets; ++i) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    others.push_back(s);
  }
  std::vector<std::unique_ptr<UdpTftpPort>> clients;
  for (int i = 0; i < kSockets; ++i) {
    clients.push_back(std::make_unique<UdpTftpPort>());
    ASSERT_TRUE(clients.back()->IsOpen());
  }
  int error = 0;
  const Bytes ack = Ack(1);
  int missed = 0;
  for (const auto& client : clients) {
    qv::platform::SendDatagram(others.front(), ack.data(), 4, Loopback(), client->GetLocalPort(), &error);
    uint8_t buffer[16];
    TftpAddress from;
    if (client->ReceiveWithin(buffer, sizeof buffer, &from, 200) != 4) ++missed;
  }
  for (int s : others) ::close(s);
  EXPECT_EQ(missed, 0) << "of " << kSockets << " clients";
}

// The UDP port's receive with a time-out: an idle wait ends empty after its
// time, a waiting datagram comes at once with its sender, and a longer wait
// after a short one is not cut to the short one's time.
TEST(UdpTftpPort, ReceiveWithinWaitsItsTimeAndTakesWhatCame) {
  UdpTftpPort port;
  ASSERT_TRUE(port.IsOpen());
  int error = 0;
  const int sender = qv::platform::CreateUdpSocket(&error);
  ASSERT_TRUE(qv::platform::BindSocket(sender, Loopback(), 0, &error));
  const uint16_t senderPort = qv::platform::SocketLocalPort(sender);
  uint8_t buffer[600];
  TftpAddress from;
  const auto since = std::chrono::steady_clock::now();
  const auto elapsedMs = [&since] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
  };
  EXPECT_EQ(port.ReceiveWithin(buffer, sizeof buffer, &from, 60), -1);
  EXPECT_GE(elapsedMs(), 55);

  const Bytes ack = Ack(7);
  qv::platform::SendDatagram(sender, ack.data(), 4, Loopback(), port.GetLocalPort(), &error);
  EXPECT_EQ(port.ReceiveWithin(buffer, sizeof buffer, &from, 1000), 4);
  EXPECT_EQ(Block(Bytes(buffer, buffer + 4)), 7u);
  EXPECT_EQ(from, (TftpAddress{Loopback(), senderPort}));

  EXPECT_EQ(port.ReceiveWithin(buffer, sizeof buffer, &from, 60), -1);
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int e = 0;
    qv::platform::SendDatagram(sender, ack.data(), 4, Loopback(), port.GetLocalPort(), &e);
  });
  EXPECT_EQ(port.ReceiveWithin(buffer, sizeof buffer, &from, 5000), 4) << "the 60 ms of the wait before";
  late.join();
  qv::platform::CloseSocket(sender, &error);
}

TEST(Tftp, SettingsOutsideTheirRangeOrDuringATransferAreRefused) {
  Scripted s([](const ScriptedPort::Sent& sent, ScriptedPort& port) {
    if (Opcode(sent.packet) == 2) port.Answer(Ack(0), kTransfer);
  });
  EXPECT_FALSE(s.client->SetBlockSize(7));
  EXPECT_FALSE(s.client->SetBlockSize(65465));
  EXPECT_TRUE(s.client->SetBlockSize(8));
  EXPECT_TRUE(s.client->SetBlockSize(65464));
  EXPECT_FALSE(s.client->SetTimeout(0));
  EXPECT_FALSE(s.client->SetTimeout(256));
  EXPECT_FALSE(s.client->SetMode(2));
  EXPECT_EQ(s.client->GetBlockSize(), 65464u);
  ASSERT_TRUE(s.client->StartWrite(kServer, "f"));
  EXPECT_FALSE(s.client->SetBlockSize(1024));
  EXPECT_FALSE(s.client->SetMode(wxTFTP_NETASCII));
  EXPECT_FALSE(s.client->SetTransferSize(10));
  EXPECT_TRUE(s.client->SetTimeout(5));
  EXPECT_TRUE(s.client->Abort());
  const Bytes last = s.port->SentPackets().back().packet;
  EXPECT_EQ(std::string(last.begin() + 4, last.end()), std::string("Aborted by user\0", 16));
  EXPECT_TRUE(s.client->SetBlockSize(1024));
}

TEST(Tftp, StreamUrlsNameHostPortAndFile) {
  struct Case {
    const char* url;
    bool started;
    uint16_t port;
    std::string file;
  };
  const Case cases[] = {
      {"tftp://127.0.0.1/IMGRS.BIN", true, 69, "IMGRS.BIN"},
      {"tftp://127.0.0.1:1069/dir/a.bin", true, 1069, "dir/a.bin"},
      {"tftp://localhost:tftp/x", true, 69, "x"},
      {"http://127.0.0.1/x", false, 0, ""},
      {"TFTP://127.0.0.1/x", false, 0, ""},
      {"tftp://127.0.0.1", false, 0, ""},
  };
  for (const Case& c : cases) {
    Scripted s([](const ScriptedPort::Sent& sent, ScriptedPort& port) {
      if (Opcode(sent.packet) == 1) port.Answer(Packet({0, 3, 0, 1}, "abc"), kTransfer);
    });
    std::unique_ptr<wxInputStream> stream(s.client->GetInputStream(c.url));
    EXPECT_EQ(stream != nullptr, c.started) << c.url;
    if (!c.started) {
      EXPECT_TRUE(s.port->SentPackets().empty()) << c.url;
      continue;
    }
    const auto& request = s.port->SentPackets()[0];
    EXPECT_EQ(request.to.port, c.port) << c.url;
    EXPECT_EQ(std::string(request.packet.begin() + 2, request.packet.begin() + 2 + static_cast<long>(c.file.size())),
              c.file);
    char text[8] = {};
    stream->Read(text, sizeof text);
    EXPECT_EQ(stream->LastRead(), 3u);
    EXPECT_STREQ(text, "abc");
  }
}

// --- Real servers -----------------------------------------------------------

// Writes a whole file the way the firmware update does: whole blocks, the
// rest, and the empty block after a last full one.
bool WriteFile(wxTFTP& client, const TftpAddress& server, const std::string& name, const Bytes& data) {
  if (!client.StartWrite(server, name)) return false;
  if (client.Write(data.data(), data.size()) != data.size()) return false;
  return data.size() % client.GetBlockSize() != 0 || client.FinishWrite();
}

bool ReadBack(wxTFTP& client, const TftpAddress& server, const std::string& name, Bytes* data) {
  if (!client.StartRead(server, name)) return false;
  data->clear();
  uint8_t piece[4096];
  size_t n;
  while ((n = client.Read(piece, sizeof piece)) > 0) data->insert(data->end(), piece, piece + n);
  return !client.IsReceiving() && client.GetErrorCode() == -1;
}

class TftpServers : public testing::TestWithParam<Server::Kind> {};

TEST_P(TftpServers, WritesAndReadsBackEverySizeAtEveryBlockSize) {
  Server server(GetParam());
  ASSERT_TRUE(server.IsReady()) << server.Name() << " did not start";
  const size_t sizes[] = {0, 1, 511, 512, 513, 32768, 1153434};
  const uint32_t blockSizes[] = {512, 1428, 8192, 65464};
  std::mt19937 random(11);
  for (size_t size : sizes) {
    Bytes data(size);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    for (uint32_t blockSize : blockSizes) {
      for (bool withSize : {false, true}) {
        SCOPED_TRACE(std::string(server.Name()) + ": " + std::to_string(size) + " bytes, blksize " +
                     std::to_string(blockSize) + (withSize ? ", tsize" : ""));
        const std::string name = "f" + std::to_string(size) + "_" + std::to_string(blockSize) + (withSize ? "t" : "");
        wxTFTP writer;
        ASSERT_TRUE(writer.SetBlockSize(blockSize));
        if (withSize) {
          ASSERT_TRUE(writer.SetTransferSize(static_cast<int>(size)));
        }
        ASSERT_TRUE(WriteFile(writer, server.Address(), name, data)) << writer.GetErrorText();
        EXPECT_FALSE(writer.IsSending());
        EXPECT_EQ(AwaitFile(server.FilePath(name), size), data);

        wxTFTP reader;
        ASSERT_TRUE(reader.SetBlockSize(blockSize));
        if (withSize) {
          ASSERT_TRUE(reader.SetTransferSize(0));
        }
        Bytes back;
        ASSERT_TRUE(ReadBack(reader, server.Address(), name, &back)) << reader.GetErrorText();
        EXPECT_EQ(back, data);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, TftpServers, testing::Values(Server::kHpa, Server::kAtftpd),
                         [](const testing::TestParamInfo<Server::Kind>& info) {
                           return std::string(info.param == Server::kHpa ? "TftpdHpa" : "Atftpd");
                         });

TEST(TftpServer, WrapsBlockNumbersOnALongTransfer) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  Bytes data(8 * 66000 + 5);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
  wxTFTP client;
  ASSERT_TRUE(client.SetBlockSize(8));
  ASSERT_TRUE(WriteFile(client, server.Address(), "long", data));
  EXPECT_EQ(AwaitFile(server.FilePath("long"), data.size()), data);
}

// The first sending of the data blocks 3, 11, 19 and of the acknowledgements
// of blocks 7, 15, 23 is lost: six of some fifty packets, in both
// directions, the same on a fast and on a loaded machine. The last
// acknowledgement is never lost: the server waits for one repeated last
// block only, so no client could finish after losing it.
Proxy::Filter DropsFirstSending() {
  auto seen = std::make_shared<std::set<std::pair<int, int>>>();
  return [seen](int side, const uint8_t* packet, int size) {
    if (size < 4) return false;
    const int opcode = packet[1];
    const int block = packet[2] << 8 | packet[3];
    const bool lossy = side == 0 ? opcode == 3 && block % 8 == 3 : opcode == 4 && block % 8 == 7;
    return lossy && seen->insert({opcode, block}).second;
  };
}

TEST(TftpServer, CompletesThroughTenPercentPacketLoss) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  Proxy proxy(server.Address(), DropsFirstSending());
  Bytes data(200000);
  std::mt19937 random(3);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  wxTFTP client;
  ASSERT_TRUE(client.SetBlockSize(8192));
  ASSERT_TRUE(client.SetTransferSize(static_cast<int>(data.size())));
  ASSERT_TRUE(WriteFile(client, proxy.Address(), "lossy", data));
  const Bytes stored = AwaitFile(server.FilePath("lossy"), data.size());
  EXPECT_EQ(MD5Hex(stored.data(), stored.size()), MD5Hex(data.data(), data.size()));
  EXPECT_EQ(proxy.Dropped(), 6);
}

// A real server answers a write with "tsize" by OACK; when the first block
// is lost, it repeats its OACK. Every upload completes, at both servers.
TEST(TftpServer, EveryUploadCompletesWhenTheFirstBlockIsLost) {
  for (Server::Kind kind : {Server::kHpa, Server::kAtftpd}) {
    Server server(kind);
    ASSERT_TRUE(server.IsReady()) << server.Name();
    for (int upload = 0; upload < 3; ++upload) {
      SCOPED_TRACE(std::string(server.Name()) + " upload " + std::to_string(upload));
      auto lost = std::make_shared<bool>(false);
      Proxy proxy(server.Address(), [lost](int side, const uint8_t* packet, int size) {
        const bool first = side == 0 && size >= 4 && packet[1] == 3 && packet[2] == 0 && packet[3] == 1 && !*lost;
        if (first) *lost = true;
        return first;
      });
      const Bytes data = RandomBytes(3000, static_cast<unsigned>(upload));
      wxTFTP client;
      ASSERT_TRUE(client.SetTransferSize(static_cast<int>(data.size())));
      const std::string name = "lost" + std::to_string(upload);
      ASSERT_TRUE(WriteFile(client, proxy.Address(), name, data)) << client.GetErrorText();
      EXPECT_EQ(AwaitFile(server.FilePath(name), data.size()), data);
      EXPECT_EQ(proxy.Dropped(), 1);
      EXPECT_FALSE(proxy.HasClientError());
    }
  }
}

}  // namespace

namespace {

// Uploads and reads back, through a proxy that duplicates, delays past the
// client's one-second time-out, and loses chosen packets the first time they
// pass, in both directions: each transfer arrives whole, at both servers.
// atftpd answers each repeated acknowledgement with its block again, so
// after the doubled DATA 3 of the read-back every block arrives twice or
// three times, and the late ACK 5 is answered only after the client's own
// time-out.
TEST(TftpServer, DuplicatedDelayedAndLostPacketsLeaveEveryTransferWhole) {
  struct Rule {
    int side, opcode, block, action;
  };
  const Rule rules[] = {
      {0, 3, 2, Proxy::kDuplicate},  // DATA 2 twice: the server acknowledges it twice
      {1, 4, 4, Proxy::kDuplicate},  // ACK 4 twice: block 5 must not go out twice
      {1, 4, 6, Proxy::kDelay},      // ACK 6 late: block 6 is sent again, then both ACKs arrive
      {0, 3, 9, Proxy::kDrop},
      {1, 3, 3, Proxy::kDuplicate},  // a read: DATA 3 twice
      {0, 4, 5, Proxy::kDelay},      // ... and a late ACK 5
      {1, 3, 8, Proxy::kDrop},
  };
  for (Server::Kind kind : {Server::kHpa, Server::kAtftpd}) {
    Server server(kind);
    ASSERT_TRUE(server.IsReady()) << server.Name();
    SCOPED_TRACE(server.Name());
    auto seen = std::make_shared<std::set<std::tuple<int, int, int>>>();
    const auto rough = [&rules, seen](int side, uint8_t* packet, int size) {
      if (size < 4) return int{Proxy::kForward};
      const int opcode = packet[1], block = packet[2] << 8 | packet[3];
      for (const Rule& r : rules) {
        if (r.side == side && r.opcode == opcode && r.block == block && seen->insert({side, opcode, block}).second) {
          return r.action;
        }
      }
      return int{Proxy::kForward};
    };
    // One proxy a transfer: it follows one transfer port of the server.
    Proxy toWrite(server.Address(), rough), toRead(server.Address(), rough);
    const Bytes data = RandomBytes(12 * 512 + 100, 21);
    wxTFTP writer;
    ASSERT_TRUE(writer.SetTransferSize(static_cast<int>(data.size())));
    ASSERT_TRUE(WriteFile(writer, toWrite.Address(), "rough", data)) << writer.GetErrorText();
    EXPECT_EQ(AwaitFile(server.FilePath("rough"), data.size()), data);
    wxTFTP reader;
    Bytes back;
    ASSERT_TRUE(ReadBack(reader, toRead.Address(), "rough", &back)) << reader.GetErrorText();
    EXPECT_EQ(MD5Hex(back.data(), back.size()), MD5Hex(data.data(), data.size()));
    EXPECT_EQ(toWrite.Dropped(), 1);
    EXPECT_EQ(toRead.Dropped(), 1);
    EXPECT_FALSE(toWrite.HasClientError());
    EXPECT_FALSE(toRead.HasClientError());
  }
}

}  // namespace
