/*
 * Lets the user read a six-digit PIN from the drive, reveal it and write a new one. Read and Write
 * go to the ZelmorDocument, and a change event for the dialog's parameter puts the value into the
 * field. A change of the text runs OnText, which checks it and sets the Write button and the
 * status message. The access level is applied twice: the constructor disables Write below it, and
 * OnWrite asks again before anything is sent.
 */
#include "firmware/bluetoothpindialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/regex.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxrestext.h"

namespace {
const wxString kDomain = wxT("BluetoothPinDialog");
const qvx::ResTextButton ReadText(kDomain, wxT("&Read"));
const qvx::ResTextButton WriteText(kDomain, wxT("&Write"));
const qvx::ResTextError InvalidPinText(kDomain, wxT("invalidPin"), wxT("Invalid Bluetooth PIN"));
const qvx::ResText NameText(kDomain, wxT("Name"), wxT("Bluetooth PIN"));
const qvx::ResText ShowPinText(kDomain, wxT("showPin"), wxT("&Show PIN"));
const qvx::ResTextError WeakPinText(kDomain, wxT("weakPin"), wxT("Warning: 000000 is an easily guessed PIN"));
const qvx::ResTextError WriteLevelText(kDomain, wxT("writeLevel"),
                                       wxT("Writing the Bluetooth PIN needs a higher access level"));
}  // namespace

BluetoothPinDialog::BluetoothPinDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                                       const wxString& name)
    : DeviceSettingDialog(document, parent, title, name, kParameterId, ReadText, WriteText, wxTE_PASSWORD) {
  LimitTyping(kMaxTypedLength);
  showPin_ = new wxCheckBox(this, kShowPinId, ShowPinText.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, wxT("checkBox"));
  // Index 1 puts the box between the field (0) and the button row that the base class added. The
  // base has already fitted the window, so the size hints are computed again to make room.
  GetSizer()->Insert(1, showPin_, 0, wxLEFT | wxRIGHT, 10);
  GetSizer()->SetSizeHints(this);
  Bind(wxEVT_CHECKBOX, &BluetoothPinDialog::OnShowPin, this, kShowPinId);
  Start();
  // No read at opening: the PIN appears only when the user presses Read.
  SetStatusMessage(MayWrite() ? wxString() : WriteLevelText.GetText());
  GetWriteButton()->Enable(MayWrite());
}

wxString BluetoothPinDialog::GetNameText() { return NameText.GetText(); }

bool BluetoothPinDialog::IsInvalidPin(const wxString& text) {
  // Exactly six digits match: "12345" and "12 456" both fail. If the pattern does not compile,
  // every text counts as invalid, so no PIN can be written unchecked.
  static const wxRegEx pattern(wxT("^[0-9]{6}$"), wxRE_ADVANCED);
  return !pattern.IsValid() || !pattern.Matches(text);
}

bool BluetoothPinDialog::IsWeakPin(const wxString& text) { return text == wxT("000000"); }

// Pads with leading zeros, so 42 becomes "000042" and passes IsInvalidPin again.
wxString BluetoothPinDialog::FormatPin(unsigned long pin) { return wxString::Format(wxT("%06lu"), pin); }

bool BluetoothPinDialog::MayWrite() const { return qvx::GetAppServices().GetAccessLevel() >= kMinimumWriteLevel; }

void BluetoothPinDialog::OnText(wxCommandEvent&) {
  const wxString text = GetField()->GetValue();
  // ApplyCheck would enable Write for a valid PIN, so below the write level the check is left out
  // and the button stays disabled.
  if (!MayWrite()) return;
  if (IsInvalidPin(text)) return ApplyCheck(InvalidPinText.GetText(), true);
  ApplyCheck(wxString(), true);
  // Must follow ApplyCheck, which empties the status bar. Write stays enabled.
  if (IsWeakPin(text)) SetStatusMessage(WeakPinText.GetText());
}

void BluetoothPinDialog::OnRead(wxCommandEvent&) {
  auto* document = dynamic_cast<ZelmorDocument*>(GetDocument());
  if (document == nullptr) return ShowInternalError(__FILE__, __LINE__);
  SetStatusMessage(wxString());
  ShowParameterError(document->ReadBluetoothPin(this, kReplyCookie));
}

void BluetoothPinDialog::OnWrite(wxCommandEvent&) {
  auto* document = dynamic_cast<ZelmorDocument*>(GetDocument());
  if (document == nullptr) return ShowInternalError(__FILE__, __LINE__);
  if (!MayWrite()) return SetStatusMessage(WriteLevelText.GetText());
  const wxString text = GetField()->GetValue();
  unsigned long pin = 0;
  // Base 10 is given so that leading zeros do not select octal: "000042" becomes 42.
  if (IsInvalidPin(text) || !text.ToULong(&pin, 10)) return SetStatusMessage(InvalidPinText.GetText());
  const int code = document->WriteBluetoothPin(static_cast<uint32_t>(pin), this, kReplyCookie);
  if (code != 0) return ShowParameterError(code);
  // ChangeValue sends no wxEVT_TEXT, so OnText does not run here.
  GetField()->ChangeValue(FormatPin(pin));
}

void BluetoothPinDialog::OnParameterChanged(wxCommandEvent& event) {
  if (GetDocument() == nullptr || static_cast<uint32_t>(event.GetInt()) != kParameterId) return;
  // SetValue does send wxEVT_TEXT, so a PIN from the drive passes through OnText like a typed one.
  GetField()->SetValue(FormatPin(GetDocument()->GetParameterPropertyUInt(kParameterId, qvx::pkey::kValue, 0)));
}

void BluetoothPinDialog::OnShowPin(wxCommandEvent&) {
  RecreateField(showPin_->GetValue() ? 0 : wxTE_PASSWORD);
}
