/*
 * Runs a serial firmware update as a chain of posted requests, where the reply or a timer triggers
 * the next step. Start reloads the file and begins connecting; OnConnectInfo, OnCommandReply,
 * OnTimer and OnFlashRecordReply then use state_ to decide what follows. The usual path is connect
 * at 38400, reset, wait, connect at 115200, start programming, wait, records one by one, normal
 * mode, disconnect. Once connecting has begun, success and failure both go through Terminate,
 * which picks the way out that suits the link, and Finish ends the dialog.
 */
#include "firmware/serialupdateengine.h"

#include "model/inverterparametertemplates.h"

namespace {

const wxString kDomain = wxS("FirmwareUpdateDlg");

const qvx::ResText StatusResetting(kDomain, wxS("resetting"), wxS("Reset in progress"));
const qvx::ResText StatusStartProgramming(kDomain, wxS("startprog"), wxS("Starting firmware update"));
const qvx::ResText StatusProgramming(kDomain, wxS("programming"), wxS("Firmware update in progress"));
const qvx::ResText StatusNormalMode(kDomain, wxS("normalmode"), wxS("Resetting normal mode"));
const qvx::ResText StatusDisconnect(kDomain, wxS("disconnect"), wxS("Disconnecting"));
const qvx::ResText StatusAborting(kDomain, wxS("aborting"), wxS("Aborting"));
const qvx::ResText ErrorRecord(kDomain, wxS("errormsg"), wxS("Programming at #$1 failed."));
const qvx::ResText ErrorCommand(kDomain, wxS("errorcmd"), wxS("Programming failed."));
const qvx::ResText ErrorFileFormat(kDomain, wxS("error.fileformat"), wxS("Syntax error in file."));

// Command bytes of the drive's boot path.
constexpr uint8_t kCommandReset = 0x80;
constexpr uint8_t kCommandResetKind3 = 0xC2;
constexpr uint8_t kCommandStartProgramming = 4;
constexpr uint8_t kCommandNormalMode = 0;

constexpr int kNormalBaudRate = 38400;
constexpr int kBootBaudRate = 115200;
// How long the drive gets to restart after the reset command before the connect at the boot rate
// is tried.
constexpr int kRestartWaitMs = 2000;
constexpr int kDisconnectWaitMs = 1500;
constexpr int kNotConnectedWaitMs = 100;

}  // namespace

const qvx::ResText FirmwareUpdateConnectText(kDomain, wxS("connect"), wxS("Connect to Device"));
const qvx::ResText FirmwareUpdateTitle(kDomain, wxS("title"), wxS("Firmware update"));
const qvx::ResText FirmwareUpdateNoThreadMessage(kDomain, wxS("NoThread.msg"), wxS("Unable to start communication thread"));
const qvx::ResText FirmwareUpdateNoThreadTitle(kDomain, wxS("NoThread.title"), wxS("Error"));

SerialUpdateEngine::SerialUpdateEngine(Device& device, View& view, const wxString& address, const wxString& fileName)
    : device_(device), view_(view), address_(DevicePort::Parse(address)), fileName_(fileName) {}

// Runs its body once, however often it is called. Failures before the first connect go straight to
// Finish, since there is no link to wind down.
void SerialUpdateEngine::Start() {
  if (started_) return;
  started_ = true;
  if (!device_.HasThread()) {
    view_.ReportNoThread();
    result_ = kCancel;
    Finish();
    return;
  }
  // The file is read and checked once more, whole, into memory: only the
  // records of that check are sent, whatever happens to the file meanwhile.
  if (!file_.Load(fileName_)) {
    if (file_.GetProblem().empty()) {
      // Nothing starts; the dialog waits until the user closes it.
      view_.ReportError(FileOpenErrorText.Format(fileName_));
      return;
    }
  }
  // CheckImageKind does more than test the access level: for kind 2 it also raises the start wait
  // that OnCommandReply uses later.
  if (!file_.GetProblem().empty() || !file_.CheckImageKind()) {
    // The file changed since its check: nothing reaches the drive.
    view_.ReportError(ErrorFileFormat.GetText() + wxS("\n") + file_.GetProblem());
    file_.Clear();
    result_ = kCancel;
    Finish();
    return;
  }
  if (!device_.Start()) {
    view_.ReportNoThread();
    result_ = kCancel;
    Finish();
    return;
  }
  Connect(kConnect38400First, kNormalBaudRate);
}

