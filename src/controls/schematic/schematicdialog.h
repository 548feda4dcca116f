#pragma once
// SchematicDialog: a modal dialog showing one page of the folder
// "schematics" for a document. Its items' "schematic(<file>)" commands open
// a further dialog on top (at most kMaxSchematicDialogDepth deep, since the
// pages are outside input and may name each other), "parameter(<id>)" the
// parameter dialog; nothing goes on to the main window.

#include <wx/dialog.h>

class InverterDocument;
class SchematicMainPanel;

constexpr int kMaxSchematicDialogDepth = 8;

class SchematicDialog : public wxDialog {
 public:
  SchematicDialog(InverterDocument* document, const wxString& fileName, wxWindow* parent, wxWindowID id,
                  const wxString& title, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~SchematicDialog() override;

  SchematicMainPanel* GetPanel() const { return panel_; }
  InverterDocument* GetDocument() const { return document_; }
  // The number of schematic dialogs below and including this one.
  int GetDepth() const { return depth_; }

  // The style the callers give the dialog.
  static long DefaultStyle();

 private:
  void CreateContent(const wxString& fileName);
  void OnCommand(wxCommandEvent& event);

  InverterDocument* document_;
  SchematicMainPanel* panel_ = nullptr;
  int depth_ = 1;

  wxDECLARE_ABSTRACT_CLASS(SchematicDialog);
};
