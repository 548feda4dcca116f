#pragma once
// The program's selection field: a flat, owner-drawn box showing the text of
// the selected value (through the attributes' value table or choice list)
// that opens a choice popup over itself when clicked or typed into. The
// popup holds a native drop-down list with the choices, an OK and a Cancel
// button and an optional help text. The field reports the user's actions to
// its parent with four command events carrying its current value.

#include <wx/arrstr.h>
#include <wx/combobox.h>

#include "qvx/values/qvxpropertymap.h"
#include "qvx/values/qvxvaluetable.h"
#include "widgets/values/popupwindow.h"
#include "widgets/values/valuefield.h"

wxDECLARE_EVENT(qvxEVT_CHOICECTRL_POPUP_OPENING, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_CHOICECTRL_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_CHOICECTRL_ENTERED, wxCommandEvent);
wxDECLARE_EVENT(qvxEVT_CHOICECTRL_POPUP_CANCELLED, wxCommandEvent);

class wxBoxSizer;

namespace qvx {

class ChoiceCtrl : public ValueFieldCtrl {
 public:
  ChoiceCtrl();
  // Id 6052, wants all keys and Enter.
  explicit ChoiceCtrl(wxWindow* parent);
  // Id 6056; the items become the choice list.
  ChoiceCtrl(const wxArrayString& choices, wxWindow* parent, const wxSize& size);
  ChoiceCtrl(const PropertyMap& attributes, wxWindow* parent, wxWindowID id);
  ~ChoiceCtrl() override;

  // PropertyMap::SetAll into the attributes; the shown text follows with
  // the next SetValue or SetChoices.
  virtual bool SetProperties(const PropertyMap& attributes, int mode);
  const PropertyMap& GetProperties() const { return attributes_; }

  long GetValue() const;
  // True when the stored value changed; the shown text is updated always.
  bool SetValue(long value);
  // The items as "choice_list"; the value becomes 0.
  void SetChoices(const wxArrayString& choices);
  void AppendChoice(const wxString& item);
  void ClearChoices();
  void SetDisabledTextColour(const wxColour& colour);
  const wxString& GetShownText() const { return shownText_; }

  // False on a read-only field; else the popup opens over the field.
  bool OpenPopup(bool showDropDown, const wxString& startKey);

  // The whole face of the field, as the paint handler draws it.
  void Draw(wxDC& dc);
  bool SetBackgroundColour(const wxColour& colour) override;

 private:
  void Init(wxWindow* parent, wxWindowID id, const wxSize& size, long style);
  // The shown text for the value; widens the field and the windows around
  // it when the text grew past it.
  void UpdateText();
  int GetTextWidth() const override;
  void PostEvent(wxEventType type) override;
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnPopupOk(PopupWindowOKEvent& event);
  void OnPopupCancel(PopupWindowCancelEvent& event);

  PropertyMap attributes_;
  wxString shownText_;
  bool hasFocus_ = false;
  wxColour background_{*wxWHITE};

  wxDECLARE_DYNAMIC_CLASS(ChoiceCtrl);
};

class ChoicePopupWindow : public PopupWindow {
 public:
  ChoicePopupWindow() = default;
  ChoicePopupWindow(const PropertyMap& attributes, wxWindow* parent, wxWindowID id, const wxPoint& position,
                    const wxSize& size, long style, const wxString& name);

  // Creates and shows a popup (id -1, no border); results go to the owner,
  // or to the target when one is given.
  static ChoicePopupWindow* Open(const PropertyMap& attributes, wxWindow* owner, const wxPoint& position,
                                 const wxSize& size, wxEvtHandler* target = nullptr);

  // Accepts the selected entry's value; without a selection the popup is
  // cancelled (a value of -1 would be no choice at all).
  void AcceptSelection(int how);

  void Position(const wxPoint& screenPoint) override;
  void OnStartKey(wxKeyEvent& event) override;

  wxComboBox* GetList() const { return list_; }

 protected:
  void OnShown() override;

 private:
  void Place();
  void OnListKey(wxKeyEvent& event);
  void OnCharHook(wxKeyEvent& event);
  bool HandleKey(wxKeyEvent& event);
  void OnPaint(wxPaintEvent& event);

  wxComboBox* list_ = nullptr;
  wxBoxSizer* column_ = nullptr;
  ValueTable table_;
  bool hasTable_ = false;
  bool showDropDown_ = false;
  wxPoint requested_;

  wxDECLARE_DYNAMIC_CLASS(ChoicePopupWindow);
};

}  // namespace qvx
