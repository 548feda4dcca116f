#pragma once
// The "Log" pane of a batch run: the program log under the title "Batch
// Log", one line per row, error lines (those starting with the log's error
// prefix) in red, following the log while the run writes to it. It has no
// document.

#include <wx/arrstr.h>

#include "app/mainpanel.h"

class wxListCtrl;

class MainPanelConsole : public MainPanelWithGradient {
 public:
  // The document is ignored: the pane shows the program's log.
  MainPanelConsole(InverterDocument* document, wxWindow* parent, const wxString& name);
  ~MainPanelConsole() override;

  void Update() override {}
  wxWindow* GetPaneWindow() override { return this; }

  // Every row again from the log's lines.
  void Refill();
  // Appends the log's new lines when the rows are its head (first and last
  // shown row unchanged, more than one row), else refills.
  void Follow(const wxArrayString& lines);
  wxListCtrl* GetList() const { return list_; }

 private:
  void CreateControls();
  void AddRow(long row, const wxString& line);
  void OnLogChanged(wxCommandEvent& event);

  wxListCtrl* list_ = nullptr;
};
