/*
 * Asks the user to confirm the safety text before manual control and reduces the answer to two
 * return codes. The dialog builds its whole layout in the constructor with the continue button
 * disabled; ticking the box enables it, and each button ends the modal loop with its own id. A key
 * hook on the dialog copies the message. ShowControlWarningDialog runs the dialog as a stack
 * object and turns any result other than wxID_FORWARD into wxID_CANCEL.
 */
#include "controls/manual/controlwarningdialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "qvx/text/qvxrestext.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/windowgeometry.h"

namespace {

const qvx::ResText kTitle(wxT("WarnManControl"), wxT("title"), wxT("Manual Control"));
const qvx::ResText kMessage(
    wxT("WarnManControl"), wxT("message"),
    wxT("Please make sure that no danger is caused by the drive, before activating manual control!\n\n"
        "- Drive settings will be changed.\n- The drive may be charged.\n- The drive may start.\n"
        "- External devices like brakes or braking resistors might be activated.\n"
        "- After switching off manual control settings are reverted. This might cause a restart of the drive!"));
const qvx::ResText kSecurity(wxT("WarnManControl"), wxT("security"),
                             wxT("I have read and understood the safety instructions"));

class ControlWarningDialog : public wxDialog {
 public:
  explicit ControlWarningDialog(wxWindow* parent)
      : wxDialog(parent, wxID_ANY, kTitle.GetText(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                 wxT("dialog")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* iconAndText = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxBoxSizer(wxVERTICAL);
    auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX),
                                    wxDefaultPosition, wxDefaultSize, 0, wxT("staticBitmap"));
    // On screens of PDA size or smaller the icon stands above the text instead of beside it, which
    // leaves the text the full width.
    if (wxSystemSettings::GetScreenType() <= wxSYS_SCREEN_PDA) {
      top->Add(icon, 0, wxTOP | wxLEFT | wxRIGHT, 10);
    } else {
      iconAndText->Add(icon, 0, 0, 0);
    }
    text->Add(CreateTextSizer(kMessage.GetText()), 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT, 10);
    text->AddSpacer(20);
    check_ = new wxCheckBox(this, 0, kSecurity.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxT("check"));
    text->Add(check_, 0, wxALL, 10);
    iconAndText->Add(text, 0, 0, 0);
    top->Add(iconAndText, 1, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* proceed = new wxButton(this, wxID_FORWARD, qvx::stock::ButtonContinue.GetText(), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, wxT("button"));
    proceed->Disable();
    auto* cancel = new wxButton(this, wxID_CANCEL, qvx::stock::ButtonCancel.GetText(), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, wxT("button"));
    buttons->Add(proceed, 0, wxALL, 10);
    buttons->Add(cancel, 0, wxALL, 10);
    top->Add(buttons, 0, wxALIGN_LEFT | wxALL, 10);
    SetSizerAndFit(top);
    // Escape and the close box end the dialog as a refusal.
    SetEscapeId(wxID_CANCEL);
    check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
      // Clearing the tick disables the button again, so it can be pressed only while the box is
      // ticked.
      if (wxWindow* button = FindWindow(wxID_FORWARD)) button->Enable(check_->IsChecked());
    });
    proceed->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_FORWARD); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    // wxEVT_CHAR_HOOK reaches the dialog before the focused child gets the key, so the copy works
    // whichever control has the focus.
    Bind(wxEVT_CHAR_HOOK, &ControlWarningDialog::OnCharHook, this);
    qvx::AdjustDialogAspect(this);
    qvx::PlaceNearParent(this);
    qvx::SetAppIcon(this);
  }

 private:
  void OnCharHook(wxKeyEvent& event) {
    // The modifiers are compared for equality, so Ctrl+Shift+C or Ctrl+Alt+C is not taken as copy
    // and goes on through Skip().
    if (event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'C' || event.GetKeyCode() == 'c')) {
      if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(kMessage.GetText()));
        wxTheClipboard->Close();
      }
      // The key counts as handled even when the clipboard could not be opened.
      return;
    }
    event.Skip();
  }

  wxCheckBox* check_ = nullptr;
};

}  // namespace

wxString GetControlWarningMessage() { return kMessage.GetText(); }

int ShowControlWarningDialog(wxWindow* parent) {
  ControlWarningDialog dialog(parent);
  const int result = dialog.ShowModal();
  return result == wxID_FORWARD ? wxID_FORWARD : wxID_CANCEL;
}
