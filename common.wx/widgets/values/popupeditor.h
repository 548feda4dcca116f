#pragma once
// The popup editor of value-with-unit fields and grid cells: a small
// borderless popup whose text box lies exactly over the edited value, the
// unit beside it, OK and Cancel buttons, a red message row naming why the
// text is refused, and an optional help text. The text is checked with the
// opener's validator; an invalid text never leaves the popup.

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qvx/values/qvxpropertymap.h"
#include "widgets/values/popupwindow.h"

namespace qvx {

class TextEditWithUnitPopupWindow : public PopupWindow {
 public:
  TextEditWithUnitPopupWindow() = default;
  // Attributes "value", "unit", "selectall" and "helptext". The position is
  // the screen point of the text box; the size is that of text box and unit
  // together. Hidden until shown.
  TextEditWithUnitPopupWindow(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
                              const wxPoint& position, const wxSize& size, long style,
                              const wxValidator& validator, const wxString& name);

  // Creates and shows an editor (id -1, no border); results go to the owner.
  static TextEditWithUnitPopupWindow* Open(const PropertyMap& attributes, wxWindow* owner,
                                           const wxPoint& position, const wxSize& size,
                                           const wxValidator& validator, const wxString& name);
  // The same with a target for the results, a window id and a style.
  static TextEditWithUnitPopupWindow* Open(const PropertyMap& attributes, wxWindow* owner, wxEvtHandler* target,
                                           wxWindowID id, const wxPoint& position, const wxSize& size,
                                           long style, const wxValidator& validator, const wxString& name);

  void Position(const wxPoint& screenPoint) override;
  // F2 selects the whole text; a character replaces it.
  void OnStartKey(wxKeyEvent& event) override;

  // Checks the text with the text box's validator, shows or hides the
  // message row; true when valid.
  bool CheckInput();
  // Accepts a valid text, else stays open with the message.
  void AcceptInput(int how);

  wxTextCtrl* GetTextBox() const { return text_; }
  wxString GetMessage() const { return message_ ? message_->GetLabel() : wxString(); }
  bool IsMessageShown() const { return messageShown_; }
  bool HasUnitLabel() const { return unit_ != nullptr; }
  wxSize GetButtonImageSize() const { return imageSize_; }

 protected:
  void OnShown() override;

 private:
  void Place();
  bool HandleKey(wxKeyEvent& event);
  void OnTextKey(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnPaint(wxPaintEvent& event);

  wxTextCtrl* text_ = nullptr;
  wxStaticText* unit_ = nullptr;
  wxStaticText* message_ = nullptr;
  wxBoxSizer* main_ = nullptr;
  wxBoxSizer* messageRow_ = nullptr;
  wxRect textArea_;
  wxPoint requested_;
  bool messageShown_ = false;
  bool selectAll_ = false;
  wxSize imageSize_;

  wxDECLARE_DYNAMIC_CLASS(TextEditWithUnitPopupWindow);
};

}  // namespace qvx
