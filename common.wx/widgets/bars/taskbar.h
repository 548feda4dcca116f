#pragma once
// The task bar: a vertical stack of collapsible groups (an accordion), each a
// gradient-button header over a list of entries (icon and text). At most one
// group is open. Opening or closing a group posts a menu command with the
// group's window id, clicking an entry one with the entry's id, to the task
// bar, from where they travel up the window chain.

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <vector>

class wxFlexGridSizer;
class wxGradientButton;
class wxStaticBitmap;
class wxStaticText;

namespace qvx {

// What stands in the task bar's stack: a panel that opens and closes.
class TaskBarItem : public wxPanel {
 public:
  TaskBarItem() = default;
  // The label becomes the window name.
  TaskBarItem(wxWindow* parent, wxWindowID id, const wxString& label);

  // A new item of that kind ("group"), or null for any other kind.
  static TaskBarItem* CreateItem(const wxString& kind, wxWindow* parent, wxWindowID id, const wxString& label);

  // Opens the item; false when it cannot (this base kind never can).
  virtual bool Expand() { return false; }
  virtual void Collapse() { expanded_ = false; }

  bool IsExpanded() const { return expanded_; }
  void SetItemId(int id) { itemId_ = id; }
  int GetItemId() const { return itemId_; }

 protected:
  bool expanded_ = false;
  int itemId_ = 0;

  wxDECLARE_DYNAMIC_CLASS(TaskBarItem);
};

// A group: header button and entries; created closed.
class TaskBarItemGroup : public TaskBarItem {
 public:
  static constexpr int kHeaderId = 6001;

  TaskBarItemGroup() = default;
  TaskBarItemGroup(wxWindow* parent, wxWindowID id, const wxString& label);
  ~TaskBarItemGroup() override;

  // The header's caption (no repaint is requested).
  void SetLabel(const wxString& text) override;
  // The entry's two controls carry `id` as window id; returns it.
  int AddEntry(int id, const wxString& text, const wxBitmap& bitmap);
  // Positions outside the list change nothing (SetEntryId changes only the
  // recorded command id).
  void SetEntryId(int index, int id);
  void SetEntryText(int index, const wxString& text);
  void SetEntryBitmap(int index, const wxBitmap& bitmap);
  bool RemoveEntry(int index);
  bool HasEntry(int id) const;
  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  // The clickable area of an entry (empty until the group is first opened).
  wxRect GetEntryRect(int index) const;
  wxGradientButton* GetHeader() const { return header_; }
  // The id of the first entry whose clickable area holds the point (group
  // coordinates), or -1.
  int HitTest(const wxPoint& point) const;

  bool Expand() override;
  void Collapse() override;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  struct Entry {
    int id;
    wxStaticBitmap* bitmap;
    wxStaticText* text;
    wxRect hitRect;
  };

  void PostCommand(int id);
  void OnHeaderButton(wxCommandEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnEntryMouse(wxMouseEvent& event);
  void HandleClick(wxMouseEvent& event, int entryUnderPointer);

  wxGradientButton* header_ = nullptr;
  wxFlexGridSizer* entrySizer_ = nullptr;
  std::vector<Entry> entries_;
  int pressedEntryId_ = -1;

  wxDECLARE_DYNAMIC_CLASS(TaskBarItemGroup);
  wxDECLARE_EVENT_TABLE();
};

class TaskBar : public wxPanel {
 public:
  TaskBar() = default;
  explicit TaskBar(wxWindow* parent);

  // Adds an item of the kind ("group"; any other kind adds nothing and
  // gives 0) with that window id and label; returns its item id (1, 2, ...,
  // never reused).
  int AddGroup(int windowId, const wxString& kind, const wxString& label);
  // Opens the item and closes the open one; false for an unknown id or an
  // item that cannot open.
  bool SelectGroup(int itemId);
  void CollapseGroup(int itemId);
  int GetSelectedGroupId() const { return selectedItemId_; }
  TaskBarItem* FindGroup(int itemId) const;
  // By window name (a group's label at creation); 0 when none.
  int FindGroupIdByName(const wxString& name) const;
  // Item ids in order of adding; 0 past the end.
  int GetFirstGroupId(size_t& position) const;
  int GetNextGroupId(size_t& position) const;
  void Relayout();

 protected:
  wxSize DoGetBestSize() const override;

 private:
  int lastItemId_ = 0;
  int selectedItemId_ = 0;
  std::vector<TaskBarItem*> items_;

  wxDECLARE_DYNAMIC_CLASS(TaskBar);
};

}  // namespace qvx
