#pragma once
// The handshake of the Ethernet firmware update: the images' checks, the
// digest, the transfer status 1 (main image) and 3 (PLC image), the drive's
// update status polled every 200 ms (the PLC image after the main image, a
// bad digest, the announced restart answered with 8), the watch of the drive
// state until the drive is back, and the aborted flag. The dialog forwards
// its button presses, timer, document notifications and replies and the
// upload worker's events to it and shows what it is told; tests drive it
// with a scripted link, transfer and clock.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "link/spf/spfconnection.h"

class TftpUpdateEngine {
 public:
  // The drive as the device document shows it.
  class Link {
   public:
    virtual ~Link() = default;
    // Connected, over a TCP address.
    virtual bool IsEthernetConnected() const = 0;
    virtual bool IsConnected() const = 0;
    // The drive's IP address; false when it has none.
    virtual bool GetHost(uint32_t* host) const = 0;
    // Each answers later through OnChecksumReply / OnStatusReply.
    virtual void SendDigest(const SPF::Md5Digest& digest) = 0;
    virtual void SendStatus(uint8_t status) = 0;
    virtual void RequestParameter(uint32_t id) = 0;
    virtual uint32_t GetParameterValue(uint32_t id) const = 0;
    // Notifications of this parameter's changes reach OnParameterChanged.
    virtual void Watch(uint32_t id) = 0;
  };

  // The image written to the drive's TFTP server off the window's thread;
  // it reports through OnUploadProgress and OnUploadDone.
  class Transfer {
   public:
    virtual ~Transfer() = default;
    virtual void Start(uint32_t host, const std::string& remoteName, std::vector<uint8_t> image) = 0;
    // Returns at once; the end follows as OnUploadDone.
    virtual void Abort() = 0;
  };

  class Clock {
   public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
  };

  // What the dialog shows.
  class View {
   public:
    virtual ~View() = default;
    virtual void SetStatus(const wxString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void EnableUpdate(bool enable) = 0;
    // An error box; modal.
    virtual void ShowError(const wxString& text) = 0;
    // A close request (not forced): the modal loop ends with its cancel code.
    virtual void Close() = 0;
  };

  // How an upload ended (the worker's results).
  enum UploadResult : int { kSent = 0, kAborted = 1, kStartFailed = 2, kWriteFailed = 3 };

  static constexpr int kPollMs = 200;
  static constexpr uint32_t kUpdateStatusId = 0x1400E2;
  static constexpr uint32_t kDriveStateId = 0x70058;
  // A read without a transfer: its notification says that the reads asked
  // for before it were answered.
  static constexpr uint32_t kSyncId = 0x10013;
  static constexpr size_t kMainImageLimit = 1153434;  // 1.1 MiB, rounded up
  static constexpr size_t kPlcImageLimit = 32768;

  TftpUpdateEngine(Link& link, Transfer& transfer, Clock& clock, View& view);

  // Update pressed: false (with "No connection to device!") when the drive
  // is not connected over Ethernet; else the file dialog follows.
  bool CanChooseImage();
  // The file the user chose.
  void OnImageChosen(const wxString& path);
  // The dialog's timer; polls once every 200 ms of the clock.
  void OnTimer();
  void OnParameterChanged(uint32_t id);
  void OnStatusReply(SPF::ErrorCode status);
  void OnChecksumReply(SPF::ErrorCode status);
  void OnUploadProgress(int percent);
  void OnUploadDone(int result, const std::string& errorText);
  // Abort, or the exit command: the upload is told to stop and the dialog
  // closes at once; the upload ends on its own within a moment.
  void OnAbort();

  bool IsAborted() const { return aborted_; }
  bool IsUploading() const { return uploading_; }
  bool IsWatchingDriveState() const { return watchDriveState_; }
  uint8_t GetLastDriveStatus() const { return lastDriveStatus_; }

 private:
  // The image whose verdict the drive is to give (after its transfer status).
  enum class Verdict { kNone, kMainImage, kPlcImage };

  void UploadMainImage();
  void UploadPlcImage();
  bool UploadFile(const wxString& remoteName, const wxString& localPath);
  // The drive's update status as the verdict on the image sent last.
  void TakeVerdict();
  void DigestRefused();
  // After a failure: Update enabled, gauge and label cleared.
  void ReadyForAnotherTry();

  Link& link_;
  Transfer& transfer_;
  Clock& clock_;
  View& view_;
  bool uploading_ = false;
  wxString uploadingName_;
  uint8_t lastDriveStatus_ = 0;
  // The drive's status counts as a verdict only for an image this dialog
  // sent, and only as read after the drive took the transfer status: what it
  // held before (a verdict of an earlier attempt, or of another session) is
  // no answer, also where the new verdict has the same value.
  Verdict verdict_ = Verdict::kNone;
  bool verdictRequested_ = false;
  bool verdictFresh_ = false;
  bool restartAnnounced_ = false;
  bool aborted_ = false;
  bool watchDriveState_ = false;
  bool restartSeen_ = false;
  int64_t lastPollMs_ = 0;
  bool polled_ = false;
  wxString imageFolder_;
  wxString mainImagePath_;
};
