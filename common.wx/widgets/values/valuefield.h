#pragma once
// The common ground of the owner-drawn value fields (the selection field and
// the value-with-unit fields): a read-only switch that keeps the editor shut,
// a face redrawn when the field is enabled or disabled, in colours of its own
// while disabled, a width that grows to the shown text, and the keys that
// leave the field.

#include <wx/control.h>

namespace qvx {

class ValueFieldCtrl : public wxControl {
 public:
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  void SetDisabledBackgroundColour(const wxColour& colour);

  bool Enable(bool enable = true) override;

  // A least size set on the field is a least width: a text wider than it
  // widens the field.
  wxSize GetMinSize() const override;

 protected:
  ValueFieldCtrl();

  // Width 100, or the text's where it is wider; height that of "MMMMMM" in
  // the field's font plus 10.
  wxSize DoGetBestSize() const override;
  // The width that shows the field's text whole.
  virtual int GetTextWidth() const = 0;
  // Tells the parent of the user's action.
  virtual void PostEvent(wxEventType type) = 0;

  // Enter and keypad Enter post `entered` unless the field is read-only;
  // they, Tab, Up and Down then move the focus on. False for other codes.
  bool LeaveByKey(int code, const wxKeyEvent& event, wxEventType entered);

  wxColour disabledBackground_{212, 208, 200};
  wxColour disabledText_;

 private:
  bool readOnly_ = false;

  wxDECLARE_ABSTRACT_CLASS(ValueFieldCtrl);
};

}  // namespace qvx
