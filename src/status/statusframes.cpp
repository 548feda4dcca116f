/*
 * Builds the status windows as wxWidgets frames around a content panel or a block of rows. A
 * constructor first makes the bars and menus, then the content, and binds its events last. The
 * frames that watch the document register with AddListener under an id of their own and bind
 * wxEVT_COMMAND_ENTER for that id, so a notification ends in ShowDriveState or BlinkWhenConnected.
 * The document pointer may be null or stand for something other than a device, and the shared
 * helpers then do nothing. On exit a frame either drops its document before closing or closes with
 * it still set.
 */
#include "status/statusframes.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "link/threads/zelmorevents.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxstocktexts.h"
#include "qvx/config/qvxwindowconfig.h"
#include "status/deviceutilizationpanel.h"
#include "status/errorstatepanel.h"
#include "status/multipumppanel.h"
#include "status/statusrows.h"
#include "status/statustexts.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/bars/refreshtimer.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

// Class information without dynamic creation, since these constructors need arguments. The base
// named is InverterDocViewFrame, so StatusTaskFrame and StatusRowsFrame do not appear in the
// wxWidgets class chain.
wxIMPLEMENT_CLASS(MultiPumpFrame, InverterDocViewFrame);
wxIMPLEMENT_CLASS(DeviceUtilizationFrame, InverterDocViewFrame);
wxIMPLEMENT_CLASS(ErrorStateFrame, InverterDocViewFrame);
wxIMPLEMENT_CLASS(ActualValuesFrame, InverterDocViewFrame);
wxIMPLEMENT_CLASS(DeviceInfoFrame, InverterDocViewFrame);

namespace {

// The id listened to for the drive-state field; a notification runs ShowDriveState.
constexpr uint32_t kDriveState = 0x70058;
// Listened to only for the activity blink. The frames read no value when it arrives.
constexpr uint32_t kValuesMarker = 0x10003;

// The caller owns the menu until it is appended to a menu bar. `historyChecked` counts only
// together with `withHistory`. The exit item carries wxID_EXIT, which each frame binds to one of
// the two exit handlers.
wxMenu* FirstMenu(bool withHistory, bool historyChecked) {
  auto* menu = new wxMenu;
  if (withHistory) {
    menu->AppendCheckItem(ErrorStateFrame::kHistoryItemId, statustext::ErrorStateHistory.GetText(),
                          statustext::ErrorStateHelpHistory.GetText());
    menu->Check(ErrorStateFrame::kHistoryItemId, historyChecked);
  }
  menu->Append(wxID_EXIT, qvx::stock::MenuFileExitWindow.GetText(), qvx::stock::HelpFileExitWindow.GetText());
  return menu;
}

// The background panel of a frame holding one content window with a 10 px border.
wxPanel* CreateBackground(wxFrame* frame) {
  auto* background = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                                 wxS("panel"));
  // Called while the panel is still without children; wxPanel would otherwise pass the focus on to
  // a child that accepts it.
  background->SetFocus();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(background, 1, wxEXPAND, 0);
  frame->SetSizer(sizer);
  return background;
}

// Needs the frame from CreateBackground, whose sizer is fetched here again through GetSizer().
void PlaceContent(wxFrame* frame, wxPanel* background, wxWindow* content) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(content, 1, wxEXPAND | wxALL, 10);
  background->SetSizer(sizer);
  // Must follow the background's SetSizer, or the minimum would leave out the content. It also
  // fits the frame to that minimum, so callers set their own size afterwards.
  frame->GetSizer()->SetSizeHints(frame);
  frame->Layout();
}

// The stored geometry, then the height 1 px larger, which lays the frame out again.
void RestoreGeometryPlusOne(wxFrame* frame) {
  qvx::RestoreWindowGeometry(frame);
  const wxSize size = frame->GetSize();
  frame->SetSize(size.x, size.y + 1);
}

}  // namespace

// --- StatusTaskFrame ---------------------------------------------------------

StatusTaskFrame::StatusTaskFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                                 long style, const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, name) {
  qvx::SetAppIcon(this);
}

StatusTaskFrame::~StatusTaskFrame() { qvx::SaveWindowGeometry(this); }

