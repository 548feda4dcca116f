// Editing in the parameter grid: the gateway between the popup cell editors
// and the grid, the commit of a confirmed value into the document, and the
// two roads of a refusal (at once: a receipt with a yellow flash; later: the
// drive's reply with window id 6002), both ending in the error box.

#include <wx/dcclient.h>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/values/gridcelleditor.h"

#include <cmath>

namespace pkey = qvx::pkey;

wxDEFINE_EVENT(EVT_CHANGE_PARAMETER_RECEIPT, ChangeParameterReceiptEvent);
wxIMPLEMENT_DYNAMIC_CLASS(ChangeParameterReceiptEvent, wxCommandEvent);

ChangeParameterReceiptEvent::ChangeParameterReceiptEvent(wxEventType type, int id) : wxCommandEvent(type, id) {}

ChangeParameterReceiptEvent::ChangeParameterReceiptEvent(int status, uint32_t parameterId, const wxString& key)
    : wxCommandEvent(EVT_CHANGE_PARAMETER_RECEIPT, 0), status_(status), key_(key), parameterId_(parameterId) {}

namespace {

// Moves cells between the grid and its popup editors: the cell's property
// map on the way in, the confirmed value on the way out.
class ParameterGridGateway : public qvx::GridGateway {
 public:
  qvx::GridGateway* Clone() const override { return new ParameterGridGateway; }
  bool ReadCell(int row, int col, wxGrid* grid, qvx::PropertyMap* properties, int) override {
    auto* parameters = dynamic_cast<ParameterGrid*>(grid);
    return parameters && properties && parameters->GetCellProperties(row, col, *properties);
  }
  bool WriteCell(int row, int col, wxGrid* grid, const qv::TypedValue* value) override {
    auto* parameters = dynamic_cast<ParameterGrid*>(grid);
    return parameters && value && parameters->CommitCellValue(row, col, *value);
  }
};

bool IsAddressColumn(const wxString& key) {
  return key == pkey::kLimitLo || key == pkey::kLimitHi || key == pkey::kValue || key == pkey::kValue2 ||
         key == pkey::kCompareValue || key == pkey::kCompareValue2;
}

}  // namespace

qvx::GridGateway* ParameterGrid::GetGateway() {
  static ParameterGridGateway gateway;
  return &gateway;
}

bool ParameterGrid::CommitCellValue(int row, int col, qv::TypedValue value) {
  if (!IsValidCell(row, col) || !document_) return false;
  const uint32_t id = rows_[row];
  const wxString key = columns_[col].key;
  const bool send = SendsToDevice();
  if (IsAddressColumn(key) && document_->GetParameterPropertyString(id, pkey::kUnit, wxString()) == wxT("ipv4")) {
    // Shown and edited as a dotted address; stored as its number.
    const double number = SPF::TextToIPv4(wxString(value.ToString()));
    if (std::isnan(number)) {
      wxPostEvent(this, ChangeParameterReceiptEvent(InverterDocument::kErrInvalidValue, id, key));
      return true;
    }
    value = qv::TypedValue(number);
  }
  const int status = document_->SetParameterValue(id, key, value, send, this, kIdWriteReply);
  if (status != 0) wxPostEvent(this, ChangeParameterReceiptEvent(status, id, key));
  return true;
}

void ParameterGrid::OnChangeParameterReceipt(ChangeParameterReceiptEvent& event) {
  if (!document_ || event.GetStatus() == 0) return;
  const uint32_t id = event.GetParameterId();
  const int row = FindRow(id);
  const int col = FindColumn(event.GetKey());
  const bool shown = row >= 0 && col >= 0 && row < GetNumberRows() && col < GetNumberCols();
  wxColour saved;
  if (shown) {
    saved = GetCellBackgroundColour(row, col);
    SetCellBackgroundColour(row, col, app::GetYellowColour());
    Update();
    ForceRefresh();
  }
  qvx::ShowErrorMessage(this, document_->GetParameterErrorMessage(id, event.GetStatus()));
  if (shown && FindRow(id) == row) {
    SetCellBackgroundColour(row, col, saved);
    UpdateRow(id);
    if (row == GetNumberRows() - 1) Refresh(true);
  }
}

void ParameterGrid::OnWriteReply(wxCommandEvent& event) {
  const int code = static_cast<int>(event.GetExtraLong());
  if (!document_ || code == 0) return;
  qvx::ShowErrorMessage(this, document_->GetParameterErrorMessage(static_cast<uint32_t>(event.GetInt()), code));
}
