// Drag and drop of the side bar. While a parameter is dragged over it, the
// list shows where the drop lands: an item of the side bar itself moves
// along, a parameter from elsewhere is stood for by a placeholder (a
// "Spacer" item, never stored). A drop adds the parameter there or keeps
// the moved item; an item dragged out onto a place that takes nothing is
// removed. Nothing of this works while the value log runs.

#include "app/sidebar/sidebardroptarget.h"

#include <algorithm>
#include <cstring>

#include "app/sidebar/sidebarpanel.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxrestext.h"

namespace app {

namespace {

const wxDataFormat& ParameterIdFormat() {
  static const wxDataFormat format(wxT("application/vnd.spf-nativeid"));
  return format;
}

}  // namespace

ParameterIdDataObject::ParameterIdDataObject(uint32_t id) : wxCustomDataObject(ParameterIdFormat()) {
  SetParameterId(id);
}

void ParameterIdDataObject::SetParameterId(uint32_t id) { SetData(sizeof id, &id); }

uint32_t ParameterIdDataObject::GetParameterId() const {
  uint32_t id = 0;
  if (GetSize() != sizeof id) return 0;
  std::memcpy(&id, GetData(), sizeof id);
  return id;
}

SPFDropTarget::SPFDropTarget(SideBarPanel* sideBar) : sideBar_(sideBar), data_(new ParameterIdDataObject(0)) {
  SetDataObject(data_);
}

wxDragResult SPFDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) {
  if (sideBar_ != nullptr) sideBar_->OnDragOver(wxPoint(x, y));
  return suggested;
}

void SPFDropTarget::OnLeave() {
  if (sideBar_ != nullptr) sideBar_->EndDragFeedback(true);
}

bool SPFDropTarget::FetchData() { return GetData(); }

// The fetch has to come first: until it succeeds, data_ still holds 0 or the id of an earlier
// drop.
wxDragResult SPFDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested) {
  if (!FetchData() || sideBar_ == nullptr || data_ == nullptr) return wxDragNone;
  return sideBar_->DropParameter(data_->GetParameterId(), x, y, suggested);
}

// ---- The side bar's part -------------------------------------------------------------

void SideBarPanel::InstallDropTarget() { SetDropTarget(new SPFDropTarget(this)); }

// Both ends are left out: for 2 and 5 it looks at 3 and 4, and for neighbours the loop is empty
// and the answer is true.
bool SideBarPanel::OnlyUnselectableBetween(int a, int b) const {
  const int count = GetItemCount();
  if (a < 0 || b < 0 || a >= count || b >= count) return false;
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  for (int i = low + 1; i < high; ++i) {
    if (items_[static_cast<size_t>(i)]->IsSelectable()) return false;
  }
  return true;
}

