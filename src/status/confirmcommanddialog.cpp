/*
 * Carries one drive command from the press of a button to the drive's answer. The base class
 * builds the window and owns the flow: OnAction checks the conditions and calls the subclass's
 * SendCommand, and OnReply later ends the dialog or reports the failure. Each subclass adds its
 * command, its texts and its access level, and binds its own reply event to OnReply in its
 * constructor. The command runs asynchronously, so the dialog has to stay alive between the two
 * steps.
 */
#include "status/confirmcommanddialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "documents/inverterdocument.h"
#include "link/threads/zelmorevents.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "status/statustexts.h"
#include "widgets/windows/windowgeometry.h"

// A null document is accepted here and is reported at the press. The reply event is left to the
// derived constructors, because its type differs by command and the pure virtual methods cannot be
// called yet.
ConfirmCommandDialog::ConfirmCommandDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                                           const wxString& name, const wxString& warning, const wxString& action)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStyle, name), document_(document) {
  qvx::SetAppIcon(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  message_ = new wxStaticText(this, wxID_ANY, warning, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
  sizer->Add(message_, 0, wxEXPAND | wxALL, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  action_ = new wxButton(this, kActionId, action, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxS("button"));
  buttons->Add(action_, 0, wxALL, 10);
  buttons->AddStretchSpacer();
  // wxDialog handles wxID_CANCEL itself, so this button needs no Bind below.
  buttons->Add(new wxButton(this, wxID_CANCEL, qvx::stock::ButtonClose.GetText(), wxDefaultPosition, wxDefaultSize,
                            0, wxDefaultValidator, wxS("button")),
               0, wxALL, 10);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 0);
  statusBar_ = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE, wxS("statusBar"));
  sizer->Add(statusBar_, 0, wxEXPAND | wxALL, 0);
  // The fit comes before PlaceNearParent so that the placing works with the dialog's final size.
  SetSizerAndFit(sizer);
  Layout();
  qvx::PlaceNearParent(this);
  statusBar_->SetStatusText(wxString(), 0);
  Bind(wxEVT_MENU, &ConfirmCommandDialog::OnExit, this, wxID_EXIT);
  Bind(wxEVT_BUTTON, &ConfirmCommandDialog::OnAction, this, kActionId);
}

void ConfirmCommandDialog::OnExit(wxCommandEvent&) { Close(false); }

void ConfirmCommandDialog::OnAction(wxCommandEvent&) {
  if (document_ == nullptr) {
    qvx::ShowErrorMessage(this, statustext::InternalError.Format(wxFileName(SourceFile()).GetFullName(),
                                                                 wxString::Format(wxS("%d"), __LINE__)));
    return;
  }
  // Checked again at the press: the level, the connection and the data may
  // have changed since the dialog opened. Without a thread no reply would
  // ever come: say so at once.
  if (qvx::GetAppServices().GetAccessLevel() < RequiredAccessLevel() || !document_->IsDeviceConnected() ||
      document_->GetState() != InverterDocument::kStateComplete || !SendCommand()) {
    // SendCommand stands last in the || chain, so nothing is sent unless the level, the connection
    // and the state have passed. A successful send shows nothing here; the outcome comes through
    // OnReply.
    qvx::ShowErrorMessage(this, FailureText());
  }
}

void ConfirmCommandDialog::OnReply(int status) {
  // A dialog already closed and waiting for deletion has nobody to tell.
  if (IsBeingDeleted() || (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(this))) return;
  if (status == 0) {
    // EndModal is valid only while a modal loop runs, so a dialog opened with Show has to go
    // through Close instead.
    if (IsModal()) {
      EndModal(wxID_OK);
    } else {
      Close(false);
    }
    return;
  }
  qvx::ShowErrorMessage(this, FailureText());
}

// The id, position, size and style arguments are accepted but ignored; the base sets its own.
DeleteErrorHistoryDialog::DeleteErrorHistoryDialog(InverterDocument* document, wxWindow* parent, wxWindowID,
                                                   const wxString& title, const wxPoint&, const wxSize&, long,
                                                   const wxString& name)
    : ConfirmCommandDialog(document, parent, title, name, statustext::DeleteHistoryWarning.GetText(),
                           statustext::DeleteHistoryAction.GetText()) {
  Bind(zelmorEVT_DELETE_ERROR_HISTORY_REPLY,
       [this](ZelmorDeleteErrorHistoryReplyWxEvent& event) { OnReply(event.GetStatus()); });
}

// Passing this makes the dialog the target of the reply event bound above. The error state panel
// sends the same command with flag 0.
bool DeleteErrorHistoryDialog::SendCommand() { return GetDocument()->DeleteErrorHistory(this, 1); }

wxString DeleteErrorHistoryDialog::FailureText() const { return statustext::AppError(wxS("E261")); }

EthernetipParameterResetDialog::EthernetipParameterResetDialog(InverterDocument* document, wxWindow* parent,
                                                               wxWindowID, const wxString& title, const wxPoint&,
                                                               const wxSize&, long, const wxString& name)
    : ConfirmCommandDialog(document, parent, title, name, statustext::ResetEthernetIpWarning.GetText(),
                           statustext::ResetEthernetIpAction.GetText()) {
  Bind(zelmorEVT_RESET_ETHERNETIP_PARAMETER_REPLY,
       [this](ZelmorResetEthernetipParameterReplyWxEvent& event) { OnReply(event.GetStatus()); });
}

bool EthernetipParameterResetDialog::SendCommand() { return GetDocument()->ResetEthernetIPParameters(this); }

wxString EthernetipParameterResetDialog::FailureText() const { return statustext::AppError(wxS("E263")); }
