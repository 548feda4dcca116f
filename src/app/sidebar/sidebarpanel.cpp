/*
 * Shows a scrolling column of parameter controls for one document and keeps the list of their ids
 * in the window configuration. The items live twice, in items_ and in itemSizer_, and both must
 * keep the same order, so adding, moving and removing go through a few methods that change the two
 * together. The list is loaded on construction and on a change of name, and saved when the
 * document is detached or the panel is destroyed. Menu commands work on contextIndex_, which the
 * context menu sets before it opens. While logging_ is set, adding items, the context menu and the
 * rebuilding of data set items are blocked.
 */
#include "app/sidebar/sidebarpanel.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "app/startup/accesslevel.h"
#include "app/mainframe/dockedpane.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/windowgeometry.h"

namespace app {

namespace {

#define SIDEBAR wxT("SideBar")

using qvx::ResTextMenu;

const ResTextMenu kUp(SIDEBAR, wxT("Up"), wxT("&Up"));
const ResTextMenu kUpHelp(SIDEBAR, wxT("Up.help"), wxT("Move this item up"));
const ResTextMenu kDown(SIDEBAR, wxT("Down"), wxT("&Down"));
const ResTextMenu kDownHelp(SIDEBAR, wxT("Down.help"), wxT("Move this item down"));
const ResTextMenu kTop(SIDEBAR, wxT("Top"), wxT("Move to &Top"));
const ResTextMenu kTopHelp(SIDEBAR, wxT("Top.help"), wxT("Move this item to the top"));
const ResTextMenu kBottom(SIDEBAR, wxT("Bottom"), wxT("Move to &Bottom"));
const ResTextMenu kBottomHelp(SIDEBAR, wxT("Bottom.help"), wxT("Move this item to the bottom"));
const ResTextMenu kRemove(SIDEBAR, wxT("Remove"), wxT("&Remove"));
const ResTextMenu kRemoveHelp(SIDEBAR, wxT("Remove.help"), wxT("Remove this item from the sidebar"));
const qvx::ResText kHelp(SIDEBAR, wxT("help"), wxT("Use context menu of items\nor drag and drop\nto add, sort or remove."));
// $1 is the name the side bar has so far and $2 the one it is about to get.
const qvx::ResText kKeepChanges(SIDEBAR, wxT("keepChanges"),
                                wxT("The controls of '$1' were changed.\nStore them before the controls of '$2' "
                                    "are shown?"));

const wxColour kBackground(199, 203, 209);
constexpr long kStyle = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE;
// The value of this parameter becomes the prefix of the configuration keys, see KeyPrefix.
constexpr uint32_t kEolDataTypeId = 0x50020;
constexpr int kGap = 10;

// The count decides how many ids are read back, so id entries left over from a longer list do no
// harm.
const wxString kCountKey = wxT("NumberOfParameterControls");
const wxString kIdKey = wxT("ParameterId %d");

qvx::PropertyMap SidebarAttributes() {
  qvx::PropertyMap attributes;
  attributes.SetString(wxT("layout"), wxT("sidebar"));
  return attributes;
}

// 0 stands for no item or for an item without a "valueid" property; SaveItems writes no id for it.
uint32_t ValueIdOf(ControlItemInterface* item) {
  return item ? static_cast<uint32_t>(item->GetProperties().GetULong(wxT("valueid"), 0)) : 0;
}

// Two actual values the drive keeps in one of two groups, by feature flag.
uint32_t MapActualValueGroup(uint32_t id, const InverterDocument::FeatureFlags& flags) {
  // The flag picks the group that is valid for this drive, and an id from the other group is
  // rewritten: 0x6006B becomes 0x24006B with the flag set, and 0x2400EA becomes 0x600EA without
  // it. Ids with another index or group pass unchanged.
  const bool signedGroup = (flags[7] & 0x04) != 0;
  const uint32_t index = id & 0xFFFF;
  if (index != 0x6B && index != 0xEA) return id;
  const uint32_t group = id >> 16;
  if (signedGroup && group == 0x6) return (0x24u << 16) | index;
  if (!signedGroup && group == 0x24) return (0x6u << 16) | index;
  return id;
}

}  // namespace

// Group 0x10 is how the side bar addresses the second value of a group 2 parameter, so that both
// values can be separate items. 0x100012 gives 0x20012 with the key "value_2"; an id of another
// group stays as it is with the key "value".
uint32_t ResolveValueId(uint32_t id, wxString& key) {
  if ((id >> 16) == 0x10) {
    key = wxT("value_2");
    return (2u << 16) | (id & 0xFFFF);
  }
  key = wxT("value");
  return id;
}

wxIMPLEMENT_DYNAMIC_CLASS(SideBarPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(SideBarPanel, wxScrolledWindow)
  EVT_CONTEXT_MENU(SideBarPanel::OnContextMenu)
  EVT_MENU(SideBarPanel::kIdUp, SideBarPanel::OnMoveUp)
  EVT_MENU(SideBarPanel::kIdDown, SideBarPanel::OnMoveDown)
  EVT_MENU(SideBarPanel::kIdTop, SideBarPanel::OnMoveTop)
  EVT_MENU(SideBarPanel::kIdBottom, SideBarPanel::OnMoveBottom)
  EVT_MENU(SideBarPanel::kIdRemove, SideBarPanel::OnRemove)
  EVT_COMMAND(SideBarPanel::kIdListener, wxEVT_COMMAND_ENTER, SideBarPanel::OnParameterChanged)
  EVT_BUTTON(SideBarPanel::kIdLogButton, SideBarPanel::OnLogButton)
  EVT_MOUSE_EVENTS(SideBarPanel::OnMouse)
  EVT_COMMAND(wxID_ANY, ControlItemDropNowhereEvent, SideBarPanel::OnItemDraggedOut)
  EVT_SIZE(SideBarPanel::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

SideBarPanel::SideBarPanel() = default;

// The order matters: AddParameter refuses items until CreateLayout has made itemSizer_, and
// LoadItems looks at the window name to choose its defaults. Layout is suspended during loading,
// so it runs once at the end instead of after each item. The id, position, style and name
// arguments are not used.
SideBarPanel::SideBarPanel(InverterDocument* document, wxWindow* parent, wxWindowID /*id*/,
                           const wxPoint& /*pos*/, const wxSize& size, long /*style*/, const wxString& /*name*/)
    : document_(document), layoutSuspended_(true) {
  Create(parent, wxID_ANY, wxDefaultPosition, size, kStyle, wxT("SideBar"));
  Hide();
  SetBackgroundColour(kBackground);
  // Calls the base class directly, because the panel's own SetName would already reload the list.
  wxWindow::SetName(wxT("SideBar"));
  CreateLayout();
  LoadItems();
  if (itemSizer_ != nullptr) itemSizer_->Layout();
  if (GetSizer() != nullptr) GetSizer()->SetSizeHints(this);
  if (errorItem_ != nullptr && errorItem_->GetItemWindow()->GetSizer() != nullptr) {
    errorItem_->GetItemWindow()->GetSizer()->SetSizeHints(errorItem_->GetItemWindow());
  }
  layoutSuspended_ = false;
  SetToolTip(kHelp.GetText());
  InstallDropTarget();
  // Changes arrive in OnParameterChanged under kIdListener. The listener for kCycleId is added
  // later, when a log starts.
  if (document_ != nullptr) document_->AddListener(this, kIdListener, kCompareValuesId);
}

// The items are child windows that the base destructor destroys, so their ids can still be read
// here. After DetachDocument the document is null and the list was saved there, so it isn't
// written again.
SideBarPanel::~SideBarPanel() {
  if (document_ != nullptr) {
    document_->RemoveListener(this);
    SaveItems();
  }
  // The log ends with the side bar: every row is on disk already.
  logging_ = false;
  // The file is closed directly and not through StopLog, which would install a drop target and
  // rebuild items in a window that is going away.
  if (logFile_) logFile_->Close();
}

void SideBarPanel::CreateLayout() {
  if (document_ == nullptr) return;
  auto* outer = new wxBoxSizer(wxHORIZONTAL);
  itemSizer_ = new wxBoxSizer(wxVERTICAL);
  if (document_->IsDevice() && AccessLevels::Get() >= kAccessOem) {
    logButton_ = new wxButton(this, kIdLogButton, LogButtonLabel(logging_), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, wxT("button"));
    itemSizer_->Add(logButton_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kGap);
    // No items exist yet during construction, so the button starts disabled; AddParameter enables
    // it with the first selectable item.
    logButton_->Enable(HasSelectableItem());
  }
  itemSizer_->AddStretchSpacer(1);
  // A device gets the error item in any case, another document only if one of the two parameters
  // has a value other than 0.
  const bool errorItem = document_->IsDevice() ||
                         document_->GetParameterPropertyUInt(0x70075, wxT("value"), 0) != 0 ||
                         document_->GetParameterPropertyUInt(kErrorItemId, wxT("value"), 0) != 0;
  if (errorItem) {
    errorItem_ = CreateControlItemForParameter(kErrorItemId, document_, SidebarAttributes(), this, wxID_ANY,
                                               wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem"));
    if (errorItem_ != nullptr) itemSizer_->Add(errorItem_->GetItemWindow(), 0, wxTOP | wxBOTTOM, kGap);
    itemSizer_->Add(kGap, kGap);
  }
  // The column takes the full height, so that its stretch spacer puts the
  // error list at the bottom; its width stays that of the widest item.
  outer->Add(itemSizer_, 0, wxEXPAND, 0);
  outer->AddStretchSpacer(1);
  SetSizer(outer);
  SetScrollRate(10, 10);
  outer->SetSizeHints(this);
  Layout();
  SetVirtualSize(outer->GetMinSize());
  AdjustScrollbars();
}

// Gives each value of the data type parameter its own stored list; documents with schematics share
// the keys without a prefix. The answer depends on document_, so it has to be asked for before the
// document is let go.
wxString SideBarPanel::KeyPrefix() const {
  if (document_ == nullptr || document_->UsesSchematics()) return wxString();
  return document_->GetParameterPropertyString(kEolDataTypeId, wxT("value"), wxString());
}

void SideBarPanel::LoadItems() {
  const wxString prefix = KeyPrefix();
  long count = 0;
  // Defaults are used only if no count was ever stored. A stored count of 0 is a list the user
  // emptied, and it stays empty.
  if (!qvx::ReadWindowConfig(this, prefix + kCountKey, &count)) {
    if (GetName() == wxT("SideBar") && document_ != nullptr) {
      if (document_->UsesSchematics()) {
        for (uint32_t id : {0x30005u, 0x30001u, 0x60049u, 0x6004Au, 0x6004Bu}) AddParameter(id);
      } else if (document_->IsQuendalBase() || document_->IsQuendalE()) {
        AddParameter(0x70101);
      }
    }
  } else {
    for (long i = 0; i < count; ++i) {
      uint32_t id = 0;
      if (qvx::ReadWindowConfig(this, prefix + wxString::Format(kIdKey, static_cast<int>(i)), &id)) {
        AddParameter(id);
      }
    }
  }
  // Taken from the items that were really added, so an id that AddParameter mapped to another
  // group or refused as a duplicate doesn't count as a change by the user.
  storedIds_ = GetItemIds();
}

void SideBarPanel::SaveItems() {
  const wxString prefix = KeyPrefix();
  qvx::WriteWindowConfig(this, prefix + kCountKey, static_cast<long>(items_.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    const uint32_t id = ValueIdOf(items_[i]);
    if (id != 0) qvx::WriteWindowConfig(this, prefix + wxString::Format(kIdKey, static_cast<int>(i)), id);
  }
  storedIds_ = GetItemIds();
}

std::vector<uint32_t> SideBarPanel::GetItemIds() const {
  std::vector<uint32_t> ids;
  ids.reserve(items_.size());
  for (ControlItemInterface* item : items_) ids.push_back(ValueIdOf(item));
  return ids;
}

// The comparison includes the order, so a moved item counts as a change just like an added or
// removed one.
bool SideBarPanel::ListChangedSinceStored() const { return GetItemIds() != storedIds_; }

ControlItemInterface* SideBarPanel::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

// The fallback is shown when the text table has no entry for the key.
void SideBarPanel::ShowError(const wxString& key, const wxString& fallback) {
  const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), wxT("Application"), key);
  qvx::ShowErrorMessage(this, text != nullptr ? text->GetText() : fallback, nullptr, qvx::kMsgErrorBox);
}

ControlItemInterface* SideBarPanel::MakeItem(uint32_t parameterId) {
  return CreateControlItemForParameterOrDummy(parameterId, document_, SidebarAttributes(), this, wxID_ANY,
                                              wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem"));
}

// Item i takes slot i of the sizer, and the log button, the spacer and the error item come after
// the items. With three items, position 3 is therefore behind the last item and still in front of
// the log button.
void SideBarPanel::InsertItemWindow(ControlItemInterface* item, int position) {
  itemSizer_->Insert(static_cast<size_t>(position), item->GetItemWindow(), 0, wxEXPAND, 0);
}

bool SideBarPanel::AddParameter(uint32_t parameterId) {
  if (logging_) {
    ShowError(wxT("E300"), wxT("E300 Control can't be added because log is running!"));
    return false;
  }
  if (parameterId == 0 || itemSizer_ == nullptr) return false;
  // Mapped before the search for duplicates, so that the same actual value given with either group
  // is found as one item.
  if (document_ != nullptr) parameterId = MapActualValueGroup(parameterId, document_->GetFeatureFlags());
  if (FindItem(parameterId) >= 0) return false;
  ControlItemInterface* item = MakeItem(parameterId);
  if (item == nullptr) return false;
  // Inserted before push_back, while GetItemCount() is still the index the new item will get.
  InsertItemWindow(item, GetItemCount());
  items_.push_back(item);
  if (!layoutSuspended_) {
    RelayoutScrolled();
    AdjustPaneSize();
  }
  if (logButton_ != nullptr && HasSelectableItem()) logButton_->Enable(true);
  return true;
}

void SideBarPanel::RequestValues() {
  for (ControlItemInterface* item : items_) item->RequestValue();
  if (errorItem_ != nullptr) errorItem_->RequestValue();
  // Asked for after the values of the items, because its answer is what makes a running log write
  // a row.
  if (document_ != nullptr) document_->RequestParameter(kCycleId);
}

void SideBarPanel::OnParameterChanged(wxCommandEvent& event) {
  if (document_ == nullptr) return;
  const auto id = static_cast<uint32_t>(event.GetInt());
  if (id == kCycleId && logging_) {
    WriteLogRow();
  } else if (id == kCompareValuesId) {
    RefreshDataSetItems();
  }
}

// Rebuilds the controls of groups 2 and 0x10 unless the parameter is marked "no_data_set". During
// a log it does nothing, since the list is frozen; StopLog calls it afterwards to catch up.
void SideBarPanel::RefreshDataSetItems() {
  if (logging_ || document_ == nullptr || itemSizer_ == nullptr) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    const uint32_t id = ValueIdOf(items_[i]);
    const uint32_t group = id >> 16;
    if (group != 2 && group != 0x10) continue;
    if (document_->GetParameterPropertyBool(id, wxT("no_data_set"), false)) continue;
    // The new control is made before the old one goes, so if none can be made the old one stays in
    // place.
    ControlItemInterface* fresh = MakeItem(id);
    if (fresh == nullptr) continue;
    wxWindow* old = items_[i]->GetItemWindow();
    // The old window leaves the sizer first; otherwise the items behind it would be one slot off
    // from their index in items_.
    itemSizer_->Detach(old);
    old->Destroy();
    items_[i] = fresh;
    InsertItemWindow(fresh, static_cast<int>(i));
  }
  RelayoutScrolled();
  AdjustPaneSize();
  UpdateLogButton();
}

void SideBarPanel::UpdateLogButton() {
  if (logButton_ != nullptr) logButton_->Enable(HasSelectableItem());
}

bool SideBarPanel::HasSelectableItem() const {
  return std::any_of(items_.begin(), items_.end(), [](ControlItemInterface* i) { return i->IsSelectable(); });
}

int SideBarPanel::FindItem(uint32_t parameterId) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (ValueIdOf(items_[i]) == parameterId) return static_cast<int>(i);
  }
  return -1;
}

// Only the height counts, so a point beside a control still hits it. The point must be in client
// coordinates, as the rectangles of the child windows are; -1 means that no item lies at that
// height.
int SideBarPanel::HitTest(const wxPoint& point) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const wxRect rect = items_[i]->GetItemWindow()->GetRect();
    if (point.y >= rect.GetTop() && point.y <= rect.GetBottom()) return static_cast<int>(i);
  }
  return -1;
}

