#include "firmware/tftpupdateengine.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include "firmware/md5.h"
#include "platform/files.h"
#include "qvx/text/qvxrestext.h"

namespace {
const wxString kDomain = wxT("TFTPFirmwareUpdateDialog");
const qvx::ResText SendingText(kDomain, wxT("sending file"), wxT("Sending"));
const qvx::ResTextError NoConnectionText(kDomain, wxT("no connection"), wxT("No connection to device!"));
const qvx::ResTextError NotSupportedText(kDomain, wxT("not supported file"), wxT("Not supported file!"));
const qvx::ResTextError NoPlcFileText(kDomain, wxT("no PLC file"), wxT("Corresponding PLC file does not exist!"));
const qvx::ResTextError TooLargeText(kDomain, wxT("file size too large"), wxT("File size too large!"));
const qvx::ResTextError TftpErrorText(kDomain, wxT("TFTP error"), wxT("TFTP Error, please try again!"));
const qvx::ResTextError Md5ErrorText(kDomain, wxT("MD5 error"), wxT("MD5 checksum not OK, please try again!"));
const qvx::ResText WaitForRestartText(kDomain, wxT("wait for restart"),
                                      wxT("Waiting for restart. Do not disconnect device from power!"));
const qvx::ResTextError StatusFailedText(wxT("Application"), wxT("E264"),
                                         wxT("E264 Sending TFTP FW Update status failed!"));
const qvx::ResTextError ChecksumFailedText(wxT("Application"), wxT("E265"), wxT("E265 Sending MD5 Checksum failed!"));

const wxString kMainImage = wxT("IMGRS.BIN");
const wxString kPlcImage = wxT("SPSRS.BIN");
// Transfer status values sent to the drive.
constexpr uint8_t kMainImageWritten = 1;
constexpr uint8_t kPlcImageWritten = 3;
constexpr uint8_t kRestartAcknowledged = 8;
// The drive's update status values.
constexpr uint8_t kDriveWantsPlcImage = 1;
constexpr uint8_t kDriveRestarts = 4;

// The file of `folder` whose name is `name` in any case; empty when none.
wxString FindIgnoringCase(const wxString& folder, const wxString& name) {
  wxDir dir(folder);
  if (!dir.IsOpened()) return wxString();
  wxString file;
  for (bool more = dir.GetFirst(&file, wxString(), wxDIR_FILES); more; more = dir.GetNext(&file)) {
    if (file.Upper() == name) return folder + file;
  }
  return wxString();
}

// The file is larger than `limit` bytes (an unreadable size is left to the
// upload, which reads the file whole).
bool LargerThan(const wxString& path, size_t limit) {
  const wxULongLong size = wxFileName::GetSize(path);
  return size != wxInvalidSize && size > wxULongLong(limit);
}

}  // namespace

TftpUpdateEngine::TftpUpdateEngine(Link& link, Transfer& transfer, Clock& clock, View& view)
    : link_(link), transfer_(transfer), clock_(clock), view_(view) {}

bool TftpUpdateEngine::CanChooseImage() {
  if (link_.IsEthernetConnected()) return true;
  view_.ShowError(NoConnectionText.GetText());
  return false;
}

void TftpUpdateEngine::OnImageChosen(const wxString& path) {
  if (path.empty() || uploading_) return;
  // A new attempt after a digest the drive refused ("please try again").
  aborted_ = false;
  const wxFileName chosen(path);
  const wxString name = chosen.GetFullName().Upper();
  if (name != kMainImage && name != kPlcImage) return view_.ShowError(NotSupportedText.GetText());
  imageFolder_ = chosen.GetPathWithSep();
  if (name == kPlcImage) return UploadPlcImage();
  mainImagePath_ = chosen.GetFullPath();
  const wxString plc = FindIgnoringCase(imageFolder_, kPlcImage);
  if (plc.empty()) return view_.ShowError(NoPlcFileText.GetText());
  // The PLC image follows the main image once the drive took that: one the
  // drive cannot take is refused now, before the main image goes.
  if (LargerThan(plc, kPlcImageLimit)) return view_.ShowError(TooLargeText.GetText());
  UploadMainImage();
}

void TftpUpdateEngine::UploadMainImage() {
  const wxString path = mainImagePath_.empty() ? FindIgnoringCase(imageFolder_, kMainImage) : mainImagePath_;
  view_.SetStatus(SendingText.GetText() + wxT(" ") + kMainImage);
  view_.EnableUpdate(false);
  UploadFile(kMainImage, path);
}

void TftpUpdateEngine::UploadPlcImage() {
  view_.SetStatus(SendingText.GetText() + wxT(" ") + kPlcImage);
  view_.EnableUpdate(false);
  UploadFile(kPlcImage, FindIgnoringCase(imageFolder_, kPlcImage));
}

bool TftpUpdateEngine::UploadFile(const wxString& remoteName, const wxString& localPath) {
  if (uploading_) return false;
  view_.SetProgress(0);
  uint32_t host = 0;
  std::vector<uint8_t> image;
  if (!link_.GetHost(&host) || !qv::platform::ReadFileWhole(localPath.utf8_string(), &image, nullptr)) {
    view_.ShowError(TftpErrorText.GetText());
    ReadyForAnotherTry();
    return false;
  }
  const size_t limit = remoteName == kMainImage ? kMainImageLimit : kPlcImageLimit;
  if (image.size() > limit) {
    view_.ShowError(TooLargeText.GetText());
    ReadyForAnotherTry();
    return false;
  }
  // The drive checks what arrives against this digest; the transfer starts
  // at once, without waiting for its reply.
  const std::string hex = MD5Hex(image.data(), image.size());
  SPF::Md5Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  link_.SendDigest(digest);
  uploading_ = true;
  uploadingName_ = remoteName;
  transfer_.Start(host, remoteName.ToStdString(), std::move(image));
  // A dialog aborted before stops the new upload before its first block.
  if (aborted_) transfer_.Abort();
  return true;
}

