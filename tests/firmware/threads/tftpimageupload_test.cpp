// The upload worker of the Ethernet update against tftpd-hpa on loopback:
// its progress and result events, the files on the server, and an Abort in
// the middle of a transfer, which tells the server "Aborted by user" (seen in
// a proxy in front of it that acknowledges slowly, like a busy drive). The
// events are handled on this thread while the worker runs (a thread test).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/init.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "firmware/tftpimageupload.h"
#include "../tftpserver.h"

namespace {

using firmwaretest::Bytes;
using firmwaretest::Proxy;
using firmwaretest::RandomBytes;
using firmwaretest::Server;

// Receives the worker's events; they are handled when the test pumps.
struct Events : public wxEvtHandler {
  Events() {
    // Queued events need the (console) application object.
    static wxInitializer wx;
    Bind(qvxEVT_TFTP_UPLOAD_PROGRESS, [this](wxThreadEvent& e) { progress.push_back(e.GetInt()); });
    Bind(qvxEVT_TFTP_UPLOAD_DONE, [this](wxThreadEvent& e) { result = e.GetInt(); });
  }
  // Handles queued events until `done` holds (at most 60 s).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
      wxAppConsole::GetInstance()->ProcessPendingEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::vector<int> progress;
  int result = -1;
};

bool Rising(const std::vector<int>& values) {
  for (size_t i = 1; i < values.size(); ++i) {
    if (values[i] <= values[i - 1]) return false;
  }
  return true;
}

TEST(TftpImageUploadTest, ImagesReachTheServerWithRisingProgressToTheFull) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  // Empty, a multiple of the block (the empty last block), and uneven.
  for (size_t size : {size_t{0}, size_t{512}, size_t{4096}, size_t{70001}}) {
    const Bytes image = RandomBytes(size, static_cast<unsigned>(size));
    const std::string name = "image" + std::to_string(size);
    Events events;
    {
      TftpImageUpload upload(&events, server.Address(), name, image);
      upload.Start();
      ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; })) << size;
    }
    EXPECT_EQ(events.result, TftpImageUpload::kSent) << size;
    ASSERT_FALSE(events.progress.empty()) << size;
    EXPECT_EQ(events.progress.back(), 100) << size;
    EXPECT_TRUE(Rising(events.progress)) << size;
    EXPECT_EQ(firmwaretest::AwaitFile(server.FilePath(name), image.size()), image) << size;
  }
}

TEST(TftpImageUploadTest, AbortMidTransferTellsTheServerAndEndsAborted) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  Proxy proxy(server.Address(), nullptr, 5);
  const Bytes image = RandomBytes(400 * TftpImageUpload::kBlockSize, 7);  // some 2 s at 5 ms a block
  Events events;
  TftpImageUpload upload(&events, proxy.Address(), "ABORTED.BIN", image);
  upload.Start();
  ASSERT_TRUE(events.PumpUntil([&] { return proxy.DataBlocks() >= 10; }));
  upload.Abort();
  ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; }));
  EXPECT_EQ(events.result, TftpImageUpload::kAborted);
  EXPECT_LT(proxy.DataBlocks(), 400);
  ASSERT_TRUE(events.PumpUntil([&] { return proxy.HasClientError(); }));
  // ERROR code 0 ("not defined") with the text, as the server received it.
  EXPECT_EQ(proxy.ClientError(), firmwaretest::Packet({0, 0}, std::string("Aborted by user\0", 16)));
  ASSERT_FALSE(events.progress.empty());
  EXPECT_LT(events.progress.back(), 100);
  EXPECT_TRUE(Rising(events.progress));
}