// Tells whether nothing selectable stands above the index; the item itself is not looked at. In a
// list of spacer, A, B the answer for A is true, so A can't be moved up from the menu.
bool SideBarPanel::IsFirstSelectable(int index) const {
  if (index < 0 || index >= GetItemCount()) return false;
  for (int i = 0; i < index; ++i) {
    if (items_[static_cast<size_t>(i)]->IsSelectable()) return false;
  }
  return true;
}

bool SideBarPanel::IsLastSelectable(int index) const {
  if (index < 0 || index >= GetItemCount()) return false;
  for (int i = index + 1; i < GetItemCount(); ++i) {
    if (items_[static_cast<size_t>(i)]->IsSelectable()) return false;
  }
  return true;
}

// The target is the index in the finished list, because the item is taken out before it is put
// back: moving 0 to 2 in A, B, C, D gives B, C, A, D. Equal or invalid indexes change nothing, and
// callers rely on that by passing on a -1 from FindItem.
void SideBarPanel::MoveItem(int from, int to) {
  const int count = GetItemCount();
  if (from < 0 || to < 0 || from >= count || to >= count || from == to || itemSizer_ == nullptr) return;
  ControlItemInterface* item = items_[static_cast<size_t>(from)];
  items_.erase(items_.begin() + from);
  itemSizer_->Detach(item->GetItemWindow());
  items_.insert(items_.begin() + to, item);
  InsertItemWindow(item, to);
  RelayoutScrolled();
  item->GetItemWindow()->SetFocus();
}

