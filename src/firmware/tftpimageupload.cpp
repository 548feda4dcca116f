#include "firmware/tftpimageupload.h"

wxDEFINE_EVENT(qvxEVT_TFTP_UPLOAD_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(qvxEVT_TFTP_UPLOAD_DONE, wxThreadEvent);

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
  Abort();
  if (worker_.joinable()) worker_.join();
}

void TftpImageUpload::Start() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { Post(qvxEVT_TFTP_UPLOAD_DONE, Run()); });
}

void TftpImageUpload::Post(const wxEventType& type, int value) {
  auto* event = new wxThreadEvent(type);
  event->SetInt(value);
  wxQueueEvent(target_, event);
}

TftpImageUpload::Result TftpImageUpload::Run() {
  wxTFTP client(ports_());
  client.SetTransferSize(static_cast<int>(image_.size()));
  if (aborted_.load(std::memory_order_acquire)) return kAborted;
  if (!client.StartWrite(server_, remoteName_)) return kStartFailed;
  const size_t size = image_.size();
  const size_t blocks = size / kBlockSize;
  int shown = -1;
  for (size_t at = 0; at < size;) {
    if (aborted_.load(std::memory_order_acquire)) {
      client.Abort();
      return kAborted;
    }
    const size_t piece = std::min<size_t>(kBlockSize, size - at);
    if (client.Write(image_.data() + at, piece) != piece) return kWriteFailed;
    at += piece;
    const int percent = blocks == 0 ? 100 : static_cast<int>(std::min<size_t>(at / kBlockSize, blocks) * 100 / blocks);
    if (percent != shown) Post(qvxEVT_TFTP_UPLOAD_PROGRESS, shown = percent);
  }
  // A last full block (or an empty image) needs the empty block that ends
  // every TFTP transfer.
  if (size % kBlockSize == 0 && !client.FinishWrite()) return kWriteFailed;
  if (shown != 100) Post(qvxEVT_TFTP_UPLOAD_PROGRESS, 100);
  return kSent;
}
