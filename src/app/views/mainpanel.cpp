/*
 * Provides the panels that are docked as panes, in three layers. MainPanel holds a weak reference
 * to its document and leaves the document's listeners when it changes document or is destroyed.
 * MainPanelWithGradient can wrap itself in a scrolled window, which then stands for the panel when
 * it is docked, destroyed or measured for painting. MainPanelWithControlItems keeps a list of
 * items whose windows lie on the panel, asks them for their values in Update, and remembers the
 * item under the context menu until the menu command arrives.
 */
#include "app/views/mainpanel.h"

#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "link/threads/zelmorevents.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/windows/windowgeometry.h"

#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

namespace {

const qvx::ResTextMenu AddToSideBarText(wxT("ContextMenu"), wxT("Add2Sidebar"), wxT("&Add to sidebar"));
const qvx::ResTextMenu AddToSideBarHelp(wxT("ContextMenu"), wxT("Add2Sidebar.help"),
                                        wxT("Copy this item to the sidebar"));

constexpr long kPanelStyle = wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE;

}  // namespace

// ---- MainPanel ----

wxIMPLEMENT_ABSTRACT_CLASS(MainPanel, wxPanel);

MainPanel::MainPanel(InverterDocument* document, wxWindow* parent, const wxString& name) {
  Create(document, parent, name);
}

bool MainPanel::Create(InverterDocument* document, wxWindow* parent, const wxString& name) {
  if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle, name)) return false;
  document_ = document;
  // Hidden at once, so the panel doesn't show at its default position before it is docked.
  Hide();
  return true;
}

MainPanel::~MainPanel() {
  // The weak reference is null once the document is gone, so a panel that outlives its document
  // skips the call.
  if (InverterDocument* document = document_.get()) document->RemoveListener(this);
  document_ = nullptr;
}

void MainPanel::SetDocument(InverterDocument* document) {
  if (InverterDocument* old = document_.get()) old->RemoveListener(this);
  document_ = document;
}

// ---- MainPanelWithGradient ----

const wxColour MainPanelWithGradient::kGradientTop(220, 222, 226);
const wxColour MainPanelWithGradient::kGradientBottom(238, 242, 245);
const wxColour MainPanelWithGradient::kBackground(232, 232, 232);

wxIMPLEMENT_ABSTRACT_CLASS(MainPanelWithGradient, MainPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(MainPanelWithGradient, MainPanel)
  EVT_PAINT(MainPanelWithGradient::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

MainPanelWithGradient::MainPanelWithGradient(InverterDocument* document, wxWindow* parent, int scrolled,
                                             const wxString& name) {
  Create(document, parent, scrolled, name);
}

// The scrolled window has to exist before the panel, since it becomes the panel's parent. Only the
// value 1 asks for scrolling; any other value counts as 0.
bool MainPanelWithGradient::Create(InverterDocument* document, wxWindow* parent, int scrolled,
                                   const wxString& name) {
  wxWindow* panelParent = parent;
  if (scrolled == 1) {
    scrolledParent_ =
        new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle, wxT("panel"));
    panelParent = scrolledParent_;
  }
  if (!MainPanel::Create(document, panelParent, name)) return false;
  scrolled_ = scrolled == 1 ? 1 : 0;
  titleBarSizer_ = nullptr;
  if (scrolledParent_ != nullptr) {
    scrolledParent_->SetScrollRate(kScrollStep, kScrollStep);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(this, 0, 0, 0);
    scrolledParent_->SetSizer(sizer);
    sizer->SetSizeHints(scrolledParent_);
    // The scrolled window is a plain wxScrolledWindow without a paint handler of ours, so its
    // paint events are routed to this panel to give it the same gradient.
    scrolledParent_->Bind(wxEVT_PAINT, &MainPanelWithGradient::OnScrolledPaint, this);
  }
  SetBackgroundColour(kBackground);
  return true;
}

wxWindow* MainPanelWithGradient::GetPaneWindow() {
  if (scrolled_ == 1 && scrolledParent_ != nullptr) return scrolledParent_;
  return this;
}

bool MainPanelWithGradient::Destroy() {
  // Destroying the parent takes the panel with it as a child. Destroying only the panel would
  // leave an empty scrolled window behind.
  if (scrolled_ == 1 && scrolledParent_ != nullptr) return scrolledParent_->Destroy();
  return MainPanel::Destroy();
}

qvx::TransparentStaticText* MainPanelWithGradient::CreateTitle(const wxString& text) {
  auto* title = new qvx::TransparentStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                               wxT("staticText"));
  wxFont font = title->GetFont();
  // The cast cuts the fraction off: a 9 point font gives 10.8 and so a 10 point title.
  font.SetPointSize(static_cast<int>(font.GetPointSize() * 1.2));
  font.SetWeight(wxFONTWEIGHT_BOLD);
  title->SetFont(font);
  return title;
}