TEST(TftpImageUploadTest, ARefusedRequestAndAnAbortBeforeTheStartSendNoBlock) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  Proxy proxy(server.Address(), nullptr);
  {
    // The name is a folder on the server: it answers the request with ERROR.
    ASSERT_EQ(::mkdir(server.FilePath("folder").c_str(), 0700), 0);
    Events events;
    TftpImageUpload upload(&events, proxy.Address(), "folder", RandomBytes(1000, 8));
    upload.Start();
    ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; }));
    EXPECT_EQ(events.result, TftpImageUpload::kStartFailed);
    // The server's own reason, for the message the user reads.
    EXPECT_FALSE(upload.GetErrorText().empty());
    EXPECT_NE(upload.GetErrorText(), "Could not connect to server");
  }
  {
    Events events;
    TftpImageUpload upload(&events, proxy.Address(), "never.bin", RandomBytes(1000, 9));
    upload.Abort();
    upload.Start();
    ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; }));
    EXPECT_EQ(events.result, TftpImageUpload::kAborted);
    EXPECT_TRUE(events.progress.empty());
  }
  EXPECT_EQ(proxy.DataBlocks(), 0);
  EXPECT_TRUE(firmwaretest::ReadFile(server.FilePath("never.bin")).empty());
}

// The owner going away mid-transfer: the destructor stops the worker before
// its next block and waits for it; the events it queued meanwhile are never
// handled by a dead handler (the handler outlives the upload here).
TEST(TftpImageUploadTest, DestroyingTheUploadMidTransferStopsTheWorker) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  Proxy proxy(server.Address(), nullptr, 5);
  Events events;
  {
    TftpImageUpload upload(&events, proxy.Address(), "GONE.BIN", RandomBytes(400 * TftpImageUpload::kBlockSize, 10));
    upload.Start();
    ASSERT_TRUE(events.PumpUntil([&] { return proxy.DataBlocks() >= 5; }));
  }
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_EQ(events.result, TftpImageUpload::kAborted);
  EXPECT_LT(proxy.DataBlocks(), 400);
}

