/*
 * Builds a window of fixed layout whose items are created from parameter ids and sorted into five
 * groups. AddItem collects them in items_, and the index into that list links hit testing, the
 * context menu and the side bar command through selected_. Manual files work the same way: their
 * position in manualFiles_ gives the menu id, from which OnManual finds the path again. Document
 * changes are handed on to the items, while OnUpdate refreshes the status bar.
 */
#include "controls/manual/controlframe.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/startup/zelmorpc.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controls/controltexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "qvx/threads/qvxevents.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/bars/statusbar.h"
#include "widgets/windows/windowgeometry.h"

namespace {

// Caption, system menu, minimise and close box; no resize border, no
// maximise box: the size follows the content.
constexpr long kFrameStyle = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN;

// wxLaunchDefaultBrowser has a second, defaulted parameter; this wrapper gives it the one-argument
// form a launcher needs.
bool OpenFile(const wxString& path) { return wxLaunchDefaultBrowser(path); }

ControlFrame::FileLauncher& Launcher() {
  static ControlFrame::FileLauncher launcher = &OpenFile;
  return launcher;
}

// The text after the last "\" or "/" of a path.
wxString BareName(const wxString& path) {
  // Both searches run from the end, and wxNOT_FOUND is -1, so the maximum is the last separator of
  // either kind. In "C:\docs/a.pdf" they find 2 and 7, which leaves "a.pdf".
  const int slash = std::max(path.Find(wxS('\\'), true), path.Find(wxS('/'), true));
  return slash == wxNOT_FOUND ? path : path.Mid(static_cast<size_t>(slash) + 1);
}

}  // namespace

// Returns the launcher in force before, so that a caller can put it back later; a null launcher
// restores the default one.
ControlFrame::FileLauncher ControlFrame::SetFileLauncher(FileLauncher launcher) {
  FileLauncher previous = Launcher();
  Launcher() = launcher ? launcher : &OpenFile;
  return previous;
}

ControlFrame::ControlFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                           const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kFrameStyle,
                           name) {
  qvx::SetAppIcon(this);
  auto* bar = new qvx::StatusBar(this);
  SetStatusBar(bar);
  // State 0 remains for a document that is no device, as OnUpdate sets 1 (not connected) or 2
  // (connected) for devices only.
  bar->SetConnectionState(0);
  BuildMenuBar();
  // The position is restored before BuildPanel, whose SetSizeHints then sets the size from the
  // content, with status and menu bar already in place.
  qvx::RestoreWindowPosition(this);
  BuildPanel();
  Bind(wxEVT_MENU, &ControlFrame::OnExit, this, wxID_EXIT);
  Bind(wxEVT_CONTEXT_MENU, &ControlFrame::OnContextMenu, this);
  Bind(wxEVT_MENU, &ControlFrame::OnAddToSidebar, this, kAddToSidebarId);
  Bind(wxEVT_BUTTON, &ControlFrame::OnSendManualValues, this, kSendManualValuesId);
  OnUpdate(nullptr, nullptr);
}

ControlFrame::~ControlFrame() { qvx::SaveWindowGeometry(this); }

void ControlFrame::BuildMenuBar() {
  auto* menuBar = new wxMenuBar;
  auto* control = new wxMenu;
  control->Append(wxID_EXIT, ControlTexts::Exit.GetText(), ControlTexts::ExitHelp.GetText());
  menuBar->Append(control, ControlTexts::FrameMenu.GetText());
  ZELMORpc::GetManualFiles(manualFiles_);
  if (!manualFiles_.empty()) {
    auto* manuals = new wxMenu;
    for (size_t n = 0; n < manualFiles_.size(); ++n) {
      // OnManual subtracts kFirstManualId to get the index back, so manualFiles_ must keep its
      // order and contents while this menu exists.
      const int id = kFirstManualId + static_cast<int>(n);
      const wxString label = BareName(manualFiles_[n]);
      manuals->Append(id, label, label);
      Bind(wxEVT_MENU, &ControlFrame::OnManual, this, id);
    }
    auto* help = new wxMenu;
    help->AppendSubMenu(manuals, ControlTexts::Manuals.GetText())->SetId(kManualsId);
    menuBar->Append(help, ControlTexts::HelpMenu.GetText());
  }
  SetMenuBar(menuBar);
}

// Ids for which the factory creates nothing are left out, so items_ holds no null pointers and the
// loops over it need no test. The items are children of panel_, which destroys them; items_ only
// refers to them.
void ControlFrame::AddItem(wxSizer* group, uint32_t id) {
  ControlItem* item = ControlItemFactory::CreateForParameter(id, GetInverterDocument(), qvx::PropertyMap(), panel_,
                                                             wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                                             wxS("ControlItem"));
  if (!item) return;
  group->Add(item, 0, wxEXPAND);
  items_.push_back(item);
}