void TftpUpdateEngine::OnUploadProgress(int percent) {
  if (uploading_) view_.SetProgress(percent);
}

void TftpUpdateEngine::OnUploadDone(int result, const std::string& errorText) {
  if (!uploading_) return;
  uploading_ = false;
  const wxString name = uploadingName_;
  uploadingName_.clear();
  // The server's own words, when it sent any, follow the message.
  const wxString why = wxString::FromUTF8(errorText);
  const wxString failed = why.empty() ? TftpErrorText.GetText() : TftpErrorText.GetText() + wxT("\n") + why;
  switch (result) {
    case kSent:
      view_.SetProgress(100);
      verdict_ = name == kMainImage ? Verdict::kMainImage : Verdict::kPlcImage;
      verdictRequested_ = verdictFresh_ = false;
      link_.SendStatus(name == kMainImage ? kMainImageWritten : kPlcImageWritten);
      break;
    case kAborted:
      break;
    default:  // the server refused or never answered, or a block was not acknowledged
      view_.ShowError(failed);
      ReadyForAnotherTry();
      break;
  }
}

void TftpUpdateEngine::OnTimer() {
  const int64_t now = clock_.NowMs();
  if (polled_ && now - lastPollMs_ < kPollMs) return;
  polled_ = true;
  lastPollMs_ = now;
  link_.RequestParameter(kUpdateStatusId);
  if (watchDriveState_) link_.RequestParameter(kDriveStateId);
}

void TftpUpdateEngine::DigestRefused() {
  verdict_ = Verdict::kNone;
  aborted_ = true;
  if (uploading_) transfer_.Abort();
  view_.ShowError(Md5ErrorText.GetText());
  ReadyForAnotherTry();
}

void TftpUpdateEngine::ReadyForAnotherTry() {
  // "please try again": the update button starts a new attempt.
  view_.EnableUpdate(true);
  view_.SetProgress(0);
  view_.SetStatus(wxString());
}

void TftpUpdateEngine::TakeVerdict() {
  const auto status = static_cast<uint8_t>(link_.GetParameterValue(kUpdateStatusId));
  if (status == 2 || status == 5) {
    DigestRefused();
  } else if (verdict_ == Verdict::kMainImage && status == kDriveWantsPlcImage) {
    verdict_ = Verdict::kNone;
    UploadPlcImage();
  } else if (verdict_ == Verdict::kPlcImage && status == kDriveRestarts) {
    verdict_ = Verdict::kNone;
    restartAnnounced_ = true;
    link_.SendStatus(kRestartAcknowledged);
    view_.SetStatus(WaitForRestartText.GetText());
  }
  // Anything else: the drive has not decided yet.
}

void TftpUpdateEngine::OnParameterChanged(uint32_t id) {
  if (id == kSyncId) {
    // The status read after the transfer status was taken has arrived.
    if (verdict_ == Verdict::kNone || verdictFresh_ || !verdictRequested_) return;
    verdictFresh_ = true;
    TakeVerdict();
  } else if (id == kUpdateStatusId) {
    const auto status = static_cast<uint8_t>(link_.GetParameterValue(kUpdateStatusId));
    const bool changed = status != lastDriveStatus_;
    lastDriveStatus_ = status;
    if (verdict_ != Verdict::kNone) {
      if (verdictFresh_) TakeVerdict();
    } else if (changed && uploading_ && (status == 2 || status == 5)) {
      // The drive finds a digest wrong while an image travels.
      DigestRefused();
    }
  } else if (id == kDriveStateId) {
    const uint32_t state = link_.GetParameterValue(kDriveStateId);
    if ((state == 2 || state == 3 || state == 7) && link_.IsConnected()) {
      if (restartSeen_) view_.Close();
    } else {
      restartSeen_ = true;
    }
  }
}

void TftpUpdateEngine::OnStatusReply(SPF::ErrorCode status) {
  if (status != SPF::kOk) {
    verdict_ = Verdict::kNone;
    aborted_ = true;
    view_.ShowError(StatusFailedText.GetText());
  } else if (verdict_ != Verdict::kNone && !verdictRequested_) {
    // The drive has the transfer status: its verdict is what a read asked
    // for from now on answers.
    verdictRequested_ = true;
    link_.Watch(kSyncId);
    link_.RequestParameter(kUpdateStatusId);
    link_.RequestParameter(kSyncId);
  } else if (restartAnnounced_ && !watchDriveState_) {
    link_.Watch(kDriveStateId);
    watchDriveState_ = true;
  }
}

void TftpUpdateEngine::OnChecksumReply(SPF::ErrorCode status) {
  if (status == SPF::kOk) return;
  verdict_ = Verdict::kNone;
  aborted_ = true;
  if (uploading_) transfer_.Abort();
  view_.ShowError(ChecksumFailedText.GetText());
}

void TftpUpdateEngine::OnAbort() {
  aborted_ = true;
  if (uploading_) transfer_.Abort();
  view_.Close();
}
