#pragma once
// The serial firmware update dialog: status text, progress gauge and Abort
// button over SerialUpdateEngine, with its own communication thread. Its
// modal result is 5100 once every record was written and the drive was told
// to return to normal operation, 5101 after any failure, Abort or close.

#include <cstdint>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "firmware/serialupdateengine.h"

class wxButton;
class wxGauge;
class wxSizer;
class ZelmorComThread;
class ZelmorCommandReplyWxEvent;
class ZelmorConnectInfoWxEvent;
class ZelmorDisconnectInfoWxEvent;
class ZelmorWriteFlashRecordReplyWxEvent;

// The message of a failed device request: the device status's error text
// with the given text as its "$1".
wxString FormatFirmwareDeviceError(const wxString& text, SPF::ErrorCode status);

class FirmwareUpdateDialog : public wxDialog {
 public:
  static constexpr int kAbortButtonId = 5115;
  static constexpr int kTimerId = 100;

  FirmwareUpdateDialog(wxWindow* parent, const wxString& address, const wxString& fileName);
  ~FirmwareUpdateDialog() override;

  // The file check before the dialog is made (SRecordFile::Check).
  static bool CheckFile(const wxString& fileName, uint32_t* lineCount, int* imageKind, wxString* problem = nullptr);

  // The results of CheckFile, set before the dialog is shown.
  void SetTotalLines(uint32_t lines) { engine_.SetTotalLines(lines); }
  void SetImageKind(int kind) { engine_.SetImageKind(kind); }

  // Starts the update at the first idle call after the dialog was shown.
  void OnInternalIdle() override;

  const SerialUpdateEngine& GetEngine() const { return engine_; }

 private:
  class ThreadDevice;
  class DialogView;

  void OnConnectInfo(ZelmorConnectInfoWxEvent& event);
  void OnCommandReply(ZelmorCommandReplyWxEvent& event);
  void OnWriteFlashRecordReply(ZelmorWriteFlashRecordReplyWxEvent& event);
  void OnDisconnectInfo(ZelmorDisconnectInfoWxEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnAbort(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  void SetStatus(const wxString& text);
  // Ends the modal loop, or stores the result and hides when not modal.
  void Finish(int result);

  wxSizer* statusSizer_ = nullptr;
  wxGauge* gauge_ = nullptr;
  wxButton* abort_ = nullptr;
  bool firstIdle_ = true;
  wxTimer timer_;
  std::unique_ptr<ThreadDevice> device_;
  std::unique_ptr<DialogView> view_;
  SerialUpdateEngine engine_;

  wxDECLARE_EVENT_TABLE();
};
