#include "gallery.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include <fstream>
#include <glib.h>
#include <set>

#include <wx/grid.h>
#include <wx/uiaction.h>

#include "app/startup/windowfactories.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/text/qvxrestext.h"
#include "support/screenshot.h"
#include "support/wholewindow.h"

namespace gallery {

bool UseLanguage(const wxString& language) {
  const bool loaded = qvx::ResText::LoadTexts(language, nullptr);
  ZelmorParameterTemplates::Invalidate();
  if (const auto& second = app::GetWindowFactories().resetSecondFamilyTexts) second();
  return loaded;
}

bool Maximised() {
  const char* size = std::getenv("QV_GALLERY_SIZE");
  return size != nullptr && std::string(size) == "maximised";
}

std::string SizeTag() { return Maximised() ? "maximised" : "first-run"; }

namespace {

void Settle(int milliseconds) {
  const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
  do {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (wxGetLocalTimeMillis() < end);
}

// Where every window inside the top-level window lies, and how large it is.
std::vector<wxRect> Layout(wxWindow* window) {
  std::vector<wxRect> rects{window->GetScreenRect()};
  for (wxWindow* child : window->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    const std::vector<wxRect> inner = Layout(child);
    rects.insert(rects.end(), inner.begin(), inner.end());
  }
  return rects;
}

// Waits out the window's layout: until the toolkit has mapped it (under a
// window manager it does so once the manager has answered, which on a busy
// machine takes a while) and its own rectangle and every child's have stayed
// the same over a few rounds of pending and idle events. Gives up after ten
// seconds, and the picture then shows what there is.
void WaitForLayout(wxTopLevelWindow* window) {
  using Flag = int (*)(void*);
  const auto mapped = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
  const wxLongLong end = wxGetLocalTimeMillis() + 10000;
  std::vector<wxRect> last;
  int steady = 0;
  while (steady < 4 && wxGetLocalTimeMillis() < end) {
    Settle(25);
    const bool shown = window->IsShownOnScreen() && (mapped == nullptr || mapped(window->GetHandle()) != 0);
    const std::vector<wxRect> now = Layout(window);
    const wxSize size = window->GetSize();
    steady = shown && size.x > 1 && size.y > 1 && now == last ? steady + 1 : 0;
    last = now;
  }
}

}  // namespace

std::vector<std::string> PopupsOver(wxTopLevelWindow* window) {
  using List = void* (*)();
  using Flag = int (*)(void*);
  using Kind = int (*)(void*);
  using WindowOf = void* (*)(void*);
  using Origin = int (*)(void*, int*, int*);
  using Extent = int (*)(void*);
  using Free = void (*)(void*);
  struct Node {
    void* data;
    Node* next;
    Node* prev;
  };
  const auto list = reinterpret_cast<List>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
  const auto mapped = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
  const auto kind = reinterpret_cast<Kind>(dlsym(RTLD_DEFAULT, "gtk_window_get_window_type"));
  const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto origin = reinterpret_cast<Origin>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
  const auto width = reinterpret_cast<Extent>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
  const auto height = reinterpret_cast<Extent>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
  const auto free = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_list_free"));
  std::vector<std::string> found;
  if (!list || !mapped || !kind || !windowOf || !origin || !width || !height || !free) return found;
  const wxRect area = window->GetScreenRect();
  auto* all = static_cast<Node*>(list());
  for (Node* node = all; node != nullptr; node = node->next) {
    // GTK_WINDOW_POPUP: a window the window manager leaves alone, above
    // every other.
    if (node->data == window->GetHandle() || kind(node->data) != 1 || mapped(node->data) == 0) continue;
    void* shown = windowOf(node->data);
    if (shown == nullptr) continue;
    int x = 0, y = 0;
    origin(shown, &x, &y);
    const wxRect popup(x, y, width(shown), height(shown));
    if (popup.width <= 1 || popup.height <= 1 || !popup.Intersects(area)) continue;
    found.push_back(std::to_string(popup.width) + " x " + std::to_string(popup.height) + " at " +
                    std::to_string(popup.x) + "," + std::to_string(popup.y));
  }
  free(all);
  return found;
}

std::vector<std::string> Take(wxTopLevelWindow* window, const std::string& name, const std::string& what,
                              const std::string& language) {
  if (Maximised() && dynamic_cast<wxDialog*>(window) == nullptr && !window->IsMaximized()) {
    window->Maximize();
    Settle(400);
    // The window manager answers in its own time.
    const wxLongLong end = wxGetLocalTimeMillis() + 10000;
    while (!window->IsMaximized() && wxGetLocalTimeMillis() < end) Settle(25);
  }
  // A pointer resting on the window brings up tool tips and the pages' own
  // tips over what is pictured: it rests in the screen's top-left corner,
  // on no window of the program or on a maximised frame's title bar.
  wxUIActionSimulator().MouseMove(0, 0);
  Settle(100);
  WaitForLayout(window);
  const std::string file = name + "-" + language + "-" + SizeTag();
  const std::string folder = qvtest::ScreenshotFolder();
  if (!folder.empty()) {
    qvtest::Screenshot(*window, file);
    std::ofstream index(folder + "/index.txt", std::ios::app);
    const wxSize size = window->GetSize();
    index << file << ".png\t" << what << ", " << language << ", " << SizeTag() << " (" << size.x << " x "
          << size.y << ")\n";
  }
  std::vector<std::string> faults;
  // A window that went (a dialog that ended by itself) while it was being
  // taken leaves a picture of what lay under it.
  if (!window->IsShownOnScreen()) faults.push_back(file + ": it was gone before its picture was taken");
  for (const std::string& fault : qvtest::WholeWindowFaults(window)) faults.push_back(file + ": " + fault);
  for (const std::string& popup : PopupsOver(window)) faults.push_back(file + ": a pop-up stands over it, " + popup);
  if (!folder.empty() && !faults.empty()) {
    std::ofstream list(folder + "/faults.txt", std::ios::app);
    for (const std::string& fault : faults) list << fault << "\n";
  }
  return faults;
}

namespace {

// The stop that holds the toolkit's focus when the library names no focused
// window: a choice's focus lies on the toolkit's button inside it.
wxWindow* ToolkitFocusStop(wxTopLevelWindow* window, const std::vector<wxWindow*>& stops) {
  using FocusOf = void* (*)(void*);
  using IsAncestor = int (*)(void*, void*);
  const auto focusOf = reinterpret_cast<FocusOf>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
  const auto isAncestor = reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
  if (focusOf == nullptr || isAncestor == nullptr) return nullptr;
  void* focus = focusOf(window->GetHandle());
  if (focus == nullptr) return nullptr;
  for (wxWindow* stop : stops) {
    if (stop->GetHandle() == focus || isAncestor(focus, stop->GetHandle()) != 0) return stop;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> TabThrough(wxTopLevelWindow* window, const std::string& name, const std::string& language) {
  std::vector<wxWindow*> stops;
  qvtest::KeyboardStops(window, stops);
  std::vector<std::string> missed;
  if (stops.empty()) return missed;
  wxUIActionSimulator sim;
  window->Raise();
  sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(window->GetSize().x / 2, 8));
  Settle(100);
  stops.front()->SetFocus();
  Settle(50);
  // The stop the focus is in: the focused window or the stop around it.
  const auto stopOf = [&](wxWindow* focus) -> wxWindow* {
    for (wxWindow* w = focus; w != nullptr && w != window; w = w->GetParent()) {
      if (std::find(stops.begin(), stops.end(), w) != stops.end()) return w;
    }
    return focus;
  };
  std::set<wxWindow*> reached;
  const auto reach = [&](wxWindow* focus) {
    wxWindow* stop = focus != nullptr ? stopOf(focus) : ToolkitFocusStop(window, stops);
    if (std::find(stops.begin(), stops.end(), stop) != stops.end()) reached.insert(stop);
  };
  reach(wxWindow::FindFocus());
  // Tab moves from cell to cell in a grid and leaves it at a row's end, so
  // a window with grids takes more presses.
  size_t presses = 2 * stops.size() + 10;
  for (wxWindow* stop : stops) {
    if (auto* grid = dynamic_cast<wxGrid*>(stop)) presses += static_cast<size_t>(grid->GetNumberCols()) + 1;
  }
  for (size_t i = 0; i < presses && reached.size() < stops.size(); ++i) {
    sim.Char(WXK_TAB);
    Settle(12);
    reach(wxWindow::FindFocus());
    if (std::getenv("QV_GALLERY_DEBUG")) {
      wxWindow* f = wxWindow::FindFocus();
      std::printf("TAB %s %s %s\n", name.c_str(), f ? wxString(f->GetClassInfo()->GetClassName()).utf8_str().data() : "-",
                  f ? f->GetName().utf8_str().data() : "-");
    }
  }
  const std::string file = name + "-" + language + "-" + SizeTag();
  // A window at work enables and disables its controls as it goes (the
  // firmware update's Abort): a control that is no stop any more once the
  // round is over was not there to be reached.
  std::vector<wxWindow*> still;
  qvtest::KeyboardStops(window, still);
  for (wxWindow* stop : stops) {
    if (reached.count(stop) != 0) continue;
    if (std::find(still.begin(), still.end(), stop) == still.end()) continue;
    std::string label = stop->GetLabel().utf8_string();
    missed.push_back(file + ": Tab never reaches " + wxString(stop->GetClassInfo()->GetClassName()).utf8_string() +
                     " \"" + stop->GetName().utf8_string() + "\"" + (label.empty() ? "" : " '" + label + "'"));
  }
  const std::string folder = qvtest::ScreenshotFolder();
  if (!folder.empty() && !missed.empty()) {
    std::ofstream list(folder + "/faults.txt", std::ios::app);
    for (const std::string& fault : missed) list << fault << "\n";
  }
  return missed;
}

std::vector<wxWindow*> ShownWindows() {
  std::vector<wxWindow*> shown;
  for (wxWindow* window : wxTopLevelWindows) {
    if (window->IsShown() && !window->IsBeingDeleted()) shown.push_back(window);
  }
  return shown;
}

std::vector<wxTopLevelWindow*> NewWindows(const std::vector<wxWindow*>& before) {
  std::vector<wxTopLevelWindow*> found;
  for (wxWindow* window : ShownWindows()) {
    if (std::find(before.begin(), before.end(), window) != before.end()) continue;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) found.push_back(top);
  }
  return found;
}

wxDialog* ShownModalDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShownOnScreen()) return dialog;
  }
  return nullptr;
}

namespace {

std::string& Complaints() {
  static std::string complaints;
  return complaints;
}

GLogWriterOutput KeepComplaints(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    for (gsize i = 0; i < count; ++i) {
      if (std::string(fields[i].key) == "MESSAGE" && fields[i].length < 0) {
        Complaints() += std::string(static_cast<const char*>(fields[i].value)) + "\n";
      }
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void ListenToTheToolkit() { g_log_set_writer_func(&KeepComplaints, nullptr, nullptr); }

const std::string& ToolkitComplaints() { return Complaints(); }

}  // namespace gallery