// State 0 stands for no device document, 1 for a device that is not connected and 2 for a
// connected one. Frames that never call this keep a null statusBar_, which the methods below test
// for. The caller still has to bind `stateListenerId` itself.
void StatusTaskFrame::CreateConnectionBar(bool stateField, int stateListenerId) {
  statusBar_ = new qvx::StatusBar(this);
  SetStatusBar(statusBar_);
  statusBar_->SetConnectionState(0);
  InverterDocument* document = GetInverterDocument();
  if (document == nullptr || !document->IsDevice()) return;
  statusBar_->SetConnectionState(document->IsDeviceConnected() ? 2 : 1);
  if (!stateField) return;
  // The field has to exist before ShowDriveState, which looks it up by its id.
  statusBar_->AddTextField(kStateFieldId);
  document->AddListener(this, stateListenerId, kDriveState);
  ShowDriveState();
}

// Runs at creation, on the drive-state notification and on view updates. A bar made without the
// state field gives no text control, and then nothing is written.
void StatusTaskFrame::ShowDriveState() {
  InverterDocument* document = GetInverterDocument();
  if (statusBar_ == nullptr || document == nullptr || !document->IsDevice()) return;
  if (wxTextCtrl* field = statusBar_->FindTextField(kStateFieldId)) document->ShowActualState(field);
}

// Switches between 1 and 2 only. Without a device document the bar keeps the state it last had.
void StatusTaskFrame::UpdateConnection() {
  InverterDocument* document = GetInverterDocument();
  if (statusBar_ == nullptr || document == nullptr || !document->IsDevice()) return;
  statusBar_->SetConnectionState(document->IsDeviceConnected() ? 2 : 1);
}

void StatusTaskFrame::BlinkWhenConnected() {
  InverterDocument* document = GetInverterDocument();
  if (statusBar_ != nullptr && document != nullptr && document->IsDeviceConnected()) statusBar_->ShowActivity();
}

// Meant for one call per frame, as manuals_ and firstManualId_ hold a single range. Items take
// consecutive ids: with `firstId` 6004 and three manuals they are 6004, 6005 and 6006. `firstId`
// must therefore lie above the frame's own command ids.
void StatusTaskFrame::AppendHelpMenu(wxMenuBar* bar, int submenuId, int firstId) {
  firstManualId_ = firstId;
  ZELMORpc::GetManualFiles(manuals_);
  auto* submenu = new wxMenu;
  for (size_t n = 0; n < manuals_.size(); ++n) {
    // The menu shows the bare file name, while manuals_ keeps the entry OnManual opens. Both use
    // the same index, so the order of manuals_ must not change afterwards.
    const wxString label = wxFileName(manuals_[n]).GetFullName();
    submenu->Append(firstId + static_cast<int>(n), label, label);
    Bind(wxEVT_MENU, &StatusTaskFrame::OnManual, this, firstId + static_cast<int>(n));
  }
  // The submenu belongs to no menu yet, so it has to be deleted here. Further down the help menu
  // takes it over, and the bar takes the help menu.
  if (manuals_.empty()) {
    delete submenu;
    return;
  }
  auto* help = new wxMenu;
  help->Append(submenuId, qvx::stock::MenuHelpManuals.GetText(), submenu, wxString());
  bar->Append(help, qvx::stock::MenuHelp.GetText());
}

// Turns the item id back into an index: with firstManualId_ 6004, id 6006 opens manuals_[2]. An id
// outside the range is ignored.
void StatusTaskFrame::OnManual(wxCommandEvent& event) {
  const int n = event.GetId() - firstManualId_;
  if (n < 0 || n >= static_cast<int>(manuals_.size())) return;
  wxBusyCursor busy;
  wxLaunchDefaultBrowser(wxFileName(manuals_[n]).GetFullPath());
}

// SetDocument is virtual, so the call also reaches the override of the actual frame and its
// content lets go of the document before the window closes. Close(false) leaves a close handler
// free to veto.
void StatusTaskFrame::OnExitDetaching(wxCommandEvent&) {
  SetDocument(nullptr);
  Close(false);
}

