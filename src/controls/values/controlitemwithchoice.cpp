/*
 * Joins one document parameter to a selection field, in both directions. The constructor builds
 * the row, binds the events and does a first refresh; after that a change notice for the parameter
 * runs UpdateFromDocument, which loads the value table and limits into the field and then the
 * value. A pick goes the other way, through OnValueEntered and WriteItemProperty, and a value
 * refused as invalid gives way to the one the document holds.
 */
#include "controls/values/controlitemwithchoice.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "widgets/values/choicectrl.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemWithChoice, ControlItem);

namespace {

namespace key = ControlItemKeys;
namespace pkey = qvx::pkey;

}  // namespace

ControlItemWithChoice::ControlItemWithChoice(const qvx::PropertyMap& attributes, InverterDocument* document,
                                             wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style, name), row_(this) {
  const uint32_t pid = GetParameterId();
  const bool bound = HasBoundParameter();
  wxString labelText;
  wxString numberText;
  if (bound) {
    labelText = document->GetParameterLabel(pid);
    numberText = Group2NumberText(document, pid);
  }
  row_.CreateTexts(labelText, numberText);
  field_ = new qvx::ChoiceCtrl(qvx::PropertyMap(), this, kFieldId);
  if (IsBoolAttributeSet(GetProperties(), key::kReadOnly)) {
    field_->SetReadOnly(true);
    field_->SetBackgroundColour(wxColour(232, 232, 232));
  }
  // When the row cannot be arranged, the item stays without bindings, listener and MarkCreated.
  if (!row_.Arrange(nullptr, field_, wxEXPAND, wxS("controlitemwithchoice"), __LINE__)) return;

  Bind(wxEVT_COMMAND_ENTER, &ControlItemWithChoice::OnParameterChanged, this, kListenerId);
  ReportWriteReplies(this, kReplyId);
  Bind(qvxEVT_CHOICECTRL_CHANGED, &ControlItemWithChoice::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_CHOICECTRL_ENTERED, &ControlItemWithChoice::OnValueEntered, this, kFieldId);
  if (bound) Listen(kListenerId, pid);
  // Called for an unbound item too, since UpdateFromDocument itself returns when there is no
  // document or the parameter is unknown.
  UpdateFromDocument();
  MarkCreated();
}

wxSize ControlItemWithChoice::DoGetBestSize() const { return row_.GetBestSize(field_); }

qv::TypedValue ControlItemWithChoice::GetValueString() const {
  if (!field_) return qv::TypedValue();
  // The selected number leaves as a double: 3 is handed on as 3.0.
  return qv::TypedValue(static_cast<double>(field_->GetValue()));
}

void ControlItemWithChoice::SetValueString(const qv::TypedValue& value) {
  if (field_) field_->SetValue(value.GetLong(0));
}

void ControlItemWithChoice::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  const uint32_t pid = GetParameterId();
  if (!document || !field_ || !document->HasParameter(pid)) return;
  row_.RefreshLabel(document, pid);
  qvx::PropertyMap attributes;
  for (const wxString& k : {pkey::kValueTableGenerateTemplate, pkey::kValueTable, pkey::kHelpText, pkey::kLimitLo,
                            pkey::kLimitHi}) {
    document->CopyParameterProperty(pid, k, attributes);
  }
  // The table goes in before the value, so the names are in place when the value is selected.
  field_->SetProperties(attributes, qvx::kSetAssign);
  SetValueString(document->GetParameterProperty(pid, row_.GetDisplayed(), qv::TypedValue()));
  // The result is not needed here, because no age colour follows that could overwrite the written
  // look.
  ApplyWrittenLook(field_, document, pid, row_.GetDisplayed(), app::GetBlackColour());
  field_->Refresh();
  row_.ShowInfoText(document, pid, field_);
}

void ControlItemWithChoice::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemWithChoice::OnValueEntered(wxCommandEvent&) {
  if (!GetDocument() || !field_) return;
  // Only an invalid value puts the document's value back at once; after other codes the field
  // keeps the pick until the next refresh.
  if (WriteItemProperty(this, row_.GetDisplayed(), GetValueString(), kReplyId) == InverterDocument::kErrInvalidValue) {
    UpdateFromDocument();
  }
}