// Measures the pane window whichever window is painted, so the panel and its scrolled parent get
// the same gradient. The gradient has a fixed height and is cut off, not squeezed, in a lower
// pane: at 200 pixels only its upper half shows.
void MainPanelWithGradient::PaintBackground(wxDC& dc, wxWindow* painted) {
  wxWindow* pane = GetPaneWindow();
  const wxPoint origin = pane->GetClientAreaOrigin();
  const wxSize size = pane->GetClientSize();
  dc.GradientFillLinear(wxRect(origin, wxSize(size.x, kGradientHeight)), kGradientTop, kGradientBottom, wxSOUTH);
  if (size.y > kGradientHeight) {
    // Built from two inclusive corners, hence the -1 terms. With the origin at 0 and a height of
    // 600 it covers rows 399 to 599, overlapping the gradient's last row so that no gap can show.
    const wxRect below(wxPoint(origin.x, origin.y + kGradientHeight - 1),
                       wxPoint(origin.x + size.x - 1, origin.y + size.y - 1));
    dc.GradientFillLinear(below, kGradientBottom, kGradientBottom, wxSOUTH);
  }
  // The sizer's position is relative to the panel, so the box would land in the wrong place on the
  // scrolled parent.
  if (painted == this && titleBarSizer_ != nullptr) {
    const wxRect box(titleBarSizer_->GetPosition(), titleBarSizer_->GetSize());
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(wxPen(GetBackgroundColour(), 1));
    dc.DrawRectangle(box);
    qvx::DrawRaisedBorder(dc, box, 1);
  }
}

void MainPanelWithGradient::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  PaintBackground(dc, this);
}

void MainPanelWithGradient::OnScrolledPaint(wxPaintEvent& /*event*/) {
  // A wxPaintDC must belong to the window that received the paint event, here the scrolled parent
  // and not this panel.
  wxPaintDC dc(scrolledParent_);
  PaintBackground(dc, scrolledParent_);
}

// ---- MainPanelWithControlItems ----

wxIMPLEMENT_DYNAMIC_CLASS(MainPanelWithControlItems, MainPanelWithGradient);

// clang-format off
wxBEGIN_EVENT_TABLE(MainPanelWithControlItems, MainPanelWithGradient)
  EVT_CONTEXT_MENU(MainPanelWithControlItems::OnContextMenu)
  EVT_MENU(MainPanelWithControlItems::kAddToSideBarId, MainPanelWithControlItems::OnAddToSideBar)
wxEND_EVENT_TABLE()
// clang-format on

MainPanelWithControlItems::MainPanelWithControlItems(InverterDocument* document, wxWindow* parent,
                                                     const wxString& name) {
  Create(document, parent, name);
}

bool MainPanelWithControlItems::Create(InverterDocument* document, wxWindow* parent, const wxString& name) {
  // Clearing the list only forgets the pointers; it destroys no item.
  items_.clear();
  contextItem_ = -1;
  refreshPending_ = true;
  return MainPanelWithGradient::Create(document, parent, 1, name);
}

void MainPanelWithControlItems::Update() {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  if (document->IsQuendal() && !refreshPending_) {
    // The class is looked up by name, which avoids a dependency on its header. If it isn't
    // registered, the panel is refreshed like the others.
    const wxClassInfo* actualValues = wxClassInfo::FindClass(wxT("ActualValuesMainPanel"));
    if (actualValues != nullptr && IsKindOf(actualValues)) return;
  }
  // Cleared just before the items are asked, so a call that returned early for lack of a document
  // leaves the first refresh still due.
  refreshPending_ = false;
  for (app::ControlItemInterface* item : items_) item->RequestValue();
}

void MainPanelWithControlItems::AddParameterItem(wxSizer* sizer, uint32_t parameterId) {
  const qvx::PropertyMap attributes;
  app::ControlItemInterface* item = app::CreateControlItemForParameter(
      parameterId, GetDocument(), attributes, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
      wxT("ControlItem"));
  // Returning before the sizer and the list are touched keeps null out of items_, whose users
  // don't test for it.
  if (item == nullptr) return;
  sizer->Add(item->GetItemWindow(), 0, wxEXPAND, 0);
  items_.push_back(item);
}

int MainPanelWithControlItems::FindItemAt(const wxPoint& clientPoint) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    // GetRect is relative to the item's parent, so the test holds only for items that are direct
    // children of this panel. Where items overlap, the one added first wins.
    if (items_[i]->GetItemWindow()->GetRect().Contains(clientPoint)) return static_cast<int>(i);
  }
  return -1;
}

void MainPanelWithControlItems::OnContextMenu(wxContextMenuEvent& event) {
  wxPoint screen = event.GetPosition();
  // A context menu opened from the keyboard carries no position, so the mouse position decides
  // which item is meant.
  if (screen == wxDefaultPosition) screen = wxGetMousePosition();
  // Kept in a member because the menu command carries no item; OnAddToSideBar reads it later. It
  // becomes -1 when no item was hit, and PostAddToSideBar ignores that.
  contextItem_ = FindItemAt(ScreenToClient(screen));
  if (contextItem_ < 0) return;
  app::ControlItemInterface* item = items_[static_cast<size_t>(contextItem_)];
  item->DrawDottedFrame();
  {
    qvx::PopupMenu menu(this);
    menu.Append(kAddToSideBarId, AddToSideBarText.GetText(), AddToSideBarHelp.GetText());
    menu.Popup();
  }
  // Repaints the item to remove the dotted frame, after the block above has destroyed the menu.
  item->GetItemWindow()->Refresh(true);
}

void MainPanelWithControlItems::OnAddToSideBar(wxCommandEvent& /*event*/) { PostAddToSideBar(contextItem_); }

void MainPanelWithControlItems::PostAddToSideBar(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const long id = items_[static_cast<size_t>(index)]->GetProperties().GetLong(wxT("valueid"), 0);
  ZelmorPostAddToSidebar(qvx::GetRootWindow(this), static_cast<int>(id));
}