// A server that stops answering, before the first block or in the middle:
// Abort ends the upload within a second (the time-out alone would be 5 s of
// repeats), and the destructor does not wait on the network either.
TEST(TftpImageUploadTest, AbortEndsAStalledUploadWithinOneSecond) {
  Server server(Server::kHpa);
  ASSERT_TRUE(server.IsReady());
  struct Case {
    const char* name;
    int silentFromBlock;  // the server's answers from this ACK on are lost; 0: it never answers the request
  };
  for (const Case& c : {Case{"silent after block 3", 3}, Case{"silent from the request on", 0}}) {
    SCOPED_TRACE(c.name);
    const int from = c.silentFromBlock;
    Proxy proxy(server.Address(), [from](int side, const uint8_t* packet, int size) {
      if (side != 1) return false;
      if (from == 0) return true;
      return size >= 4 && packet[1] == 4 && (packet[2] << 8 | packet[3]) >= from;
    });
    Events events;
    auto upload = std::make_unique<TftpImageUpload>(&events, proxy.Address(), "STALLED.BIN",
                                                    RandomBytes(50 * TftpImageUpload::kBlockSize, 12));
    upload->Start();
    if (from > 0) {
      ASSERT_TRUE(events.PumpUntil([&] { return proxy.DataBlocks() >= from; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // inside the wait for an answer
    const auto abortAt = std::chrono::steady_clock::now();
    upload->Abort();
    ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; }));
    upload.reset();
    const auto took = std::chrono::steady_clock::now() - abortAt;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(events.result, TftpImageUpload::kAborted);
  }
}

// Scripted hostile servers: each answers the request once and then falls
// silent. The upload ends by itself or, when it waits for the server,
// within a second of Abort, the destruction included; what the server heard
// last from the client is the reason.
TEST(TftpImageUploadTest, HostileServersEndTheUploadWithinOneSecond) {
  using firmwaretest::Packet;
  using firmwaretest::ScriptedServer;
  const Bytes image = RandomBytes(20 * TftpImageUpload::kBlockSize + 7, 13);
  const std::string tsize = "tsize" + std::string(1, '\0') + std::to_string(image.size()) + std::string(1, '\0');
  struct Case {
    const char* name;
    std::vector<Bytes> answer;
    bool abort;        // the test presses Abort 300 ms into the wait for the server
    int result;
    int lastOpcode;    // of the client's last packet to the transfer port (0: none)
    const char* errorText;  // the client's reason, when it has one to show
  };
  const std::string timeout255 = std::string("timeout\0" "255\0", 12);
  const Case cases[] = {
      {"OACK of timeout=255 not asked for", {Packet({0, 6}, tsize + timeout255)}, false, TftpImageUpload::kStartFailed,
       5, nullptr},
      {"OACK of timeout=255 not asked for, Abort pressed", {Packet({0, 6}, timeout255 + tsize)}, true,
       TftpImageUpload::kStartFailed, 5, nullptr},
      {"OACK as asked, then silence", {Packet({0, 6}, tsize)}, true, TftpImageUpload::kAborted, 5, nullptr},
      {"ACK 0, then silence", {Packet({0, 4, 0, 0})}, true, TftpImageUpload::kAborted, 5, nullptr},
      {"ERROR 2 with a text", {Packet({0, 5, 0, 2}, std::string("Access violation\0", 17))}, false,
       TftpImageUpload::kStartFailed, 0, "Access violation"},
      {"no answer at all", {}, true, TftpImageUpload::kAborted, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&](const Bytes&) { return c.answer; });
    Events events;
    auto upload = std::make_unique<TftpImageUpload>(&events, server.Address(), "IMGRS.BIN", image);
    auto from = std::chrono::steady_clock::now();
    upload->Start();
    if (c.abort) {
      // Abort is pressed once the client has reached the state the case is
      // about: a transfer that starts waits for the acknowledgement of its
      // block 1; a start that fails has refused the answer (on a loaded
      // machine either may take a while, and an Abort before the answer was
      // read rightly ends the upload as aborted).
      const int reached = c.result == TftpImageUpload::kAborted ? 3 : c.lastOpcode;
      if (c.lastOpcode != 0) {
        ASSERT_TRUE(events.PumpUntil([&] {
          for (const Bytes& p : server.Received()) {
            if (p.size() >= 4 && p[1] == reached) return true;
          }
          return false;
        }));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // inside a wait for the server
      from = std::chrono::steady_clock::now();
      upload->Abort();
    }
    ASSERT_TRUE(events.PumpUntil([&] { return events.result >= 0; }));
    const std::string why = upload->GetErrorText();
    upload.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(1));
    EXPECT_EQ(events.result, c.result);
    if (c.errorText) {
      EXPECT_EQ(why, c.errorText);
    }
    if (c.result == TftpImageUpload::kStartFailed && !c.errorText) {
      EXPECT_FALSE(why.empty());
    }
    // The client's last datagram is on its way when the result arrives: the
    // server's thread takes it within moments.
    std::vector<Bytes> heard = server.Received();
    for (int i = 0; i < 200 && c.lastOpcode != 0 && (heard.empty() || heard.back().size() < 2 ||
                                                     heard.back()[1] != c.lastOpcode);
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      heard = server.Received();
    }
    if (c.lastOpcode == 0) {
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_FALSE(heard.empty());
      ASSERT_GE(heard.back().size(), 4u);
      EXPECT_EQ(heard.back()[1], c.lastOpcode);
      // ERROR 8 for the options, ERROR 0 "Aborted by user" for Abort.
      EXPECT_EQ(heard.back()[3], c.result == TftpImageUpload::kStartFailed ? 8 : 0);
    }
    // No block beyond the first went out: nothing was acknowledged.
    for (const Bytes& p : heard) {
      if (p.size() >= 4 && p[1] == 3) {
        EXPECT_EQ(p[3], 1);
      }
    }
  }
}

}  // namespace

