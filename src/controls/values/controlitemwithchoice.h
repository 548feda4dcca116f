#pragma once
// ControlItemWithChoice ("ChoiceWithLabel"): a parameter whose values are
// named by a value table, as a label and a selection field showing the
// name of the current value; a picked entry is written through the
// document. Layout, number column, data-set picture and the look of a
// written value are those of the edit item; there is no override box, no
// age colouring and no IPv4 form.

#include <cstdint>

#include "controls/items/controlitem.h"
#include "controls/values/valueitemparts.h"

class wxStaticBitmap;
class wxStaticText;
namespace qvx {
class ChoiceCtrl;
}

class ControlItemWithChoice : public ControlItem {
 public:
  static constexpr int kListenerId = 6050;
  static constexpr int kDataSetListenerId = ValueRow::kDataSetListenerId;
  static constexpr int kFieldId = 6052;
  static constexpr int kReplyId = 6054;

  ControlItemWithChoice(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                        wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  qv::TypedValue GetValueString() const override;
  void SetValueString(const qv::TypedValue& value) override;
  void UpdateFromDocument();

  qvx::ChoiceCtrl* GetField() const { return field_; }
  wxStaticText* GetNumberWindow() const { return row_.GetNumberWindow(); }
  wxStaticText* GetLabelWindow() const { return row_.GetLabelWindow(); }
  wxStaticBitmap* GetDataSetWindow() const { return row_.GetDataSetWindow(); }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnParameterChanged(wxCommandEvent& event);
  void OnValueEntered(wxCommandEvent& event);

  ValueRow row_;
  qvx::ChoiceCtrl* field_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(ControlItemWithChoice);
};
