/*
 * Builds and runs an accordion of groups stacked in a vertical sizer. A header click goes from the
 * group to the bar, which closes the open group before it opens the new one, so SelectGroup and
 * CollapseGroup keep selectedItemId_ in step with the groups' own state. Two kinds of number are
 * in play: item ids, counted by the bar and used for lookup, and window or entry ids, sent out as
 * menu commands. Clickable areas are worked out in Expand from the finished sizer layout, and
 * mouse events then turn into commands queued on the bar.
 */
#include "widgets/bars/taskbar.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "widgets/values/gradientbutton.h"

namespace qvx {

// ---------------------------------------------------------------------------
// Item

wxIMPLEMENT_DYNAMIC_CLASS(TaskBarItem, wxPanel);

// The label is passed as the window name, not as a visible text. TaskBar::FindGroupIdByName
// searches by it.
TaskBarItem::TaskBarItem(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, 0, label) {}

TaskBarItem* TaskBarItem::CreateItem(const wxString& kind, wxWindow* parent, wxWindowID id,
                                     const wxString& label) {
  // The comparison is case-sensitive. The null for other kinds is what AddGroup turns into the
  // result 0.
  if (kind == wxT("group")) return new TaskBarItemGroup(parent, id, label);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Group

wxIMPLEMENT_DYNAMIC_CLASS(TaskBarItemGroup, TaskBarItem);

// OnMouse gets the events of the panel's own surface, such as the padding around the entries.
// Clicks on an icon or text reach OnEntryMouse through the bindings made in AddEntry.
wxBEGIN_EVENT_TABLE(TaskBarItemGroup, TaskBarItem)
  EVT_BUTTON(TaskBarItemGroup::kHeaderId, TaskBarItemGroup::OnHeaderButton)
  EVT_MOUSE_EVENTS(TaskBarItemGroup::OnMouse)
  EVT_MAGNIFY(TaskBarItemGroup::OnMouse)
wxEND_EVENT_TABLE()

TaskBarItemGroup::TaskBarItemGroup(wxWindow* parent, wxWindowID id, const wxString& label)
    : TaskBarItem(parent, id, label) {
  header_ = new wxGradientButton(this, label, wxSize(100, -1));
  header_->SetUpperColours(wxColour(248, 248, 248), wxColour(222, 225, 228));
  header_->SetLowerColours(wxColour(199, 203, 209), wxColour(220, 223, 226));
  header_->SetPressedColours(wxColour(200, 200, 200), wxColour(200, 200, 200));
  header_->SetForegroundColour(wxColour(55, 60, 67));
  header_->SetBackgroundColour(wxColour(200, 200, 200));
  // Two columns, icon and text, so entry i sits in the sizer items 2i and 2i + 1. Expand relies on
  // this pairing.
  entrySizer_ = new wxFlexGridSizer(2, 0, 0);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  sizer->Add(header_, 0, wxEXPAND);
  sizer->Add(entrySizer_, 0, wxEXPAND);
  // Hidden items take no room in a sizer, so a closed group shrinks to its header.
  entrySizer_->ShowItems(false);
  sizer->SetSizeHints(this);
  Layout();
}

TaskBarItemGroup::~TaskBarItemGroup() = default;

// The window name keeps the label from creation, so FindGroupIdByName still finds the group under
// its first caption.
void TaskBarItemGroup::SetLabel(const wxString& text) { header_->SetLabel(text); }

int TaskBarItemGroup::AddEntry(int id, const wxString& text, const wxBitmap& bitmap) {
  auto* icon = new wxStaticBitmap(this, id, bitmap, wxDefaultPosition, wxDefaultSize, 0, wxT("staticBitmap"));
  auto* label = new wxStaticText(this, id, text, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
  // Mouse events do not travel from a child to its parent window, so both controls need their own
  // bindings or clicks on them would be lost to the group.
  for (wxWindow* control : {static_cast<wxWindow*>(icon), static_cast<wxWindow*>(label)}) {
    control->Bind(wxEVT_LEFT_DOWN, &TaskBarItemGroup::OnEntryMouse, this);
    control->Bind(wxEVT_LEFT_UP, &TaskBarItemGroup::OnEntryMouse, this);
  }
  // The clickable area starts empty, because the controls have no final place until Expand lays
  // them out.
  entries_.push_back(Entry{id, icon, label, wxRect()});
  entrySizer_->Add(icon, 0, wxALL, 5);
  entrySizer_->Add(label, 1, wxALL | wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
  // Controls are created visible; in a closed group the new pair must be hidden before the sizes
  // are worked out.
  if (!expanded_) entrySizer_->ShowItems(false);
  // Sizes are renewed from the inside out, as the bar's minimum depends on the group's and the
  // surrounding window's layout on the bar's.
  GetSizer()->SetSizeHints(this);
  if (wxWindow* bar = GetParent()) {
    if (bar->GetSizer() != nullptr) bar->GetSizer()->SetSizeHints(bar);
    if (bar->GetParent() != nullptr) bar->GetParent()->Layout();
  }
  return id;
}

void TaskBarItemGroup::SetEntryId(int index, int id) {
  if (index >= 0 && index < GetEntryCount()) entries_[index].id = id;
}

void TaskBarItemGroup::SetEntryText(int index, const wxString& text) {
  if (index >= 0 && index < GetEntryCount()) entries_[index].text->SetLabel(text);
}

void TaskBarItemGroup::SetEntryBitmap(int index, const wxBitmap& bitmap) {
  if (index >= 0 && index < GetEntryCount()) entries_[index].bitmap->SetBitmap(bitmap);
}

bool TaskBarItemGroup::RemoveEntry(int index) {
  if (index < 0 || index >= GetEntryCount()) return false;
  Entry& entry = entries_[index];
  // Detaching before destroying keeps the sizer free of pointers to dead windows. Icon and text
  // must go together, or the later entries would no longer match items 2i and 2i + 1.
  entrySizer_->Detach(entry.bitmap);
  entry.bitmap->Destroy();
  entrySizer_->Detach(entry.text);
  entry.text->Destroy();
  entries_.erase(entries_.begin() + index);
  if (!expanded_) entrySizer_->ShowItems(false);
  GetSizer()->SetSizeHints(this);
  if (wxWindow* bar = GetParent()) {
    if (bar->GetSizer() != nullptr) bar->GetSizer()->SetSizeHints(bar);
    if (bar->GetParent() != nullptr) bar->GetParent()->Layout();
  }
  return true;
}

bool TaskBarItemGroup::HasEntry(int id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

wxRect TaskBarItemGroup::GetEntryRect(int index) const {
  return index >= 0 && index < GetEntryCount() ? entries_[index].hitRect : wxRect();
}

// Areas are searched in list order. The -1 for no hit is also the value of pressedEntryId_ when
// nothing is pressed, so -1 cannot serve as an entry id.
int TaskBarItemGroup::HitTest(const wxPoint& point) const {
  for (const Entry& e : entries_) {
    if (e.hitRect.Contains(point)) return e.id;
  }
  return -1;
}

void TaskBarItemGroup::PostCommand(int id) {
  if (GetParent() == nullptr) return;
  // The event is queued, not handled at once, so its handler runs after the calling method has
  // finished and sees the group's final state.
  wxCommandEvent command(wxEVT_MENU, id);
  wxPostEvent(GetParent()->GetEventHandler(), command);
}

bool TaskBarItemGroup::Expand() {
  expanded_ = true;
  entrySizer_->ShowItems(true);
  GetSizer()->SetSizeHints(this);
  if (GetParent() != nullptr) GetParent()->Layout();
  Layout();  // the entries' places are needed now, not at the next size event
  for (size_t i = 0; i < entries_.size(); ++i) {
    // A sizer item's rectangle leaves out its border. Inflating by the 5 pixels set in AddEntry
    // closes the gaps between icon, text and neighbouring rows. An icon at (5, 30) of 16 by 16 and
    // a text at (31, 30) of 60 by 16 give the corners (0, 25) and (95, 50), an area of 96 by 26.
    wxRect icon = entrySizer_->GetItem(2 * i)->GetRect();
    wxRect text = entrySizer_->GetItem(2 * i + 1)->GetRect();
    icon.Inflate(5);
    text.Inflate(5);
    entries_[i].hitRect = wxRect(icon.GetTopLeft(), text.GetBottomRight());
  }
  pressedEntryId_ = -1;
  // Opening and closing post the same id, so a receiver has to ask IsExpanded to tell them apart.
  PostCommand(GetId());
  return true;
}

void TaskBarItemGroup::Collapse() {
  entrySizer_->ShowItems(false);
  GetSizer()->SetSizeHints(this);
  if (GetParent() != nullptr) GetParent()->Layout();
  // Posting before expanded_ is cleared does no harm, since the queued command is handled after
  // this method returns.
  PostCommand(GetId());
  pressedEntryId_ = -1;
  expanded_ = false;
}

// The request goes through the bar instead of calling Expand directly, because the bar must close
// the other group and update its selection. It passes the item id, not the window id.
void TaskBarItemGroup::OnHeaderButton(wxCommandEvent&) {
  auto* bar = dynamic_cast<TaskBar*>(GetParent());
  if (bar == nullptr) return;
  if (expanded_) {
    bar->CollapseGroup(itemId_);
  } else {
    bar->SelectGroup(itemId_);
  }
}

// A click counts when press and release fall on the same entry. Both controls of an entry share
// one id, so pressing on the icon and releasing on the text still posts the command.
void TaskBarItemGroup::HandleClick(wxMouseEvent& event, int entryUnderPointer) {
  if (event.LeftDown()) {
    pressedEntryId_ = entryUnderPointer;
  } else if (event.LeftUp()) {
    if (entryUnderPointer != -1 && entryUnderPointer == pressedEntryId_) PostCommand(entryUnderPointer);
  }
}

void TaskBarItemGroup::OnMouse(wxMouseEvent& event) {
  if (!IsEnabled() || event.Moving()) {
    event.Skip();
    return;
  }
  // Leaving the panel forgets the press, so a later release does not complete a click begun
  // before.
  if (event.Leaving()) {
    pressedEntryId_ = -1;
    return;
  }
  HandleClick(event, HitTest(event.GetPosition()));
}

void TaskBarItemGroup::OnEntryMouse(wxMouseEvent& event) {
  if (!IsEnabled()) {
    event.Skip();
    return;
  }
  // The event's id is the window id of the icon or text, which AddEntry set to the entry's id, so
  // no hit test is needed.
  HandleClick(event, event.GetId());
}

wxSize TaskBarItemGroup::DoGetBestSize() const {
  const wxSize caption = GetTextExtent(header_->GetLabel());
  // Entries count here whether the group is open or closed. For icon and text together the 20
  // equals their four horizontal borders of 5. A caption of 80 by 15 with one entry, text 90 by 15
  // and icon 16 by 16, gives max(100, 126) = 126 wide and 15 + 16 = 31 high.
  int width = caption.x + 20;
  int height = caption.y;
  for (const Entry& e : entries_) {
    const wxSize text = GetTextExtent(e.text->GetLabel());
    const wxSize icon = e.bitmap->GetBitmap().IsOk() ? e.bitmap->GetBitmap().GetSize() : wxSize(0, 0);
    width = std::max(width, text.x + icon.x + 20);
    height += std::max(icon.y, text.y);
  }
  return wxSize(width, height);
}

// ---------------------------------------------------------------------------
// Task bar

// The class information carries the namespace in its name.
wxClassInfo TaskBar::ms_classInfo(wxT("qvx::TaskBar"), &wxPanel::ms_classInfo, nullptr,
                                  static_cast<int>(sizeof(TaskBar)), TaskBar::wxCreateObject);
// This and wxCreateObject supply the rest of what wxDECLARE_DYNAMIC_CLASS declares, in place of
// the implementing macro.
wxClassInfo* TaskBar::GetClassInfo() const { return &TaskBar::ms_classInfo; }
// The object made here has no native window and no sizer yet, and AddGroup needs the sizer.
wxObject* TaskBar::wxCreateObject() { return new TaskBar; }

TaskBar::TaskBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_SUNKEN,
              wxT("TaskBar")) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
}

int TaskBar::AddGroup(int windowId, const wxString& kind, const wxString& label) {
  TaskBarItem* item = TaskBarItem::CreateItem(kind, this, windowId, label);
  if (item == nullptr) return 0;
  // The counter moves only after the item exists, so an unknown kind uses up no id. Starting at 1
  // keeps 0 free to mean "none".
  item->SetItemId(++lastItemId_);
  GetSizer()->Add(item, 0, wxEXPAND);
  Layout();
  items_.push_back(item);
  return item->GetItemId();
}

TaskBarItem* TaskBar::FindGroup(int itemId) const {
  for (TaskBarItem* item : items_) {
    if (item->GetItemId() == itemId) return item;
  }
  return nullptr;
}

bool TaskBar::SelectGroup(int itemId) {
  TaskBarItem* item = FindGroup(itemId);
  if (item == nullptr) return false;
  // With nothing open the id is 0, which FindGroup does not find, so nothing happens. Closing
  // resets the selection to 0, so a failed Expand leaves no group selected. Selecting the group
  // that is already open closes and reopens it, which posts its command twice.
  CollapseGroup(selectedItemId_);
  if (!item->Expand()) return false;
  selectedItemId_ = itemId;
  GetSizer()->SetSizeHints(this);
  if (GetParent() != nullptr) GetParent()->Layout();
  return true;
}

void TaskBar::CollapseGroup(int itemId) {
  TaskBarItem* item = FindGroup(itemId);
  if (item == nullptr) return;
  item->Collapse();
  selectedItemId_ = 0;
  GetSizer()->SetSizeHints(this);
  if (GetParent() != nullptr) GetParent()->Layout();
}

int TaskBar::FindGroupIdByName(const wxString& name) const {
  for (TaskBarItem* item : items_) {
    if (item->GetName() == name) return item->GetItemId();
  }
  return 0;
}

int TaskBar::GetFirstGroupId(size_t& position) const {
  position = 0;
  return items_.empty() ? 0 : items_[0]->GetItemId();
}

// The caller keeps the position between calls. With two groups, GetFirstGroupId gives 1 at
// position 0, then this gives 2 at position 1 and 0 at position 2.
int TaskBar::GetNextGroupId(size_t& position) const {
  ++position;
  return position < items_.size() ? items_[position]->GetItemId() : 0;
}

void TaskBar::Relayout() {
  Layout();
  if (GetParent() != nullptr) GetParent()->Layout();
}

wxSize TaskBar::DoGetBestSize() const {
  // Groups are stacked, so the widest sets the width and the heights add up: 126 by 31 and 90 by
  // 15 give 126 by 46.
  wxSize best(0, 0);
  for (TaskBarItem* item : items_) {
    const wxSize size = item->GetBestSize();
    best.x = std::max(best.x, size.x);
    best.y += size.y;
  }
  return best;
}

}  // namespace qvx
