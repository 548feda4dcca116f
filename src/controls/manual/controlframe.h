#pragma once
// ControlFrame: the task window in which the user runs one drive by hand.
// It holds a fixed set of control items for the manual-control parameters
// (group 13) and two ordinary parameters, made by the factory for the
// document; a context menu copies an item to the side bar; its menus are
// "&Control" with "E&xit" and "&Help" with the manual files; its status bar
// shows the connection state. The size always follows the content.

#include <vector>

#include <wx/arrstr.h>

#include "app/views/inverterdocviewframe.h"

class ControlItem;
class InverterDocument;
class wxPanel;

class ControlFrame : public InverterDocViewFrame {
 public:
  static constexpr int kAddToSidebarId = 6001;
  static constexpr int kSendManualValuesId = 6002;
  static constexpr int kManualsId = 6003;
  static constexpr int kFirstManualId = 6004;

  ControlFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
               const wxString& name);
  ~ControlFrame() override;

  void SetDocument(wxDocument* document) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;

  const std::vector<ControlItem*>& GetItems() const { return items_; }
  wxPanel* GetPanel() const { return panel_; }
  const wxArrayString& GetManualFiles() const { return manualFiles_; }
  int GetSelectedItem() const { return selected_; }
  // The first item (creation order) whose rectangle in the panel holds the
  // point; -1 when none.
  int HitTest(const wxPoint& panelPoint) const;
  // Marks the item and shows the context menu at the screen position (the
  // menu runs modally); nothing when no item lies there.
  void ShowItemMenu(const wxPoint& screenPosition);
  // Opens a manual file; replaceable for tests (returns whether it opened).
  using FileLauncher = bool (*)(const wxString& path);
  static FileLauncher SetFileLauncher(FileLauncher launcher);

 private:
  void BuildMenuBar();
  void BuildPanel();
  void AddItem(wxSizer* group, uint32_t id);
  void OnExit(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnAddToSidebar(wxCommandEvent& event);
  void OnSendManualValues(wxCommandEvent& event);
  void OnManual(wxCommandEvent& event);

  wxArrayString manualFiles_;
  wxPanel* panel_ = nullptr;
  std::vector<ControlItem*> items_;
  int selected_ = -1;
};
