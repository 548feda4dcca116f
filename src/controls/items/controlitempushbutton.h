#pragma once
// ControlItemPushButton ("ControlItemPushButton"): a label and one button
// that writes "value" = true with send; for the manual-control parameter
// 0xD005C the document then ends manual control. The button shows the
// picture "bitmap_file" when it loads (smaller where the button is too low
// for it at the page's scale, so that it shows whole), else the text
// "button_label".

#include <wx/image.h>

#include "controls/items/controlitem.h"

class wxButton;
class wxStaticText;

class ControlItemPushButton : public ControlItem {
 public:
  static constexpr int kButtonId = 6050;

  ControlItemPushButton(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                        wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  qv::TypedValue GetValueString() const override { return qv::TypedValue::NullValue; }
  wxButton* GetButton() const { return button_; }
  wxStaticText* GetLabelWindow() const { return labelWindow_; }
  bool HasPicture() const { return image_.IsOk(); }

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnButton(wxCommandEvent& event);
  // The picture at the largest size the button's height leaves room for.
  void FitPicture(int buttonHeight);

  wxButton* button_ = nullptr;
  wxString labelText_;
  wxStaticText* spacerText_ = nullptr;
  wxStaticText* labelWindow_ = nullptr;
  // The picture as loaded (none when the button shows its text).
  wxImage image_;
  // The button's height beyond its picture's (the toolkit's frame).
  int pictureMargin_ = 0;
  int shownHeight_ = 0;

  wxDECLARE_ABSTRACT_CLASS(ControlItemPushButton);
};
