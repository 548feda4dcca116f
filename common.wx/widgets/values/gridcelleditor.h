#pragma once
// Grid cell editors that edit a cell in a popup over it: the value-with-unit
// popup editor for texts and numbers, the choice popup for values from a
// table. Between grid and popup the cell travels as an attribute map whose
// "value" is the cell value and whose other entries describe it (limits,
// unit, help text, value table); a gateway reads a cell into that map and
// writes the edited value back. Without a gateway the cell's text in the
// grid table is edited.

#include <wx/control.h>
#include <wx/grid.h>

#include "qv/numbers/typedvalue.h"
#include "qvx/values/qvxpropertymap.h"
#include "widgets/values/popupwindow.h"
#include "widgets/values/textvalidator.h"

namespace qvx {

class GridGateway {
 public:
  virtual ~GridGateway() = default;
  virtual GridGateway* Clone() const { return new GridGateway; }
  // The cell's text as a text "value" of the map.
  virtual bool ReadCell(int row, int col, wxGrid* grid, PropertyMap* attributes, int mode);
  // The value's text into the cell.
  virtual bool WriteCell(int row, int col, wxGrid* grid, const qv::TypedValue* value);
};

// The editor's window in the cell: draws nothing, owns the popup and takes
// its result.
class GridCellPopupEditorCtrl : public wxControl {
 public:
  GridCellPopupEditorCtrl() = default;
  GridCellPopupEditorCtrl(wxWindow* parent, wxWindowID id);

  void SetLabel(const wxString&) override {}
  wxString GetLabel() const override { return wxString(); }
  bool HasTransparentBackground() override { return true; }

  virtual void OnPopupCancel(PopupWindowCancelEvent& event);
  virtual void OnPopupOK(PopupWindowOKEvent& event);

  void Reset();
  void SetGrid(wxGrid* grid) { grid_ = grid; }
  bool IsUnchanged() const { return unchanged_; }
  bool IsFinished() const { return finished_; }
  const qv::TypedValue& GetResultValue() const { return value_; }
  int GetExtraResult() const { return extra_; }
  // The open popup (the first child that is one), or null.
  PopupWindow* FindPopup() const;

 private:
  void EndCellEditing();

  int extra_ = 0;
  wxGrid* grid_ = nullptr;
  bool unchanged_ = true;
  bool finished_ = false;
  qv::TypedValue value_;

  wxDECLARE_DYNAMIC_CLASS(GridCellPopupEditorCtrl);
};

class GridCellPopupEditor : public wxGridCellEditor {
 public:
  // The gateway is not owned; null edits the cell's text in the table.
  explicit GridCellPopupEditor(GridGateway* gateway = nullptr) : gateway_(gateway) {}

  // Edits in the popup editor without a validator of its own.
  wxGridCellEditor* Clone() const override { return new GridCellPopupEditor(gateway_); }
  void SetParameters(const wxString&) override {}
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override;
  void BeginEdit(int row, int col, wxGrid* grid) override;
  // False without a change or when the popup's value does not convert to
  // the cell's type (nothing is written back then).
  bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldValue, wxString* newValue) override;
  void ApplyEdit(int row, int col, wxGrid* grid) override;
  void Reset() override;
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void StartingKey(wxKeyEvent& event) override;
  wxString GetValue() const override;

  // The popup's value converted to the type of the starting value; *ok
  // (when given) false when that conversion failed.
  virtual qv::TypedValue GetTypedValue(bool* ok = nullptr) const;
  // Adapts the attributes and opens the popup.
  virtual void ConfigurePopup(PropertyMap& attributes);
  virtual bool IsChanged() const;

  GridGateway* GetGateway() const { return gateway_; }
  const qv::TypedValue& GetStartingValue() const { return start_; }
  const qv::TypedValue& GetNewValue() const { return new_; }

 protected:
  GridCellPopupEditorCtrl* Control() const { return static_cast<GridCellPopupEditorCtrl*>(m_control); }
  // Screen point and size of the popup's text box.
  wxPoint PopupPosition() const;
  wxSize PopupSize() const;
  void OpenTextPopup(const PropertyMap& attributes, const wxValidator& validator);
  // "helptext" with the line appended (after a line feed when not empty).
  static void AppendHelpText(PropertyMap& attributes, const wxString& line);
  static void FormatUnitAttribute(PropertyMap& attributes);
  // Limits, tolerable value, unit and limits hint of the integer kinds.
  template <typename T, typename Validator>
  static void ConfigureIntegerPopup(PropertyMap& attributes, Validator& validator,
                                    T (PropertyMap::*get)(const wxString&, T) const, T lowest, T highest);

 private:
  GridGateway* gateway_;
  qv::TypedValue start_;
  qv::TypedValue new_;
};

class GridCellStringPopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellStringPopupEditor(GetGateway()); }
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  TextValidatorString validator_;
};

class GridCellDoublePopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellDoublePopupEditor(GetGateway()); }
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  TextValidatorDouble validator_;
};

class GridCellLongPopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellLongPopupEditor(GetGateway()); }
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  TextValidatorDecimal validator_;
};

class GridCellHexPopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellHexPopupEditor(GetGateway()); }
  bool IsAcceptedKey(wxKeyEvent& event) override;
  // The hexadecimal text read in base 16 when the cell holds a number.
  qv::TypedValue GetTypedValue(bool* ok = nullptr) const override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  TextValidatorHex validator_;
};

class GridCellULongPopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellULongPopupEditor(GetGateway()); }
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  TextValidatorUnsignedDecimal validator_;
};

class GridCellChoicePopupEditor : public GridCellPopupEditor {
 public:
  using GridCellPopupEditor::GridCellPopupEditor;
  wxGridCellEditor* Clone() const override { return new GridCellChoicePopupEditor(GetGateway()); }
  // F4 is accepted always and opens the list at once.
  bool IsAcceptedKey(wxKeyEvent& event) override;
  void ConfigurePopup(PropertyMap& attributes) override;
  bool IsChanged() const override;

 private:
  bool openList_ = false;
};

}  // namespace qvx
