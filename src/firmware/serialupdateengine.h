#pragma once
// The state machine of the serial firmware update: switch a drive into its
// boot mode (connects at 38400 and 115200 baud, the reset command), start
// programming, send every data record of an S-record file as one flash
// record, and bring the drive back to normal operation. The update dialog
// forwards its replies, timer and button to it and shows what it is told;
// tests drive it with a scripted device and view.

#include <cstdint>

#include <wx/string.h>

#include "firmware/srecordfile.h"
#include "link/deviceport.h"
#include "linktypes/spfdatatypes.h"
#include "qvx/text/qvxrestext.h"

// Texts of the update (domain "FirmwareUpdateDlg").
extern const qvx::ResText FirmwareUpdateTitle, FirmwareUpdateNoThreadMessage, FirmwareUpdateNoThreadTitle;
// The first status, "Connect to Device".
extern const qvx::ResText FirmwareUpdateConnectText;

class SerialUpdateEngine {
 public:
  // The dialog's own communication thread. Each Post answers later through
  // the matching On... of the engine.
  class Device {
   public:
    virtual ~Device() = default;
    virtual bool HasThread() const = 0;
    // Makes the dialog the thread's reply handler and starts the thread;
    // false when the thread could not be started.
    virtual bool Start() = 0;
    // The next connect only opens and logs in; it reads no identification.
    virtual void SkipIdentification() = 0;
    virtual void PostConnect(const wxString& address) = 0;
    virtual void PostCommand(uint8_t command, uint32_t id) = 0;
    virtual void PostFlashRecord(const FlashRecord& record, bool verify) = 0;
    virtual void PostDisconnect() = 0;
    virtual bool IsConnected() const = 0;
    // Connected at 115200 baud, the boot loader's rate.
    virtual bool HasDefaultBaudRate() const = 0;
    virtual void RequestStop() = 0;
    // Clears the reply handler, stops the thread and waits for its end.
    virtual void Release() = 0;
  };

  // What the dialog shows.
  class View {
   public:
    virtual ~View() = default;
    virtual void SetStatus(const wxString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void EnableAbort(bool enable) = 0;
    // One-shot timer; its end comes back as OnTimer.
    virtual void StartTimer(int milliseconds) = 0;
    virtual void StopTimer() = 0;
    // The message of a device status with the text as its "$1"; modal.
    virtual void ShowDeviceError(const wxString& text, SPF::ErrorCode status) = 0;
    virtual void ShowConnectError(SPF::ErrorCode status, const wxString& port) = 0;
    // Log line and, unless quiet, the error box.
    virtual void ReportError(const wxString& text) = 0;
    // "Unable to start communication thread": log line, box unless batch.
    virtual void ReportNoThread() = 0;
    virtual void EndModal(int result) = 0;
  };

  enum State {
    kConstructed = 0,
    kConnect38400First = 1,
    kConnect38400Second = 2,
    kResetSent = 3,
    kConnect115200First = 4,
    kConnect115200Second = 5,
    kRestartWait = 6,
    kStartSent = 7,
    kSending = 8,
    kSyntaxError = 9,
    kFailed = 10,
    kNormalModeSent = 11,
    kDisconnecting = 12,
    kClosing = 13,
    kAllSent = 14,
  };

  static constexpr int kOk = 5100;
  static constexpr int kCancel = 5101;

  SerialUpdateEngine(Device& device, View& view, const wxString& address, const wxString& fileName);

  // The results of the file check, set before the update starts.
  void SetTotalLines(uint32_t lines) { totalLines_ = lines; }
  void SetImageKind(int kind) { imageKind_ = kind; }

  // The first idle call after the dialog was shown.
  void Start();
  void OnConnectInfo(SPF::ErrorCode status);
  void OnCommandReply(SPF::ErrorCode status);
  void OnFlashRecordReply(SPF::ErrorCode status, uint32_t address);
  void OnDisconnectInfo(SPF::ErrorCode status);
  void OnTimer();
  void OnAbort();
  // Closing the window is refused while the drive is in its boot loader
  // (states 7 to 12): leaving then would leave it half programmed.
  bool CanClose() const { return state_ < kStartSent || state_ > kDisconnecting; }
  // The window goes: the records are dropped and the thread stopped.
  void Close();

  int GetState() const { return state_; }
  int GetResult() const { return result_; }
  bool IsAborted() const { return aborted_; }

 private:
  void Connect(int state, int baudRate);
  void SendResetCommand();
  void StartProgramming();
  void ResetToNormal(bool success);
  void Disconnect();
  void StartTimer(int state, int milliseconds);
  void StartSending();
  void SendNextRecord();
  void SendNext();
  void Terminate(int result);
  void Finish();
  void ShowError(const wxString& text, SPF::ErrorCode status);
  void SetProgress(int value);

  Device& device_;
  View& view_;
  DevicePort address_;
  wxString fileName_;
  // The checked records; the next one to send.
  SRecordFile file_;
  size_t nextRecord_ = 0;
  int state_ = kConstructed;
  bool started_ = false;
  bool aborted_ = false;
  bool finished_ = false;
  bool errorShowing_ = false;
  // Flash records are written without read-back.
  bool verify_ = false;
  uint32_t totalLines_ = 0;
  int imageKind_ = 0;
  int lastProgress_ = 1000;
  int result_ = kCancel;
};
