#include "widgets/windows/windowgeometry.h"
#include "widgets/values/valuecontrolsupport.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "qvx/text/qvxrestext.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/frame.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

#ifdef __WXGTK3__
#include <gtk/gtk.h>
#endif

namespace qvx {

namespace {

const DisplayLayout* g_layout = nullptr;

// A stored number that fits an int (the configuration file is outside input).
bool ReadInt(wxConfigBase* config, const wxString& key, int* value) {
  long read = 0;
  if (!config->Read(key, &read)) return false;
  if (read < INT_MIN || read > INT_MAX) return false;
  *value = int(read);
  return true;
}

bool Contains(const wxRect& area, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return left >= area.x && top >= area.y && right <= int64_t(area.x) + area.width - 1 &&
         bottom <= int64_t(area.y) + area.height - 1;
}

bool Contains(const wxRect& area, const wxRect& r) {
  return Contains(area, r.x, r.y, int64_t(r.x) + r.width - 1, int64_t(r.y) + r.height - 1);
}

// The display whose work area holds the test rectangle, -1 for none.
int DisplayHolding(int x, int y, int width, int height) {
  const int64_t tx = int64_t(x) + width / 5;
  const int64_t tw = int64_t(width) - 2 * (width / 5);
  const int64_t th = (int64_t(height) * 4) / 5;
  if (tw < 1 || th < 1) return -1;  // no window to see
  const std::vector<DisplayArea> displays = GetDisplays();
  for (size_t i = 0; i < displays.size(); ++i) {
    if (Contains(displays[i].clientArea, tx, y, tx + tw - 1, int64_t(y) + th - 1)) return int(i);
  }
  return -1;
}

wxRect ScreenRect(const wxWindow* window) {
  const wxPoint origin = window->IsTopLevel() ? window->GetPosition() : window->GetScreenPosition();
  return wxRect(origin, window->GetSize());
}

// The windows whose size came from the configuration (a size a user
// chose, in outer terms), until their first showing or their end.
std::set<const wxWindow*>& StoredSizes() {
  static std::set<const wxWindow*> windows;
  return windows;
}

void NoteStoredSize(wxWindow* window) {
  if (!StoredSizes().insert(window).second) return;
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == window) StoredSizes().erase(window);
  });
}

void RestoreMaximized(wxConfigBase* config, wxWindow* window) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(window);
  if (top == nullptr) return;
  wxString state;
  if (config->Read(wxT("State"), &state) && state == wxT("maximized")) top->Maximize(true);
}

// Moves the window by the difference between where it is and where it
// should be on screen (a child's position is relative to its parent).
void MoveOnScreen(wxWindow* window, const wxPoint& target) {
  const wxPoint delta = target - ScreenRect(window).GetPosition();
  if (delta.x != 0 || delta.y != 0) window->Move(window->GetPosition() + delta);
}

}  // namespace

std::vector<DisplayArea> DisplayLayout::GetDisplays() const {
  std::vector<DisplayArea> displays;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    displays.push_back({display.GetGeometry(), display.GetClientArea()});
  }
  return displays;
}

const DisplayLayout* SetDisplayLayout(const DisplayLayout* layout) {
  const DisplayLayout* previous = g_layout;
  g_layout = layout;
  return previous;
}

std::vector<DisplayArea> GetDisplays() {
  if (g_layout != nullptr) return g_layout->GetDisplays();
  static const DisplayLayout system;
  return system.GetDisplays();
}

int FindDisplay(const wxRect& rect) {
  const std::vector<DisplayArea> displays = GetDisplays();
  const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  for (size_t i = 0; i < displays.size(); ++i) {
    if (displays[i].geometry.Contains(centre)) return int(i);
  }
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    const wxRect overlap = displays[i].geometry.Intersect(rect);
    const int64_t area = int64_t(overlap.width) * overlap.height;
    if (overlap.width > 0 && overlap.height > 0 && area > bestArea) {
      best = int(i);
      bestArea = area;
    }
  }
  return best;
}

