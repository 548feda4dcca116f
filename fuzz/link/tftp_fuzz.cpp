// The TFTP client against datagrams built from the input: a write or a read
// request (first byte), the client's settings (next two bytes), then the
// datagrams that arrive, each a source byte (transfer port, another port,
// another host, the server port; bit 7: arrives together with the next one),
// a 16-bit length and the bytes. One datagram arrives per packet the client
// sends; waits without one run on a fake clock. Whatever arrives, the
// client sends only well-formed packets, never data before its write
// started nor a block larger than its block size, the bytes of each block
// are the file's at that block, a read hands out no more than arrived, and
// every transfer ends.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "firmware/tftp.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "tftp_fuzz: %s\n", what);
    std::abort();
  }
}

const TftpAddress kServer{0x0100007F, 69};
const TftpAddress kSources[] = {{0x0100007F, 40000}, {0x0100007F, 40001}, {0x0200007F, 40000}, {0x0100007F, 69}};

struct Script {
  struct Datagram {
    std::vector<uint8_t> bytes;
    TftpAddress from;
    bool withNext;
  };
  std::deque<Datagram> input;
  std::deque<Datagram> inbox;
  int64_t now = 0;
  size_t sends = 0;
  bool writeStarted = false;
  uint32_t blockSize = 512;
  const std::vector<uint8_t>* file = nullptr;
  size_t dataArrived = 0;
};

class FuzzPort : public TftpPort {
 public:
  explicit FuzzPort(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  bool Send(const uint8_t* data, size_t size, const TftpAddress&) override {
    Script& s = *script_;
    Require(++s.sends < 100000, "the client does not stop sending");
    Require(size >= 4 && data[0] == 0 && data[1] >= 1 && data[1] <= 6, "a malformed packet");
    const int opcode = data[1];
    if (opcode == 3) {
      Require(s.writeStarted, "data before the write started");
      Require(size <= 4 + s.blockSize, "a block larger than the block size");
      const uint32_t block = static_cast<uint32_t>(data[2]) << 8 | data[3];
      Require(block != 0, "data block 0 at the start of a write");
      const size_t at = static_cast<size_t>(block - 1) * s.blockSize;
      for (size_t i = 4; i < size; ++i) {
        Require(at + i - 4 < s.file->size() && (*s.file)[at + i - 4] == data[i], "a block with the wrong bytes");
      }
    }
    if (opcode == 5) Require(data[size - 1] == 0, "an ERROR text without its 0");
    // The next datagram (and those that come with it) arrives.
    while (!s.input.empty()) {
      Script::Datagram next = std::move(s.input.front());
      s.input.pop_front();
      const bool more = next.withNext;
      if (next.bytes.size() >= 4 && next.bytes[1] == 3) s.dataArrived += next.bytes.size() - 4;
      s.inbox.push_back(std::move(next));
      if (!more) break;
    }
    return true;
  }
  int Wait(int milliseconds) override {
    if (!script_->inbox.empty()) return 1;
    script_->now += milliseconds;
    return 0;
  }
  int Receive(uint8_t* buffer, size_t size, TftpAddress* from) override {
    if (script_->inbox.empty()) return -1;
    const Script::Datagram next = std::move(script_->inbox.front());
    script_->inbox.pop_front();
    const size_t n = std::min(size, next.bytes.size());
    std::copy(next.bytes.begin(), next.bytes.begin() + static_cast<long>(n), buffer);
    *from = next.from;
    return static_cast<int>(n);
  }
  std::unique_ptr<TftpPort> CreateSibling() override { return std::make_unique<FuzzPort>(script_); }
  int64_t NowMs() override { return script_->now; }

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  auto script = std::make_shared<Script>();
  const bool write = (data[0] & 1) == 0;
  const uint32_t blockSizes[] = {512, 8, 1428, 600};
  const uint32_t blockSize = blockSizes[data[1] & 3];
  const int timeout = (data[1] >> 2 & 3) + 1;
  const int transferSize = (data[2] & 1) ? -1 : (data[2] & 2) ? 0 : 1000;
  const size_t fileSize = static_cast<size_t>(data[2] >> 2) * 37;
  std::vector<uint8_t> file(fileSize);
  for (size_t i = 0; i < fileSize; ++i) file[i] = static_cast<uint8_t>(i * 7 + 3);
  script->file = &file;
  for (size_t at = 3; at + 3 <= size;) {
    const uint8_t source = data[at];
    const size_t length = std::min<size_t>(static_cast<size_t>(data[at + 1]) << 8 | data[at + 2], size - at - 3);
    script->input.push_back({std::vector<uint8_t>(data + at + 3, data + at + 3 + length), kSources[source & 3],
                             (source & 0x80) != 0});
    at += 3 + length;
  }

  wxTFTP client(std::make_unique<FuzzPort>(script));
  client.SetBlockSize(blockSize);
  client.SetTimeout(timeout);
  client.SetTransferSize(transferSize);
  if (write) {
    if (!client.StartWrite(kServer, "image.bin")) {
      Require(!client.IsSending(), "a refused write still sending");
      return 0;
    }
    // The size asked for or less, or the standard 512 when the server did
    // not take the option (RFC 2347).
    Require(client.GetBlockSize() == 512 || (client.GetBlockSize() >= 8 && client.GetBlockSize() <= blockSize),
            "a block size not asked for");
    script->blockSize = client.GetBlockSize();
    script->writeStarted = true;
    const size_t sent = client.Write(file.data(), file.size());
    Require(sent <= file.size(), "more written than given");
    if (sent == file.size() && file.size() % client.GetBlockSize() == 0) client.FinishWrite();
  } else {
    if (!client.StartRead(kServer, "image.bin")) {
      Require(!client.IsReceiving(), "a refused read still receiving");
      return 0;
    }
    Require(client.GetBlockSize() == 512 || (client.GetBlockSize() >= 8 && client.GetBlockSize() <= blockSize),
            "a block size not asked for");
    std::vector<uint8_t> piece(700);
    size_t total = 0, n = 0;
    while ((n = client.Read(piece.data(), piece.size())) > 0) {
      total += n;
      Require(total <= script->dataArrived, "more read than arrived");
    }
  }
  client.Abort();
  Require(!client.IsSending() && !client.IsReceiving(), "a transfer that does not end");
  return 0;
}
