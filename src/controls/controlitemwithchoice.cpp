/*
 * Shows one parameter of the document as a row of number, label and choice field, and writes the
 * user's choice back. The constructor builds the row, binds the handlers, then registers for
 * notifications and fills the field. From then on the document is the source of what is shown: its
 * notifications lead to UpdateFromDocument, while a choice goes through OnValueEntered to the
 * document and its reply comes back to OnWriteReply. In the sidebar layout the row can also carry
 * a picture that follows the active data set.
 */
#include "controls/controlitemwithchoice.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/sharedlook.h"
#include "documents/inverterdocument.h"
#include "link/types/spfmessages.h"
#include "model/parameterkeys.h"
#include "widgets/choicectrl.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemWithChoice, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

}  // namespace

// Number, label and field are created even when no parameter is bound; the number is then empty.
// The parts must exist before the row builders receive them, and the row before it becomes the
// window's sizer.
ControlItemWithChoice::ControlItemWithChoice(const qvx::PropertyMap& attributes, InverterDocument* document,
                                             wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name) {
  const qvx::PropertyMap& props = GetProperties();
  // Names the parameter property that is shown and written; without the attribute it is the value
  // itself.
  displayed_ = props.GetText(key::kDisplayedProperty, pkey::kValue);
  activeDataSet_ = document ? document->GetActiveDataSet() : 0;
  const uint32_t pid = GetParameterId();
  const bool bound = pid != 0 && document && document->HasParameter(pid);
  wxString numberText;
  if (bound) {
    labelText_ = document->GetParameterLabel(pid);
    numberText = Group2NumberText(document, pid);
    dataSet_ = DataSetPicture::For(document, pid, displayed_);
  }
  labelText_ = GetLabelAttribute(labelText_);
  number_ = new wxStaticText(this, wxID_ANY, numberText, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT,
                             wxS("staticText"));
  label_ = new wxStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
  field_ = new qvx::ChoiceCtrl(qvx::PropertyMap(), this, kFieldId);
  if (IsBoolAttributeSet(props, key::kReadOnly)) {
    field_->SetReadOnly(true);
    field_->SetBackgroundColour(wxColour(232, 232, 232));
  }

  const ValueRowParts parts{this, nullptr, number_, label_, field_};
  wxBoxSizer* row = nullptr;
  // Only the sidebar row is given the address of dataSetWindow_. The data set listener is
  // registered only if the builder made that window, as there is no picture to switch otherwise.
  if (GetLayout() == key::kSidebar) {
    row = BuildSidebarValueRow(parts, GetValueTextWidth(), GetLabelTextWidth() + 10, dataSet_, activeDataSet_,
                               &dataSetWindow_);
    if (dataSetWindow_) Listen(kDataSetListenerId, 0x700C2);
  } else if (GetLayout() == key::kLeft) {
    row = BuildLeftValueRow(parts, wxEXPAND);
  } else {
    // An unknown layout ends construction here: the controls exist, but there is no sizer, no
    // handler and no listener, and MarkCreated is not reached.
    SPF::ShowDefaultCaseError(wxS("0"), wxS("controlitemwithchoice"), __LINE__);
    return;
  }
  AttachDragSource(label_);
  AttachDragSource(number_);
  AttachDragSource(field_);
  SetSizer(row);
  row->SetSizeHints(this);
  Layout();

  // Notifications, data set changes and write replies arrive as the same event type and are told
  // apart by id alone, so the three ids must stay distinct.
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithChoice::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithChoice::OnDataSetChanged, this, kDataSetListenerId);
  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithChoice::OnWriteReply, this, kReplyId);
  // Both field events lead to the same handler, so either one writes the value.
  Bind(qvxEVT_CHOICECTRL_CHANGED, &ControlItemWithChoice::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_CHOICECTRL_ENTERED, &ControlItemWithChoice::OnValueEntered, this, kFieldId);
  if (bound) Listen(kListenerId, pid);
  // This may run unbound, because UpdateFromDocument checks for the document and the parameter
  // itself.
  UpdateFromDocument();
  MarkCreated();
}

// The width adds label, value column and label column plus 25 pixels: 120, 60 and 80 give 285. The
// height is that of the taller of a text line and the field, or the line alone while field_ is
// still null.
wxSize ControlItemWithChoice::DoGetBestSize() const {
  const int line = GetTextExtent(wxS("M")).GetHeight();
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                field_ ? std::max(line, field_->GetBestSize().GetHeight()) : line);
}

// Despite the name the result is a number: choice 3 is returned as the double 3.0. Without a field
// it is a null value.
qv::TypedValue ControlItemWithChoice::GetValueString() const {
  if (!field_) return qv::TypedValue();
  return qv::TypedValue(static_cast<double>(field_->GetValue()));
}

void ControlItemWithChoice::SetValueString(const qv::TypedValue& value) {
  if (field_) field_->SetValue(value.GetLong(0));
}

void ControlItemWithChoice::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  if (!document || !field_ || !document->HasParameter(pid)) return;
  labelText_ = document->GetParameterLabel(pid);
  if (label_->GetLabel() != labelText_) label_->SetLabel(labelText_);
  qvx::PropertyMap attributes;
  // The value table and limits go to the field before the value, so that the value meets the
  // entries that belong to it.
  for (const wxString& k : {pkey::kValueTableGenerateTemplate, pkey::kValueTable, pkey::kHelpText, pkey::kLimitLo,
                            pkey::kLimitHi}) {
    document->CopyParameterProperty(pid, k, attributes);
  }
  field_->SetProperties(attributes, qvx::kSetAssign);
  SetValueString(document->GetParameterProperty(pid, displayed_, qv::TypedValue()));
  ApplyWrittenLook(field_, document, pid, displayed_, app::GetBlackColour());
  field_->Refresh();
  const wxString info = document->GetParameterPropertyString(pid, pkey::kInfoText, wxString());
  if (!info.empty()) SetToolTips(info, {this, field_, number_, label_});
}

void ControlItemWithChoice::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

// activeDataSet_ remembers which picture is shown. A notification that leaves the data set at 1
// does nothing; a change from 1 to 2 swaps the bitmap and stores 2.
void ControlItemWithChoice::OnDataSetChanged(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !dataSetWindow_) return;
  const int active = document->GetActiveDataSet();
  if (active == activeDataSet_) return;
  dataSetWindow_->SetBitmap(dataSet_.PictureFor(active));
  activeDataSet_ = active;
}

void ControlItemWithChoice::OnValueEntered(wxCommandEvent&) {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  const int result = document->SetParameterValue(pid, displayed_, GetValueString(), true, this, kReplyId);
  // A nonzero result is a refusal known at once. Only an invalid value puts the document's value
  // back into the field; after other errors the user's choice stays visible.
  if (result != 0) {
    ShowWriteError(this, document, pid, result);
    if (result == InverterDocument::kErrInvalidValue) UpdateFromDocument();
  }
}

// The result code travels in the event's extra long and is passed on without a test for 0 here.
void ControlItemWithChoice::OnWriteReply(wxCommandEvent& event) {
  ShowWriteError(this, GetDocument(), GetParameterId(), static_cast<int>(event.GetExtraLong()));
}