bool IsOnDisplay(int x, int y, int width, int height) { return DisplayHolding(x, y, width, height) >= 0; }

void SaveWindowGeometry(wxWindow* window) {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr || window == nullptr) return;
  WindowConfigGroup group(config, window);
  const wxRect r = ScreenRect(window);
  if (IsOnDisplay(r.x, r.y, r.width, r.height)) {
    config->Write(wxT("XPosition"), long(r.x));
    config->Write(wxT("YPosition"), long(r.y));
    config->Write(wxT("Width"), long(r.width));
    config->Write(wxT("Height"), long(r.height));
  }
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
    const wxChar* state = top->IsMaximized()    ? wxT("maximized")
                          : top->IsIconized()   ? wxT("iconized")
                          : top->IsFullScreen() ? wxT("fullscreen")
                                                : wxT("normal");
    config->Write(wxT("State"), wxString(state));
  }
}

void RestoreWindowGeometry(wxWindow* window) {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr || window == nullptr) return;
  WindowConfigGroup group(config, window);
  int x = 0, y = 0, width = 0, height = 0;
  bool found = ReadInt(config, wxT("XPosition"), &x);
  found = ReadInt(config, wxT("YPosition"), &y) && found;
  found = ReadInt(config, wxT("Width"), &width) && found;
  found = ReadInt(config, wxT("Height"), &height) && found;
  const int display = found ? DisplayHolding(x, y, width, height) : -1;
  if (display >= 0) {
    // A stored size larger than the display (a hand-edited or foreign
    // configuration) shrinks to the display's work area.
    const wxRect area = GetDisplays()[size_t(display)].clientArea;
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    window->SetSize(x, y, width, height, wxSIZE_AUTO_WIDTH | wxSIZE_AUTO_HEIGHT);
    NoteStoredSize(window);
  }
  RestoreMaximized(config, window);
}

void RestoreWindowPosition(wxWindow* window) {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr || window == nullptr) return;
  WindowConfigGroup group(config, window);
  int x = 0, y = 0;
  bool found = ReadInt(config, wxT("XPosition"), &x);
  found = ReadInt(config, wxT("YPosition"), &y) && found;
  if (found) {
    const wxSize size = window->GetSize();
    if (IsOnDisplay(x, y, size.x, size.y)) window->Move(x, y);
  }
  RestoreMaximized(config, window);
}

wxPoint GetPositionNearParent(const wxWindow* parent) {
  if (parent == nullptr) return wxDefaultPosition;
  const wxRect p = ScreenRect(parent);
  const int display = FindDisplay(p);
  if (display < 0) return wxDefaultPosition;
  int x = std::max(p.x + p.width / 2 - 100, p.x + 20);
  int y = std::max(p.y + p.height / 2 - 100, p.y + 20);
  const wxRect c = GetDisplays()[size_t(display)].clientArea;
  if (c.width < 100 || c.height < 100) return wxDefaultPosition;
  x = std::min(std::max(x, c.x), c.x + c.width - 101);
  y = std::min(std::max(y, c.y), c.y + c.height - 101);
  return wxPoint(x, y);
}

void PlaceNearParent(wxWindow* window) {
  if (window == nullptr) return;
  const wxWindow* parent = window->GetParent();
  wxPoint pos = GetPositionNearParent(parent);
  if (pos == wxDefaultPosition) return;
  const int display = FindDisplay(ScreenRect(parent));
  if (display < 0) return;
  const wxRect c = GetDisplays()[size_t(display)].clientArea;
  const int cw = c.width - 50, ch = c.height - 50;
  const wxSize size = window->GetSize();
  if (pos.x + size.x > c.x + cw - 1) pos.x = c.x + cw - 1 - size.x;
  if (pos.y + size.y > c.y + ch - 1) pos.y = c.y + ch - 1 - size.y;
  window->Move(pos);
}

