#include "firmware/tftpfirmwareupdatedialog.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <vector>

#include "documents/inverterdocument.h"
#include "firmware/md5.h"
#include "link/deviceport.h"
#include "link/spfconnection.h"
#include "platform/datagram.h"
#include "platform/files.h"
#include "qvx/qvxmessage.h"
#include "qvx/qvxrestext.h"
#include "qvx/qvxstocktexts.h"
#include "widgets/windowgeometry.h"

namespace {
const wxString kDomain = wxT("TFTPFirmwareUpdateDialog");
const qvx::ResTextButton UpdateText(kDomain, wxT("&update"));
const qvx::ResText NameText(kDomain, wxT("Name"), wxT("Firmware update via TFTP"));
const qvx::ResText SendingText(kDomain, wxT("sending file"), wxT("Sending"));
const qvx::ResText ChooseFileText(kDomain, wxT("choose file"), wxT("Choose file"));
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
// Transfer status values the dialog sends.
constexpr uint8_t kMainImageWritten = 1;
constexpr uint8_t kPlcImageWritten = 3;
constexpr uint8_t kRestartAcknowledged = 8;
constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;
constexpr int kBorder = 10;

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

}  // namespace

TFTPFirmwareUpdateDialog::TFTPFirmwareUpdateDialog(InverterDocument* document, wxWindow* parent,
                                                   const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kDialogStyle, name),
      document_(document),
      timer_(this, kTimerId) {
  qvx::SetAppIcon(this);
  CreateControls();
  qvx::PlaceNearParent(this);
  statusBar_->SetStatusText(wxString(), 0);
  Bind(wxEVT_MENU, &TFTPFirmwareUpdateDialog::OnAbort, this, wxID_EXIT);
  Bind(wxEVT_COMMAND_ENTER, &TFTPFirmwareUpdateDialog::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_BUTTON, &TFTPFirmwareUpdateDialog::OnUpdate, this, kUpdateId);
  Bind(wxEVT_BUTTON, &TFTPFirmwareUpdateDialog::OnAbort, this, kAbortId);
  Bind(wxEVT_TIMER, &TFTPFirmwareUpdateDialog::OnTimer, this, kTimerId);
  Bind(zelmorEVT_SEND_TFTP_STATUS_REPLY, &TFTPFirmwareUpdateDialog::OnStatusReply, this);
  Bind(zelmorEVT_SEND_TFTP_MD5_CHECKSUM_REPLY, &TFTPFirmwareUpdateDialog::OnChecksumReply, this);
  Bind(qvxEVT_TFTP_UPLOAD_PROGRESS, &TFTPFirmwareUpdateDialog::OnUploadProgress, this);
  Bind(qvxEVT_TFTP_UPLOAD_DONE, &TFTPFirmwareUpdateDialog::OnUploadDone, this);
  if (document_) document_->AddListener(this, kListenerId, kUpdateStatusId);
  timer_.Start(kPollMs);
}

TFTPFirmwareUpdateDialog::~TFTPFirmwareUpdateDialog() {
  timer_.Stop();
  // The worker stops before its next block; its last events go nowhere.
  if (upload_) upload_->Abort();
  upload_.reset();
  if (document_) document_->RemoveListener(this);
}

void TFTPFirmwareUpdateDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  status_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
  top->Add(status_, 0, wxALL, kBorder);
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, 20), wxGA_HORIZONTAL, wxDefaultValidator,
                       wxT("gauge"));
  top->Add(gauge_, 0, wxALL, kBorder);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  update_ = new wxButton(this, kUpdateId, UpdateText.GetText());
  abort_ = new wxButton(this, kAbortId, qvx::stock::ButtonAbort.GetText());
  row->Add(update_, 0, wxALL, kBorder);
  row->AddStretchSpacer();
  row->Add(abort_, 0, wxALL, kBorder);
  top->Add(row, 0, wxEXPAND);
  statusBar_ = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE, wxT("statusBar"));
  top->Add(statusBar_, 0, wxEXPAND);
  SetSizerAndFit(top);
  qvx::AdjustDialogAspect(this);
  CentreOnParent();
}