// Does not lay out the panel, so callers that remove a single item have to do that afterwards. The
// item leaves items_ first, so the check for the log button sees only what remains.
void SideBarPanel::RemoveItemAt(int index) {
  if (index < 0 || index >= GetItemCount()) return;
  ControlItemInterface* item = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  wxWindow* window = item->GetItemWindow();
  if (itemSizer_ != nullptr) itemSizer_->Detach(window);
  window->Destroy();
  if (logButton_ != nullptr && !HasSelectableItem()) logButton_->Enable(false);
}

// Works from the end, so the indexes of the items still to be removed don't shift.
void SideBarPanel::RemoveAllItems() {
  while (!items_.empty()) RemoveItemAt(GetItemCount() - 1);
}

void SideBarPanel::RelayoutScrolled() {
  wxSizer* sizer = GetSizer();
  if (sizer == nullptr) return;
  sizer->Layout();
  if (errorItem_ != nullptr && errorItem_->GetItemWindow()->GetSizer() != nullptr) {
    errorItem_->GetItemWindow()->GetSizer()->SetSizeHints(errorItem_->GetItemWindow());
  }
  // The scroll range follows the minimum size of the content, so it has to be set after the layout
  // and after the error item's size hints.
  SetVirtualSize(sizer->GetMinSize());
  AdjustScrollbars();
  Refresh(true);
}