void KeepWindowOnDisplay(wxWindow* window, const wxWindow* owner) {
  if (window == nullptr) return;
  const std::vector<DisplayArea> displays = GetDisplays();
  const wxRect r = ScreenRect(window);
  int ownerDisplay = -1;
  if (owner != nullptr) {
    const wxRect o = ScreenRect(owner);
    for (size_t i = 0; i < displays.size(); ++i) {
      if (Contains(displays[i].clientArea, o)) ownerDisplay = int(i);
    }
  }
  for (size_t i = 0; i < displays.size(); ++i) {
    const wxRect& a = displays[i].clientArea;
    if (Contains(a, r)) return;
    const bool mayUse = ownerDisplay < 0 || ownerDisplay == int(i);
    if (!mayUse || !(a.Intersects(r) || ownerDisplay == int(i))) continue;
    // Right, bottom, left, top, in this order: a window larger than the
    // area ends on its left and top edges.
    wxRect w = ScreenRect(window);
    if (w.GetRight() > a.GetRight()) MoveOnScreen(window, wxPoint(a.GetRight() - w.width + 1, w.y));
    w = ScreenRect(window);
    if (w.GetBottom() > a.GetBottom()) MoveOnScreen(window, wxPoint(w.x, a.GetBottom() - w.height + 1));
    w = ScreenRect(window);
    if (w.x < a.x) MoveOnScreen(window, wxPoint(a.x, w.y));
    w = ScreenRect(window);
    if (w.y < a.y) MoveOnScreen(window, wxPoint(w.x, a.y));
    return;
  }
  // On no display and no owner's display known: onto the first display.
  if (!displays.empty()) {
    const wxRect& a = displays.front().clientArea;
    MoveOnScreen(window, wxPoint(a.x + 10, a.y + 10));
  }
}

wxRect GetWorkAreaFor(const wxWindow* window) {
  const std::vector<DisplayArea> displays = GetDisplays();
  if (window == nullptr || displays.empty()) return wxRect();
  const wxWindow* parent = window->GetParent();
  int display = parent != nullptr ? FindDisplay(ScreenRect(parent)) : -1;
  if (display < 0) display = FindDisplay(ScreenRect(window));
  if (display < 0) display = 0;
  return displays[size_t(display)].clientArea;
}

void KeepWindowWhole(wxWindow* window) {
  if (window == nullptr) return;
  const wxRect a = GetWorkAreaFor(window);
  if (a.IsEmpty()) return;
  wxRect r = ScreenRect(window);
  if (Contains(a, r)) return;
  const wxSize size(std::min(r.width, a.width), std::min(r.height, a.height));
  if (size != r.GetSize()) window->SetSize(size);
  r = ScreenRect(window);
  const int x = std::max(a.x, std::min(r.x, a.GetRight() - r.width + 1));
  const int y = std::max(a.y, std::min(r.y, a.GetBottom() - r.height + 1));
  MoveOnScreen(window, wxPoint(x, y));
}

void PlaceNewFrame(wxWindow* window) {
  if (window == nullptr) return;
  wxConfigBase* config = wxConfigBase::Get();
  bool stored = false;
  if (config != nullptr) {
    WindowConfigGroup group(config, window);
    stored = config->HasEntry(wxT("XPosition")) && config->HasEntry(wxT("YPosition"));
  }
  if (!stored) {
    const wxPoint near = GetPositionNearParent(window->GetParent());
    const std::vector<DisplayArea> displays = GetDisplays();
    if (near != wxDefaultPosition) {
      window->Move(near);
    } else if (!displays.empty()) {
      const wxRect& a = displays.front().clientArea;
      const wxSize size = window->GetSize();
      window->Move(a.x + std::max(0, (a.width - size.x) / 2), a.y + std::max(0, (a.height - size.y) / 2));
    }
  }
  KeepWindowWhole(window);
  SizeBeforeFirstShow(window);
}

