#include "widgets/values/popupinput.h"

#include <utility>

#ifdef __WXGTK3__

#include <gtk/gtk.h>

namespace {

GdkSeat* SeatOf(GtkWidget* widget) {
  GdkDisplay* display = widget ? gtk_widget_get_display(widget) : nullptr;
  return display ? gdk_display_get_default_seat(display) : nullptr;
}

// "button-press-event" of the popup's window while it holds the input: the
// toolkit hands it every press on another window of the program, and the
// window system every press outside the program. Presses on the popup's own
// controls reach them first and come here only when unhandled.
gboolean OnPopupButtonPress(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* input = static_cast<qvx::PopupInput*>(data);
  double x = 0, y = 0;
  if (!input || !gdk_event_get_root_coords(event, &x, &y)) return FALSE;
  return input->OnPress(wxPoint(static_cast<int>(x), static_cast<int>(y))) ? TRUE : FALSE;
}

}  // namespace

#endif

namespace qvx {

WXWidget NewUnmanagedWindow() {
#ifdef __WXGTK3__
  // The toolkit keeps its top-level windows itself; the window object's
  // own reference, which it releases when destroyed, is taken here as the
  // GUI library takes it for the windows it makes.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  if (window) g_object_ref(window);
  return window;
#else
  return nullptr;
#endif
}

void PrepareUnmanagedWindow(wxWindow* popup) {
#ifdef __WXGTK3__
  // The GUI library holds back the first showing of a top-level window that
  // is not yet realized until a window manager has told it the frame's size,
  // which none does for this window: realized now, it is shown at once.
  if (popup && popup->GetHandle()) gtk_widget_realize(popup->GetHandle());
#else
  (void)popup;
#endif
}

PopupInput::PopupInput(wxWindow* popup, std::function<void()> pressedOutside)
    : popup_(popup), pressedOutside_(std::move(pressedOutside)) {}

PopupInput::~PopupInput() { Release(); }

bool PopupInput::OnPress(const wxPoint& screenPoint) {
  if (!held_ || !popup_) return false;
  if (popup_->GetScreenRect().Contains(screenPoint)) return false;
  if (pressedOutside_) pressedOutside_();
  return true;
}

bool PopupInput::Take() {
#ifdef __WXGTK3__
  GtkWidget* widget = popup_ ? popup_->GetHandle() : nullptr;
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  GdkSeat* seat = SeatOf(widget);
  if (!window || !seat) return false;
  // As the toolkit's menus do: events on the program's own windows keep
  // their window (the popup's controls get their clicks), and the toolkit's
  // own grab hands those on other windows, the keys included, to the popup.
  if (gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr, nullptr) != GDK_GRAB_SUCCESS) {
    return false;
  }
  if (!held_) {
    gtk_grab_add(widget);
    pressHandler_ = g_signal_connect(widget, "button-press-event", G_CALLBACK(&OnPopupButtonPress), this);
  }
  held_ = true;
  return true;
#else
  return false;
#endif
}

void PopupInput::Release() {
  if (!held_) return;
  held_ = false;
#ifdef __WXGTK3__
  GtkWidget* widget = popup_ ? popup_->GetHandle() : nullptr;
  if (!widget) return;
  if (pressHandler_ != 0) g_signal_handler_disconnect(widget, pressHandler_);
  pressHandler_ = 0;
  gtk_grab_remove(widget);
  if (GdkSeat* seat = SeatOf(widget)) gdk_seat_ungrab(seat);
#endif
}

}  // namespace qvx
