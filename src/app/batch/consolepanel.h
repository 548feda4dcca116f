#pragma once
// The log pane of a batch run ("Batch Log"): every line of the program log
// in a one-column report list, error lines (those starting with the log's
// error prefix) in red. It follows the log: while the log only grows, each
// notification appends the new lines; when the shown rows no longer match
// the log's head and tail (the log dropped its oldest lines) or fewer than
// two rows are shown, the list is filled again. No document. Run-time class
// "MainPanelConsole".

#include "app/views/mainpanel.h"

class wxListCtrl;

class MainPanelConsole : public MainPanelWithGradient {
 public:
  static constexpr int kColumnWidth = 4096;

  // The document is ignored.
  MainPanelConsole(InverterDocument* document, wxWindow* parent, const wxString& name);
  ~MainPanelConsole() override;

  void Update() override {}
  wxWindow* GetPaneWindow() override { return this; }

  wxListCtrl* GetList() const { return list_; }
  // Empties the list and shows every log line again.
  void Refill();

 private:
  void CreateControls();
  void AppendLine(long row, const wxString& line);
  void OnLogChanged(wxCommandEvent& event);

  wxListCtrl* list_ = nullptr;

  wxDECLARE_CLASS(MainPanelConsole);
};