// For the frames made of rows: the document stays set while the window closes.
void StatusTaskFrame::OnExitClosing(wxCommandEvent&) { Close(false); }

// --- MultiPumpFrame ----------------------------------------------------------

MultiPumpFrame::MultiPumpFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID,
                               const wxString& title, const wxPoint&, const wxSize&, long, const wxString& name)
    : StatusTaskFrame(document, view, parent, title, wxDEFAULT_FRAME_STYLE, name) {
  // The id, position, size and style passed to this constructor are not used; the same holds for
  // the other frames here. The view decides only document, parent, title and name.
  CreateConnectionBar(true, kStateListenerId);
  auto* bar = new wxMenuBar;
  bar->Append(FirstMenu(false, false), statustext::MultiPumpFile.GetText());
  // The manuals start past the listener ids 6001 and 6002 and the submenu's 6003.
  AppendHelpMenu(bar, 6003, 6004);
  SetMenuBar(bar);
  wxPanel* background = CreateBackground(this);
  content_ = new MultiPumpPanel(GetInverterDocument(), background, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                wxS("panel"));
  PlaceContent(this, background, content_);
  // The size for a first opening. It comes after PlaceContent, which fits the frame to its
  // content, and before the stored geometry, which may replace it.
  SetSize(300, 200);
  RestoreGeometryPlusOne(this);
  if (InverterDocument* doc = GetInverterDocument()) doc->AddListener(this, kValuesListenerId, kValuesMarker);
  Bind(wxEVT_MENU, &MultiPumpFrame::OnExitDetaching, this, wxID_EXIT);
  // The listener id becomes the event id, which is how one event type serves both notifications.
  Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) { ShowDriveState(); }, kStateListenerId);
  Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) { BlinkWhenConnected(); }, kValuesListenerId);
}

// The base goes first, so that GetInverterDocument() already returns the new document, or null,
// when it is handed to the content.
void MultiPumpFrame::SetDocument(wxDocument* document) {
  StatusTaskFrame::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(GetInverterDocument());
}

void MultiPumpFrame::OnUpdate(wxView*, wxObject*) { UpdateFrame(); }

// Leaves the content alone; it holds the document itself.
void MultiPumpFrame::UpdateFrame() {
  UpdateConnection();
  ShowDriveState();
}

// --- DeviceUtilizationFrame --------------------------------------------------

DeviceUtilizationFrame::DeviceUtilizationFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID,
                                               const wxString& title, const wxPoint&, const wxSize&, long,
                                               const wxString& name)
    : StatusTaskFrame(document, view, parent, title, wxDEFAULT_FRAME_STYLE, name) {
  // This frame has neither connection bar nor manuals, so it registers no listener and statusBar_
  // stays null.
  auto* bar = new wxMenuBar;
  bar->Append(FirstMenu(false, false), statustext::DeviceUtilizationFile.GetText());
  SetMenuBar(bar);
  wxPanel* background = CreateBackground(this);
  content_ = new DeviceUtilizationPanel(GetInverterDocument(), background, wxDefaultPosition, wxDefaultSize,
                                        wxS("panel"));
  PlaceContent(this, background, content_);
  SetSize(800, 550);
  RestoreGeometryPlusOne(this);
  Bind(wxEVT_MENU, &DeviceUtilizationFrame::OnExitDetaching, this, wxID_EXIT);
}

void DeviceUtilizationFrame::SetDocument(wxDocument* document) {
  StatusTaskFrame::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(GetInverterDocument());
}

// --- ErrorStateFrame ---------------------------------------------------------

