/*
 * Connects the firmware update engine to a window, the device document and an upload thread. Small
 * adapters give the engine its link, transfer, clock and view, and the dialog's handlers turn
 * button, timer, document and worker events into engine calls. Commands leave through the
 * adapters, while drive replies and upload results come back as events to the dialog. The controls
 * must exist before the engine reports anything, and the worker must be gone before the dialog is
 * destroyed.
 */
#include "firmware/tftpfirmwareupdatedialog.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "documents/inverterdocument.h"
#include "link/deviceport.h"
#include "link/spf/spfconnection.h"
#include "platform/datagram.h"
#include "platform/clock.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

namespace {
// Defined ahead of the texts below: objects of one source file are initialised from top to bottom,
// and their constructors take it.
const wxString kDomain = wxT("TFTPFirmwareUpdateDialog");
const qvx::ResTextButton UpdateText(kDomain, wxT("&update"));
const qvx::ResText NameText(kDomain, wxT("Name"), wxT("Firmware update via TFTP"));
const qvx::ResText ChooseFileText(kDomain, wxT("choose file"), wxT("Choose file"));

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;
constexpr int kBorder = 10;

}  // namespace

// The device document as the engine's link to the drive; replies come back
// to the dialog as events.
class TFTPFirmwareUpdateDialog::DocumentLink : public TftpUpdateEngine::Link {
 public:
  DocumentLink(InverterDocument* document, TFTPFirmwareUpdateDialog* dialog) : document_(document), dialog_(dialog) {}
  bool IsEthernetConnected() const override {
    return document_ != nullptr && document_->IsDeviceConnected() && document_->GetDevicePort().IsTcp();
  }
  bool IsConnected() const override { return document_ != nullptr && document_->IsDeviceConnected(); }
  // Resolves the device port's option text as a host, which fits a TCP connection, the case
  // IsEthernetConnected tests for. Without a document it gives false and leaves host untouched.
  bool GetHost(uint32_t* host) const override {
    return document_ != nullptr &&
           qv::platform::ResolveHostIPv4(document_->GetDevicePort().GetOptions().ToStdString(), host);
  }
  void SendDigest(const SPF::Md5Digest& digest) override {
    if (document_) document_->SendTFTPMD5Checksum(dialog_, digest);
  }
  void SendStatus(uint8_t status) override {
    if (document_) document_->PutSendTFTPStatus(dialog_, status);
  }
  void RequestParameter(uint32_t id) override {
    if (document_) document_->RequestParameter(id);
  }
  // Gives 0 without a document and passes 0 as the property's default, so a 0 does not prove that
  // the drive reported one.
  uint32_t GetParameterValue(uint32_t id) const override {
    return document_ ? document_->GetParameterPropertyUInt(id, wxT("value"), 0) : 0;
  }
  void Watch(uint32_t id) override {
    if (document_) document_->AddListener(dialog_, kListenerId, id);
  }

 private:
  InverterDocument* document_;
  TFTPFirmwareUpdateDialog* dialog_;
};

// Each image on a worker of its own; its events reach the dialog.
class TFTPFirmwareUpdateDialog::WorkerTransfer : public TftpUpdateEngine::Transfer {
 public:
  explicit WorkerTransfer(wxEvtHandler* target) : target_(target) {}
  ~WorkerTransfer() override { End(); }
  // Ends an earlier upload first, so at most one worker exists. The port setting is read anew for
  // each image, and ports_ is copied, not moved, because the next image needs it too.
  void Start(uint32_t host, const std::string& remoteName, std::vector<uint8_t> image) override {
    End();
    TftpAddress server;
    server.host = host;
    server.port = GetServerPort();
    upload_ = std::make_unique<TftpImageUpload>(target_, server, remoteName, std::move(image), ports_);
    upload_->Start();
  }
  // Keeps upload_ in place: the worker still posts its done event, and Finished then collects the
  // reason and the thread.
  void Abort() override {
    if (upload_) upload_->Abort();
  }
  // The worker has sent its result: its reason, and the worker gone.
  std::string Finished() {
    // Copied out before the reset, which destroys the upload that holds the text.
    std::string why = upload_ ? upload_->GetErrorText() : std::string();
    upload_.reset();
    return why;
  }
  // Stops the worker before its next block or within one short wait slice,
  // whatever the server does.
  void End() {
    if (!upload_) return;
    upload_->Abort();
    // The upload's destructor joins the thread, so nothing more is posted to target_ once this
    // returns.
    upload_.reset();
  }
  TftpImageUpload::PortFactory ports_;

 private:
  wxEvtHandler* target_;
  std::unique_ptr<TftpImageUpload> upload_;
};

class TFTPFirmwareUpdateDialog::SteadyClock : public TftpUpdateEngine::Clock {
 public:
  // Whole milliseconds, rounded down: 1999999 ns gives 1. The clock is monotonic, so setting the
  // system time does not stretch or cut the engine's waits.
  int64_t NowMs() override { return qv::platform::MonotonicNanoseconds() / 1000000; }
};

