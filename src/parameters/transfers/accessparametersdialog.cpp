/*
 * Gives a transfer its window and serves the engine behind it with a thread, a gauge, messages and
 * the closing of the dialog. The first idle event with the window on screen starts the engine.
 * From then on the thread's replies arrive as window events and are handed to the engine, which
 * calls back through the TransferShell overrides until EndTransfer closes the dialog. The thread
 * is either borrowed, where only its reply handler is exchanged, or wrapped in an OwnThread that
 * the engine holds. Either way it must stop replying to the dialog before the dialog is destroyed.
 */
#include "parameters/transfers/accessparametersdialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>

#include "link/connection.h"
#include "link/threads/invertercomthread.h"
#include "link/spf/spfconnecterror.h"
#include "link/threads/zelmorevents.h"
#include "link/threads/zelmorrequests.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "parameters/transfers/secondfamilytransfers.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/textwrapper.h"
#include "widgets/windows/windowgeometry.h"

namespace {

const qvx::ResText kTitle(wxT("AccessParametersDlg"), wxT("title"), wxT("Data Transfer"));
const qvx::ResText kNoThread(wxT("AccessParametersDlg"), wxT("NoThread.msg"), wxT("Unable to start communication thread"));

// Reserves the width of the message line.
const wxString kPlaceholder(wxT(' '), 66);

// A thread without a connection object counts as not connected.
bool IsConnected(const InverterComThread& thread) {
  const Connection* connection = thread.GetConnection();
  return connection != nullptr && connection->IsConnected();
}

}  // namespace

// A document's thread as lent to the dialog: never connected, disconnected
// or stopped here.
class AccessParametersDialog::BorrowedThread : public TransferThread {
 public:
  explicit BorrowedThread(InverterComThread* thread) : thread_(thread) {}
  bool StartAndConnect() override { return false; }
  bool RequestDisconnect() override { return false; }
  // The leading :: reaches the helper above; the member of the same name would hide it.
  bool IsConnected() const override { return ::IsConnected(*thread_); }
  void Stop() override {}
  bool WaitEnded(uint32_t) override { return false; }
  wxString GetSerialNumber() override { return thread_->GetSerialNumber(); }

 private:
  InverterComThread* thread_;
};

// The dialog's own thread. Deleting it waits for its end (the thread's
// destructor), so a thread that ignored the stop is never abandoned.
class AccessParametersDialog::OwnThread : public TransferThread {
 public:
  OwnThread(InverterComThread* thread, wxEvtHandler* handler, const wxString& address)
      : thread_(thread), handler_(handler), address_(address) {}
  ~OwnThread() override {
    // The handler goes before the stop, so that nothing the thread sends while winding down
    // reaches the dialog. The thread itself is deleted after this body, with the member thread_.
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
  }
  bool StartAndConnect() override {
    // Set before the start, so that even the first reply, the one to the connect request, finds
    // its receiver.
    thread_->SetReplyHandler(handler_);
    // Start reports success as 0.
    if (thread_->Start() != 0) return false;
    return InverterRequestConnect(thread_.get(), address_);
  }
  bool RequestDisconnect() override { return InverterRequestDisconnect(thread_.get()); }
  bool IsConnected() const override { return ::IsConnected(*thread_); }
  void Stop() override {
    thread_->SetReplyHandler(nullptr);
    thread_->RequestStop();
  }
  bool WaitEnded(uint32_t tries) override { return thread_->WaitWhileRunning(tries, 50); }
  wxString GetSerialNumber() override { return thread_->GetSerialNumber(); }
  InverterComThread* Get() const { return thread_.get(); }

 private:
  std::unique_ptr<InverterComThread> thread_;
  wxEvtHandler* handler_;
  wxString address_;
};

AccessParametersDialog::AccessParametersDialog(InverterComThread* thread) : borrowedThread_(thread) {
  if (thread) {
    borrowed_ = std::make_unique<BorrowedThread>(thread);
    BecomeReplyHandler(thread);
  }
  // The engine gets a plain pointer; borrowed_ keeps the ownership and must outlive the engine.
  // For a null thread both stay null, and GetThread then finds only a thread the engine has made.
  engine_ = std::make_unique<TransferEngine>(static_cast<TransferShell&>(*this), borrowed_.get(), false);
}

AccessParametersDialog::AccessParametersDialog(wxWindow* parent, InverterComThread* thread)
    : AccessParametersDialog(thread) {
  CreateDialogWindow(parent);
}

AccessParametersDialog::AccessParametersDialog(wxWindow* parent, const wxString& address)
    : devicePort_(DevicePort::Parse(address)) {
  // No thread yet: the engine obtains it later through CreateThread, which needs devicePort_ set.
  engine_ = std::make_unique<TransferEngine>(static_cast<TransferShell&>(*this), nullptr, true);
  CreateDialogWindow(parent);
}

