#pragma once
// A native check box inside a borderless container, so that a check box
// without a label still shows the keyboard focus (the native one shows it
// only around its label) and so that control panels can treat it like
// their other value controls. The caller's window id belongs to the inner
// check box, whose events reach the container's parent.

#include <wx/checkbox.h>
#include <wx/control.h>

namespace qvx {

class CheckBox : public wxControl {
 public:
  CheckBox() = default;
  CheckBox(wxWindow* parent, wxWindowID id, const wxString& label);
  ~CheckBox() override;

  bool GetValue() const { return check_ && check_->GetValue(); }
  void SetValue(bool value);
  // The inner check box gets the tool tip's text (none removes it).
  virtual void SetToolTip(wxToolTip* tip);
  void SetToolTip(const wxString& tip);
  bool Enable(bool enable = true) override;
  bool AcceptsFocus() const override { return check_ && check_->AcceptsFocus(); }

  wxCheckBox* GetCheckBox() const { return check_; }
  bool HasInnerFocus() const { return hasFocus_; }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnInnerFocus(wxFocusEvent& event);
  void OnPaint(wxPaintEvent& event);

  wxCheckBox* check_ = nullptr;
  bool hasFocus_ = false;
  bool noLabel_ = false;

  wxDECLARE_DYNAMIC_CLASS(CheckBox);
};

}  // namespace qvx
