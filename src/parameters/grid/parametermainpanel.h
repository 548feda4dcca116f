#pragma once
// ParameterMainPanel: the main window's "Parameter" pane for one filter
// group of the current document: the group's picture and name as headline,
// the parameter grid, and for group 33 of a drive the self-commissioning
// button and a small table of the drive's lookup-table header. Its context
// menu is the parameter menu.

#include "app/views/mainpanel.h"
#include "parameters/grid/parametermenu.h"

class ParameterGrid;
class wxGrid;
class wxSizer;

namespace qvx {
class TransparentStaticText;
}

class ParameterMainPanel : public MainPanelWithGradient {
 public:
  static constexpr int kIdNotify = 6052;
  static constexpr int kIdCommissioning = 6050;
  static constexpr int kLookupGroup = 33;

  ParameterMainPanel(int filterGroup, InverterDocument* document, wxWindow* parent,
                     const wxString& name = wxT("panel"));
  ~ParameterMainPanel() override;

  void Update() override {}

  int GetFilterGroup() const { return filterGroup_; }
  ParameterGrid* GetGrid() const { return grid_; }
  qvx::TransparentStaticText* GetTitle() const { return title_; }
  wxGrid* GetLookupTable() const { return lookupTable_; }
  bool IsLookupTableShown() const;
  ParameterMenu& GetMenu() { return menu_; }

 private:
  void BuildControls();
  void BuildLookupTable(wxSizer* mainSizer);
  void FillLookupRow(int row);
  void ShowLookupTable(int selector);
  int LookupSelector() const;

  void OnCommissioning(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnNotify(wxCommandEvent& event);

  ParameterMenu menu_;
  int filterGroup_;
  ParameterGrid* grid_ = nullptr;
  qvx::TransparentStaticText* title_ = nullptr;
  wxSizer* lookupSizer_ = nullptr;
  wxGrid* lookupTable_ = nullptr;
  wxSizer* mainSizer_ = nullptr;

  wxDECLARE_CLASS(ParameterMainPanel);
};