void AccessParametersDialog::CreateDialogWindow(wxWindow* parent) {
  // The base was built without a window, so Create has to come before Build, which adds child
  // controls. The engine must exist by then too, since the handlers bound in Build use it
  // unchecked.
  Create(parent, wxID_ANY, kTitle.GetText(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
         wxT("dialog"));
  Build();
}

AccessParametersDialog::~AccessParametersDialog() {
  // A late reply of a borrowed thread must not reach the destroyed dialog.
  ReleaseReplyHandler();
  // Comes after the release above, because GetThread finds an own thread through the engine.
  engine_.reset();  // releases an own thread (100 tries, then waits in its deletion)
}

void AccessParametersDialog::Build() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  messageSizer_ = new wxBoxSizer(wxVERTICAL);
  messageSizer_->Add(qvx::CreateTextSizer(this, kPlaceholder), 0, wxALIGN_CENTER);
  top->Add(messageSizer_, 0, wxALIGN_CENTER | wxALL, 10);
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, 20), wxGA_HORIZONTAL,
                       wxDefaultValidator, wxT("gauge"));
  top->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  abortButton_ = new wxButton(this, wxID_ABORT, qvx::stock::ButtonAbort.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("button"));
  row->Add(abortButton_, 0, wxALL, 10);
  top->Add(row, 0, wxALIGN_CENTER);
  SetSizerAndFit(top);
  qvx::AdjustDialogAspect(this);
  CentreOnScreen(wxBOTH);
  qvx::SetAppIcon(this);
  EnableCloseButton(false);

  abortButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { engine_->Abort(); });
  Bind(zelmorEVT_CONNECT_INFO, &AccessParametersDialog::OnConnectInfo, this);
  Bind(zelmorEVT_DISCONNECT_INFO, &AccessParametersDialog::OnDisconnectInfo, this);
  const SecondFamilyTransfers& second = GetSecondFamilyTransfers();
  // Second-family events carry their status behind an accessor; unwrapping it here lets both
  // families share OnConnectStatus.
  BindSecondFamilyEvent(*this, second.connectInfo,
                        [this](wxCommandEvent& event) { OnConnectStatus(GetSecondFamilyTransfers().status(event)); });
  BindSecondFamilyEvent(*this, second.disconnectInfo, [this](wxCommandEvent&) { engine_->OnDisconnectReply(); });
  // The title-bar close is disabled; Escape and the window manager's close act as Abort.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // The dialog has to stay until the engine ends the transfer through EndTransfer. A close that
    // cannot be vetoed still requests the abort.
    if (event.CanVeto()) event.Veto();
    engine_->Abort();
  });
  // The hook sees the key before the focused control does. Escape is not skipped, so the dialog's
  // default handling of it does not run as well.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      engine_->Abort();
      return;
    }
    event.Skip();
  });
}

void AccessParametersDialog::OnInternalIdle() {
  wxDialog::OnInternalIdle();
  // Idle events can come before the window is visible; the start waits for one that finds it on
  // screen.
  if (!firstIdle_ || !IsShownOnScreen()) return;
  // Cleared before Start: a message box opened from there runs its own event loop, whose idle
  // events would otherwise start the engine again.
  firstIdle_ = false;
  // Taken once more, as another handler may have been set since the constructor ran.
  if (borrowedThread_) BecomeReplyHandler(borrowedThread_);
  engine_->Start();
}

InverterComThread* AccessParametersDialog::GetThread() const {
  if (borrowedThread_) return borrowedThread_;
  // The engine knows its thread only as a TransferThread. The result is null for a missing engine
  // and before an own thread has been created.
  auto* own = dynamic_cast<OwnThread*>(engine_ ? engine_->GetThread() : nullptr);
  return own ? own->Get() : nullptr;
}

void AccessParametersDialog::BecomeReplyHandler(InverterComThread* thread) { thread->SetReplyHandler(this); }

void AccessParametersDialog::ReleaseReplyHandler() {
  InverterComThread* thread = GetThread();
  // Another handler set in the meantime must keep its replies. The check also makes a second call
  // harmless, as when EndTransfer is followed by the destructor.
  if (thread && thread->GetReplyHandler() == this) thread->SetReplyHandler(nullptr);
}

int AccessParametersDialog::GetGaugeValue() const { return gauge_->GetValue(); }

void AccessParametersDialog::SetMessage(const wxString& text) {
  message_ = text;
  // Passing true deletes the old text controls too; otherwise they would stay in the window
  // beneath the new ones.
  messageSizer_->Clear(true);
  // An empty text shows the placeholder, so the dialog keeps its width, while message_ stays
  // empty.
  messageSizer_->Add(qvx::CreateTextSizer(this, text.empty() ? kPlaceholder : text), 0, wxALIGN_CENTER);
  qvx::FitToSizer(this);
}

