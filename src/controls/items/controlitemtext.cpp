/*
 * Provides three page items: a caption, a field with the device state and a plain coloured spacer.
 * A caption is fixed text or, with the prefix "parameter:", bound to one property of a parameter.
 * Bound captions and the state field listen for parameter changes, and the event handler reads the
 * document again. Rescale computes font and size from the initial values, not from the current
 * ones, and then places the item. Constructors that fail return early, so the update methods test
 * their child window for null.
 */
#include "controls/items/controlitemtext.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <cstdlib>

#include "controls/items/controlitemfactory.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/tipwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemText, ControlItem);
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemStatus, ControlItem);
wxIMPLEMENT_ABSTRACT_CLASS(ControlItemSpacer, ControlItem);

namespace {

namespace key = ControlItemKeys;

const wxString kParameterPrefix = wxS("parameter:");

// Scaling "no" freezes the font, and for the status field its size too; the position still follows
// the page's factor.
bool KeepsScale(const qvx::PropertyMap& attributes) {
  return attributes.GetText(key::kScaling, wxString()) == wxS("no");
}

}  // namespace

// Splits at the first colon: "131077:unit" gives id 131077 and key "unit", while "0x20005" gives
// the same id and key "value". The outputs are written only on success.
bool ParseTextBinding(const wxString& rest, uint32_t* id, wxString* key) {
  const int colon = rest.Find(wxS(':'));
  const wxString number = colon == wxNOT_FOUND ? rest : rest.Left(colon);
  const std::string text = number.ToStdString();
  // Digits only after an optional prefix: no sign, no blanks, nothing after.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])))) return false;
  // strtoull reports overflow only through errno and does not clear it, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix decide: "0x" is hexadecimal and a leading 0 octal, so "010" is 8.
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  // Values above 32 bits are refused because the cast would cut them: 0x100000005 would become id
  // 5.
  if (errno != 0 || end == nullptr || *end != '\0' || value > 0xFFFFFFFFull) return false;
  *id = static_cast<uint32_t>(value);
  *key = colon == wxNOT_FOUND ? wxString(wxS("value")) : rest.Mid(colon + 1);
  return true;
}

// --- Text ---------------------------------------------------------------------