ErrorStateFrame::ErrorStateFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID,
                                 const wxString& title, const wxPoint&, const wxSize&, long, const wxString& name)
    : StatusTaskFrame(document, view, parent, title, wxDEFAULT_FRAME_STYLE, name) {
  // Read once, so a change of access level shows only in a frame opened later. The history item
  // exists in the menu only when this is true.
  historyAllowed_ = qvx::GetAppServices().GetAccessLevel() >= 2;
  showHistory_ = true;
  CreateConnectionBar(true, kStateListenerId);
  auto* bar = new wxMenuBar;
  bar->Append(FirstMenu(historyAllowed_, true), statustext::ErrorStateFile.GetText());
  AppendHelpMenu(bar, 6005, 6006);
  SetMenuBar(bar);
  wxPanel* background = CreateBackground(this);
  content_ = new ErrorStatePanel(GetInverterDocument(), background, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("panel"));
  PlaceContent(this, background, content_);
  SetSize(550, 400);
  InverterDocument* doc = GetInverterDocument();
  // Without a device there is nothing to poll: no tool bar is made and refresh_ stays null.
  if (doc != nullptr && doc->IsDevice()) {
    wxToolBar* tools = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY, wxS("toolbar"));
    refresh_ = new qvx::RefreshTimerCtrl(tools, kRefreshId);
    refresh_->SetMinimumTime(doc->IsQuendal() ? 2.0 : 1.0);
    tools->AddControl(refresh_, wxString());
    tools->Realize();
  }
  // The size above is the least: the frame holds its content whole. The
  // client area is measured, which a window manager's frame leaves alone.
  FitHints();
  wxSize client = GetClientSize();
  // Raises width and height separately, so neither falls below what the sizer needs.
  client.IncTo(GetSizer()->GetMinSize());
  SetClientSize(client);
  // Stored geometry and history setting; below level 2 the history goes.
  qvx::RestoreWindowGeometry(this);
  // Read into a local, so that showHistory_ keeps its default of true when no setting is stored.
  bool stored = showHistory_;
  if (qvx::ReadWindowConfig(this, wxS("ShowErrorHistory"), &stored)) showHistory_ = stored;
  // The menu item may be checked only on this branch, as FirstMenu leaves it out below level 2.
  if (historyAllowed_) {
    GetMenuBar()->Check(kHistoryItemId, showHistory_);
    content_->ShowHistory(showHistory_);
  } else {
    // Taken before FitHints, which shrinks the frame to its minimum; the SetSize after it brings
    // the size back.
    const wxSize size = GetSize();
    content_->ShowHistory(false);
    FitHints();
    SetSize(size);
    // The flag still being set means the size was meant for a frame with history, so the height is
    // halved, for example from 400 to 200. The flag is then cleared and stored by the destructor,
    // so that the next opening does not halve again.
    if (showHistory_) {
      SetSize(size.x, size.y / 2);
      showHistory_ = false;
    }
  }
  // One pixel higher lays the frame out again; measured in the client area,
  // which a window manager's frame leaves alone before the window shows.
  const wxSize shown = GetClientSize();
  SetClientSize(shown.x, shown.y + 1);
  if (doc != nullptr) doc->AddListener(this, kValuesListenerId, kValuesMarker);
  Bind(wxEVT_MENU, &ErrorStateFrame::OnExitDetaching, this, wxID_EXIT);
  Bind(wxEVT_MENU, &ErrorStateFrame::OnShowHistory, this, kHistoryItemId);
  Bind(qvxEVT_REFRESH_TIMER, &ErrorStateFrame::OnRefresh, this, kRefreshId);
  Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) { ShowDriveState(); }, kStateListenerId);
  Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) { BlinkWhenConnected(); }, kValuesListenerId);
}

// Stores the flag on every destruction, also after the constructor has cleared it for lack of
// access.
ErrorStateFrame::~ErrorStateFrame() { qvx::WriteWindowConfig(this, wxS("ShowErrorHistory"), showHistory_); }

void ErrorStateFrame::SetDocument(wxDocument* document) {
  StatusTaskFrame::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(GetInverterDocument());
}

void ErrorStateFrame::OnUpdate(wxView*, wxObject*) { UpdateFrame(); }

void ErrorStateFrame::UpdateFrame() {
  UpdateConnection();
  ShowDriveState();
}

// Hiding halves the height and showing doubles it: 400 becomes 200 and then 400 again. The halving
// is an integer division, so 401 comes back as 400. The size is read first because FitHints
// changes it.
void ErrorStateFrame::OnShowHistory(wxCommandEvent& event) {
  showHistory_ = event.IsChecked();
  const wxSize size = GetSize();
  content_->ShowHistory(showHistory_);
  FitHints();
  SetSize(size.x, showHistory_ ? size.y * 2 : size.y / 2);
}

