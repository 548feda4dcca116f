/*
 * Makes the row for one parameter and implements the plain row used while no control-item factory
 * is registered. A plain row registers as listener for its id, and the change event leads through
 * OnChanged to ShowValue, which formats the document's current value and updates the label.
 * RequestValue only asks the document for a reading; the text changes later, through that event.
 * The row must drop its registration before it or the document goes away.
 */
#include "status/statusrows.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/values/qvxvaluetable.h"

namespace status {

namespace pkey = qvx::pkey;

app::ControlItemInterface* CreateRow(uint32_t id, InverterDocument* document, wxWindow* parent,
                                     const wxString& name) {
  // The null test has to come first, as the other two call into the document. The PlainRow
  // constructor relies on this check and uses the pointer untested.
  if (document == nullptr || !document->HasParameter(id) || !document->CanReadParameter(id)) return nullptr;
  if (app::GetWindowFactories().controlItemForParameter) {
    return app::CreateControlItemForParameter(id, document, qvx::PropertyMap(), parent, wxID_ANY, wxDefaultPosition,
                                              wxDefaultSize, 0, name);
  }
  return new PlainRow(id, document, parent, name);
}

PlainRow::PlainRow(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      id_(id),
      document_(document) {
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  label_ = new wxStaticText(this, wxID_ANY, document_->GetParameterLabel(id_));
  value_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  // Room for ten wide letters, together with wxST_NO_AUTORESIZE, keeps the value field's width
  // steady while values change.
  value_->SetMinSize(wxSize(GetTextExtent(wxS("MMMMMMMMMM")).x, -1));
  sizer->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  sizer->Add(value_, 0, wxALIGN_CENTER_VERTICAL);
  SetSizerAndFit(sizer);
  properties_.Set(wxS("valueid"), qv::TypedValue(static_cast<uint32_t>(id_)), 3, nullptr);
  ShowValue();
  // The handler answers only to kListenerId, so the id bound here and the one given to AddListener
  // must stay equal.
  Bind(wxEVT_COMMAND_ENTER, &PlainRow::OnChanged, this, kListenerId);
  document_->AddListener(this, kListenerId, id_);
}

PlainRow::~PlainRow() {
  // Without this the document would keep a pointer to a destroyed window.
  if (document_ != nullptr) document_->RemoveListener(this);
}

void PlainRow::SetDocument(InverterDocument* document) {
  // Leaves the old document before the pointer is overwritten. With null the row stays in place,
  // but requests and updates do nothing.
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
  if (document_ != nullptr) document_->AddListener(this, kListenerId, id_);
}

void PlainRow::RequestValue() {
  if (document_ != nullptr) document_->RequestParameter(id_);
}

void PlainRow::DrawFrame(int penStyle) {
  // Draws straight to the window outside a paint event, so the frame lasts only until the next
  // repaint.
  wxClientDC dc(this);
  dc.SetPen(wxPen(*wxBLACK, 1, static_cast<wxPenStyle>(penStyle)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}

void PlainRow::DrawDottedFrame() { DrawFrame(wxPENSTYLE_DOT); }
void PlainRow::DrawSolidFrame() { DrawFrame(wxPENSTYLE_SOLID); }

wxString PlainRow::GetValueText() const { return value_->GetLabel(); }

wxString PlainRow::FormatValue(const InverterDocument& document, uint32_t id) {
  const qv::TypedValue value = document.GetParameterProperty(id, pkey::kValue, qv::TypedValue());
  const wxString unit = document.GetParameterUnitText(id, pkey::kValue);
  const wxString tableText = document.GetParameterPropertyString(id, pkey::kValueTable, wxString());
  // A table label is returned without a unit. When the table does not parse or has no entry for
  // the value, the number or text below is used instead.
  if (!tableText.empty()) {
    qvx::ValueTable table;
    if (table.Parse(tableText)) {
      const wxString* label = table.FindLabel(document.GetParameterPropertyInt(id, pkey::kValue, 0), nullptr);
      if (label != nullptr) return *label;
    }
  }
  const qv::TypedValue::Kind kind = value.GetKind();
  // Booleans are kept out of the number format and take the stored text at the end.
  if (value.GetType() != qv::TypedValue::kBool &&
      (kind == qv::TypedValue::kKindSigned || kind == qv::TypedValue::kKindUnsigned ||
       kind == qv::TypedValue::kKindFloating)) {
    const double v = document.GetParameterPropertyDouble(id, pkey::kValue, 0.0);
    const int prec = document.GetParameterPropertyInt(id, pkey::kPrec, -1);
    // With precision 2 and unit Hz, 49.987 shows as "49.99 Hz". A missing precision reads as -1
    // and selects %g, which shows 0.5 as "0.5 Hz".
    wxString text = prec >= 0 ? wxString::Format(wxS("%.*f"), prec, v) : wxString::Format(wxS("%g"), v);
    if (!unit.empty()) text << wxS(" ") << unit;
    return text;
  }
  wxString text = document.GetParameterPropertyString(id, pkey::kValue, wxString());
  if (!unit.empty() && !text.empty()) text << wxS(" ") << unit;
  return text;
}

void PlainRow::ShowValue() {
  if (document_ == nullptr) return;
  const wxString text = FormatValue(*document_, id_);
  // Skips the label when the text is the same, which spares a needless repaint.
  if (text != value_->GetLabel()) value_->SetLabel(text);
}

void PlainRow::OnChanged(wxCommandEvent&) { ShowValue(); }

}  // namespace status
