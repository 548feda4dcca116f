/*
 * Keeps the entries in one map keyed by window and builds a fresh menu from it at each context
 * menu request, so entries appended later appear without binding again.
 */
#include "widgets/windows/windowmenu.h"

#include <wx/menu.h>
#include <wx/toplevel.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qvx {

namespace {

using Entries = std::vector<std::pair<int, wxString>>;

std::map<const wxTopLevelWindow*, Entries>& Registry() {
  static std::map<const wxTopLevelWindow*, Entries> registry;
  return registry;
}

}  // namespace

void AppendWindowMenuItem(wxTopLevelWindow* window, int id, const wxString& text) {
  if (window == nullptr) return;
  auto& registry = Registry();
  // Looked up before operator[] below creates the key; afterwards even a first entry would seem a
  // repeat and no handler would be bound.
  const bool first = registry.find(window) == registry.end();
  registry[window].emplace_back(id, text);
  if (!first) return;
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    // Destroy events of child windows propagate up to here too and must not drop the entries.
    if (event.GetEventObject() == window) Registry().erase(window);
    event.Skip();
  });
  window->Bind(wxEVT_CONTEXT_MENU, [window](wxContextMenuEvent& event) {
    std::unique_ptr<wxMenu> menu(CreateWindowMenu(window));
    if (!menu) {
      event.Skip();
      return;
    }
    // Returns only once the menu has closed, so the menu outlives its use.
    window->PopupMenu(menu.get());
  });
}

wxMenu* CreateWindowMenu(const wxTopLevelWindow* window) {
  const auto& registry = Registry();
  const auto found = registry.find(window);
  if (found == registry.end() || found->second.empty()) return nullptr;
  auto* menu = new wxMenu;
  for (const auto& entry : found->second) menu->Append(entry.first, entry.second);
  return menu;
}

}  // namespace qvx
