#pragma once
// Updates the firmware of a drive connected over Ethernet: the main image
// "IMGRS.BIN" and the PLC image "SPSRS.BIN" (one folder) each go with their
// MD5 digest to the drive, the image itself to the drive's TFTP server, then
// the transfer status. The drive's update status, polled every 200 ms
// through the document, drives the rest: the PLC image after the main image,
// a bad digest, the announced restart, after which the dialog waits for the
// drive to come back and closes itself.
//
// The handshake lives in TftpUpdateEngine; the image travels on a worker
// thread (TftpImageUpload). The window shows the engine's state and forwards
// its events to it; it never waits on the network.

#include <cstdint>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "firmware/tftpimageupload.h"
#include "firmware/tftpupdateengine.h"
#include "link/threads/zelmorevents.h"

class InverterDocument;
class wxButton;
class wxGauge;
class wxStaticText;
class wxStatusBar;

class TFTPFirmwareUpdateDialog : public wxDialog {
 public:
  static constexpr int kUpdateId = 6050;
  static constexpr int kAbortId = 6051;
  static constexpr int kListenerId = 6054;
  static constexpr int kTimerId = 6055;
  static constexpr int kPollMs = TftpUpdateEngine::kPollMs;
  static constexpr uint32_t kUpdateStatusId = TftpUpdateEngine::kUpdateStatusId;
  static constexpr uint32_t kDriveStateId = TftpUpdateEngine::kDriveStateId;
  static constexpr size_t kMainImageLimit = TftpUpdateEngine::kMainImageLimit;
  static constexpr size_t kPlcImageLimit = TftpUpdateEngine::kPlcImageLimit;
  // The drive's TFTP server: the setting "/Settings/TftpServerPort", this
  // port when it is missing.
  static constexpr uint16_t kDefaultServerPort = 69;

  TFTPFirmwareUpdateDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                           const wxString& name);
  ~TFTPFirmwareUpdateDialog() override;

  static wxString GetNameText();
  static uint16_t GetServerPort();

  // The datagram ports of the uploads (tests put in a lossy one).
  void SetPortFactory(TftpImageUpload::PortFactory factory);

  wxButton* GetUpdateButton() const { return update_; }
  wxGauge* GetGauge() const { return gauge_; }
  wxString GetStatusText() const;
  const TftpUpdateEngine& GetEngine() const { return *engine_; }
  bool IsAborted() const { return engine_->IsAborted(); }
  bool IsUploading() const { return engine_->IsUploading(); }
  bool IsWatchingDriveState() const { return engine_->IsWatchingDriveState(); }

 protected:
  // The image the user chose in the file dialog; empty when cancelled.
  virtual wxString ChooseImageFile();

 private:
  class DocumentLink;
  class WorkerTransfer;
  class SteadyClock;
  class DialogView;

  void CreateControls();
  void SetStatus(const wxString& text);
  void OnUpdate(wxCommandEvent& event);
  void OnAbort(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnParameterChanged(wxCommandEvent& event);
  void OnStatusReply(ZelmorSendTFTPStatusReplyWxEvent& event);
  void OnChecksumReply(ZelmorSendTFTPMD5ChecksumReplyWxEvent& event);
  void OnUploadProgress(wxThreadEvent& event);
  void OnUploadDone(wxThreadEvent& event);

  InverterDocument* document_;
  wxButton* update_ = nullptr;
  wxButton* abort_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxStatusBar* statusBar_ = nullptr;
  wxGauge* gauge_ = nullptr;
  wxTimer timer_;
  std::unique_ptr<DocumentLink> link_;
  std::unique_ptr<WorkerTransfer> transfer_;
  std::unique_ptr<SteadyClock> clock_;
  std::unique_ptr<DialogView> view_;
  std::unique_ptr<TftpUpdateEngine> engine_;
};
