/*
 * Connects a serial update engine to a window and a communication thread. ThreadDevice turns the
 * engine's orders into thread requests, and DialogView turns its output into status text, gauge,
 * timer and message boxes. Replies, timer ticks and the Abort button come back as window events,
 * which the dialog hands to the engine, so the sequence of the update is decided there. The update
 * starts at the first idle call after the window is shown and ends through Finish. On destruction
 * the thread is cut off from the window before the members go.
 */
#include "firmware/firmwareupdatedialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "documents/inverterdocument.h"
#include "link/spf/spfconnecterror.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

namespace {


constexpr int kGaugeRange = 100;
constexpr int kBorder = 10;
// Waits for the thread's end: 50 tries of 50 ms when the update ends, 100
// when the window goes.
constexpr uint32_t kFinishTries = 50;
constexpr uint32_t kDestroyTries = 100;
constexpr uint32_t kTryMs = 50;
constexpr long kWarningOk = wxOK | wxICON_WARNING;

}  // namespace

// The status is first translated into the document's own error code, whose message then takes in
// the given text.
wxString FormatFirmwareDeviceError(const wxString& text, SPF::ErrorCode status) {
  return InverterDocument::GetParameterErrorText(InverterDocument::GetErrorCodeFromSPF(status), text);
}

// The dialog's own communication thread as the engine's device.
class FirmwareUpdateDialog::ThreadDevice : public SerialUpdateEngine::Device {
 public:
  // The thread pointer may be null when the library is not available; HasThread tells the engine
  // so.
  explicit ThreadDevice(wxEvtHandler* dialog)
      : dialog_(dialog), thread_(ZelmorComThread::CreateIfLibraryAvailable()) {}
  ~ThreadDevice() override {
    // A thread that outlived the dialog's bounded wait is joined here: its
    // reply handler is gone, so nothing reaches the window, and the thread
    // is neither left running nor freed under itself.
    if (thread_) {
      thread_->SetReplyHandler(nullptr);
      thread_->RequestStop();
      delete thread_;
    }
  }

  bool HasThread() const override { return thread_ != nullptr; }
  // Needs a thread, so HasThread must be true before the call. The reply handler is set first, so
  // that even the earliest reply finds the dialog, and is taken back if the thread does not start
  // (a nonzero result).
  bool Start() override {
    thread_->SetReplyHandler(dialog_);
    if (thread_->Start() == 0) return true;
    thread_->SetReplyHandler(nullptr);
    return false;
  }
  void SkipIdentification() override { thread_->SkipIdentification(); }
  // The Post methods hand a request to the thread; its outcome arrives later as a reply event in
  // the dialog. They use the thread without a null test, so they must not be called after Release
  // has deleted it.
  void PostConnect(const wxString& address) override { ZelmorRequestConnect(thread_, address, dialog_); }
  void PostCommand(uint8_t command, uint32_t id) override { ZelmorRequestSendCommand(thread_, command, id); }
  void PostFlashRecord(const FlashRecord& record, bool verify) override {
    ZelmorRequestWriteFlashRecord(thread_, record.address, record.buffer, verify);
  }
  void PostDisconnect() override { ZelmorRequestDisconnect(thread_); }
  // The null test matters after Release, when the thread may already be deleted; the answer is
  // then false.
  bool IsConnected() const override { return thread_ && thread_->GetConnection()->IsConnected(); }
  bool HasDefaultBaudRate() const override { return thread_ && thread_->HasDefaultBaudRate(); }
  void RequestStop() override {
    if (thread_) thread_->RequestStop();
  }
  void Release() override { Stop(kFinishTries); }

  // Clears the reply handler, stops the thread and deletes it once it ended
  // (a thread that does not end within the tries is kept until the window goes).
  void Stop(uint32_t tries) {
    // Makes a repeated call harmless: Release may already have deleted the thread when the
    // dialog's destructor calls Stop again.
    if (!thread_) return;
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
    // The wait is bounded by tries times kTryMs: 50 x 50 ms is about 2.5 s for Release, 100 x 50
    // ms about 5 s for the destructor. After a timeout the pointer is kept, so that a later Stop
    // or the destructor can finish the job.
    if (thread_->WaitWhileRunning(tries, kTryMs)) {
      delete thread_;
      thread_ = nullptr;
    }
  }