void SideBarPanel::RelayoutAfterRemove() {
  if (itemSizer_ != nullptr) itemSizer_->Layout();
  if (GetSizer() != nullptr) SetVirtualSize(GetSizer()->GetMinSize());
  AdjustScrollbars();
  Refresh(true);
}

void SideBarPanel::AdjustPaneSize() { FitDockedPane(this); }

// Switches the panel to the list stored for another name. The old list has to be saved before the
// rename and the new one loaded after it. If the user answers No, the changes are dropped with the
// removed items; setting the same name again reloads without a question.
void SideBarPanel::SetName(const wxString& name) {
  const wxString previous = GetName();
  if (document_ != nullptr && previous != name && ListChangedSinceStored()) {
    const int answer = qvx::ShowMessage(this, kKeepChanges.Format(previous, name), qvx::GetAppDisplayName(),
                                        qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgIconQuestion);
    if (answer == wxID_YES) SaveItems();
  }
  wxWindow::SetName(name);
  RemoveAllItems();
  UpdateLogButton();
  if (itemSizer_ == nullptr) return;
  layoutSuspended_ = true;
  LoadItems();
  layoutSuspended_ = false;
  itemSizer_->Layout();
  SetVirtualSize(GetMinSize());
  RelayoutScrolled();
}

// Saving comes before document_ is cleared, because KeyPrefix would otherwise return an empty
// prefix and the list would go to other keys.
void SideBarPanel::DetachDocument() {
  if (document_ != nullptr) {
    document_->RemoveListener(this);
    SaveItems();
  }
  document_ = nullptr;
  for (ControlItemInterface* item : items_) item->SetDocument(nullptr);
  if (errorItem_ != nullptr) errorItem_->SetDocument(nullptr);
}