namespace {

#ifdef __WXGTK3__
// A window's sizes as the program gave them before its first showing, in
// terms of the window manager's frame the library assumed then.
struct SizesBeforeShow {
  wxSize frame;   // the outer size less the client area
  wxSize client;
  wxSize least;   // the least client size
  bool leastFromContent = false;
  bool sizeStored = false;  // a size a user chose, which stays
};

// How much larger the scrolled windows below the window would have to be
// to show all they hold without scrolling.
wxSize ScrollShortfall(const wxWindow* window) {
  wxSize most(0, 0);
  for (const wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    if (dynamic_cast<const wxScrollHelperBase*>(child) != nullptr) {
      most.IncTo(child->GetVirtualSize() - child->GetClientSize());
    }
    most.IncTo(ScrollShortfall(child));
  }
  return most;
}

// Called once the library has shown a window the first time, when the
// window manager's frame is known. Where that frame is larger than the
// library assumed (it does not know it before a process's first window of
// a kind is shown), the library kept the outer size and took the
// difference from the client area, and kept the least size in outer terms.
// A least size fitted to the content is applied again in client terms, and
// the client area grows back to what the program gave it, no further than
// its content needs (its sizer's least size, and all that its scrolled
// parts hold), within the work area; a size restored from the
// configuration stays. A maximised, iconised or full screen window, and
// one whose frame was known, stay as they are.
void GiveBackClientArea(wxTopLevelWindow* top, const SizesBeforeShow& before) {
  if (top->IsMaximized() || top->IsIconized() || top->IsFullScreen()) return;
  wxSizer* sizer = top->GetSizer();
  const wxSize client = top->GetClientSize();
  const wxSize frame = top->GetSize() - client;
  if (sizer == nullptr || (frame.x <= before.frame.x && frame.y <= before.frame.y)) return;
  // The room the work area leaves inside the frame.
  const wxRect area = GetWorkAreaFor(top);
  const wxSize room = area.IsEmpty() ? wxSize(INT_MAX, INT_MAX) : area.GetSize() - frame;
  if (before.leastFromContent) {
    top->SetMinClientSize(wxSize(std::min(before.least.x, room.x), std::min(before.least.y, room.y)));
  }
  if (before.sizeStored) return;
  // The sizer's least size; a scrolled part needs what it holds.
  wxSize needed = sizer->ComputeFittingClientSize(top);
  needed.IncTo(client + ScrollShortfall(top));
  const wxSize grown(std::max(client.x, std::min({needed.x, before.client.x, room.x})),
                     std::max(client.y, std::min({needed.y, before.client.y, room.y})));
  if (grown == client) return;
  top->SetClientSize(grown);
  KeepWindowWhole(top);
}

// Until the window's first showing is done: then once GiveBackClientArea.
void GiveBackClientAreaAfterFirstShow(wxTopLevelWindow* top) {
  SizesBeforeShow before;
  before.client = top->GetClientSize();
  before.frame = top->GetSize() - before.client;
  before.least = top->GetMinClientSize();
  before.sizeStored = StoredSizes().erase(top) > 0;
  if (wxSizer* sizer = top->GetSizer()) {
    before.leastFromContent =
        top->GetMinSize() != wxDefaultSize && before.least == sizer->ComputeFittingClientSize(top);
  }
  top->Bind(wxEVT_SHOW, [top, before, done = false](wxShowEvent& event) mutable {
    event.Skip();
    if (done || !event.IsShown()) return;
    done = true;
    GiveBackClientArea(top, before);
  });
}
#endif

}  // namespace