// SetSizeHints also resizes the frame to the new minimum. A caller that wants to keep its size
// must read it before and set it again after.
void ErrorStateFrame::FitHints() {
  // The minimum follows the shown parts, so the frame may shrink with them.
  SetMinSize(wxDefaultSize);
  GetSizer()->SetSizeHints(this);
}

// Requests only; OnExitDetaching may already have taken the document away, hence the tests.
void ErrorStateFrame::OnRefresh(wxCommandEvent&) {
  if (GetView() != nullptr && content_ != nullptr && GetInverterDocument() != nullptr) content_->RequestValues();
}

// --- StatusRowsFrame ---------------------------------------------------------

StatusRowsFrame::StatusRowsFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                                 long style, const wxString& name)
    : StatusTaskFrame(document, view, parent, title, style, name) {
  Bind(wxEVT_MENU, &StatusRowsFrame::OnAddToSidebar, this, kAddToSidebarId);
}

// Null is passed on as well, so the rows do not keep a document the frame has given up.
void StatusRowsFrame::SetDocument(wxDocument* document) {
  StatusTaskFrame::SetDocument(document);
  rows_.SetDocument(GetInverterDocument());
}

// A point outside the rows gives a negative index, which also clears the previous selection.
int StatusRowsFrame::SelectItemAt(const wxPoint& panelPoint) {
  selected_ = rows_.FindAt(panelPoint);
  return selected_;
}

// Does nothing when no row lies at the point. selected_ stays set after the menu, because
// OnAddToSidebar receives just the command and takes the row from there.
void StatusRowsFrame::ShowRowMenu(const wxPoint& panelPoint, const wxPoint& popupAt) {
  if (SelectItemAt(panelPoint) < 0) return;
  app::ControlItemInterface* row = rows_.Rows()[static_cast<size_t>(selected_)];
  row->DrawDottedFrame();
  qvx::PopupMenu menu(this);
  menu.Append(kAddToSidebarId, statustext::AddToSidebar.GetText(), statustext::AddToSidebarHelp.GetText());
  menu.Popup(popupAt);
  // Repaints the row's window, so that the dotted frame does not outlast the menu.
  row->GetItemWindow()->Refresh();
}

void StatusRowsFrame::PostAddToSidebar() {
  // Public, so it may be called with nothing selected; the index is checked against both ends of
  // the rows.
  if (selected_ < 0 || selected_ >= static_cast<int>(rows_.Rows().size())) return;
  const long id = rows_.Rows()[static_cast<size_t>(selected_)]->GetProperties().GetLong(wxS("valueid"), 0);
  ZelmorPostAddToSidebar(qvx::GetRootWindow(this), static_cast<int>(id));
}

void StatusRowsFrame::OnAddToSidebar(wxCommandEvent&) { PostAddToSidebar(); }

// --- ActualValuesFrame -------------------------------------------------------

ActualValuesFrame::ActualValuesFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID,
                                     const wxString& title, const wxPoint&, const wxSize&, long, const wxString& name)
    : StatusRowsFrame(document, view, parent, title, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN, name) {
  // Without the state field no listener is registered, and the 0 is never used as an id.
  CreateConnectionBar(false, 0);
  auto* bar = new wxMenuBar;
  bar->Append(FirstMenu(false, false), statustext::ActualValuesFile.GetText());
  AppendHelpMenu(bar, 6004, 6005);
  SetMenuBar(bar);
  // Only the position is restored, as the size follows from the rows. It has to happen before
  // CreateLayout, which measures the work area for the frame where it stands.
  qvx::RestoreWindowPosition(this);
  InverterDocument* doc = GetInverterDocument();
  if (doc != nullptr && doc->IsDevice()) {
    // Made before CreateLayout, so that the tool bar's height counts among the parts around the
    // client area.
    wxToolBar* tools = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY, wxS("toolbar"));
    // The stretchable space in front pushes the refresh control to the far end of the bar.
    tools->InsertStretchableSpace(0);
    // A Quendal device gets the tool bar without the control, and refresh_ stays null.
    if (!doc->IsQuendal()) {
      refresh_ = new qvx::RefreshTimerCtrl(tools, kRefreshId);
      refresh_->SetMinimumTime(0.2);
      tools->AddControl(refresh_, wxString());
    }
    tools->Realize();
  }
  CreateLayout();
  // Adds room for both scroll bars, so that they do not cover rows. With bars of 17 px, 600 x 400
  // becomes 617 x 417.
  const wxSize size = GetSize();
  SetSize(size.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
          size.y + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
  // Replaces the minimum set in CreateLayout, which is the size of all the rows. The user can thus
  // make the frame smaller and scroll.
  SetMinSize(wxSize(400, 300));
  if (doc != nullptr) doc->AddListener(this, kActivityListenerId, status::kActualValuesMarker);
  Bind(wxEVT_CONTEXT_MENU, &ActualValuesFrame::OnContextMenu, this);
  Bind(wxEVT_MENU, &ActualValuesFrame::OnExitClosing, this, wxID_EXIT);
  Bind(qvxEVT_REFRESH_TIMER, &ActualValuesFrame::OnRefreshTick, this, kRefreshId);
  Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent&) {
    if (GetView() != nullptr) BlinkWhenConnected();
  }, kActivityListenerId);
}