void SerialUpdateEngine::Connect(int state, int baudRate) {
  view_.SetStatus(FirmwareUpdateConnectText.GetText());
  // The state is set before the request is posted, because the reply is interpreted by it.
  state_ = state;
  device_.SkipIdentification();
  // The rate is set on a copy, so address_ keeps the port as given for later connects and for the
  // error message.
  DevicePort address = address_;
  address.SetBaudRate(baudRate);
  device_.PostConnect(address.ToString());
}

void SerialUpdateEngine::SendResetCommand() {
  view_.SetStatus(StatusResetting.GetText());
  state_ = kResetSent;
  // The kind comes from SetImageKind, not from the file loaded in Start, so it must be set before
  // the update starts.
  device_.PostCommand(imageKind_ == 3 ? kCommandResetKind3 : kCommandReset, kResetSent);
}

void SerialUpdateEngine::StartProgramming() {
  view_.SetStatus(StatusStartProgramming.GetText());
  // From here on the drive is in its boot loader, and OnAbort sets a flag that only OnConnectInfo
  // acts on.
  view_.EnableAbort(false);
  state_ = kStartSent;
  device_.PostCommand(kCommandStartProgramming, kStartSent);
}

void SerialUpdateEngine::ResetToNormal(bool success) {
  view_.SetStatus(StatusNormalMode.GetText());
  state_ = kNormalModeSent;
  // After a failure the drive gets the reset command instead of the normal-mode command.
  device_.PostCommand(success ? kCommandNormalMode : kCommandReset, kNormalModeSent);
}

void SerialUpdateEngine::Disconnect() {
  view_.SetStatus(StatusDisconnect.GetText());
  state_ = kDisconnecting;
  device_.PostDisconnect();
}

void SerialUpdateEngine::StartTimer(int state, int milliseconds) {
  state_ = state;
  view_.StartTimer(milliseconds);
}

void SerialUpdateEngine::StartSending() {
  view_.SetStatus(StatusProgramming.GetText());
  view_.StopTimer();
  SendNext();
}

void SerialUpdateEngine::SetProgress(int value) {
  // lastProgress_ starts at 1000, outside the percent range, so the first value is shown even when
  // it is 0.
  if (value == lastProgress_) return;
  lastProgress_ = value;
  view_.SetProgress(value);
}

// Posts at most one record; the next follows when its reply arrives, so a single record is under
// way at a time.
void SerialUpdateEngine::SendNextRecord() {
  if (state_ != kSending) {
    state_ = kSyntaxError;
    return;
  }
  const uint32_t total = totalLines_ > 0 ? totalLines_ : file_.GetLineCount();
  if (nextRecord_ >= file_.GetRecordCount()) {
    if (total > 0) SetProgress(static_cast<int>(100.0 * file_.GetLineCount() / total));
    state_ = kAllSent;
    return;
  }
  FlashRecord record;
  file_.BuildRecord(nextRecord_, &record);
  if (total > 0) SetProgress(static_cast<int>(100.0 * file_.GetRecord(nextRecord_).line / total));
  ++nextRecord_;
  device_.PostFlashRecord(record, verify_);
}

void SerialUpdateEngine::SendNext() {
  SendNextRecord();
  if (state_ == kAllSent) {
    Terminate(kOk);
  } else if (state_ == kSyntaxError) {
    view_.ReportError(ErrorFileFormat.GetText());
    Terminate(kCancel);
  }
}

// Starts the way out and remembers the result; the modal end comes later through Finish. Without a
// link a short timer leads there, a link at the normal rate is just disconnected, and a link at
// the boot rate first needs the command that takes the drive out of the boot loader.
void SerialUpdateEngine::Terminate(int result) {
  result_ = result;
  // Dropping the records here means that no further record can be sent, whatever replies still
  // come in.
  file_.Clear();
  if (!device_.HasThread()) {
    Finish();
  } else if (!device_.IsConnected()) {
    StartTimer(kClosing, kNotConnectedWaitMs);
  } else if (!device_.HasDefaultBaudRate()) {
    Disconnect();
  } else {
    // In the boot loader: back to normal operation (a reset after a failure).
    ResetToNormal(result == kOk);
  }
}

void SerialUpdateEngine::Finish() {
  // Several paths lead here, and the thread must be released and the dialog ended once.
  if (finished_) return;
  finished_ = true;
  file_.Clear();
  if (device_.HasThread()) device_.Release();
  view_.EndModal(result_);
}

// Unlike Finish this does not call EndModal, as the window is already closing. Setting finished_
// makes late replies and timer ticks return at once.
void SerialUpdateEngine::Close() {
  file_.Clear();
  if (!finished_ && device_.HasThread()) device_.Release();
  finished_ = true;
}

