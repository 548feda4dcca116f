/*
 * Sends one image to a TFTP server on a thread of its own and reports to an event handler. The
 * thread opens a port, wraps it so that waits notice an abort, and drives a TFTP client block by
 * block; progress and the final result are posted as events. The abort flag is what the owner and
 * the worker share while the upload runs, and destroying the upload sets it and joins the thread.
 */
#include "firmware/tftpimageupload.h"

#include <algorithm>

wxDEFINE_EVENT(qvxEVT_TFTP_UPLOAD_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(qvxEVT_TFTP_UPLOAD_DONE, wxThreadEvent);

namespace {

// The longest a wait of the client runs before it looks at the abort flag:
// Abort and the owner's destruction end the upload in this time, whatever
// time-out the server asked for and whatever it (not) sends.
constexpr int kAbortSliceMs = 50;

// A datagram port whose waits end early, as failed, once the upload is aborted.
class AbortablePort : public TftpPort {
 public:
  AbortablePort(std::unique_ptr<TftpPort> port, const std::atomic<bool>& aborted)
      : port_(std::move(port)), aborted_(aborted) {}
  bool Send(const uint8_t* data, size_t size, const TftpAddress& to) override { return port_->Send(data, size, to); }
  int Wait(int milliseconds) override {
    // A wait of 120 ms runs as slices of 50, 50 and 20. A wait of 0 still polls the port once.
    for (int left = milliseconds;;) {
      if (aborted_.load(std::memory_order_acquire)) return -1;
      const int slice = std::min(left, kAbortSliceMs);
      const int ready = port_->Wait(slice);
      if (ready != 0) return ready;
      left -= slice;
      if (left <= 0) return 0;
    }
  }
  int Receive(uint8_t* buffer, size_t size, TftpAddress* from) override { return port_->Receive(buffer, size, from); }
  int ReceiveWithin(uint8_t* buffer, size_t size, TftpAddress* from, int milliseconds) override {
    // Measured against a deadline, not by adding up slices, so the total holds even if a slice
    // returns early. Only -1, an empty slice, goes round again; an empty datagram (0) or a failure
    // (-2) goes straight to the client.
    for (int64_t deadline = port_->NowMs() + milliseconds;;) {
      if (aborted_.load(std::memory_order_acquire)) return -2;
      const int64_t left = deadline - port_->NowMs();
      if (left <= 0) return -1;
      const int n = port_->ReceiveWithin(buffer, size, from, static_cast<int>(std::min<int64_t>(left, kAbortSliceMs)));
      if (n != -1) return n;
    }
  }
  std::unique_ptr<TftpPort> CreateSibling() override {
    // The sibling shares the flag, so an abort ends its waits too.
    return std::make_unique<AbortablePort>(port_->CreateSibling(), aborted_);
  }
  int64_t NowMs() override { return port_->NowMs(); }

 private:
  std::unique_ptr<TftpPort> port_;
  const std::atomic<bool>& aborted_;
};

}  // namespace

TftpImageUpload::TftpImageUpload(wxEvtHandler* target, const TftpAddress& server, std::string remoteName,
                                 std::vector<uint8_t> image, PortFactory ports)
    : target_(target),
      server_(server),
      remoteName_(std::move(remoteName)),
      image_(std::move(image)),
      ports_(std::move(ports)) {
  if (!ports_) ports_ = [] { return std::unique_ptr<TftpPort>(new UdpTftpPort); };
}

TftpImageUpload::~TftpImageUpload() {
  // Abort comes first, or the join would last as long as the rest of the upload. A std::thread
  // destroyed while joinable would terminate the program.
  Abort();
  if (worker_.joinable()) worker_.join();
}

void TftpImageUpload::Start() {
  // A thread stays joinable after its function has returned, so one object makes one upload; a
  // later call does nothing.
  if (worker_.joinable()) return;
  worker_ = std::thread([this] {
    const Result result = Run();
    Post(qvxEVT_TFTP_UPLOAD_DONE, result);
  });
}

void TftpImageUpload::Post(const wxEventType& type, int value) {
  auto* event = new wxThreadEvent(type);
  event->SetInt(value);
  // The queue takes ownership of the event and may be filled from another thread; the target
  // handles it in its own event loop.
  wxQueueEvent(target_, event);
}

TftpImageUpload::Result TftpImageUpload::Run() {
  wxTFTP client(std::make_unique<AbortablePort>(ports_(), aborted_));
  const Result result = Send(client);
  // Stored before the done event is posted, so the handler of that event can read it.
  if (result == kStartFailed || result == kWriteFailed) errorText_ = client.GetErrorText();
  return result;
}

TftpImageUpload::Result TftpImageUpload::Send(wxTFTP& client) {
  // Must precede StartWrite, as the client refuses this setting while a transfer runs.
  client.SetTransferSize(static_cast<int>(image_.size()));
  if (aborted_.load(std::memory_order_acquire)) return kAborted;
  if (!client.StartWrite(server_, remoteName_)) {
    // An aborted wait looks like a port failure to the client, so the flag decides which of the
    // two it was.
    return aborted_.load(std::memory_order_acquire) ? kAborted : kStartFailed;
  }
  const size_t size = image_.size();
  const size_t blocks = size / kBlockSize;
  int shown = -1;
  for (size_t at = 0; at < size;) {
    if (aborted_.load(std::memory_order_acquire)) {
      client.Abort();
      return kAborted;
    }
    const size_t piece = std::min<size_t>(kBlockSize, size - at);
    if (client.Write(image_.data() + at, piece) != piece) {
      if (!aborted_.load(std::memory_order_acquire)) return kWriteFailed;
      client.Abort();
      return kAborted;
    }
    at += piece;
    // Counts whole blocks: with 3 blocks and a short rest the steps are 33, 66 and 100, and the
    // rest stays at 100 and posts nothing new. An image below one block has blocks 0 and goes
    // straight to 100.
    const int percent = blocks == 0 ? 100 : static_cast<int>(std::min<size_t>(at / kBlockSize, blocks) * 100 / blocks);
    if (percent != shown) Post(qvxEVT_TFTP_UPLOAD_PROGRESS, shown = percent);
  }
  // A last full block (or an empty image) needs the empty block that ends
  // every TFTP transfer.
  if (size % kBlockSize == 0 && !client.FinishWrite()) {
    return aborted_.load(std::memory_order_acquire) ? kAborted : kWriteFailed;
  }
  // Reached with another value only for an empty image, where the loop never ran and shown is
  // still -1.
  if (shown != 100) Post(qvxEVT_TFTP_UPLOAD_PROGRESS, 100);
  return kSent;
}