wxString TFTPFirmwareUpdateDialog::GetNameText() { return NameText.GetText(); }

uint16_t TFTPFirmwareUpdateDialog::GetServerPort() {
  long port = kDefaultServerPort;
  if (wxConfigBase* config = wxConfigBase::Get(false)) config->Read(wxT("/Settings/TftpServerPort"), &port);
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultServerPort;
}

wxString TFTPFirmwareUpdateDialog::GetStatusText() const { return status_->GetLabel(); }

void TFTPFirmwareUpdateDialog::SetStatus(const wxString& text) {
  status_->SetLabel(text);
  Layout();
}

void TFTPFirmwareUpdateDialog::ShowError(const wxString& text) { qvx::ShowErrorMessage(this, text); }

void TFTPFirmwareUpdateDialog::OnUpdate(wxCommandEvent&) {
  if (document_ == nullptr) return;
  if (!document_->IsDeviceConnected() || !document_->GetDevicePort().IsTcp()) return ShowError(NoConnectionText.GetText());
  const wxString path = ChooseImageFile();
  if (path.empty()) return;
  // A new attempt after a digest the drive refused.
  aborted_ = false;
  const wxFileName chosen(path);
  const wxString name = chosen.GetFullName().Upper();
  if (name != kMainImage && name != kPlcImage) return ShowError(NotSupportedText.GetText());
  imageFolder_ = chosen.GetPathWithSep();
  if (name == kPlcImage) {
    UploadPlcImage();
    return;
  }
  mainImagePath_ = chosen.GetFullPath();
  if (FindIgnoringCase(imageFolder_, kPlcImage).empty()) return ShowError(NoPlcFileText.GetText());
  UploadMainImage();
}