void AccessParametersDialog::SetProgress(int percent) {
  // The comparison uses the value before clamping. lastProgress_ starts at 1000, outside the
  // gauge's range, so a first value of 0 still reaches the gauge.
  if (percent == lastProgress_) return;
  lastProgress_ = percent;
  gauge_->SetValue(std::min(std::max(percent, 0), 100));
}

void AccessParametersDialog::PulseProgress() { gauge_->Pulse(); }

void AccessParametersDialog::ShowNow() {
  // Handles queued events inside this call, so a waiting reply may change the engine's state
  // before it returns. Update then repaints at once instead of at the next paint event.
  wxTheApp->ProcessPendingEvents();
  Update();
}

void AccessParametersDialog::UpdateProgress() { SetProgress(engine_->ComputeProgress()); }

wxString AccessParametersDialog::DescribeId(uint32_t id) {
  // The upper 16 bits select the group, the lower 16 the index. 0x00020005 is group 2, index 5,
  // and 0x0002FFFF gives index -1 through the signed cast. 0x000E0003 is group 14, MMI record 3,
  // while 0x00030001 falls through to "#00030001".
  const uint32_t group = id >> 16;
  if (group == 2) {
    qvx::ParameterObjectVector* vector = GetParameterVector();
    const wxString index = wxString::Format(wxT("%d"), static_cast<int16_t>(id & 0xFFFF));
    // The index serves as the number when there is no vector or the vector has no entry for it.
    const wxString number = vector ? vector->GetString(id, qvx::pkey::kZelmorId, index) : index;
    const wxString label = vector ? vector->GetString(id, qvx::pkey::kLabel, wxT("???")) : wxString(wxT("???"));
    return ParameterDisplayNameText.Format(number, label);
  }
  if (group == 14) return MmiDataDisplayNameText.Format(wxString::Format(wxT("%u"), id & 0xFFFF));
  return wxString::Format(wxT("#%08lX"), static_cast<unsigned long>(id));
}

int AccessParametersDialog::AskErrorChoiceBox(const wxString& text, bool withRetry) {
  const qvx::ResText* title = qvx::ResText::Find(wxT("Text"), wxT("ErrorMessage"), wxT("Title"));
  // Falls back to the bare application name when no title text is registered.
  const wxString caption = title ? title->Format(qvx::GetAppDisplayName()) : qvx::GetAppDisplayName();
  long style = qvx::kMsgIconWarning | qvx::kMsgAbort | qvx::kMsgIgnore;
  if (withRetry) style |= qvx::kMsgRetry;
  return qvx::ShowMessage(this, text, caption, style);
}

bool AccessParametersDialog::IsBatchMode() { return qvx::GetAppServices().IsBatchMode(); }

std::unique_ptr<TransferThread> AccessParametersDialog::CreateThread() {
  const wxString address = devicePort_.ToString();
  InverterComThread* thread = InverterComThread::Create(address);
  // Null tells the engine that no thread could be made for this address.
  if (!thread) return nullptr;
  // Ownership passes to the engine with the wrapper; the dialog becomes reply handler only in
  // StartAndConnect.
  return std::make_unique<OwnThread>(thread, this, address);
}

void AccessParametersDialog::ReportNoThread() { qvx::GetAppServices().ReportError(this, kNoThread.GetText()); }

void AccessParametersDialog::ShowConnectError(int status) {
  SPF::ShowConnectError(this, static_cast<SPF::ErrorCode>(status), devicePort_.ToString());
}

void AccessParametersDialog::EnableAbort(bool enable) { abortButton_->Enable(enable); }

void AccessParametersDialog::EndTransfer(int result) {
  // Released first, so that replies still on their way from the thread find no handler once the
  // result is set.
  ReleaseReplyHandler();
  // EndModal is valid only inside ShowModal; a modeless dialog stores its result and hides.
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

void AccessParametersDialog::OnConnectInfo(ZelmorConnectInfoWxEvent& event) { OnConnectStatus(event.GetStatus()); }

void AccessParametersDialog::OnConnectStatus(int status) {
  const TransferEngine::State state = engine_->GetState();
  // A failed status in these states means an established link broke, not that a first connect
  // failed. The subclass hears of it before the engine does, so it can write off its dropped
  // requests before the engine takes its next step.
  if (status != 0 && (state == TransferEngine::State::kWaiting || state == TransferEngine::State::kTransferring)) {
    OnConnectionLost();
  }
  engine_->OnConnectReply(status);
}

void AccessParametersDialog::OnDisconnectInfo(ZelmorDisconnectInfoWxEvent&) { engine_->OnDisconnectReply(); }
