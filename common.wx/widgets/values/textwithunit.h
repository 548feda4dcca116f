#pragma once
// Value-with-unit fields: a flat box that draws one value followed by its
// unit, right-aligned, and opens the popup editor over itself on a double
// click, F2, a typed character or a paste. An accepted editor changes the
// value, tells the parent with an event of its own and moves the focus on.
// TextWithUnitCtrl holds a text; the typed kinds hold a double, a signed or
// an unsigned 32-bit value with limits, format and validator read from the
// attribute map ("prec", "minvalue", "maxvalue", "value_tolerable",
// "epsilon_rel", "epsilon_abs", "display int as hex", "helptext").

#include <cstdint>
#include <limits>

#include "qvx/values/qvxpropertymap.h"
#include "widgets/values/popupwindow.h"
#include "widgets/values/textvalidator.h"
#include "widgets/values/valuefield.h"

wxDECLARE_EVENT(qvxEVT_TEXTWITHUNIT_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_TEXTWITHUNIT_ENTERED, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_TEXTWITHUNIT_POPUP_OPENING, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_TEXTWITHUNIT_POPUP_CANCELLED, wxCommandEvent);

namespace qvx {

class TextWithUnitCtrl : public ValueFieldCtrl {
 public:
  TextWithUnitCtrl();
  // The position is not used (sizers place the field). A style with
  // wxTE_PROCESS_ENTER also wants all keys.
  TextWithUnitCtrl(wxWindow* parent, wxWindowID id, const wxString& valueText, const wxString& unit,
                   const PropertyMap& attributes, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxString& name = wxT("qvxTextWithUnitCtrl"));
  ~TextWithUnitCtrl() override;

  virtual bool SetProperties(const PropertyMap& list, int mode);
  virtual bool SetProperty(const wxString& key, const qv::TypedValue& value, int mode);
  virtual TextValidator* GetTextValidator();
  virtual wxString GetHelpText() const;
  // The text the editor starts with.
  virtual wxString GetValueText() const;
  // True when the text changed the value.
  virtual bool SetValueText(const wxString& text);

  const PropertyMap& GetProperties() const { return attributes_; }
  void SetUnit(const wxString& unit);
  const wxString& GetUnit() const { return unit_; }
  void SetLabelAndUnit(const wxString& valueText, const wxString& unit);
  void SetLabel(const wxString& label) override;
  const wxString& GetUnitDisplayText() const { return unitDisplay_; }

  void SetFillColour(const wxColour& colour);
  void SetUnitBackgroundColour(const wxColour& colour);
  void SetUnitForegroundColour(const wxColour& colour);
  void SetDisabledForegroundColour(const wxColour& colour);
  void SetUnitFont(const wxFont& font);

  // The whole face of the field, as the paint handler draws it.
  void Draw(wxDC& dc);
  bool SetBackgroundColour(const wxColour& colour) override;

  // Opens the editor over the field with the start text (nothing on a
  // read-only field).
  void OpenPopup(const wxString& startText, bool selectAll);

 protected:
  const PropertyMap& Attributes() const { return attributes_; }
  const wxString& EditorStartText() const { return editorStartText_; }
  // The attribute "helptext" with the limits hint appended.
  wxString JoinHelpText(const wxString& hint) const;

 private:
  // The width that shows the value and the unit whole.
  int GetTextWidth() const override;
  // Widens the field and the windows around it when its text grew past it.
  void FitText();
  void UpdateToolTip();
  void PostEvent(wxEventType type) override;
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnPopupOk(PopupWindowOKEvent& event);
  void OnPopupCancel(PopupWindowCancelEvent& event);

  PropertyMap attributes_;
  wxString editorStartText_;
  wxString unit_;
  wxString unitDisplay_{wxT(" ")};
  TextValidator validator_;
  bool focused_ = false;
  wxColour fill_{*wxWHITE};
  wxColour unitBackground_{*wxWHITE};
  wxColour unitText_{*wxBLACK};
  wxFont unitFont_;
  wxPoint editorOrigin_;

  wxDECLARE_DYNAMIC_CLASS(TextWithUnitCtrl);
};

class DoubleWithUnitCtrl : public TextWithUnitCtrl {
 public:
  DoubleWithUnitCtrl() = default;
  using TextWithUnitCtrl::TextWithUnitCtrl;
  TextValidator* GetTextValidator() override;
  wxString GetHelpText() const override;
  wxString GetValueText() const override;
  bool SetValueText(const wxString& text) override;
  double GetValue() const { return value_; }
  void SetValue(double value);

 private:
  double value_ = std::numeric_limits<double>::quiet_NaN();
  TextValidatorDouble validator_;
  wxDECLARE_DYNAMIC_CLASS(DoubleWithUnitCtrl);
};

// With "display int as hex" the value shows and is edited as hexadecimal
// with the suffix "h" (the editor text is the 32-bit pattern, so that it
// reads back); else in decimal.
class Int32WithUnitCtrl : public TextWithUnitCtrl {
 public:
  Int32WithUnitCtrl() = default;
  using TextWithUnitCtrl::TextWithUnitCtrl;
  TextValidator* GetTextValidator() override;
  wxString GetHelpText() const override;
  wxString GetValueText() const override;
  bool SetValueText(const wxString& text) override;
  long GetValue() const { return value_; }
  void SetValue(long value);

 private:
  bool IsHex() const;
  int32_t value_ = 0;
  TextValidatorInt validator_;
  TextValidatorSignedHex hexValidator_;
  wxDECLARE_DYNAMIC_CLASS(Int32WithUnitCtrl);
};

class UInt32WithUnitCtrl : public TextWithUnitCtrl {
 public:
  UInt32WithUnitCtrl() = default;
  using TextWithUnitCtrl::TextWithUnitCtrl;
  TextValidator* GetTextValidator() override;
  wxString GetHelpText() const override;
  wxString GetValueText() const override;
  bool SetValueText(const wxString& text) override;
  unsigned long GetValue() const { return value_; }
  void SetValue(unsigned long value);

 private:
  bool IsHex() const;
  uint32_t value_ = 0;
  TextValidatorUnsignedInt validator_;
  TextValidatorHex hexValidator_;
  wxDECLARE_DYNAMIC_CLASS(UInt32WithUnitCtrl);
};

}  // namespace qvx