void SizeBeforeFirstShow(wxWindow* window) {
#ifdef __WXGTK3__
  auto* top = dynamic_cast<wxTopLevelWindow*>(window);
  if (top == nullptr || top->IsShown()) return;
  GtkWidget* widget = top->GetHandle();
  if (widget == nullptr || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget)) return;
  GiveBackClientAreaAfterFirstShow(top);
  // The size the toolkit will ask the window manager for (the library's
  // last resize, within the window's least size).
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  if (width <= 1 || height <= 1) return;
  GtkAllocation area{0, 0, width, height};
  gtk_widget_set_allocation(widget, &area);
#else
  (void)window;
#endif
}

namespace {

// The dialog's showing asks the installed layout adapter, once per showing
// until an adaptation is done, whether to adapt the dialog: the one moment
// the GUI library gives the program before every dialog's first showing. It
// never adapts.
class FirstShowSizer : public wxDialogLayoutAdapter {
 public:
  bool CanDoLayoutAdaptation(wxDialog* dialog) override {
    SizeBeforeFirstShow(dialog);
    return false;
  }
  bool DoLayoutAdaptation(wxDialog*) override { return false; }
};

}  // namespace

void SizeDialogsBeforeFirstShow() {
  if (dynamic_cast<FirstShowSizer*>(wxDialog::GetLayoutAdapter()) != nullptr) return;
  // The adapter the library brings was never used (adaptation was off); the
  // library deletes the installed one at its end.
  delete wxDialog::SetLayoutAdapter(new FirstShowSizer);
  wxDialog::EnableLayoutAdaptation(true);
}

namespace {

#ifdef __WXGTK3__
// The dialog to raise once more when the window it blocks is mapped.
struct RaiseAgain {
  wxWeakRef<wxDialog> dialog;
};

gboolean RaiseAgainWhenMapped(GtkWidget* parent, GdkEvent*, gpointer data) {
  wxDialog* const dialog = static_cast<RaiseAgain*>(data)->dialog;
  // Once: the disconnect deletes the data.
  g_signal_handlers_disconnect_matched(parent, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, data);
  if (dialog != nullptr && dialog->IsShown()) dialog->Raise();
  return FALSE;
}

// The library maps a window only once the window manager has told it the
// size of its frame, which it asks for when the window is shown; a dialog of
// the toolkit's own is mapped at once. A dialog shown right after its parent
// can thus be mapped first, and a window manager that does not know the
// parent yet does not keep the dialog above it: the parent, mapped next,
// covers it and takes the focus.
void RaiseAgainWhenParentMapped(wxDialog* dialog) {
  GtkWidget* widget = dialog->GetHandle();
  GtkWindow* parent =
      widget != nullptr && GTK_IS_WINDOW(widget) ? gtk_window_get_transient_for(GTK_WINDOW(widget)) : nullptr;
  if (parent == nullptr || gtk_widget_get_mapped(GTK_WIDGET(parent))) return;
  g_signal_connect_data(
      parent, "map-event", G_CALLBACK(RaiseAgainWhenMapped), new RaiseAgain{dialog},
      [](gpointer data, GClosure*) { delete static_cast<RaiseAgain*>(data); }, G_CONNECT_AFTER);
}
#endif

// Told of each modal dialog before it shows; the raise waits for the dialog's
// own event loop, by which time the dialog has been shown.
class RaiseWhenShown : public wxModalDialogHook {
 public:
  RaiseWhenShown() { Register(); }

 protected:
  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([dialog] {
      if (!dialog->IsShown()) return;
      dialog->Raise();
#ifdef __WXGTK3__
      RaiseAgainWhenParentMapped(dialog);
#endif
    });
    return wxID_NONE;
  }
};

}  // namespace

void RaiseModalDialogsWhenShown() { static RaiseWhenShown hook; }