void ControlFrame::BuildPanel() {
  panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                       wxS("panel"));
  panel_->SetFocus();
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel_, 0, wxEXPAND);
  // Two columns filled row by row: groups 0 and 1 on top, 2 and 3 below, and group 4 alone in the
  // third row.
  auto* grid = new wxGridSizer(2, 0, 0);
  wxBoxSizer* groups[5];
  for (wxBoxSizer*& group : groups) {
    group = new wxBoxSizer(wxVERTICAL);
    grid->Add(group, 0, wxEXPAND | wxALL, 10);
  }
  InverterDocument* document = GetInverterDocument();
  AddItem(groups[0], 0xD005B);
  if (document && document->HasParameter(0xD005D)) {
    // The kind of document decides which item stands above 0xD005D, and the schematics test takes
    // precedence over the other two. A document of no known kind reports an error but still gets
    // the 0xD005D item.
    if (document->UsesSchematics()) {
      AddItem(groups[0], 0x20005);
    } else if (document->IsQuendalBase()) {
      AddItem(groups[0], 0x2000C);
    } else if (document->IsQuendalE()) {
      AddItem(groups[0], 0x20070);
    } else {
      SPF::ShowDefaultCaseError(wxS("-1"), wxS("controlframe"), __LINE__);
    }
    AddItem(groups[0], 0xD005D);
    groups[0]->Add(20, 20);
  }
  if (document && document->HasParameter(0xD005E)) {
    if (document->UsesSchematics()) AddItem(groups[0], 0x20007);
    AddItem(groups[0], 0xD005E);
  }
  // The order of creation matters beyond the layout: it sets the Tab order within the panel and
  // the indices in items_.
  for (uint32_t id : {0xD000Bu, 0xD000Cu, 0xD000Du, 0xD000Eu, 0xD000Fu, 0xD0010u}) AddItem(groups[1], id);
  for (uint32_t id : {0xD0001u, 0xD0002u, 0xD0003u}) AddItem(groups[2], id);
  {
    // A square as high as a single-line text field and 10 px.
    auto* probe = new wxTextCtrl(this, wxID_ANY);
    const int side = probe->GetSize().GetHeight() + 10;
    // The probe exists only to learn the platform's text field height. As a child of the frame
    // outside any sizer, it would otherwise stay visible over the panel.
    probe->Destroy();
    groups[2]->Add(side, side);
  }
  AddItem(groups[2], 0xD0015);
  for (uint32_t id : {0xD001Fu, 0xD0020u, 0xD0021u, 0xD0029u, 0xD002Au}) AddItem(groups[3], id);
  AddItem(groups[4], 0xD005C);
  panel_->SetSizer(grid);
  SetSizer(frameSizer);
  // Fits the frame to its content. The user cannot resize it, so this has to follow the last
  // AddItem and both SetSizer calls.
  frameSizer->SetSizeHints(this);
  Layout();
}

void ControlFrame::SetDocument(wxDocument* document) {
  // The base class goes first, because GetInverterDocument() has to return the new document when
  // the items receive it.
  InverterDocViewFrame::SetDocument(document);
  for (ControlItem* item : items_) item->SetDocument(GetInverterDocument());
}

// Neither argument is used, which lets the constructor call this with null pointers for the first
// display.
void ControlFrame::OnUpdate(wxView*, wxObject*) {
  InverterDocument* document = GetInverterDocument();
  if (!document) return;
  if (document->IsDevice()) {
    if (auto* bar = dynamic_cast<qvx::StatusBar*>(GetStatusBar())) {
      bar->SetConnectionState(document->IsDeviceConnected() ? 2 : 1);
    }
  }
  document->UpdateStatusBar(this);
}

// Item positions are relative to panel_, so the point must be in panel coordinates too. Returns an
// index into items_, or -1 between the items.
int ControlFrame::HitTest(const wxPoint& point) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (wxRect(items_[i]->GetPosition(), items_[i]->GetSize()).Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void ControlFrame::ShowItemMenu(const wxPoint& screenPosition) {
  // selected_ is kept after the menu closes, as OnAddToSidebar reads it to learn which item was
  // meant.
  selected_ = HitTest(panel_->ScreenToClient(screenPosition));
  if (selected_ < 0) return;
  ControlItem* item = items_[static_cast<size_t>(selected_)];
  item->DrawDottedFrame();
  qvx::PopupMenu menu(this);
  menu.Append(kAddToSidebarId, ControlTexts::AddToSidebar.GetText(), ControlTexts::AddToSidebarHelp.GetText());
  // The hit test needs panel coordinates, but the menu belongs to the frame and takes frame
  // coordinates.
  menu.Popup(ScreenToClient(screenPosition));
  // Repainting removes the dotted frame that marked the item while the menu was open.
  item->Refresh(true);
}

void ControlFrame::OnContextMenu(wxContextMenuEvent& event) {
  wxPoint position = event.GetPosition();
  // A context menu opened from the keyboard carries no position, so the pointer's place is used
  // instead.
  if (position == wxDefaultPosition) position = wxGetMousePosition();
  ShowItemMenu(position);
}

// Without force, a close handler may still veto the closing.
void ControlFrame::OnExit(wxCommandEvent&) { Close(false); }

void ControlFrame::OnAddToSidebar(wxCommandEvent&) {
  if (selected_ < 0 || static_cast<size_t>(selected_) >= items_.size()) return;
  const long id = items_[static_cast<size_t>(selected_)]->GetProperties().GetLong(ControlItemKeys::kValueId, 0);
  if (wxWindow* root = qvx::GetRootWindow(this)) {
    qvxCommandEvent command(FormatCommandText(wxS("add2sidebar"), static_cast<int>(id)));
    // wxPostEvent queues a copy, so the local event may go out of scope here.
    wxPostEvent(root, command);
  }
}

void ControlFrame::OnSendManualValues(wxCommandEvent&) {
  if (InverterDocument* document = GetInverterDocument()) document->SendManualControlValues(nullptr, -1);
}

void ControlFrame::OnManual(wxCommandEvent& event) {
  const int n = event.GetId() - kFirstManualId;
  if (n >= 0 && static_cast<size_t>(n) < manualFiles_.size()) Launcher()(manualFiles_[static_cast<size_t>(n)]);
}