void SerialUpdateEngine::ShowError(const wxString& text, SPF::ErrorCode status) {
  // Replies keep arriving while the box is open: a second box never stacks.
  if (errorShowing_) return;
  errorShowing_ = true;
  // The box is modal, so a timer running behind it could move the state on before the caller
  // continues.
  view_.StopTimer();
  view_.ShowDeviceError(text, status);
  errorShowing_ = false;
}

void SerialUpdateEngine::OnConnectInfo(SPF::ErrorCode status) {
  if (finished_) return;
  // The update is ending: a link lost on the way was told by the request
  // that met it (or its end needs no link); a second message adds nothing.
  if (state_ >= kNormalModeSent && state_ <= kClosing) return;
  // The drive restarts into its boot loader: the link it drops is expected,
  // and the wait goes on to the connect at the boot loader's rate.
  if (state_ == kRestartWait && status != 0 && !aborted_) return;
  // An abort takes effect here, when the pending connect is answered, whether it succeeded or not.
  // After success at the boot rate, Terminate then resets the drive.
  if (aborted_) {
    state_ = kFailed;
    Terminate(kCancel);
    return;
  }
  if (status == 0) {
    // The rate that answered tells the drive's mode: at 115200 it is in the boot loader and
    // programming can start, at 38400 it must be reset first.
    if (state_ == kConnect115200First || state_ == kConnect115200Second) {
      StartProgramming();
    } else {
      SendResetCommand();
    }
    return;
  }
  // Failed connects step through two tries at 38400 and two at 115200; the fourth failure is
  // reported and ends the update. After a reset the chain starts at the third step, so two tries
  // remain.
  switch (state_) {
    case kConnect38400First:
      Connect(kConnect38400Second, kNormalBaudRate);
      return;
    case kConnect38400Second:
      // The drive may already wait in its boot loader.
      Connect(kConnect115200First, kBootBaudRate);
      return;
    case kConnect115200First:
      Connect(kConnect115200Second, kBootBaudRate);
      return;
    default:
      if (errorShowing_) return;
      view_.ShowConnectError(status, address_.GetPort());
      Terminate(kCancel);
  }
}

void SerialUpdateEngine::OnCommandReply(SPF::ErrorCode status) {
  if (finished_) return;
  switch (state_) {
    case kResetSent:
      // The drive restarts into its boot loader whatever it answered.
      StartTimer(kRestartWait, kRestartWaitMs);
      return;
    case kStartSent:
      if (status == 0) {
        // state_ becomes kSending while the drive is still getting ready; the first record goes
        // out from OnTimer when the wait is over.
        StartTimer(kSending, SRecordFile::GetProgrammingStartWait());
      } else {
        ShowError(ErrorCommand.GetText(), status);
        Terminate(kCancel);
      }
      return;
    case kNormalModeSent:
      if (status != 0) {
        // Not back in normal operation as far as we know: the update failed.
        ShowError(ErrorCommand.GetText(), status);
        result_ = kCancel;
      }
      Disconnect();
      return;
    default:
      // A reply in a state that expects none is an error even with status 0, so a nonzero status
      // is passed on instead.
      ShowError(ErrorCommand.GetText(), status != 0 ? status : 1);
      Terminate(kCancel);
  }
}

void SerialUpdateEngine::OnFlashRecordReply(SPF::ErrorCode status, uint32_t address) {
  if (finished_ || state_ != kSending) return;
  if (status == 0) {
    SendNext();
    return;
  }
  ShowError(ErrorRecord.Format(wxString::Format(wxS("%08lX"), static_cast<unsigned long>(address))), status);
  Terminate(kCancel);
}

void SerialUpdateEngine::OnDisconnectInfo(SPF::ErrorCode status) {
  if (finished_ || state_ != kDisconnecting) return;
  if (status != 0) {
    ShowError(ErrorCommand.GetText(), status);
    // Even a fully sent update ends as cancelled when the disconnect fails.
    result_ = kCancel;
  }
  device_.RequestStop();
  // Finish is reached through the timer, which gives the thread time to act on the stop request
  // before Release waits for it.
  StartTimer(kClosing, kDisconnectWaitMs);
}

void SerialUpdateEngine::OnTimer() {
  if (finished_) return;
  switch (state_) {
    case kRestartWait:
      Connect(kConnect115200First, kBootBaudRate);
      return;
    case kSending:
      StartSending();
      return;
    case kClosing:
      Finish();
      return;
    default:
      state_ = kFailed;
      Terminate(kCancel);
  }
}

void SerialUpdateEngine::OnAbort() {
  view_.SetStatus(StatusAborting.GetText());
  aborted_ = true;
}