// ---- Context menu --------------------------------------------------------------

void SideBarPanel::ShowContextMenu(wxMenu& menu) { static_cast<qvx::PopupMenu&>(menu).Popup(); }

void SideBarPanel::OnContextMenu(wxContextMenuEvent& event) {
  if (logging_) {
    ShowError(wxT("E301"), wxT("E301 Control can't be changed because log is running!"));
    return;
  }
  wxPoint position = event.GetPosition();
  // A menu opened from the keyboard has no position, so the place of the mouse pointer is used
  // instead.
  position = position == wxDefaultPosition ? ScreenToClient(wxGetMousePosition()) : ScreenToClient(position);
  contextIndex_ = HitTest(position);
  if (contextIndex_ == -1) return;
  items_[static_cast<size_t>(contextIndex_)]->DrawDottedFrame();
  qvx::PopupMenu menu(this);
  menu.Append(kIdUp, kUp.GetText(), kUpHelp.GetText());
  menu.Append(kIdDown, kDown.GetText(), kDownHelp.GetText());
  menu.Append(kIdTop, kTop.GetText(), kTopHelp.GetText());
  menu.Append(kIdBottom, kBottom.GetText(), kBottomHelp.GetText());
  menu.AppendSeparator();
  menu.Append(kIdRemove, kRemove.GetText(), kRemoveHelp.GetText());
  const bool first = IsFirstSelectable(contextIndex_);
  const bool last = IsLastSelectable(contextIndex_);
  menu.Enable(kIdUp, !first);
  menu.Enable(kIdTop, !first);
  menu.Enable(kIdDown, !last);
  menu.Enable(kIdBottom, !last);
  menu.Enable(kIdRemove, true);
  ShowContextMenu(menu);
  // The chosen command may have shortened the list, so the index is checked again before the
  // repaint that clears the dotted frame.
  if (contextIndex_ >= 0 && contextIndex_ < GetItemCount()) {
    items_[static_cast<size_t>(contextIndex_)]->GetItemWindow()->Refresh();
  }
}