namespace {

#ifdef __WXGTK3__
// For a window of fixed size the library's SetSizeHints moves the toolkit's
// size request to the client area, which reports no least size; this puts
// the request back on the window, at the client size its sizer needs.
void KeepSizeRequestOnWindow(wxWindow* window) {
  wxSizer* sizer = window->GetSizer();
  auto* top = dynamic_cast<wxTopLevelWindow*>(window);
  GtkWidget* widget = top != nullptr ? top->GetHandle() : nullptr;
  if (sizer == nullptr || widget == nullptr || !GTK_IS_WINDOW(widget) ||
      gtk_window_get_resizable(GTK_WINDOW(widget))) {
    return;
  }
  const wxSize client = sizer->ComputeFittingClientSize(window);
  gtk_widget_set_size_request(widget, client.x, client.y);
}

// The library fits a window sized before its first showing once more as it
// shows it, after the show event: the request goes back right after that.
void KeepSizeRequestAfterShow(wxShowEvent& event) {
  event.Skip();
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!event.IsShown() || window == nullptr) return;
  window->CallAfter([window] { KeepSizeRequestOnWindow(window); });
}
#endif

}  // namespace

void FitToSizer(wxWindow* window) {
  wxSizer* sizer = window != nullptr ? window->GetSizer() : nullptr;
  if (sizer == nullptr) return;
  // The client size and least size the sizer needs. Before the first
  // showing this also keeps the library from shrinking the client area when
  // the window manager's frame turns out larger than assumed.
  sizer->SetSizeHints(window);
#ifdef __WXGTK3__
  KeepSizeRequestOnWindow(window);
  if (!window->IsShown()) {
    window->Unbind(wxEVT_SHOW, &KeepSizeRequestAfterShow);
    window->Bind(wxEVT_SHOW, &KeepSizeRequestAfterShow);
  }
#endif
  window->Layout();
}

void FitWidthToTitle(wxWindow* window) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(window);
  if (top == nullptr) return;
  int titleWidth = 0;
  top->GetTextExtent(top->GetTitle(), &titleWidth, nullptr);
  const int needed = titleWidth + 150;
  const wxSize size = top->GetSize();
  if (needed > size.x) top->SetSize(needed, size.y);
}

void AdjustDialogAspect(wxWindow* window) {
  if (window == nullptr) return;
  const wxSize size = window->GetSize();
  const int m = (3 * size.y) / 2;
  if (size.x >= m) return;
  window->SetSize(std::max(0, (size.x + m) / 2), std::max(0, size.y));
}

wxWindow* GetTopLevelParent(wxWindow* window) {
  while (window != nullptr && !window->IsTopLevel()) window = window->GetParent();
  return window;
}

wxWindow* GetRootWindow(wxWindow* window) {
  wxWindow* current = window;
  while (current != nullptr) {
    wxWindow* parent = current->GetParent();
    if (parent == nullptr) return current;
    current = GetTopLevelParent(parent);
  }
  return nullptr;
}

namespace {

// The icon's picture as last decoded, by file and modification time: windows
// that open often (the transfer dialogs) do not read and decode it each time.
// GUI thread only.
struct DecodedIcon {
  wxString path;
  wxDateTime modified;
  wxImage image;
};

const wxImage* LoadAppIconImage(const wxString& path) {
  static DecodedIcon cache;
  if (!wxFileName::FileExists(path)) return nullptr;
  wxLogNull quiet;  // an unreadable file is no message
  const wxDateTime modified = wxFileName(path).GetModificationTime();
  if (!modified.IsValid()) return nullptr;
  if (cache.image.IsOk() && cache.path == path && cache.modified == modified) return &cache.image;
  if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr) wxImage::AddHandler(new wxICOHandler);
  wxImage image;
  if (!image.LoadFile(path, wxBITMAP_TYPE_ICO) || !image.IsOk()) return nullptr;
  cache = {path, modified, image};
  return &cache.image;
}

}  // namespace

void SetAppIcon(wxWindow* window) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(window);
  if (top == nullptr) return;
  const wxImage* image = LoadAppIconImage(ResText::GetResourcePath(wxT("app.ico")));
  if (image == nullptr) return;
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(*image));
  if (icon.IsOk()) top->SetIcon(icon);
}

