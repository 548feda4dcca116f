#pragma once
// ControlMainPanel: the main window's "Control" pane. For the current
// document it shows, in a fixed two-column grid, the items of the remote
// control (setpoint controller, PC setpoint and PC enable with the drive
// parameters they stand for) and of the input and output stimulation
// parameters of group 13, made by the control-item factory. Leaving the
// document (the pane closed or the document replaced) ends manual control
// of the drive.

#include <cstdint>

#include "app/views/mainpanel.h"

class wxFlexGridSizer;

class ControlMainPanel : public MainPanelWithControlItems {
 public:
  // Position and size are not used: the panel sits in its own scrolled
  // window.
  ControlMainPanel(InverterDocument* document, wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, const wxString& name = wxS("panel"));
  ~ControlMainPanel() override;

  // Ends manual control on the document left when it is under override.
  void SetDocument(InverterDocument* document) override;

  wxFlexGridSizer* GetGrid() const { return grid_; }

 private:
  void CreateControls();
  void EndManualControl();

  wxFlexGridSizer* grid_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(ControlMainPanel);
};