// Without a document no panel is made; rowsPanel_ stays null, and OnContextMenu tests for that.
void ActualValuesFrame::CreateLayout() {
  InverterDocument* doc = GetInverterDocument();
  if (doc == nullptr) return;
  auto* panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                     wxS("panel"));
  rowsPanel_ = panel;
  panel->SetFocus();
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel, 1, wxEXPAND);
  SetSizer(frameSizer);
  auto* panelSizer = new wxBoxSizer(wxVERTICAL);
  // Has to be in the sizer before the room is measured, because CalcMin below takes its height
  // off.
  if (doc->IsQuendal() && doc->IsDevice()) panelSizer->Add(status::CreateSecondFamilyHint(panel), 0, wxALL, 20);
  // The columns stand side by side as far as the screen is wide: the
  // frame takes their size and no more than its display's work area less
  // its title, bars and borders; columns past that stand under the ones
  // before. Beside a vertical scroll bar there is less width.
  const wxRect area = qvx::GetWorkAreaFor(this);
  // Everything around the client area: title, borders and bars. For a work area of 1920 x 1040,
  // surroundings of 16 x 120, a 17 px scroll bar and no hint, wideWidth is 1904, width 1887 and
  // height 920.
  const wxSize around = GetSize() - GetClientSize();
  status::GroupRoom room;
  room.wideWidth = area.width - around.x;
  room.width = room.wideWidth - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
  room.height = area.height - around.y - panelSizer->CalcMin().y;
  auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);
  columns_ = rows_.AddActualValueColumns(rowSizer, *doc, panel, &status::DealFrameColumns, &room);
  panelSizer->Add(rowSizer, 0, 0, 0);
  panel->SetSizer(panelSizer);
  // Fits the frame to the dealt columns.
  frameSizer->SetSizeHints(this);
  Layout();
  // Comes last on purpose: once it has a scroll rate, a scrolled window no longer asks for the
  // full size of its content, and the frame would be fitted too small.
  panel->SetScrollRate(20, 20);
}

void ActualValuesFrame::OnUpdate(wxView*, wxObject*) { UpdateFrame(); }

// The connection alone, as this frame's bar has no drive-state field.
void ActualValuesFrame::UpdateFrame() { UpdateConnection(); }

// The first values are requested once, when the event loop first goes idle after construction. The
// base call must stay, since wxWidgets does its own idle work there.
void ActualValuesFrame::OnInternalIdle() {
  StatusRowsFrame::OnInternalIdle();
  if (!firstIdle_) return;
  firstIdle_ = false;
  RefreshValues();
}

// Shared by the first idle and the refresh control. Without a view or document it does nothing.
void ActualValuesFrame::RefreshValues() {
  InverterDocument* doc = GetInverterDocument();
  if (GetView() == nullptr || doc == nullptr) return;
  rows_.Refresh(*doc);
}

void ActualValuesFrame::OnRefreshTick(wxCommandEvent&) { RefreshValues(); }

