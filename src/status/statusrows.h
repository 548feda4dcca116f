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

class InverterDocument;
class wxStaticText;

namespace status {

class RowFactory {
 public:
  virtual ~RowFactory() = default;
  // A row for the parameter, or null when the document is null, does not
  // hold the id, the user may not read it, or it has no row kind.
  virtual wxWindow* Create(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name) = 0;
  // Queues a read of the row's parameter through its document.
  virtual void RequestValue(wxWindow* row) = 0;
  // Leaves the old document's listeners and uses the new one (may be null).
  virtual void SetDocument(wxWindow* row, InverterDocument* document) = 0;
  // The parameter the row was made for (its "valueid"), 0 when unknown.
  virtual uint32_t GetValueId(wxWindow* row) = 0;
  // A dotted frame around the row, erased by its next refresh.
  virtual void DrawDottedFrame(wxWindow* row) = 0;
};

// The registered factory (not owned), or the plain rows when none is.
RowFactory& GetRowFactory();
// Registers a factory; null goes back to the plain rows. Returns the previous one.
RowFactory* SetRowFactory(RowFactory* factory);

// The stand-in row.
class PlainRow : public wxPanel {
 public:
  static constexpr int kListenerId = 6500;

  PlainRow(uint32_t id, InverterDocument* document, wxWindow* parent, const wxString& name);
  ~PlainRow() override;

  uint32_t GetValueId() const { return id_; }
  void SetDocument(InverterDocument* document);
  InverterDocument* GetDocument() const { return document_; }
  wxString GetValueText() const;
  // The value as the row shows it: number with the parameter's precision,
  // the text of a value table entry, or the stored text.
  static wxString FormatValue(const InverterDocument& document, uint32_t id);

 private:
  void OnChanged(wxCommandEvent& event);
  void ShowValue();

  uint32_t id_;
  InverterDocument* document_;
  wxStaticText* label_ = nullptr;
  wxStaticText* value_ = nullptr;
};

}  // namespace status
