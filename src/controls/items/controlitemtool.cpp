/*
 * Shows one entry of the tool table as a picture with a label and runs its command on a click or
 * key press. Mouse events of the item and its two children meet in OnMouse, where a shared hover
 * count decides when cursor, status text, tip timer and raised frame come and go. RunCommand asks
 * IsCommandEnabled first and then queues a menu event to the top-level window. The status text and
 * the tip are held only for a time, so the leave event and the destructor both give them back.
 */
#include "controls/items/controlitemtool.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "app/mainframe/tooltable.h"
#include "controls/controltexts.h"
#include "widgets/graphs/drawhelpers.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemTool, ControlItem);

ControlItemTool::ControlItemTool(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                                 wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style | wxTRANSPARENT_WINDOW, name),
      tipTimer_(this, kTipTimerId) {
  Bind(wxEVT_TIMER, &ControlItemTool::OnTipTimer, this, kTipTimerId);
  const wxString toolName = GetProperties().GetText(wxS("tool"), wxString());
  const app::ToolTable tool = app::ToolTable::Find(toolName);
  if (!tool.IsValid()) {
    // After either error return there is no picture, label or mouse handler, so the item shows its
    // error text and cannot run a command.
    SetErrorText(ControlTexts::InvalidTool.Format(toolName));
    return;
  }
  commandId_ = tool.GetCommandId();
  shortHelp_ = tool.GetShortHelp();
  longHelp_ = tool.GetLongHelp();
  const wxBitmap bitmap = tool.GetBitmap();
  if (!bitmap.IsOk()) {
    SetErrorText(ControlTexts::ToolBitmap.Format(toolName, tool.GetLabel(), tool.GetIconPath()));
    return;
  }
  picture_ = new qvx::TransparentStaticBitmap(this, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, 0,
                                              wxS("staticBitmap"));
  label_ = new qvx::TransparentStaticText(this, wxID_ANY, tool.GetLabel(), wxDefaultPosition, wxDefaultSize,
                                          wxALIGN_CENTRE_HORIZONTAL, wxS("staticText"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(picture_, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
  column->Add(label_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  // Mouse events do not propagate from a child to its parent, so without these bindings the
  // picture and the label would be dead spots for hovering and clicking.
  for (wxWindow* child : {static_cast<wxWindow*>(picture_), static_cast<wxWindow*>(label_)}) {
    child->Bind(wxEVT_ENTER_WINDOW, &ControlItemTool::OnMouse, this);
    child->Bind(wxEVT_LEAVE_WINDOW, &ControlItemTool::OnMouse, this);
    child->Bind(wxEVT_LEFT_UP, &ControlItemTool::OnMouse, this);
  }
  Bind(wxEVT_ENTER_WINDOW, &ControlItemTool::OnMouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &ControlItemTool::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &ControlItemTool::OnMouse, this);
  Bind(wxEVT_PAINT, &ControlItemTool::OnPaint, this);
  Bind(wxEVT_CHAR, &ControlItemTool::OnChar, this);
  // Draw also shows the frame for the focus, so gaining and losing it both need a repaint. The
  // parent's area is refreshed as well because this window is transparent and the old frame lies
  // over the parent's background.
  for (const wxEventType focus : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS}) {
    Bind(wxEventTypeTag<wxFocusEvent>(focus), [this](wxFocusEvent& event) {
      if (GetParent()) GetParent()->RefreshRect(GetRect());
      Refresh();
      event.Skip();
    });
  }
  // A label wider than the width the page gives wraps at its blanks; a
  // word wider still widens the item, so that the label shows whole.
  const bool fixedWidth = GetProperties().Has(ControlItemKeys::kWidth);
  // The 10 px are the label's 5 px border on either side: a width of 80 leaves 70 for text. The
  // lower limit of 1 keeps the wrap width positive on very narrow items. Wrapping has to precede
  // SetSizeHints, which takes the height from the wrapped label.
  const int width = GetProperties().GetLong(ControlItemKeys::kWidth, 0);
  if (fixedWidth && label_->GetBestSize().GetWidth() > width - 10) label_->Wrap(std::max(1, width - 10));
  SetSizer(column);
  column->SetSizeHints(this);
  Layout();
  if (fixedWidth) {
    // With a given width of 80 and a word that needs 102 including borders, the item becomes 102
    // wide. The second Layout centres the children in the final width.
    SetSize(std::max(width, GetMinSize().GetWidth()), GetSize().GetHeight());
    Layout();
  }
  MarkCreated();
}

ControlItemTool::~ControlItemTool() {
  tipTimer_.Stop();
  CloseTip();
  PopHelp();
}

void ControlItemTool::Rescale(double factor, int originX, int originY) {
  if (GetSize().GetWidth() > 0 && GetSize().GetHeight() > 0) PlaceAt(originX, originY, factor);
}

void ControlItemTool::CloseTip() {
  if (tip_) {
    tip_->Destroy();
    tip_ = nullptr;
  }
}

// The status bar keeps a stack of texts that others may use too, so helpPushed_ allows one pop for
// each push; an extra pop would remove somebody else's text.
void ControlItemTool::PopHelp() {
  if (!helpPushed_) return;
  helpPushed_ = false;
  auto* frame = dynamic_cast<wxFrame*>(qvx::GetTopLevelParent(this));
  if (frame && frame->GetStatusBar()) frame->GetStatusBar()->PopStatusText(0);
}

// Any one of menu item, tool bar entry or update handler can veto the command. A command known to
// none of them counts as enabled, because GetSetEnabled() stays false until a handler calls
// Enable().
bool ControlItemTool::IsCommandEnabled(wxWindow* top, int commandId) {
  if (!top) return false;
  if (auto* frame = dynamic_cast<wxFrame*>(top)) {
    if (wxMenuBar* bar = frame->GetMenuBar()) {
      if (wxMenuItem* item = bar->FindItem(commandId); item && !item->IsEnabled()) return false;
    }
    if (wxToolBar* tools = frame->GetToolBar()) {
      if (tools->FindById(commandId) && !tools->GetToolEnabled(commandId)) return false;
    }
  }
  wxUpdateUIEvent update(commandId);
  update.SetEventObject(top);
  top->ProcessWindowEventLocally(update);
  return !(update.GetSetEnabled() && !update.GetEnabled());
}

void ControlItemTool::OnMouse(wxMouseEvent& event) {
  wxWindow* top = qvx::GetTopLevelParent(this);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_ENTER_WINDOW) {
    // Moving from the item onto its picture may deliver the child's enter before the item's leave.
    // The count then runs 1, 2, 1, and the effects are neither started twice nor ended early.
    if (++hover_ == 1) {
      if (GetParent()) GetParent()->SetCursor(wxCursor(wxCURSOR_HAND));
      auto* frame = dynamic_cast<wxFrame*>(top);
      if (frame && frame->GetStatusBar() && !helpPushed_) {
        frame->GetStatusBar()->PushStatusText(longHelp_, 0);
        helpPushed_ = true;
      }
      tipTimer_.StartOnce(kTipDelayMs);
      Refresh();
    }
  } else if (type == wxEVT_LEAVE_WINDOW) {
    // The test for a positive count keeps a leave without a matching enter from driving it below
    // zero.
    if (hover_ > 0 && --hover_ == 0) {
      if (GetParent()) GetParent()->SetCursor(wxNullCursor);
      PopHelp();
      tipTimer_.Stop();
      CloseTip();
      if (GetParent()) GetParent()->RefreshRect(GetRect());
    }
  }
  if (type == wxEVT_LEFT_UP) {
    tipTimer_.Stop();
    CloseTip();
    if (hover_ > 0) RunCommand();
    return;
  }
  event.Skip();
}

void ControlItemTool::RunCommand() {
  wxWindow* top = qvx::GetTopLevelParent(this);
  // A command the window has disabled now is not run from the page either.
  if (top == nullptr || !IsCommandEnabled(top, commandId_)) return;
  wxCommandEvent command(wxEVT_MENU, commandId_);
  command.SetEventObject(this);
  // Queued so that the command runs after the current mouse or key handler has returned; a command
  // that closes the page could otherwise destroy this item while its own handler is running. The
  // queue takes ownership of the clone.
  wxQueueEvent(top, command.Clone());
}

void ControlItemTool::OnChar(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == WXK_SPACE) {
    RunCommand();
    return;
  }
  if (!qvx::HandleNavigationKey(this, event)) event.Skip();
}

void ControlItemTool::OnTipTimer(wxTimerEvent&) {
  // Any earlier tip is destroyed first, since tip_ can hold only one and the older window would
  // lose its owner.
  CloseTip();
  if (shortHelp_.empty()) return;
  tip_ = new qvx::TipWindow(this, shortHelp_, wxRect());
}

void ControlItemTool::Draw(wxDC& dc) {
  if (hover_ > 0 || HasFocus()) qvx::DrawRaisedBorder(dc, wxRect(wxPoint(0, 0), GetClientSize()), 2);
}

void ControlItemTool::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Draw(dc);
}
