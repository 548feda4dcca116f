#pragma once
// The "Simulation" pane of the main window: the simulation values of the
// document (parameter group 34) as control items in columns of at most 500,
// or a line saying that the drive reports none, under a small panel whose
// two buttons initialise and reset the drive-side simulation. Both reach the drive only through the document's operations;
// their replies are addressed to the button panel, which shows no result.

#include <wx/panel.h>
#include <wx/timer.h>

#include <cstddef>

#include "app/views/mainpanel.h"

class InverterDocument;
class wxBoxSizer;
class wxButton;
class wxStaticText;

class SimulationPanel : public wxPanel {
 public:
  static constexpr int kInitId = 6100;
  static constexpr int kResetId = 6101;
  static constexpr int kTimerId = 6102;
  static constexpr int kRefreshMs = 200;

  // The document must not be null; it is not owned. The buttons are enabled
  // exactly while the document has a communication thread.
  SimulationPanel(InverterDocument* document, wxWindow* parent, const wxString& name);
  ~SimulationPanel() override;

  // Leaves the old document's listeners; the buttons follow the new
  // document at the next timer event.
  virtual void SetDocument(InverterDocument* document);

  wxButton* GetInitButton() const { return init_; }
  wxButton* GetResetButton() const { return reset_; }

 private:
  void CreateControls();
  void OnInit(wxCommandEvent& event);
  void OnReset(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  InverterDocument* document_ = nullptr;
  wxButton* init_ = nullptr;
  wxButton* reset_ = nullptr;
  wxTimer timer_;

  wxDECLARE_CLASS(SimulationPanel);
  wxDECLARE_EVENT_TABLE();
};

class SimulationMainPanel : public MainPanelWithControlItems {
 public:
  static constexpr size_t kIdsPerColumn = 500;

  SimulationMainPanel() = default;
  SimulationMainPanel(wxWindow* parent, InverterDocument* document, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, const wxString& name = wxT("panel"));

  bool UsesSideBar() override { return true; }

  SimulationPanel* GetSimulationPanel() const { return simulation_; }
  // The columns of simulation values (0 without values).
  size_t GetColumnCount() const { return columns_; }
  // The line that says why there are no values (null while there are).
  wxStaticText* GetNote() const { return note_; }

 private:
  void CreateLayout();
  void CreateItems(wxBoxSizer* row);

  SimulationPanel* simulation_ = nullptr;
  wxStaticText* note_ = nullptr;
  size_t columns_ = 0;

  wxDECLARE_DYNAMIC_CLASS(SimulationMainPanel);
};
