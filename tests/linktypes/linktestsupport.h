#pragma once
// Helpers of the device-link tests: byte strings from hexadecimal text, and
// a message handler that records on which thread each message was shown.

#include <wx/app.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qvx/text/qvxmessage.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

// "01 a0 ff" -> {0x01, 0xA0, 0xFF}; blanks are optional.
inline Bytes FromHex(const std::string& hex) {
  Bytes out;
  std::string digits;
  for (char c : hex) {
    if (c != ' ') digits.push_back(c);
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Installs itself as the message handler while it lives.
class ThreadRecordingHandler {
 public:
  struct Entry {
    wxString message;
    std::thread::id thread;
  };

  ThreadRecordingHandler() {
    previous_ = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
      std::lock_guard<std::mutex> lock(mutex_);
      entries_.push_back({request.message, std::this_thread::get_id()});
      return 0;
    });
  }
  ~ThreadRecordingHandler() { qvx::SetMessageHandler(std::move(previous_)); }
  ThreadRecordingHandler(const ThreadRecordingHandler&) = delete;
  ThreadRecordingHandler& operator=(const ThreadRecordingHandler&) = delete;

  std::vector<Entry> Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  qvx::MessageHandler previous_;
};

// Runs what other threads posted to the application object.
inline void RunPostedEvents() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }

}  // namespace linktest