bool GetNavigationDirection(const wxKeyEvent& event, bool* forward) {
  switch (event.GetKeyCode() & 0xFFFF) {
    case WXK_TAB:
      *forward = !event.ShiftDown();
      return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_DOWN:
      *forward = true;
      return true;
    case WXK_UP:
      *forward = false;
      return true;
    default:
      return false;
  }
}

void GrowToFit(wxWindow* control) {
  if (control == nullptr) return;
  control->InvalidateBestSize();
  const bool shown = control->IsShownOnScreen();
  wxWindow* below = control;
  for (wxWindow* window = control->GetParent(); window != nullptr; below = window, window = window->GetParent()) {
    window->InvalidateBestSize();
    wxSizer* sizer = window->GetSizer();
    if (sizer == nullptr && !window->IsTopLevel()) {
      // Placed by hand: the child keeps its place and size and lays out its
      // own content.
      if (shown && below != control) below->Layout();
      return;
    }
    // A top-level window without a sizer fills itself with its one child.
    const wxSize needed = sizer != nullptr ? sizer->GetMinSize() : below->GetEffectiveMinSize();
    const wxSize least = window->GetMinSize();
    if ((least.x != wxDefaultCoord && least.x < needed.x) || (least.y != wxDefaultCoord && least.y < needed.y)) {
      window->SetMinSize(wxSize(least.x == wxDefaultCoord ? wxDefaultCoord : std::max(least.x, needed.x),
                                least.y == wxDefaultCoord ? wxDefaultCoord : std::max(least.y, needed.y)));
    }
    if (dynamic_cast<wxScrollHelper*>(window) != nullptr) {
      if (shown) {
        window->FitInside();
        window->Layout();
      }
      return;
    }
    if (window->IsTopLevel()) {
      if (!shown) return;
      const wxSize client = window->GetClientSize();
      if (needed.x > client.x || needed.y > client.y) {
        const int display = FindDisplay(window->GetScreenRect());
        const std::vector<DisplayArea> displays = GetDisplays();
        wxSize grown(std::max(client.x, needed.x), std::max(client.y, needed.y));
        if (display >= 0) {
          const wxSize frame = window->GetSize() - client;
          const wxSize room = displays[static_cast<size_t>(display)].clientArea.GetSize() - frame;
          grown.x = std::min(grown.x, std::max(client.x, room.x));
          grown.y = std::min(grown.y, std::max(client.y, room.y));
        }
        if (grown != client) window->SetClientSize(grown);
      }
      window->Layout();
      return;
    }
  }
}

void FitToolBarLabels(wxFrame* frame, int labelledWidth) {
  wxToolBar* bar = frame != nullptr ? frame->GetToolBar() : nullptr;
  if (bar == nullptr || labelledWidth <= 0) return;
  const bool labels = frame->GetClientSize().x >= labelledWidth;
  if (labels == bar->HasFlag(wxTB_TEXT)) return;
  const long style = bar->GetWindowStyleFlag();
  bar->SetWindowStyleFlag(labels ? style | wxTB_TEXT : style & ~wxTB_TEXT);
  bar->Realize();
}

wxWindow* FindFirstKeyboardControl(wxWindow* window) {
  if (window == nullptr) return nullptr;
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShownOnScreen() || !child->IsEnabled()) continue;
    // A child that takes the focus comes before its parent's own claim.
    if (wxWindow* inner = FindFirstKeyboardControl(child)) return inner;
    if (child->AcceptsFocus() && child->AcceptsFocusFromKeyboard()) return child;
  }
  return nullptr;
}

// A navigation event posted to the parent moves nothing under GTK, whose
// own traversal starts from the focused widget: the window moves on as the
// value fields do.
bool HandleNavigationKey(wxWindow* window, const wxKeyEvent& event) {
  return PostNavigationKeyForValueControl(window, event);
}

}  // namespace qvx