ControlItemText::ControlItemText(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                                 wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  // Taken before any font attribute is applied; Rescale derives its lower limit from it.
  initialFontSize_ = GetFont().GetPointSize();
  const qvx::PropertyMap& props = GetProperties();
  const wxString caption = qvx::ResText::ResolveReference(props.GetText(key::kLabel, wxString()));
  auto invalid = [this, &caption] {
    SetErrorText(ControlTexts::InvalidAttribute.Format(wxS("Text"), key::kLabel, caption));
  };
  if (caption.StartsWith(kParameterPrefix)) {
    if (!ParseTextBinding(caption.Mid(kParameterPrefix.length()), &boundId_, &boundKey_)) {
      // Id 0 means "not bound" for the rest of the class.
      boundId_ = 0;
      invalid();
      return;
    }
    // A bound caption without a document shows nothing and sets no error; caption_ stays null,
    // which UpdateValue and Rescale check.
    if (GetDocument() == nullptr) return;
    if (!GetDocument()->HasParameterProperty(boundId_, boundKey_)) {
      invalid();
      return;
    }
  } else if (caption.empty()) {
    invalid();
    return;
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // For a bound item this is the raw "parameter:" text at first; UpdateValue replaces it before
  // the constructor ends.
  caption_ = new qvx::TransparentStaticText(this, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0,
                                            wxS("staticText"));
  sizer->Add(caption_, 0, 0, 0);
  wxFont font = caption_->GetFont();
  const wxString face = props.GetText(wxS("fontface"), wxString());
  if (!face.empty()) font.SetFaceName(face);
  const int fontSize = props.GetLong(wxS("fontsize"), 0);
  // Absent, zero and negative sizes leave the font's own size.
  if (fontSize > 0) font.SetPointSize(fontSize);
  const wxString weight = props.GetText(wxS("fontweight"), wxString());
  if (weight == wxS("normal")) font.SetNumericWeight(400);
  else if (weight == wxS("light")) font.SetNumericWeight(300);
  else if (weight == wxS("bold")) font.SetNumericWeight(700);
  const wxString fontStyle = props.GetText(wxS("fontstyle"), wxString());
  if (fontStyle == wxS("normal")) font.SetStyle(wxFONTSTYLE_NORMAL);
  else if (fontStyle == wxS("italic")) font.SetStyle(wxFONTSTYLE_ITALIC);
  caption_->SetFont(font);
  SetSizer(sizer);
  Fit();
  if (GetDocument() != nullptr && boundId_ != 0) {
    // Bound before listening starts, so no change notice can arrive without a handler; the first
    // UpdateValue then fetches the current value.
    Bind(wxEVT_COMMAND_ENTER, &ControlItemText::OnParameterChanged, this, kChangedId);
    Listen(kChangedId, boundId_);
    UpdateValue();
  }
  MarkCreated();
}

// Needs both the caption and the sizer, and must run after each change of text or font.
void ControlItemText::Fit() {
  // The caption's least size follows its text and font.
  // The toolkit's own measure lags behind a new label or font; the text's
  // extent in the caption's font does not.
  wxClientDC dc(caption_);
  dc.SetFont(caption_->GetFont());
  const wxSize least = dc.GetMultiLineTextExtent(caption_->GetLabel());
  caption_->SetMinSize(least);
  caption_->SetSize(least);
  InvalidateBestSize();
  // Clears the minimum left by an earlier call, otherwise the item could grow but not shrink with
  // a shorter text.
  SetMinSize(wxDefaultSize);
  GetSizer()->SetSizeHints(this);
  Layout();
}

// Only doubles are formatted, with the parameter's precision and unit; other kinds use their plain
// string form.
void ControlItemText::UpdateValue() {
  InverterDocument* document = GetDocument();
  if (document == nullptr || boundId_ == 0 || caption_ == nullptr) return;
  const qv::TypedValue value = document->GetParameterProperty(boundId_, boundKey_, qv::TypedValue());
  wxString text;
  if (value.GetType() == qv::TypedValue::kDouble) {
    const int precision = document->GetParameterPropertyInt(boundId_, wxS("prec"), -1);
    const wxString unit = document->GetParameterPropertyString(boundId_, wxS("unit"), wxString());
    text = qvx::FormatDouble(unit, precision, -1, wxS(" "), wxS(" "), wxString(), value.GetDouble(0.0));
  } else {
    text = wxString(value.ToString());
  }
  // An unchanged text skips the layout work, which matters when change notices come often.
  if (text == caption_->GetLabel()) return;
  // Read while the item still has its old size, so that PlaceAt can put it back at the same page
  // origin once the new text has changed the size.
  const wxPoint origin = GetPlacementOrigin(scale_);
  caption_->SetLabel(text);
  Fit();
  SetSize(caption_->GetSize());
  PlaceAt(origin.x, origin.y, scale_);
}

void ControlItemText::OnParameterChanged(wxCommandEvent&) { UpdateValue(); }

void ControlItemText::Rescale(double factor, int originX, int originY) {
  const wxSize size = GetSize();
  if (size.x <= 0 || size.y <= 0) return;
  if (!KeepsScale(GetProperties()) && caption_ != nullptr) {
    // Starts from the configured size, so repeated zooming does not add up rounding. Size 10 at
    // factor 1.25 gives 13; at 0.5 it gives 5, but an initial size of 9 raises that to 6 (0.7 * 9,
    // truncated).
    const int base = GetProperties().GetLong(wxS("fontsize"), initialFontSize_);
    int points = static_cast<int>(base * factor + 0.5);
    points = std::max(points, static_cast<int>(initialFontSize_ * 0.7));
    wxFont font = caption_->GetFont();
    font.SetPointSize(std::max(points, 1));
    caption_->SetFont(font);
    Fit();
    SetSize(caption_->GetBestSize());
  }
  // Kept for UpdateValue, which has to place the item again at the current factor.
  scale_ = factor;
  PlaceAt(originX, originY, factor);
}

// --- Status -------------------------------------------------------------------

ControlItemStatus::ControlItemStatus(const qvx::PropertyMap& attributes, InverterDocument* document,
                                     wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name)
    : ControlItem(attributes, document, parent, id,
                  qvx::GetPointFromProperties(attributes, pos, key::kX, key::kY),
                  qvx::GetSizeFromProperties(attributes, size, key::kWidth, key::kHeight), style, name) {
  initialFontSize_ = GetFont().GetPointSize();
  // The unscaled size, which Rescale multiplies each time.
  initialWidth_ = GetSize().x;
  initialHeight_ = GetSize().y;
  if (GetDocument() == nullptr) {
    SetErrorText(ControlTexts::NoDocument.GetText());
    return;
  }
  if (!GetDocument()->HasParameter(kStateParameter)) {
    SetErrorText(ControlTexts::UnknownParameter.Format(GetProperties().GetText(key::kParamObjId, wxS("-"))));
    return;
  }
  field_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(initialWidth_, initialHeight_),
                          wxTE_READONLY | wxTE_CENTRE | wxBORDER_NONE, wxDefaultValidator, wxS("text"));
  // A display: the keyboard passes it by.
  field_->DisableFocusFromKeyboard();
  field_->SetCanFocus(false);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemStatus::OnStateChanged, this, kStateId);
  // Both parameters report under the same id, so one handler covers a change of either.
  Listen(kStateId, kStateParameter);
  Listen(kStateId, kTurningParameter);
  UpdateState();
  MarkCreated();
}

