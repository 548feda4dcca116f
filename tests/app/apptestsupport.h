#pragma once
// Shared helpers of the application-frame tests: a temporary folder and a
// capture of the program's messages, beside the widget tests' pumping and
// temporary configuration.

#include "qvx/text/qvxmessage.h"
#include "widgets/widgetstestsupport.h"

#include <stdlib.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace apptest {

using widgetstest::Pump;
using widgetstest::TempConfig;

// A temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char path[] = "/tmp/apptestXXXXXX";
    path_ = mkdtemp(path) ? path : "";
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  wxString Path() const { return wxString::FromUTF8(path_); }
  wxString File(const wxString& relative) const { return Path() + wxT("/") + relative; }

 private:
  std::string path_;
};

// Records every message instead of showing it, while it lives.
class MessageCapture {
 public:
  MessageCapture() {
    previous_ = qvx::SetMessageHandler([this](const qvx::MessageRequest& request) {
      requests.push_back(request);
      return static_cast<int>(wxID_CLOSE);
    });
  }
  ~MessageCapture() { qvx::SetMessageHandler(previous_); }
  std::vector<qvx::MessageRequest> requests;

 private:
  qvx::MessageHandler previous_;
};

}  // namespace apptest

