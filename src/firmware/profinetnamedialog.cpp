/*
 * Lets the user read, edit and write the station name while checking the text as it changes. A
 * read is only a request: the value arrives later in OnParameterChanged, which fills the field.
 * OnText runs the field through CheckName and passes the resulting message, together with the
 * drive's write feature, to ApplyCheck. CheckName tests the name as a whole and leaves the parts
 * between the dots to CheckLabels, which relies on those earlier tests.
 */
#include "firmware/profinetnamedialog.h"

#include <wx/button.h>
#include <wx/regex.h>
#include <wx/textctrl.h>

#include <array>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxrestext.h"

namespace {
const wxString kDomain = wxT("ProfinetNameDialog");
const qvx::ResTextButton ReadText(kDomain, wxT("&Read"));
const qvx::ResTextButton WriteText(kDomain, wxT("&Write"));
const qvx::ResTextError TooLongText(kDomain, wxT("tooLong"), wxT("PROFINET name too long"));
const qvx::ResTextError InvalidCharText(kDomain, wxT("invalidChar"), wxT("Invalid character at position $1"));
const qvx::ResTextError InvalidFirstCharText(kDomain, wxT("invalidFirstChar"), wxT("Invalid first character"));
const qvx::ResTextError InvalidLastCharText(kDomain, wxT("invalidLastChar"), wxT("Invalid last character"));
const qvx::ResTextError InvalidNameText(kDomain, wxT("invalidName"), wxT("Invalid PROFINET name"));
const qvx::ResTextError InvalidSubstringText(kDomain, wxT("invalidSubstring"), wxT("Invalid substring"));
const qvx::ResTextError SubTooLongText(kDomain, wxT("subTooLong"), wxT("Substring too long"));
const qvx::ResText NameText(kDomain, wxT("Name"), wxT("PROFINET Name"));

// Upper-case letters, the underscore and everything outside ASCII are refused; the text is not
// converted to lower case.
bool IsNameChar(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The caller must make sure that from + count does not exceed the length of the text; IsPortName
// tests the length first.
bool IsDigits(const wxString& text, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// "port-" and three digits, optionally "-" and five digits: the names the
// protocol keeps for the ports of a device.
bool IsPortName(const wxString& text) {
  if (!text.StartsWith(wxT("port-"))) return false;
  // 5 characters of prefix and 3 digits make 8, as in "port-001"; a hyphen and 5 more digits make
  // 14, as in "port-001-00001". Other lengths, such as "port-1", are ordinary names.
  if (text.length() == 8) return IsDigits(text, 5, 3);
  return text.length() == 14 && IsDigits(text, 5, 3) && text[8] == '-' && IsDigits(text, 9, 5);
}
}  // namespace

ProfinetNameDialog::ProfinetNameDialog(InverterDocument* document, wxWindow* parent, const wxString& title,
                                       const wxString& name)
    : DeviceSettingDialog(document, parent, title, name, kParameterId, ReadText, WriteText) {
  Start();
  // Nothing has been read or checked yet, so there is no name to write at this point.
  GetWriteButton()->Disable();
  if (document) document->RequestParameter(kParameterId);
  SetStatusMessage(wxString());
}

wxString ProfinetNameDialog::GetNameText() { return NameText.GetText(); }

wxString ProfinetNameDialog::CheckName(const wxString& text, bool emptyValid) {
  // The empty text is settled first because the tests below read the first and the last character.
  if (text.empty()) return emptyValid ? wxString() : InvalidNameText.GetText();
  if (text.length() > kMaxNameLength) return TooLongText.GetText();
  for (size_t i = 0; i < text.length(); ++i) {
    // Positions are reported from 1: "ab_c" gives position 3.
    if (!IsNameChar(text[i])) return InvalidCharText.Format(wxString::Format(wxT("%d"), static_cast<int>(i + 1)));
  }
  if (text[0] == '-' || text[0] == '.') return InvalidFirstCharText.GetText();
  const wxUniChar last = text.Last();
  if (last == '-' || last == '.') return InvalidLastCharText.GetText();
  if (IsPortName(text)) return InvalidNameText.GetText();
  static const wxRegEx ipv4(wxT("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"), wxRE_ADVANCED);
  if (ipv4.IsValid() && ipv4.Matches(text)) return InvalidNameText.GetText();
  return CheckLabels(text);
}

// Expects a non-empty text that CheckName has already tested. An empty result means that no rule
// is broken.
wxString ProfinetNameDialog::CheckLabels(const wxString& text) {
  // At most four labels; the fourth is everything after the third dot.
  std::array<wxString, 4> labels;
  size_t count = 0;
  size_t start = 0;
  while (count < 3) {
    const size_t dot = text.find('.', start);
    if (dot == wxString::npos) break;
    labels[count++] = text.substr(start, dot - start);
    start = dot + 1;
  }
  // The rest after the last split is a label too, so a name without dots gives one label.
  // "a.b.c.d.e" gives "a", "b", "c" and "d.e"; the dot left in the fourth shows that there are too
  // many.
  labels[count++] = text.substr(start);
  if (count == 4 && labels[3].find('.') != wxString::npos) return InvalidNameText.GetText();
  for (size_t i = 0; i < count; ++i) {
    if (labels[i].length() > kMaxLabelLength) return SubTooLongText.GetText();
  }
  // Labels 2 and 3 are empty between two dots (the first and the last
  // characters are no dots, so labels 1 and the last are never empty).
  for (size_t i = 1; i + 1 < count; ++i) {
    if (labels[i].empty()) return InvalidSubstringText.GetText();
  }
  // CheckName looked at the ends of the whole name; this finds hyphens beside an inner dot, as in
  // "ab-.cd".
  for (size_t i = 0; i < count; ++i) {
    if (!labels[i].empty() && (labels[i][0] == '-' || labels[i].Last() == '-')) return InvalidSubstringText.GetText();
  }
  return wxString();
}

void ProfinetNameDialog::OnText(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  ApplyCheck(CheckName(GetField()->GetValue(), document->GetPropertyBool(wxT("FeatureProfiNetNameExtended"))),
             document->GetPropertyBool(wxT("FeatureWriteProfiNetName")));
}

void ProfinetNameDialog::OnRead(wxCommandEvent&) {
  if (GetDocument() == nullptr) return ShowInternalError(__FILE__, __LINE__);
  GetDocument()->RequestParameter(kParameterId);
}

void ProfinetNameDialog::OnWrite(wxCommandEvent&) {
  if (GetDocument() == nullptr) return ShowInternalError(__FILE__, __LINE__);
  // The returned code covers the call itself and goes to ShowParameterError at once; this dialog
  // and kReplyCookie are passed along for the reply.
  const int code = GetDocument()->SetParameterValue(kParameterId, qvx::pkey::kValue,
                                                    qv::TypedValue(GetField()->GetValue().ToStdWstring()), true, this,
                                                    kReplyCookie);
  ShowParameterError(code);
}

void ProfinetNameDialog::OnParameterChanged(wxCommandEvent& event) {
  // The event's integer carries the id of the changed parameter, and changes of other parameters
  // must not touch the field.
  if (GetDocument() == nullptr || static_cast<uint32_t>(event.GetInt()) != kParameterId) return;
  // Replaces whatever the field holds, including text typed since the read was requested.
  GetField()->SetValue(GetDocument()->GetParameterPropertyString(kParameterId, qvx::pkey::kValue, wxString()));
}
