/*
 * Supplies the window, the event wiring and the message handling on which concrete setting dialogs
 * build. The constructor makes the controls and binds their events; a derived constructor then
 * adds its own parts and calls Start, which places the window and registers it as listener for one
 * parameter. Button presses, text changes and parameter changes go to virtual handlers of the
 * derived class, which report back through ApplyCheck, SetStatusMessage and ShowParameterError.
 * The document pointer may be null and is tested before use.
 */
#include "firmware/devicesettingdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

namespace {
// Caption, system menu, close and minimise box, clip children.
constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxCLIP_CHILDREN;
constexpr int kBorder = 10;
}  // namespace

DeviceSettingDialog::DeviceSettingDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                                         const wxString& name, uint32_t parameterId, const qvx::ResText& readText,
                                         const qvx::ResText& writeText, long fieldStyle)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kDialogStyle, name),
      document_(document),
      parameterId_(parameterId) {
  qvx::SetAppIcon(this);
  BuildControls(readText, writeText, fieldStyle);
  Bind(wxEVT_MENU, &DeviceSettingDialog::OnExit, this, wxID_EXIT);
  // The handlers are bound to the dialog by control id, not to the controls. A field made later
  // with kTextId is therefore served without a new Bind, and the virtual call reaches the derived
  // class.
  Bind(wxEVT_BUTTON, &DeviceSettingDialog::OnRead, this, kReadId);
  Bind(wxEVT_BUTTON, &DeviceSettingDialog::OnWrite, this, kWriteId);
  Bind(wxEVT_TEXT, &DeviceSettingDialog::OnText, this, kTextId);
  // Parameter changes and replies share one event type; only the ids, kListenerId and
  // kReplyCookie, tell them apart.
  Bind(wxEVT_COMMAND_ENTER, &DeviceSettingDialog::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &DeviceSettingDialog::OnReply, this, kReplyCookie);
}

DeviceSettingDialog::~DeviceSettingDialog() {
  // Also drops any reply still pending for this dialog.
  if (document_) document_->RemoveListener(this);
}

void DeviceSettingDialog::BuildControls(const qvx::ResText& readText, const qvx::ResText& writeText,
                                        long fieldStyle) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  field_ = new wxTextCtrl(this, kTextId, wxString(), wxDefaultPosition, wxDefaultSize, fieldStyle,
                          wxDefaultValidator, wxT("text"));
  // Key events do not propagate to the parent window, so this handler has to be bound to each
  // field itself, here and in RecreateField.
  field_->Bind(wxEVT_CHAR, &DeviceSettingDialog::OnFieldChar, this);
  top->Add(field_, 0, wxEXPAND | wxALL, kBorder);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  read_ = new wxButton(this, kReadId, readText.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                       wxDefaultValidator, wxT("button"));
  write_ = new wxButton(this, kWriteId, writeText.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxT("button"));
  buttons->Add(read_, 0, wxALL, kBorder);
  buttons->Add(write_, 0, wxALL, kBorder);
  // Takes up the spare width and so pushes Close to the right edge.
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonClose.GetText()), 0, wxALL, kBorder);
  top->Add(buttons, 0, wxEXPAND);
  statusBar_ = new qvx::StatusBar(this);
  top->Add(statusBar_, 0, wxEXPAND);
  SetSizerAndFit(top);
}

// Called after the derived constructor has added its controls, so the window has its final size
// when it is placed.
void DeviceSettingDialog::Start() {
  qvx::PlaceNearParent(this);
  if (document_) document_->AddListener(this, kListenerId, parameterId_);
}

wxString DeviceSettingDialog::GetStatusMessage() const { return statusBar_->GetStatusText(0); }

void DeviceSettingDialog::SetStatusMessage(const wxString& text) { statusBar_->SetStatusText(text, 0); }

// A valid text with `writable` false leaves the button as it was; it does not disable it.
void DeviceSettingDialog::ApplyCheck(const wxString& message, bool writable) {
  SetStatusMessage(message);
  if (!message.empty()) {
    write_->Disable();
  } else if (writable) {
    write_->Enable();
  }
}

void DeviceSettingDialog::ShowParameterError(int code) {
  if (code == 0 || document_ == nullptr) return;
  qvx::ShowErrorMessage(this, document_->GetParameterErrorMessage(parameterId_, code));
}

void DeviceSettingDialog::ShowInternalError(const char* file, int line) {
  SPF::ShowInternalError(wxString::FromUTF8(file), line);
}

void DeviceSettingDialog::RecreateField(long style) {
  wxTextCtrl* old = field_;
  const wxString text = old->GetValue();
  // The password flag is removed before `style` is added, so a style of 0 gives a readable field
  // and wxTE_PASSWORD a hidden one, whatever the old field was.
  const long keep = old->GetWindowStyleFlag() & ~(wxTE_PASSWORD);
  field_ = new wxTextCtrl(this, kTextId, wxString(), wxDefaultPosition, old->GetSize(), keep | style,
                          wxDefaultValidator, wxT("text"));
  field_->Bind(wxEVT_CHAR, &DeviceSettingDialog::OnFieldChar, this);
  // The swap must come before Destroy: the new field takes over the old one's sizer item, with its
  // position and border.
  GetSizer()->Replace(old, field_);
  old->Destroy();
  // The program's own change: the check runs as for any other.
  field_->ChangeValue(text);
  Layout();
}

void DeviceSettingDialog::LimitTyping(size_t characters) { typingLimit_ = characters; }

void DeviceSettingDialog::OnFieldChar(wxKeyEvent& event) {
  const wxChar key = event.GetUnicodeKey();
  const bool typed = key != WXK_NONE && key >= 32 && key != WXK_DELETE && !event.HasAnyModifiers();
  if (typed && typingLimit_ > 0) {
    long from = 0;
    long to = 0;
    field_->GetSelection(&from, &to);
    // Selected text is replaced by the typed character and so does not count. With a limit of 10,
    // a full field with 3 characters selected keeps 7 and accepts the key.
    const size_t kept = field_->GetValue().length() - static_cast<size_t>(to - from);
    if (kept >= typingLimit_) return;  // swallowed: the field is full
  }
  // Skip hands the key on to the native control. Backspace (8) lies below 32 and so gets through
  // even when the field is full.
  event.Skip();
}

void DeviceSettingDialog::OnReply(wxCommandEvent& event) { ShowParameterError(static_cast<int>(event.GetExtraLong())); }

void DeviceSettingDialog::OnExit(wxCommandEvent&) {
  if (document_) document_->RemoveListener(this);
  Close(false);
}