// The same screen point is needed twice: relative to the panel to find the row, relative to the
// frame to place the menu, which the frame owns.
void ActualValuesFrame::OnContextMenu(wxContextMenuEvent& event) {
  if (rowsPanel_ == nullptr) return;
  // Row rectangles are in the panel's client coordinates, scrolled as shown.
  ShowRowMenu(rowsPanel_->ScreenToClient(event.GetPosition()), ScreenToClient(event.GetPosition()));
}

// --- DeviceInfoFrame ---------------------------------------------------------

DeviceInfoFrame::DeviceInfoFrame(InverterDocument* document, wxView* view, wxFrame* parent, wxWindowID,
                                 const wxString& title, const wxPoint&, const wxSize&, long, const wxString& name)
    : StatusRowsFrame(document, view, parent, title,
                      (wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX)) | wxCLIP_CHILDREN, name) {
  // A plain wxStatusBar, so statusBar_ stays null and the frame shows neither connection nor
  // activity.
  SetStatusBar(new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE, wxS("statusBar")));
  auto* bar = new wxMenuBar;
  bar->Append(FirstMenu(false, false), statustext::DeviceInfoFile.GetText());
  AppendHelpMenu(bar, 6002, 6003);
  SetMenuBar(bar);
  // CreateLayout fits the frame to its rows afterwards, so a restored size does not last when
  // there is a document.
  qvx::RestoreWindowGeometry(this);
  CreateLayout();
  if (InverterDocument* doc = GetInverterDocument()) doc->RequestParameter(0x40000);
  Bind(wxEVT_CONTEXT_MENU, &DeviceInfoFrame::OnContextMenu, this);
  Bind(wxEVT_MENU, &DeviceInfoFrame::OnExitClosing, this, wxID_EXIT);
}

// Relies on CreateLayout having checked the document and made rowsPanel_. The line and the grid
// are added even if every id is skipped.
void DeviceInfoFrame::AddGrid(wxBoxSizer* sizer, const status::IdList& ids, bool line) {
  InverterDocument* doc = GetInverterDocument();
  if (line) {
    sizer->Add(new wxStaticLine(rowsPanel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                wxS("staticLine")),
               0, wxEXPAND | wxTOP | wxBOTTOM, 5);
  }
  // Two columns, with 5 px between rows and 10 px between columns.
  auto* grid = new wxGridSizer(2, 5, 10);
  for (uint32_t id : ids) {
    // An id the device lacks or may not read is passed over without leaving a gap. The others are
    // requested here, and this frame has no refresh control to ask again.
    if (!doc->HasParameter(id) || !doc->CanReadParameter(id)) continue;
    doc->RequestParameter(id);
    rows_.Add(grid, id, doc, rowsPanel_);
  }
  sizer->Add(grid, 0, wxEXPAND | wxALL, 0);
}

void DeviceInfoFrame::CreateLayout() {
  InverterDocument* doc = GetInverterDocument();
  if (doc == nullptr) return;
  rowsPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                           wxS("panel"));
  rowsPanel_->SetFocus();
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(rowsPanel_, 0, wxEXPAND);
  SetSizer(frameSizer);
  auto* panelSizer = new wxBoxSizer(wxVERTICAL);
  AddGrid(panelSizer, status::IdentificationIds(*doc, statustext::VendorText()), false);
  AddGrid(panelSizer, status::OperatingDataIds(), true);
  // Kept in a member so that HasProgramVersion() reports what was decided when the layout was
  // made.
  programVersion_ = status::ShowsProgramVersion(*doc, qvx::GetAppServices().GetAccessLevel());
  if (programVersion_) AddGrid(panelSizer, {0x1F0001}, true);
  rowsPanel_->SetSizer(panelSizer);
  frameSizer->SetSizeHints(this);
  Layout();
}

// Only the row lookup needs coordinates; the default position leaves placing the menu to the
// popup.
void DeviceInfoFrame::OnContextMenu(wxContextMenuEvent& event) {
  if (rowsPanel_ == nullptr) return;
  ShowRowMenu(rowsPanel_->ScreenToClient(event.GetPosition()), wxDefaultPosition);
}