void SideBarPanel::OnDragOver(const wxPoint& point) {
  if (itemSizer_ == nullptr) return;
  int target = HitTest(point);
  // Both indexes at -1 mean that this drag has no feedback yet. If the dragged parameter is a
  // selectable item of this list, that item becomes both source and drop position, and no
  // placeholder is made.
  if (dropIndex_ == -1 && dragSourceIndex_ == -1) {
    const uint32_t dragged = GetDraggedParameterId();
    const int shown = dragged != 0 ? FindItem(dragged) : -1;
    if (shown >= 0 && items_[static_cast<size_t>(shown)]->IsSelectable()) {
      dragSourceIndex_ = dropIndex_ = shown;
      wxWindow* window = items_[static_cast<size_t>(shown)]->GetItemWindow();
      window->Refresh();
      window->Update();
      items_[static_cast<size_t>(shown)]->DrawDottedFrame();
    }
  }
  // Over no item the drop goes to the end. With four items and no placeholder that is index 4, the
  // one an appended placeholder gets; with it there are five items and the last index is again 4.
  if (target == -1) target = GetItemCount() - (dropIndex_ != -1 ? 1 : 0);
  if (target == dropIndex_ || target < 0) return;
  if (dropIndex_ == -1 || dropIndex_ >= GetItemCount()) {
    ControlItemInterface* placeholder = CreateControlItem(wxT("Spacer"), qvx::PropertyMap(), nullptr, this, wxID_ANY,
                                                          wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem"));
    if (placeholder == nullptr) return;
    InsertItemWindow(placeholder, GetItemCount());
    items_.push_back(placeholder);
    const int index = GetItemCount() - 1;
    dropIndex_ = index;
    if (index != target) {
      MoveItem(index, target);
    } else {
      RelayoutScrolled();
    }
  } else {
    const int d = dropIndex_;
    const int t = target;
    const wxRect moving = items_[static_cast<size_t>(d)]->GetItemWindow()->GetRect();
    const wxRect over = items_[static_cast<size_t>(t)]->GetItemWindow()->GetRect();
    const int hd = moving.GetHeight();
    bool move = false;
    // Passing this test means the item will lie under the pointer after the move, so it doesn't
    // jump back and forth. With a moving height of 20 and a target from 100 to 159, going up needs
    // y below 120 and going down y above 139.
    if (t < d) {
      move = over.GetTop() + hd > point.y;
    } else if (t > d) {
      move = over.GetTop() + over.GetHeight() - 1 - hd < point.y;
    }
    // Outside the band it moves only past a selectable item.
    if (!move && OnlyUnselectableBetween(d, t)) return;
    MoveItem(d, t);
  }
  dropIndex_ = target;
  Update();
  if (ControlItemInterface* item = GetItem(target)) {
    item->GetItemWindow()->Refresh();
    item->GetItemWindow()->Update();
    item->DrawDottedFrame();
  }
}

// An item of this list goes back to its source index if restore is set; a placeholder is removed
// either way. Without restore the new layout is left to the caller, and DropParameter does it on
// both of its paths.
void SideBarPanel::EndDragFeedback(bool restore) {
  if (dragSourceIndex_ >= 0 && dragSourceIndex_ < GetItemCount()) {
    if (restore) MoveItem(dropIndex_, dragSourceIndex_);
    ControlItemInterface* item = items_[static_cast<size_t>(dragSourceIndex_)];
    item->GetItemWindow()->Update();
    if (item->IsDragging()) item->DrawSolidFrame();
  } else if (dropIndex_ >= 0 && dropIndex_ < GetItemCount()) {
    RemoveItemAt(dropIndex_);
    if (restore) RelayoutScrolled();
  }
  dropIndex_ = -1;
  dragSourceIndex_ = -1;
}

wxDragResult SideBarPanel::DropParameter(uint32_t parameterId, int x, int y, wxDragResult suggested) {
  // Read before EndDragFeedback, which resets dropIndex_ to -1.
  const int position = dropIndex_ >= 0 && dropIndex_ < GetItemCount() ? dropIndex_ : HitTest(wxPoint(x, y));
  EndDragFeedback(false);
  wxString key;
  // The document is asked for the resolved id, while the item is added under the dragged one:
  // 0x100005 is looked up as 0x20005.
  const uint32_t held = ResolveValueId(parameterId, key);
  if (document_ == nullptr || !document_->HasParameter(held)) {
    RelayoutScrolled();
    ShowError(wxT("E302"), wxT("E302 Can't insert this item into this sidebar!"));
    return wxDragNone;
  }
  AddParameter(parameterId);
  const int found = FindItem(parameterId);
  // If the item stood before the drop position, taking it out shifts that position by one: from 1
  // to a gap at 3 means index 2. A position of -1 makes MoveItem do nothing, so a new item stays
  // last.
  MoveItem(found, found < position ? position - 1 : position);
  RelayoutScrolled();
  return suggested;
}

// The event's id is the parameter id; if no item has it, FindItem gives -1, which RemoveItemAt
// ignores.
void SideBarPanel::OnItemDraggedOut(wxCommandEvent& event) {
  if (logging_) return;
  RemoveItemAt(FindItem(static_cast<uint32_t>(event.GetId())));
  RelayoutScrolled();
}

}  // namespace app