void SideBarPanel::MoveContextItem(int target) { MoveItem(contextIndex_, target); }

void SideBarPanel::OnMoveUp(wxCommandEvent& /*event*/) {
  const int number = GetItemCount();
  if (contextIndex_ <= 0 || number <= 1 || contextIndex_ >= number) return;
  // Steps over unselectable neighbours, as trading places with one would look like no move. In A,
  // spacer, B the last item goes from 2 to 0, giving B, A, spacer.
  int target = contextIndex_ - 1;
  while (target > 0 && !items_[static_cast<size_t>(target)]->IsSelectable()) --target;
  MoveContextItem(target);
}

void SideBarPanel::OnMoveDown(wxCommandEvent& /*event*/) {
  const int number = GetItemCount();
  if (contextIndex_ < 0 || contextIndex_ + 1 >= number || number <= 1) return;
  // The same downwards; the search stops at the last index even if that item is not selectable.
  int target = contextIndex_ + 1;
  while (target < number - 1 && !items_[static_cast<size_t>(target)]->IsSelectable()) ++target;
  MoveContextItem(target);
}

void SideBarPanel::OnMoveTop(wxCommandEvent& /*event*/) {
  const int number = GetItemCount();
  if (contextIndex_ <= 0 || number <= 1 || contextIndex_ >= number) return;
  MoveContextItem(0);
}

void SideBarPanel::OnMoveBottom(wxCommandEvent& /*event*/) {
  const int number = GetItemCount();
  if (contextIndex_ < 0 || contextIndex_ >= number - 1 || number <= 1) return;
  MoveContextItem(number - 1);
}

void SideBarPanel::OnRemove(wxCommandEvent& /*event*/) {
  if (contextIndex_ < 0 || contextIndex_ >= GetItemCount()) return;
  RemoveItemAt(contextIndex_);
  RelayoutAfterRemove();
}

// ---- Mouse and size --------------------------------------------------------------

void SideBarPanel::OnMouse(wxMouseEvent& event) {
  if (errorItem_ != nullptr && event.LeftDClick() &&
      errorItem_->GetItemWindow()->GetRect().Contains(event.GetPosition())) {
    if (wxWindow* root = qvx::GetRootWindow(this)) {
      // Queued, so the command runs after this mouse event is finished; the event queue takes
      // ownership of the event object.
      wxQueueEvent(root, new qvxCommandEvent(wxT("errorwindow()")));
    }
  }
  // The table entry catches all mouse events, so without Skip the default handling would not get
  // them.
  event.Skip();
}

// Passed on so that the scrolled window's own size handling still runs.
void SideBarPanel::OnSize(wxSizeEvent& event) { event.Skip(); }

}  // namespace app