// The document itself writes the state into the field; this only makes sure that field and
// parameter exist.
void ControlItemStatus::UpdateState() {
  if (GetDocument() != nullptr && field_ != nullptr && GetDocument()->HasParameter(kStateParameter)) {
    GetDocument()->ShowActualState(field_);
  }
}

void ControlItemStatus::OnStateChanged(wxCommandEvent& event) {
  // The field's own text events carry other ids.
  if (event.GetEventObject() == field_) {
    event.Skip();
    return;
  }
  UpdateState();
}

void ControlItemStatus::Rescale(double factor, int originX, int originY) {
  const wxSize size = GetSize();
  if (size.x <= 0 || size.y <= 0) return;
  if (!KeepsScale(GetProperties()) && field_ != nullptr) {
    wxFont font = field_->GetFont();
    int points = static_cast<int>(GetProperties().GetLong(wxS("fontsize"), initialFontSize_) * factor + 0.5);
    points = std::max(points, static_cast<int>(initialFontSize_ * 0.8));
    font.SetPointSize(std::max(points, 1));
    field_->SetFont(font);
    // 200 x 20 at factor 1.5 becomes 300 x 30. Field and item get the same size, since no sizer
    // ties them together.
    const wxSize scaled(static_cast<int>(std::lround(initialWidth_ * factor)),
                        static_cast<int>(std::lround(initialHeight_ * factor)));
    field_->SetSize(scaled);
    SetSize(scaled);
  }
  PlaceAt(originX, originY, factor);
}

// --- Spacer -------------------------------------------------------------------

ControlItemSpacer::ControlItemSpacer(const qvx::PropertyMap& attributes, InverterDocument* document,
                                     wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  // The background colour is all a spacer shows; it has no child windows.
  SetBackgroundColour(wxColour(220, 223, 229));
  MarkCreated();
}

// Can be called alone or through RegisterControlItems. "Text" is registered last and serves as the
// marker that the three are present.
void RegisterTextItems() {
  if (ControlItemFactory::IsRegistered(wxS("Text"))) return;
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemSpacer>>(wxS("Spacer")));
  ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<ControlItemStatus>>(wxS("Status")));
  ControlItemFactory::Register(
      std::make_unique<SimpleControlItemFactory<ControlItemText>>(wxS("Text"), wxTRANSPARENT_WINDOW));
}