 private:
  wxEvtHandler* dialog_;
  ZelmorComThread* thread_;
};

// What the engine shows, in the dialog's window.
class FirmwareUpdateDialog::DialogView : public SerialUpdateEngine::View {
 public:
  explicit DialogView(FirmwareUpdateDialog& dialog) : dialog_(dialog) {}

  void SetStatus(const wxString& text) override { dialog_.SetStatus(text); }
  void SetProgress(int percent) override {
    // The view is made before the gauge, which the dialog's constructor body creates, hence the
    // null test. Values above 100 are cut to the gauge's range.
    if (dialog_.gauge_) dialog_.gauge_->SetValue(std::min(percent, kGaugeRange));
  }
  void EnableAbort(bool enable) override { dialog_.abort_->Enable(enable); }
  void StartTimer(int milliseconds) override { dialog_.timer_.StartOnce(milliseconds); }
  void StopTimer() override { dialog_.timer_.Stop(); }
  void ShowDeviceError(const wxString& text, SPF::ErrorCode status) override {
    ReportError(FormatFirmwareDeviceError(text, status));
  }
  void ShowConnectError(SPF::ErrorCode status, const wxString& port) override {
    SPF::ShowConnectError(&dialog_, status, port);
  }
  void ReportError(const wxString& text) override { qvx::GetAppServices().ReportError(&dialog_, text); }
  void ReportNoThread() override {
    // The log entry is written in either mode; the message box is left out in batch mode, where it
    // would wait for a user.
    qvx::Log::WriteError(FirmwareUpdateNoThreadMessage.GetText());
    if (!qvx::GetAppServices().IsBatchMode()) {
      qvx::ShowMessage(&dialog_, FirmwareUpdateNoThreadMessage.GetText(), FirmwareUpdateNoThreadTitle.GetText(),
                       kWarningOk);
    }
  }
  // Goes through Finish rather than wxDialog::EndModal, because the dialog may also be shown
  // without a modal loop.
  void EndModal(int result) override { dialog_.Finish(result); }

 private:
  FirmwareUpdateDialog& dialog_;
};

wxBEGIN_EVENT_TABLE(FirmwareUpdateDialog, wxDialog)
  EVT_ZELMOR_REPLY(zelmorEVT_CONNECT_INFO, ZelmorConnectInfoWxEvent, wxID_ANY, FirmwareUpdateDialog::OnConnectInfo)
  EVT_ZELMOR_REPLY(zelmorEVT_COMMAND_REPLY, ZelmorCommandReplyWxEvent, wxID_ANY, FirmwareUpdateDialog::OnCommandReply)
  EVT_ZELMOR_REPLY(zelmorEVT_WRITE_FLASH_RECORD_REPLY, ZelmorWriteFlashRecordReplyWxEvent, wxID_ANY,
                   FirmwareUpdateDialog::OnWriteFlashRecordReply)
  EVT_ZELMOR_REPLY(zelmorEVT_DISCONNECT_INFO, ZelmorDisconnectInfoWxEvent, wxID_ANY,
                   FirmwareUpdateDialog::OnDisconnectInfo)
  EVT_TIMER(FirmwareUpdateDialog::kTimerId, FirmwareUpdateDialog::OnTimer)
  EVT_BUTTON(FirmwareUpdateDialog::kAbortButtonId, FirmwareUpdateDialog::OnAbort)
  EVT_CLOSE(FirmwareUpdateDialog::OnClose)
wxEND_EVENT_TABLE()

