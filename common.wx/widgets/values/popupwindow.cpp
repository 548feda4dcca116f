#include "widgets/values/popupwindow.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>

wxDEFINE_EVENT(qvxEVT_POPUP_OK, qvx::PopupWindowOKEvent);
wxDEFINE_EVENT(qvxEVT_POPUP_CANCEL, qvx::PopupWindowCancelEvent);

namespace qvx {

PopupWindowOKEvent::PopupWindowOKEvent(int id, const qv::TypedValue& value, int how)
    : wxCommandEvent(qvxEVT_POPUP_OK, id), value_(value), how_(how) {
  SetInt(how);
}

PopupWindowOKEvent::PopupWindowOKEvent(const PopupWindowOKEvent& other)
    : wxCommandEvent(other), value_(other.value_), how_(other.how_) {}

wxIMPLEMENT_DYNAMIC_CLASS(PopupWindow, wxTopLevelWindow);

PopupWindow::PopupWindow() = default;

PopupWindow::PopupWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                         const wxString& name) {
  Create(parent, id, position, size, style, name);
}

bool PopupWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize&, long style,
                         const wxString& name) {
  flags_ |= 1u;
#ifdef __WXGTK__
  // A window no window manager handles, adopted by the creation below: a
  // managed one would be placed, painted and focused by the manager's
  // rules, which for a window of a moment opens it late, elsewhere, or
  // hands the keyboard straight back to the frame.
  m_widget = NewUnmanagedWindow();
#endif
  if (!wxTopLevelWindow::Create(parent, id, wxString(), position, wxDefaultSize,
                                style | wxPOPUP_WINDOW | wxFRAME_NO_TASKBAR, name)) {
    return false;
  }
  PrepareUnmanagedWindow(this);
  BindOwnEvents();
  if (parent) {
    owner_ = parent;
    owner_->Bind(wxEVT_MOVE, &PopupWindow::OnOwnerMove, this);
  }
  return true;
}

PopupWindow::~PopupWindow() {
  input_.Release();
  if (owner_) owner_->Unbind(wxEVT_MOVE, &PopupWindow::OnOwnerMove, this);
  target_ = nullptr;
}

void PopupWindow::BindOwnEvents() {
  Bind(wxEVT_ACTIVATE, &PopupWindow::OnActivate, this);
  Bind(wxEVT_CHAR, &PopupWindow::OnChar, this);
  Bind(wxEVT_CONTEXT_MENU, &PopupWindow::OnContextMenu, this);
}

void PopupWindow::Position(const wxPoint& screenPoint) { Move(screenPoint); }

void PopupWindow::OnStartKey(wxKeyEvent&) {}

wxPoint PopupWindow::GetChildScreenPosition(const wxWindow* child) const {
  // Computed from the stored positions: a window that is not yet mapped
  // knows no screen coordinates of its children.
  return GetPosition() + GetClientAreaOrigin() + child->GetPosition();
}

void PopupWindow::PlaceAtOwner() {
  if (wxWindow* parent = GetParent()) Position(parent->ClientToScreen(wxPoint(0, 0)) + wxPoint(1, 1));
}

bool PopupWindow::Show(bool show) {
  const bool becomesVisible = show && !IsShown();
  if (becomesVisible) {
    resultSent_ = false;
    finishing_ = false;
  }
  if (!show) input_.Release();
  // Placed before it appears, so that it opens where it belongs.
  if (becomesVisible) PlaceAtOwner();
  const bool changed = wxTopLevelWindow::Show(show);
  if (becomesVisible) {
    PlaceAtOwner();
    // Nobody gives an unmanaged window the keyboard: it takes keyboard and
    // pointer itself. Where the window system refuses, raising asks for the
    // keyboard (enough without a window manager).
    if (!input_.Take()) Raise();
    OnShown();
  }
  return changed;
}

void PopupWindow::Accept(const qv::TypedValue& value, int how) {
  if (!resultSent_) {
    PopupWindowOKEvent event(GetId(), value, how);
    SendResult(event);
  }
  Finish();
}

void PopupWindow::Cancel() {
  if (!resultSent_) {
    PopupWindowCancelEvent event(GetId());
    SendResult(event);
  }
  Finish();
}

