#pragma once
// ParameterDialog: the parameters of one filter group of a document as a
// column of control items, each bound live to its parameter through the
// document. Opened modally for the command text "parameter(<group>)"; a
// right click on an item offers "Add to sidebar", which hands the item's
// parameter to the main window's side bar ("add2sidebar(<id>)").
//
// The control items come from the application's registry (the control-item
// library fills it); without it the dialog is empty. Main thread only.

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class InverterDocument;
class wxPanel;

namespace app {
class ControlItemInterface;
}

class ParameterDialog : public wxDialog {
 public:
  static constexpr int kIdAddToSidebar = 6154;
  static constexpr int kIdFilterCombo = 6050;
  static constexpr int kIdNewEntry = 6051;

  // The id, position, size and style of the call are not used: the dialog
  // has a caption, system menu, close and minimise boxes and takes its size
  // from its items. A name "frame" becomes the group's caption (and so the
  // configuration path of its position); an empty title becomes
  // "<document> - <name> : <application>".
  ParameterDialog(InverterDocument* document, int filterGroup, wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxT("frame"));
  ~ParameterDialog() override;

  int GetFilterGroup() const { return filterGroup_; }
  wxPanel* GetPanel() const { return panel_; }
  const std::vector<app::ControlItemInterface*>& GetItems() const { return items_; }
  const std::vector<uint32_t>& GetParameterIds() const { return ids_; }
  int GetContextItem() const { return contextItem_; }
  // The item under a point of the panel's client area; -1 for none.
  int FindItemAt(const wxPoint& panelPoint) const;

 private:
  void CreateItems();
  void OnContextMenu(wxContextMenuEvent& event);
  void OnAddToSidebar(wxCommandEvent& event);
  void OnSwallowedCommand(wxCommandEvent& event);

  InverterDocument* document_;
  int filterGroup_;
  wxPanel* panel_ = nullptr;
  std::vector<app::ControlItemInterface*> items_;
  std::vector<uint32_t> ids_;
  int contextItem_ = -1;

  wxDECLARE_CLASS(ParameterDialog);
  wxDECLARE_EVENT_TABLE();
};