FirmwareUpdateDialog::FirmwareUpdateDialog(wxWindow* parent, const wxString& address, const wxString& fileName)
    : wxDialog(parent, wxID_ANY, FirmwareUpdateTitle.GetText(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, wxS("dialog")),
      timer_(this, kTimerId),
      device_(std::make_unique<ThreadDevice>(this)),
      view_(std::make_unique<DialogView>(*this)),
      engine_(*device_, *view_, address, fileName) {
  // The engine is given the device and the view, so the class declares both before it: they are
  // built earlier and destroyed later than the engine.
  auto* top = new wxBoxSizer(wxVERTICAL);
  statusSizer_ = new wxBoxSizer(wxVERTICAL);
  top->Add(statusSizer_, 0, wxALL | wxEXPAND, kBorder);
  gauge_ = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxSize(300, 20), wxGA_HORIZONTAL,
                       wxDefaultValidator, wxS("gauge"));
  top->Add(gauge_, 0, wxLEFT | wxRIGHT | wxTOP, kBorder);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  abort_ = new wxButton(this, kAbortButtonId, qvx::stock::ButtonAbort.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxS("button"));
  buttons->Add(abort_, 0, wxALL, kBorder);
  top->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL);
  SetSizer(top);
  // Needs statusSizer_ and the window's sizer in place, since SetStatus fills the one and fits the
  // window to the other.
  SetStatus(FirmwareUpdateConnectText.GetText());
  qvx::AdjustDialogAspect(this);
  CentreOnParent();
  qvx::SetAppIcon(this);
}

FirmwareUpdateDialog::~FirmwareUpdateDialog() {
  // Stopped first, so that no tick reaches the engine during the wait for the thread.
  timer_.Stop();
  // Before any member goes: no reply may reach a dialog half destroyed.
  device_->Stop(kDestroyTries);
  engine_.Close();
}

bool FirmwareUpdateDialog::CheckFile(const wxString& fileName, uint32_t* lineCount, int* imageKind,
                                     wxString* problem) {
  return SRecordFile::Check(fileName, lineCount, imageKind, problem);
}

// Idle calls come again and again; firstIdle_ lets only the first one with a visible window start
// the engine.
void FirmwareUpdateDialog::OnInternalIdle() {
  wxDialog::OnInternalIdle();
  if (!firstIdle_ || !IsShown()) return;
  // Cleared before Start: a message box opened by the engine runs its own event loop, whose idle
  // calls would otherwise start the update a second time.
  firstIdle_ = false;
  engine_.Start();
}

void FirmwareUpdateDialog::SetStatus(const wxString& text) {
  // The text block is made anew, so that a longer text wraps and centres
  // like the first.
  statusSizer_->Clear(true);
  auto* status = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  statusSizer_->Add(status, 0, wxALIGN_CENTRE_HORIZONTAL);
  qvx::FitToSizer(this);
}

void FirmwareUpdateDialog::Finish(int result) {
  timer_.Stop();
  // EndModal is only valid inside a modal loop. Otherwise the result is stored for GetReturnCode
  // and the window is hidden, not destroyed.
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

// This handler and those below only unpack their event and pass it on; what happens next depends
// on the engine's state.
void FirmwareUpdateDialog::OnConnectInfo(ZelmorConnectInfoWxEvent& event) { engine_.OnConnectInfo(event.GetStatus()); }

void FirmwareUpdateDialog::OnCommandReply(ZelmorCommandReplyWxEvent& event) {
  engine_.OnCommandReply(event.GetStatus());
}

void FirmwareUpdateDialog::OnWriteFlashRecordReply(ZelmorWriteFlashRecordReplyWxEvent& event) {
  engine_.OnFlashRecordReply(event.GetStatus(), event.GetAddress());
}

void FirmwareUpdateDialog::OnDisconnectInfo(ZelmorDisconnectInfoWxEvent& event) {
  engine_.OnDisconnectInfo(event.GetStatus());
}

void FirmwareUpdateDialog::OnTimer(wxTimerEvent&) { engine_.OnTimer(); }

void FirmwareUpdateDialog::OnAbort(wxCommandEvent&) { engine_.OnAbort(); }

void FirmwareUpdateDialog::OnClose(wxCloseEvent& event) {
  // In the boot loader the drive must be brought back first.
  if (!engine_.CanClose() && event.CanVeto()) {
    event.Veto();
    return;
  }
  // The engine is closed before the window ends with the cancel result. The event is not skipped,
  // so the default close handling does not run and deleting the dialog is left to its owner.
  engine_.Close();
  Finish(SerialUpdateEngine::kCancel);
}
