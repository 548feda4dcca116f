#pragma once
// A document connected to the drive emulator, up to the point where the
// application would show the read-all dialog, and a frame to parent the
// transfer dialogs; the dialogs' timers are real ones.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "../../documents/documenttestsupport.h"
#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/threads/zelmorevents.h"
#include "parameters/transfers/accessparametersdialog.h"
#include "parameters/transfers/readparametersdialog.h"
#include "support/screenshot.h"

namespace transfertest {

using doctest::Link;
using doctest::PumpUntil;

// The application runs the read-all dialog; the tests run it by hand.
class TransferServices : public doctest::FakeServices {
 public:
  std::unique_ptr<DocumentTimer> CreateTimer(std::function<void()> onFire) override {
    return DocumentServices::CreateTimer(std::move(onFire));
  }
  bool RunReadAll(InverterDocument&) override {
    ++asked;
    return true;
  }
  int asked = 0;
};

class TransferFixture {
 public:
  TransferFixture() : frame(new wxFrame(nullptr, wxID_ANY, wxT("transfer"))) { frame->Show(); }
  ~TransferFixture() {
    doc.reset();
    frame->Destroy();
    doctest::Pump();
  }

  // Starts a fresh emulator with `options` and connects a document to it.
  void Connect(Link link, std::vector<std::string> options = {}) {
    ASSERT_TRUE(drive.Start(link, std::move(options)));
    doc = std::make_unique<ZelmorDeviceDocument>();
    doc->Bind(zelmorEVT_VALUE, [this](ZelmorValueWxEvent& event) {
      if (event.GetId() == ReadParametersDialog::kIdReadComplete) {
        ++completions;
      } else if (event.GetStatus() == SPF::kOk) {
        received.push_back(event.GetId());
      }
      event.Skip();
    });
    ASSERT_TRUE(doc->OnOpenDocument(drive.Address()));
    ASSERT_TRUE(PumpUntil([&] { return services.asked == 1 || doc->GetState() == InverterDocument::kStateFailed; }));
    ASSERT_EQ(services.asked, 1) << "state " << doc->GetState();
  }

  // Connect, then the complete read: the document holds the drive's values.
  void ConnectAndRead(Link link, std::vector<std::string> options = {}) {
    Connect(link, std::move(options));
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(ReadParametersDialog::ExecuteReadAll(frame, doc.get()), 5100);
    ASSERT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }));
  }

  doctest::AppFixture app;
  TransferServices services;
  qvx::MessageCapture capture{wxID_ABORT};
  doctest::Drive drive;
  wxFrame* frame;
  std::unique_ptr<ZelmorDeviceDocument> doc;
  std::vector<uint32_t> received;
  int completions = 0;
};

// Takes a picture of the transfer dialog as <name>.png (support/screenshot.h;
// nothing without QV_SCREENSHOT_DIR) when the first event of `type` arrives
// while a transfer dialog is on screen, however short the transfer.
class ScreenshotOnEvent : public wxEventFilter {
 public:
  // With `message`, only while the dialog shows that message.
  ScreenshotOnEvent(const char* name, wxEventType type, const wxString& message = wxString())
      : type_(type), message_(message), name_(name) {
    if (!qvtest::ScreenshotFolder().empty()) {
      active_ = true;
      wxEvtHandler::AddFilter(this);
    }
  }
  ~ScreenshotOnEvent() override {
    if (active_) wxEvtHandler::RemoveFilter(this);
  }
  int FilterEvent(wxEvent& event) override {
    if (taken_ || event.GetEventType() != type_) return Event_Skip;
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<AccessParametersDialog*>(w);
      if (dialog != nullptr && w->IsShownOnScreen() && (message_.empty() || dialog->GetMessageText() == message_)) {
        taken_ = true;
        qvtest::Screenshot(*w, name_);
        break;
      }
    }
    return Event_Skip;
  }
  bool taken_ = false;

 private:
  wxEventType type_;
  wxString message_;
  std::string name_;
  bool active_ = false;
};

// The modal dialog shown, as the transfer dialog it is.
inline AccessParametersDialog* AsTransfer(wxDialog* dialog) { return dynamic_cast<AccessParametersDialog*>(dialog); }

// A click on the dialog's Abort button.
inline void ClickAbort(wxDialog* dialog) {
  auto* abort = wxDynamicCast(dialog->FindWindow(wxID_ABORT), wxButton);
  ASSERT_NE(abort, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, wxID_ABORT);
  click.SetEventObject(abort);
  abort->GetEventHandler()->ProcessEvent(click);
}

inline const char* LinkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::kTcp ? "Tcp" : "Pty";
}

}  // namespace transfertest
