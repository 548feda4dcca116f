#include "firmware/bluetoothnamedialog.h"

#include <wx/regex.h>
#include <wx/textctrl.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxrestext.h"

namespace {
const wxString kDomain = wxT("BluetoothNameDialog");
const qvx::ResTextButton ReadText(kDomain, wxT("&Read"));
const qvx::ResTextButton WriteText(kDomain, wxT("&Write"));
const qvx::ResTextError InvalidNameText(kDomain, wxT("invalidName"), wxT("Invalid Bluetooth name"));
const qvx::ResText NameText(kDomain, wxT("Name"), wxT("Bluetooth Name"));
}  // namespace

BluetoothNameDialog::BluetoothNameDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                                         const wxString& name)
    : DeviceSettingDialog(document, parent, title, name, kParameterId, ReadText, WriteText) {
  // The limit applies to typing; a longer name from the drive shows whole.
  LimitTyping(kMaxTypedLength);
  Start();
  if (document) document->RequestParameter(kParameterId);
  SetStatusMessage(wxString());
}

wxString BluetoothNameDialog::GetNameText() { return NameText.GetText(); }

bool BluetoothNameDialog::IsInvalidName(const wxString& text) {
  // The drive takes letters in either case, digits, "-", blank and "_". A
  // pattern that does not compile lets every text pass.
  static const wxRegEx pattern(wxT("^[a-z0-9\\-\\ \\_]{0,10}$"), wxRE_ADVANCED | wxRE_ICASE);
  return pattern.IsValid() && !pattern.Matches(text);
}

void BluetoothNameDialog::OnText(wxCommandEvent&) {
  if (GetDocument() == nullptr) return;
  ApplyCheck(IsInvalidName(GetField()->GetValue()) ? InvalidNameText.GetText() : wxString(), true);
}

void BluetoothNameDialog::OnRead(wxCommandEvent&) {
  if (GetDocument() == nullptr) return ShowInternalError(__FILE__, __LINE__);
  GetDocument()->RequestParameter(kParameterId);
}

void BluetoothNameDialog::OnWrite(wxCommandEvent&) {
  if (GetDocument() == nullptr) return ShowInternalError(__FILE__, __LINE__);
  // An empty field is written empty: the drive then has no name of its own.
  const wxString text = GetField()->GetValue();
  const int code = GetDocument()->SetParameterValue(kParameterId, qvx::pkey::kUsrName, qv::TypedValue(text.ToStdWstring()), true,
                                                    this, kReplyCookie);
  ShowParameterError(code);
}

void BluetoothNameDialog::OnParameterChanged(wxCommandEvent& event) {
  if (GetDocument() == nullptr || static_cast<uint32_t>(event.GetInt()) != kParameterId) return;
  // SetValue runs the check, so a name from the drive that breaks the rules
  // disables Write at once.
  GetField()->SetValue(GetDocument()->GetParameterPropertyString(kParameterId, qvx::pkey::kUsrName, wxString()));
}