// Writes straight to the dialog's controls, whose pointers are null until CreateControls has run.
// The engine is driven from the dialog's event handlers, so these calls arrive on the GUI thread,
// where windows may be touched.
class TFTPFirmwareUpdateDialog::DialogView : public TftpUpdateEngine::View {
 public:
  explicit DialogView(TFTPFirmwareUpdateDialog* dialog) : dialog_(dialog) {}
  void SetStatus(const wxString& text) override { dialog_->SetStatus(text); }
  void SetProgress(int percent) override { dialog_->gauge_->SetValue(percent); }
  void EnableUpdate(bool enable) override { dialog_->update_->Enable(enable); }
  void ShowError(const wxString& text) override { qvx::ShowErrorMessage(dialog_, text); }
  void Close() override { dialog_->Close(false); }

 private:
  TFTPFirmwareUpdateDialog* dialog_;
};

// Members are initialised in the header's order, which puts engine_ after the four adapters it
// gets by reference; destruction runs the other way, so the engine goes before them.
TFTPFirmwareUpdateDialog::TFTPFirmwareUpdateDialog(InverterDocument* document, wxWindow* parent,
                                                   const wxString& title, const wxString& name)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kDialogStyle, name),
      document_(document),
      timer_(this, kTimerId),
      link_(std::make_unique<DocumentLink>(document, this)),
      transfer_(std::make_unique<WorkerTransfer>(this)),
      clock_(std::make_unique<SteadyClock>()),
      view_(std::make_unique<DialogView>(this)),
      engine_(std::make_unique<TftpUpdateEngine>(*link_, *transfer_, *clock_, *view_)) {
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

// The body runs while the dialog is still a complete event handler, which the worker needs until
// End has joined it. Leaving the document's listeners keeps it from notifying a destroyed window.
TFTPFirmwareUpdateDialog::~TFTPFirmwareUpdateDialog() {
  timer_.Stop();
  // The worker stops within a short wait slice; its last events go nowhere.
  transfer_->End();
  if (document_) document_->RemoveListener(this);
}

void TFTPFirmwareUpdateDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  status_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
  top->Add(status_, 0, wxALL, kBorder);
  // The range of 100 lets the engine's percentages go in unscaled.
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
  // Only a stored number: the toolkit's reader leaves what a text begins
  // with ("6x" gives 6) even when it refuses the text.
  long port = 0;
  wxConfigBase* config = wxConfigBase::Get(false);
  if (config == nullptr || !config->Read(wxT("/Settings/TftpServerPort"), &port)) return kDefaultServerPort;
  // The range is checked before the cast because 16 bits would wrap: 70000 would turn into 4464.
  // Zero, negative and too large numbers give the default port.
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultServerPort;
}

wxString TFTPFirmwareUpdateDialog::GetStatusText() const { return status_->GetLabel(); }

void TFTPFirmwareUpdateDialog::SetStatus(const wxString& text) {
  status_->SetLabel(text);
  Layout();
}

// Takes effect with the next image; a running upload keeps the copy it was started with.
void TFTPFirmwareUpdateDialog::SetPortFactory(TftpImageUpload::PortFactory factory) {
  transfer_->ports_ = std::move(factory);
}

// The engine is asked before the file dialog opens, so the user is not made to choose a file it
// would not take now. An empty path means cancelled and leaves the engine as it was.
void TFTPFirmwareUpdateDialog::OnUpdate(wxCommandEvent&) {
  if (document_ == nullptr || !engine_->CanChooseImage()) return;
  const wxString path = ChooseImageFile();
  if (!path.empty()) engine_->OnImageChosen(path);
}

wxString TFTPFirmwareUpdateDialog::ChooseImageFile() {
  wxFileDialog chooser(this, ChooseFileText.GetText(), wxString(), wxString(), wxT("bin files (*.bin)|*.bin"),
                       wxFD_OPEN, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
  return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}

void TFTPFirmwareUpdateDialog::OnUploadProgress(wxThreadEvent& event) { engine_->OnUploadProgress(event.GetInt()); }

// The worker is collected before the engine hears the result, so the engine finds no old upload in
// the way if it starts the next image from this call.
void TFTPFirmwareUpdateDialog::OnUploadDone(wxThreadEvent& event) {
  const std::string why = transfer_->Finished();
  engine_->OnUploadDone(event.GetInt(), why);
}

void TFTPFirmwareUpdateDialog::OnTimer(wxTimerEvent&) {
  if (document_) engine_->OnTimer();
}

void TFTPFirmwareUpdateDialog::OnParameterChanged(wxCommandEvent& event) {
  if (document_) engine_->OnParameterChanged(static_cast<uint32_t>(event.GetInt()));
}

void TFTPFirmwareUpdateDialog::OnStatusReply(ZelmorSendTFTPStatusReplyWxEvent& event) {
  if (document_) engine_->OnStatusReply(event.GetStatus());
}

void TFTPFirmwareUpdateDialog::OnChecksumReply(ZelmorSendTFTPMD5ChecksumReplyWxEvent& event) {
  engine_->OnChecksumReply(event.GetStatus());
}

void TFTPFirmwareUpdateDialog::OnAbort(wxCommandEvent&) { engine_->OnAbort(); }

// OnUploadDone hands the worker's result to the engine as a plain int, without a translation. If
// the two enumerations drift apart, the build stops here instead of one outcome being taken for
// another.
static_assert(int{TftpImageUpload::kSent} == TftpUpdateEngine::kSent &&
                  int{TftpImageUpload::kAborted} == TftpUpdateEngine::kAborted &&
                  int{TftpImageUpload::kStartFailed} == TftpUpdateEngine::kStartFailed &&
                  int{TftpImageUpload::kWriteFailed} == TftpUpdateEngine::kWriteFailed,
              "the worker's results are the engine's");