wxString TFTPFirmwareUpdateDialog::ChooseImageFile() {
  wxFileDialog chooser(this, ChooseFileText.GetText(), wxString(), wxString(), wxT("bin files (*.bin)|*.bin"),
                       wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
  return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

void TFTPFirmwareUpdateDialog::UploadMainImage() {
  if (document_ == nullptr) return;
  const wxString path = mainImagePath_.empty() ? FindIgnoringCase(imageFolder_, kMainImage) : mainImagePath_;
  SetStatus(SendingText.GetText() + wxT(" ") + kMainImage);
  update_->Disable();
  UploadFile(kMainImage, path);
}

void TFTPFirmwareUpdateDialog::UploadPlcImage() {
  if (document_ == nullptr) return;
  SetStatus(SendingText.GetText() + wxT(" ") + kPlcImage);
  update_->Disable();
  UploadFile(kPlcImage, FindIgnoringCase(imageFolder_, kPlcImage));
}

bool TFTPFirmwareUpdateDialog::UploadFile(const wxString& remoteName, const wxString& localPath) {
  if (document_ == nullptr || upload_) return false;
  TftpAddress server;
  server.port = GetServerPort();
  gauge_->SetValue(0);
  std::vector<uint8_t> image;
  if (!qv::platform::ResolveHostIPv4(document_->GetDevicePort().GetOptions().ToStdString(), &server.host) ||
      !qv::platform::ReadFileWhole(localPath.utf8_string(), &image, nullptr)) {
    ShowError(TftpErrorText.GetText());
    return false;
  }
  const size_t limit = remoteName == kMainImage ? kMainImageLimit : kPlcImageLimit;
  if (image.size() > limit) {
    ShowError(TooLargeText.GetText());
    return false;
  }
  // The drive checks what arrives against this digest; the transfer starts
  // at once, without waiting for its reply.
  const std::string hex = MD5Hex(image.data(), image.size());
  SPF::Md5Digest digest{};
  for (size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  document_->SendTFTPMD5Checksum(this, digest);
  uploading_ = remoteName;
  upload_ = std::make_unique<TftpImageUpload>(this, server, remoteName.ToStdString(), std::move(image), ports_);
  // A dialog aborted before stops the new upload before its first block.
  if (aborted_) upload_->Abort();
  upload_->Start();
  return true;
}

void TFTPFirmwareUpdateDialog::OnUploadProgress(wxThreadEvent& event) { gauge_->SetValue(event.GetInt()); }

void TFTPFirmwareUpdateDialog::OnUploadDone(wxThreadEvent& event) {
  // The server's own words, when it sent any, follow the message.
  const wxString why = wxString::FromUTF8(upload_ ? upload_->GetErrorText() : std::string());
  const wxString failed = why.empty() ? TftpErrorText.GetText() : TftpErrorText.GetText() + wxT("\n") + why;
  upload_.reset();
  const wxString name = uploading_;
  uploading_.clear();
  switch (event.GetInt()) {
    case TftpImageUpload::kSent:
      gauge_->SetValue(100);
      if (document_) document_->PutSendTFTPStatus(this, name == kMainImage ? kMainImageWritten : kPlcImageWritten);
      break;
    case TftpImageUpload::kAborted:
      break;
    case TftpImageUpload::kStartFailed:
      ShowError(failed);
      break;
    default:  // a block was not acknowledged
      ShowError(failed);
      update_->Enable();
      gauge_->SetValue(0);
      SetStatus(wxString());
      break;
  }
}

void TFTPFirmwareUpdateDialog::OnTimer(wxTimerEvent&) {
  if (document_ == nullptr) return;
  document_->RequestParameter(kUpdateStatusId);
  if (watchDriveState_) document_->RequestParameter(kDriveStateId);
}

void TFTPFirmwareUpdateDialog::OnParameterChanged(wxCommandEvent& event) {
  if (document_ == nullptr) return;
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  if (id == kUpdateStatusId) {
    const auto status = static_cast<uint8_t>(document_->GetParameterPropertyUInt(kUpdateStatusId, wxT("value"), 0));
    if (status == lastDriveStatus_) return;
    lastDriveStatus_ = status;
    if (status == 2 || status == 5) {
      aborted_ = true;
      if (upload_) upload_->Abort();
      ShowError(Md5ErrorText.GetText());
      // "please try again": the update button starts a new attempt.
      update_->Enable();
      gauge_->SetValue(0);
      SetStatus(wxString());
    } else if (status == 1) {
      UploadPlcImage();
    } else if (status == 4) {
      document_->PutSendTFTPStatus(this, kRestartAcknowledged);
      SetStatus(WaitForRestartText.GetText());
    }
  } else if (id == kDriveStateId) {
    const uint32_t state = document_->GetParameterPropertyUInt(kDriveStateId, wxT("value"), 0);
    if ((state == 2 || state == 3 || state == 7) && document_->IsDeviceConnected()) {
      if (restartSeen_) Close(false);
    } else {
      restartSeen_ = true;
    }
  }
}

void TFTPFirmwareUpdateDialog::OnStatusReply(ZelmorSendTFTPStatusReplyWxEvent& event) {
  if (document_ == nullptr) return;
  if (event.GetStatus() != SPF::kOk) {
    aborted_ = true;
    ShowError(StatusFailedText.GetText());
  } else if (lastDriveStatus_ == 4 && !watchDriveState_) {
    document_->AddListener(this, kListenerId, kDriveStateId);
    watchDriveState_ = true;
  }
}

void TFTPFirmwareUpdateDialog::OnChecksumReply(ZelmorSendTFTPMD5ChecksumReplyWxEvent& event) {
  if (event.GetStatus() == SPF::kOk) return;
  aborted_ = true;
  if (upload_) upload_->Abort();
  ShowError(ChecksumFailedText.GetText());
}

void TFTPFirmwareUpdateDialog::OnAbort(wxCommandEvent&) {
  aborted_ = true;
  if (upload_) upload_->Abort();
  Close(false);
}
