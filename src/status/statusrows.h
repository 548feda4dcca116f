#pragma once
// The rows of the status windows: one window per parameter, made by the
// control-item factory of the control panels. That layer sits beside this
// one, so it reaches these windows through a factory the program registers
// at start-up; until then (and in tests without it) a plain read-only row
// stands in: label, value and unit, following the document's changes of its
// parameter.

#include <cstdint>

#include <wx/panel.h>
#include <wx/string.h>

#include "app/startup/windowfactories.h"
#include "qvx/values/qvxpropertymap.h"

class InverterDocument;
class wxStaticText;

namespace status {

// A row for the parameter, or null when the document is null, does not hold
// the id, the user may not read it, or it has no row kind: the control-item
// library's item when that library is registered, else a PlainRow.
app::ControlItemInterface* CreateRow(uint32_t id, InverterDocument* document, wxWindow* parent,
                                     const wxString& name = wxS("ControlItem"));

// The stand-in row.
class PlainRow : public wxPanel, public app::ControlItemInterface {
 public:
  static constexpr int kListenerId = 6500;

  PlainRow(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name);
  ~PlainRow() override;

  uint32_t GetValueId() const { return id_; }
  InverterDocument* GetDocument() const { return document_; }
  wxString GetValueText() const;
  // The value as the row shows it: the text of a value-table entry, a
  // number with the parameter's precision and unit, or the stored text.
  static wxString FormatValue(const InverterDocument& document, uint32_t id);

  wxWindow* GetItemWindow() override { return this; }
  qvx::PropertyMap& GetProperties() override { return properties_; }
  void RequestValue() override;
  void SetDocument(InverterDocument* document) override;
  bool IsSelectable() const override { return true; }
  void DrawDottedFrame() override;
  void DrawSolidFrame() override;
  bool IsDragging() const override { return false; }
  void StartDrag() override {}

 private:
  void OnChanged(wxCommandEvent& event);
  void ShowValue();
  void DrawFrame(int penStyle);

  uint32_t id_;
  InverterDocument* document_;
  qvx::PropertyMap properties_;
  wxStaticText* label_ = nullptr;
  wxStaticText* value_ = nullptr;
};

}  // namespace status
