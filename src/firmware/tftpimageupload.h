#pragma once
// One firmware image written to the drive's TFTP server on a worker thread:
// progress and the result reach the owner as queued events, so the window
// stays responsive and no handler runs re-entrantly during a transfer.
// Abort is a flag the worker looks at before every block and at least every
// 50 ms while it waits for the server, so an upload ends within that time
// whatever the server does; an aborted write tells the server "Aborted by
// user".

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "firmware/tftp.h"

// GetInt(): the percentage of the image sent.
wxDECLARE_EVENT(qvxEVT_TFTP_UPLOAD_PROGRESS, wxThreadEvent);
// GetInt(): a TftpImageUpload::Result.
wxDECLARE_EVENT(qvxEVT_TFTP_UPLOAD_DONE, wxThreadEvent);

class TftpImageUpload {
 public:
  enum Result : int { kSent = 0, kAborted = 1, kStartFailed = 2, kWriteFailed = 3 };
  static constexpr uint32_t kBlockSize = 512;
  using PortFactory = std::function<std::unique_ptr<TftpPort>()>;

  // The image is sent as it stands under `remoteName`; `target` receives the
  // events and must outlive the upload (the destructor waits for the worker).
  TftpImageUpload(wxEvtHandler* target, const TftpAddress& server, std::string remoteName,
                  std::vector<uint8_t> image, PortFactory ports = nullptr);
  ~TftpImageUpload();
  TftpImageUpload(const TftpImageUpload&) = delete;
  TftpImageUpload& operator=(const TftpImageUpload&) = delete;

  void Start();
  void Abort() { aborted_.store(true, std::memory_order_release); }
  // Why the transfer failed as the client knows it (the text of the server's
  // ERROR packet, for one); read once the result event arrived.
  const std::string& GetErrorText() const { return errorText_; }

 private:
  Result Run();
  Result Send(wxTFTP& client);
  void Post(const wxEventType& type, int value);

  wxEvtHandler* target_;
  TftpAddress server_;
  std::string remoteName_;
  std::vector<uint8_t> image_;
  PortFactory ports_;
  std::atomic<bool> aborted_{false};
  std::string errorText_;  // written by the worker before its result event
  std::thread worker_;
};