void PopupWindow::SendResult(wxCommandEvent& event) {
  event.SetId(GetId());
  event.SetEventObject(nullptr);
  wxEvtHandler* receiver = target_ ? target_ : GetParent();
  if (!receiver) return;
  wxPostEvent(receiver, event);
  resultSent_ = true;
}

void PopupWindow::Finish() {
  // Hiding or closing deactivates the window, which cancels: once is enough.
  if (finishing_) return;
  finishing_ = true;
  input_.Release();
  // Without a window manager the keyboard would stay with the vanished
  // popup: hand it back to the owner's window.
  if (wxWindow* top = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr) top->Raise();
  if (flags_ & 1u) {
    Close(false);
  } else {
    Hide();
  }
}

void PopupWindow::SetKeepOpenOnDeactivation(bool keep) {
  keepOnDeactivation_ = keep;
  // The child's drop-down took keyboard and pointer with a grab of its own,
  // which has ended (or is ending) with it.
  if (keep || !IsShown() || finishing_) return;
  CallAfter([this] {
    if (IsShown() && !finishing_ && !keepOnDeactivation_) input_.Take();
  });
}

void PopupWindow::OnOwnerMove(wxMoveEvent& event) {
  PlaceAtOwner();
  event.Skip();
}

void PopupWindow::OnActivate(wxActivateEvent& event) {
  if (!event.GetActive() && IsShown() && !keepOnDeactivation_) Cancel();
  event.Skip();
}

void PopupWindow::OnChar(wxKeyEvent& event) {
  if (event.GetEventObject() == this) Cancel();
  event.Skip();
}

void PopupWindow::OnContextMenu(wxContextMenuEvent& event) {
  event.StopPropagation();
  event.Skip();
}

// --- Images -------------------------------------------------------------------------

namespace {

// A stroke-drawn image on a transparent background.
template <typename Draw>
wxBitmap DrawImage(int width, int height, Draw draw) {
  wxBitmap bitmap(width, height, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    draw(dc);
  }
  wxImage image = bitmap.ConvertToImage();
  image.SetMaskColour(255, 255, 255);
  return wxBitmap(image);
}

}  // namespace

wxBitmap MakeTickBitmap(int rowHeight) {
  const bool large = rowHeight > 21;
  const int n = large ? 16 : 10;
  return DrawImage(n, n, [&](wxDC& dc) {
    dc.SetPen(wxPen(wxColour(0, 0xC0, 0), large ? 3 : 2));
    dc.DrawLine(n / 8, n / 2, n * 3 / 8, n * 13 / 16);
    dc.DrawLine(n * 3 / 8, n * 13 / 16, n * 7 / 8, n / 8);
  });
}

wxBitmapButton* CreatePopupButton(wxWindow* parent, int id, bool tick, int rowHeight) {
  wxBitmap image = tick ? MakeTickBitmap(rowHeight) : MakeCrossBitmap(rowHeight);
  auto* button = new wxBitmapButton(parent, id, image, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE,
                                    wxDefaultValidator, wxT("button"));
  const int padding = button->GetBestSize().GetHeight() - image.GetHeight();
  if (image.GetHeight() > 10 && rowHeight - padding < image.GetHeight()) {
    image = tick ? MakeTickBitmap(0) : MakeCrossBitmap(0);
    button->SetBitmap(image);
  }
  // Never below what the toolkit needs to show the image whole.
  const wxSize best = button->GetBestSize();
  const wxSize size(std::max(rowHeight, best.x), std::max(rowHeight, best.y));
  button->SetMinSize(size);
  button->SetSize(size);
  return button;
}

wxBitmap MakeCrossBitmap(int rowHeight) {
  const bool large = rowHeight > 21;
  const int n = large ? 16 : 10;
  return DrawImage(n, n, [&](wxDC& dc) {
    dc.SetPen(wxPen(wxColour(0xFF, 0, 0), large ? 3 : 2));
    dc.DrawLine(n / 8, n / 8, n * 7 / 8, n * 7 / 8);
    dc.DrawLine(n * 7 / 8, n / 8, n / 8, n * 7 / 8);
  });
}

wxBitmap MakeMessageBitmap() {
  wxBitmap bitmap(16, 14, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBrush(*wxRED_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, 16, 14);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(2, 2, 12, 10);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRoundedRectangle(6, 3, 4, 6, 1.5);
    dc.DrawRectangle(7, 10, 2, 1);
  }
  return bitmap;
}

}  // namespace qvx
