#pragma once
// Updates the firmware of a drive connected over Ethernet: the main image
// "IMGRS.BIN" and the PLC image "SPSRS.BIN" (one folder) each go with their
// MD5 digest to the drive, the image itself to the drive's TFTP server, then
// the transfer status. The drive's update status, polled every 200 ms
// through the document, drives the rest: the PLC image after the main image,
// a bad digest, the announced restart, after which the dialog waits for the
// drive to come back and closes itself.
//
// The image travels on a worker thread (TftpImageUpload); the window only
// handles its progress and result events.

#include <cstdint>
#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "firmware/tftpimageupload.h"
#include "link/zelmorevents.h"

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
  static constexpr int kPollMs = 200;
  static constexpr uint32_t kUpdateStatusId = 0x1400E2;
  static constexpr uint32_t kDriveStateId = 0x70058;
  static constexpr size_t kMainImageLimit = 1153434;  // 1.1 MiB, rounded up
  static constexpr size_t kPlcImageLimit = 32768;
  // The drive's TFTP server: the setting "/Settings/TftpServerPort", this
  // port when it is missing.
  static constexpr uint16_t kDefaultServerPort = 69;

  TFTPFirmwareUpdateDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                           const wxString& name);
  ~TFTPFirmwareUpdateDialog() override;

  static wxString GetNameText();
  static uint16_t GetServerPort();

  // Starts the upload of the main (with the PLC image to follow) or the PLC
  // image from the chosen folder; the chosen main image file is the one sent.
  void UploadMainImage();
  void UploadPlcImage();
  // Checks the size, sends the digest and starts the transfer of `localPath`
  // as `remoteName`; false (with its message) when it could not start.
  bool UploadFile(const wxString& remoteName, const wxString& localPath);

  // The datagram ports of the uploads (tests put in a lossy one).
  void SetPortFactory(TftpImageUpload::PortFactory factory) { ports_ = std::move(factory); }

  wxButton* GetUpdateButton() const { return update_; }
  wxGauge* GetGauge() const { return gauge_; }
  wxString GetStatusText() const;
  bool IsAborted() const { return aborted_; }
  bool IsUploading() const { return upload_ != nullptr; }
  bool IsWatchingDriveState() const { return watchDriveState_; }

 protected:
  // The image the user chose in the file dialog; empty when cancelled.
  virtual wxString ChooseImageFile();

 private:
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
  void ShowError(const wxString& text);

  InverterDocument* document_;
  wxButton* update_ = nullptr;
  wxButton* abort_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxStatusBar* statusBar_ = nullptr;
  wxGauge* gauge_ = nullptr;
  std::unique_ptr<TftpImageUpload> upload_;
  TftpImageUpload::PortFactory ports_;
  wxString uploading_;  // remote name of the running upload
  uint8_t lastDriveStatus_ = 0;
  bool aborted_ = false;
  bool watchDriveState_ = false;
  bool restartSeen_ = false;
  wxString imageFolder_;
  wxString mainImagePath_;
  wxTimer timer_;
};
