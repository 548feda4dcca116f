#include "status/statusrows.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/qvxvaluetable.h"

namespace status {

namespace pkey = qvx::pkey;

namespace {

class PlainRowFactory : public RowFactory {
 public:
  wxWindow* Create(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name) override {
    if (document == nullptr || !document->HasParameter(id) || !document->CanReadParameter(id)) return nullptr;
    return new PlainRow(id, document, parent, name);
  }
  void RequestValue(wxWindow* row) override {
    auto* plain = dynamic_cast<PlainRow*>(row);
    if (plain != nullptr && plain->GetDocument() != nullptr) plain->GetDocument()->RequestParameter(plain->GetValueId());
  }
  void SetDocument(wxWindow* row, InverterDocument* document) override {
    if (auto* plain = dynamic_cast<PlainRow*>(row)) plain->SetDocument(document);
  }
  uint32_t GetValueId(wxWindow* row) override {
    auto* plain = dynamic_cast<PlainRow*>(row);
    return plain != nullptr ? plain->GetValueId() : 0;
  }
  void DrawDottedFrame(wxWindow* row) override {
    wxClientDC dc(row);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), row->GetClientSize());
  }
};

PlainRowFactory& PlainFactory() {
  static PlainRowFactory factory;
  return factory;
}

RowFactory* g_factory = nullptr;

}  // namespace

RowFactory& GetRowFactory() { return g_factory != nullptr ? *g_factory : PlainFactory(); }

RowFactory* SetRowFactory(RowFactory* factory) {
  RowFactory* previous = g_factory;
  g_factory = factory;
  return previous;
}

PlainRow::PlainRow(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      id_(id),
      document_(document) {
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  label_ = new wxStaticText(this, wxID_ANY, document_->GetParameterLabel(id_));
  value_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  value_->SetMinSize(wxSize(GetTextExtent(wxS("MMMMMMMMMM")).x, -1));
  sizer->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  sizer->Add(value_, 0, wxALIGN_CENTER_VERTICAL);
  SetSizerAndFit(sizer);
  ShowValue();
  Bind(wxEVT_COMMAND_ENTER, &PlainRow::OnChanged, this, kListenerId);
  document_->AddListener(this, kListenerId, id_);
}

PlainRow::~PlainRow() {
  if (document_ != nullptr) document_->RemoveListener(this);
}

void PlainRow::SetDocument(InverterDocument* document) {
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
  if (document_ != nullptr) document_->AddListener(this, kListenerId, id_);
}

wxString PlainRow::GetValueText() const { return value_->GetLabel(); }

wxString PlainRow::FormatValue(const InverterDocument& document, uint32_t id) {
  const qv::TypedValue value = document.GetParameterProperty(id, pkey::kValue, qv::TypedValue());
  const wxString unit = document.GetParameterUnitText(id, pkey::kValue);
  const wxString tableText = document.GetParameterPropertyString(id, pkey::kValueTable, wxString());
  if (!tableText.empty()) {
    qvx::ValueTable table;
    if (table.Parse(tableText)) {
      const wxString* label = table.FindLabel(document.GetParameterPropertyInt(id, pkey::kValue, 0), nullptr);
      if (label != nullptr) return *label;
    }
  }
  const qv::TypedValue::Kind kind = value.GetKind();
  if (value.GetType() != qv::TypedValue::kBool &&
      (kind == qv::TypedValue::kKindSigned || kind == qv::TypedValue::kKindUnsigned ||
       kind == qv::TypedValue::kKindFloating)) {
    const double v = document.GetParameterPropertyDouble(id, pkey::kValue, 0.0);
    const int prec = document.GetParameterPropertyInt(id, pkey::kPrec, -1);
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
  if (text != value_->GetLabel()) value_->SetLabel(text);
}

void PlainRow::OnChanged(wxCommandEvent&) { ShowValue(); }

}  // namespace status
