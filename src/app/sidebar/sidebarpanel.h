#pragma once
// The side bar "My Controls": a scrolled column of control items, each bound
// to one parameter of the main window's current document, chosen by the
// user (the "add2sidebar" command, a drop, the stored list). Items are
// reordered and removed through a context menu or by dragging. For a device
// document the drive's error list stands at the bottom, and from access
// level 3 on a button records the items' values into a CSV log once per
// refresh cycle (the document's pseudo id 0x10002).
//
// The list is stored in the side bar's window settings under the window
// name ("SideBar" unless the main window sets another): the number of items
// and one id per item; the second family's keys are preceded by the text of
// parameter 0x50020, so that every kind of drive keeps its own list.
//
// Run-time class "SideBarPanel". Main thread only; document notifications
// and the items' drag-ended events arrive as posted events.

#include <wx/dnd.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/sidebar/sidebarcommands.h"
#include "qvx/files/qvxcsvstring.h"

class InverterDocument;
class wxBoxSizer;
class wxButton;
class wxMenu;

namespace app {

class ControlItemInterface;

// The parameter whose value an item of that id shows, and the property that
// holds it: an id of group 0x10 stands for the second value set ("value_2")
// of the group-2 parameter with the same index; any other id for its own
// "value".
uint32_t ResolveValueId(uint32_t id, wxString& key);

class SideBarPanel : public wxScrolledWindow, public SideBarCommands {
 public:
  enum : int {
    kIdUp = 6900,
    kIdDown = 6901,
    kIdTop = 6902,
    kIdBottom = 6903,
    kIdRemove = 6904,
    kIdListener = 6905,
    kIdLogButton = 6906,
  };
  static constexpr uint32_t kErrorItemId = 0x70077;
  static constexpr uint32_t kCycleId = 0x10002;
  static constexpr uint32_t kCompareValuesId = 0x10009;

  // Dynamic creation: no document, no layout, no items.
  SideBarPanel();
  // id, pos and style are not used: the side bar has fixed ones; the window
  // name is always "SideBar" (SetName changes it afterwards).
  SideBarPanel(InverterDocument* document, wxWindow* parent, wxWindowID id = wxID_ANY,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxString& name = wxT("panel"));
  ~SideBarPanel() override;

  // Appends an item for the parameter; false while logging (after E300), for
  // id 0, for an id already shown and when no item can be made.
  bool AddParameter(uint32_t parameterId) override;
  // Asks every item, then the error item, then the document's 0x10002.
  void RequestValues();
  // Replaces the items by the list stored under the new name. A list that
  // was changed since it was loaded or stored is not dropped unasked: the
  // user chooses whether it is stored under the old name first.
  void SetName(const wxString& name) override;
  // Stops listening, stores the list, and unbinds every item.
  void DetachDocument();
  void RelayoutScrolled();
  void AdjustPaneSize();
  bool HasSelectableItem() const;
  // The index of the first item showing the id, else -1.
  int FindItem(uint32_t parameterId) const;
  // The first item whose vertical extent holds the point's y (client
  // coordinates), else -1.
  int HitTest(const wxPoint& point) const;
  void MoveItem(int from, int to);
  void RemoveItemAt(int index);
  bool IsFirstSelectable(int index) const;
  bool IsLastSelectable(int index) const;

  InverterDocument* GetDocument() const { return document_; }
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  ControlItemInterface* GetItem(int index) const;
  // The "valueid" of every item, in side-bar order.
  std::vector<uint32_t> GetItemIds() const;
  ControlItemInterface* GetErrorItem() const { return errorItem_; }
  wxButton* GetLogButton() const { return logButton_; }
  int GetContextIndex() const { return contextIndex_; }

  // ---- Value log -------------------------------------------------------------
  bool IsLogging() const { return logging_; }
  void StartLog();
  void StopLog();
  void WriteLogRow();

  // ---- Drag and drop -----------------------------------------------------------
  // The drop target's calls (client coordinates).
  void OnDragOver(const wxPoint& point);
  void EndDragFeedback(bool restore);
  wxDragResult DropParameter(uint32_t parameterId, int x, int y, wxDragResult suggested);
  bool OnlyUnselectableBetween(int a, int b) const;
  int GetDropIndex() const { return dropIndex_; }
  int GetDragSourceIndex() const { return dragSourceIndex_; }

 protected:
  // The log file's choice: true with the path and the file-type index (0
  // TAB-separated, else ",") when the user chose one. The default shows the
  // save dialog, starting in *folder with the type *filterIndex.
  virtual bool ChooseLogFile(wxString* folder, wxString* path, int* filterIndex);
  // Shows the context menu at the mouse pointer; its command comes back as
  // a menu event.
  virtual void ShowContextMenu(wxMenu& menu);

 private:
  void CreateLayout();
  void LoadItems();
  void SaveItems();
  wxString KeyPrefix() const;
  ControlItemInterface* MakeItem(uint32_t parameterId);
  void InsertItemWindow(ControlItemInterface* item, int position);
  void RemoveAllItems();
  void UpdateLogButton();
  void InstallDropTarget();
  void RefreshDataSetItems();
  void RelayoutAfterRemove();
  void MoveContextItem(int target);
  bool ListChangedSinceStored() const;
  // Shows E300/E301 style errors (error box, parent the side bar).
  void ShowError(const wxString& key, const wxString& fallback);
  // The log's columns: the items logged, as (resolved id, key).
  std::vector<std::pair<uint32_t, wxString>> LoggedColumns() const;
  void ReportLogFailure();
  static wxString LogButtonLabel(bool logging);

  void OnContextMenu(wxContextMenuEvent& event);
  void OnMoveUp(wxCommandEvent& event);
  void OnMoveDown(wxCommandEvent& event);
  void OnMoveTop(wxCommandEvent& event);
  void OnMoveBottom(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnParameterChanged(wxCommandEvent& event);
  void OnLogButton(wxCommandEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnItemDraggedOut(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);

  InverterDocument* document_ = nullptr;
  std::vector<ControlItemInterface*> items_;
  wxBoxSizer* itemSizer_ = nullptr;
  int contextIndex_ = 0;
  bool layoutSuspended_ = false;
  bool logging_ = false;
  std::unique_ptr<qvx::CsvFileSequential> logFile_;
  wxButton* logButton_ = nullptr;
  ControlItemInterface* errorItem_ = nullptr;
  int dropIndex_ = -1;
  int dragSourceIndex_ = -1;
  // The list as last loaded or stored, to tell whether SetName drops changes.
  std::vector<uint32_t> storedIds_;

  wxDECLARE_DYNAMIC_CLASS(SideBarPanel);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace app
