#include "qvx/docview/qvxmenu.h"

#include <wx/frame.h>
#include <wx/toolbar.h>

namespace qvx {

namespace {

enum class Side { kAfter, kBefore };

wxMenuItem* InsertItem(Side side, wxMenu* menu, int refId, int newId, const wxString& label,
                       const wxString& help, bool separator, wxItemKind kind) {
  if (menu == nullptr) return nullptr;
  if (wxMenuItem* existing = menu->FindItem(newId)) return existing;
  const int ref = FindMenuItemPosition(menu, refId);
  if (ref < 0) return nullptr;
  const size_t pos = static_cast<size_t>(ref);
  if (side == Side::kAfter) {
    if (separator) menu->InsertSeparator(pos + 1);
    return menu->Insert(pos + (separator ? 2 : 1), newId, label, help, kind);
  }
  wxMenuItem* item = menu->Insert(pos, newId, label, help, kind);
  if (separator) menu->InsertSeparator(pos);
  return item;
}

wxMenuItem* InsertItem(Side side, wxMenuBar* menuBar, int refId, int newId, const wxString& label,
                       const wxString& help, bool separator, wxItemKind kind) {
  if (menuBar == nullptr) return nullptr;
  if (wxMenuItem* existing = menuBar->FindItem(newId)) return existing;
  wxMenu* menu = nullptr;
  if (menuBar->FindItem(refId, &menu) == nullptr) return nullptr;
  return InsertItem(side, menu, refId, newId, label, help, separator, kind);
}

// Removes and destroys the item wherever it is in the menu (menu bar) or
// their submenus.
template <class Holder>
void DestroyItem(Holder* holder, int id) {
  wxMenu* menu = nullptr;
  if (holder != nullptr && holder->FindItem(id, &menu) != nullptr && menu != nullptr)
    menu->Destroy(id);
}

template <class Holder>
wxMenuItem* ShowItem(Side side, bool show, Holder* holder, int refId, int newId,
                     const wxString& label, const wxString& help, bool separator, wxItemKind kind) {
  if (show) return InsertItem(side, holder, refId, newId, label, help, separator, kind);
  DestroyItem(holder, newId);
  return nullptr;
}

wxMenu* ShowMenu(Side side, bool show, wxMenuBar* menuBar, const wxString& refTitle, wxMenu* menu,
                 const wxString& title) {
  if (menuBar == nullptr) return nullptr;
  const int existing = menuBar->FindMenu(title);
  if (!show)
    return existing == wxNOT_FOUND ? nullptr : menuBar->Remove(static_cast<size_t>(existing));
  if (existing != wxNOT_FOUND || menu == nullptr) return nullptr;
  const int ref = menuBar->FindMenu(refTitle);
  if (ref == wxNOT_FOUND) return nullptr;
  const size_t pos = static_cast<size_t>(ref) + (side == Side::kAfter ? 1 : 0);
  return menuBar->Insert(pos, menu, title) ? menu : nullptr;
}

wxMenuBar* MenuBarOf(wxFrame* frame) { return frame ? frame->GetMenuBar() : nullptr; }

}  // namespace

void InsertSeparator(wxMenu* menu, size_t pos) {
  if (menu != nullptr) menu->InsertSeparator(pos);
}

wxMenuItem* InsertMenuItemAfter(wxMenu* menu, int refId, int newId, const wxString& label,
                                const wxString& help, bool separator, wxItemKind kind) {
  return InsertItem(Side::kAfter, menu, refId, newId, label, help, separator, kind);
}

wxMenuItem* InsertMenuItemAfter(wxMenuBar* menuBar, int refId, int newId, const wxString& label,
                                const wxString& help, bool separator, wxItemKind kind) {
  return InsertItem(Side::kAfter, menuBar, refId, newId, label, help, separator, kind);
}

wxMenuItem* InsertMenuItemBefore(wxMenu* menu, int refId, int newId, const wxString& label,
                                 const wxString& help, bool separator, wxItemKind kind) {
  return InsertItem(Side::kBefore, menu, refId, newId, label, help, separator, kind);
}

wxMenuItem* InsertMenuItemBefore(wxMenuBar* menuBar, int refId, int newId, const wxString& label,
                                 const wxString& help, bool separator, wxItemKind kind) {
  return InsertItem(Side::kBefore, menuBar, refId, newId, label, help, separator, kind);
}

wxMenuItem* ShowMenuItemAfter(bool show, wxMenu* menu, int refId, int newId, const wxString& label,
                              const wxString& help, bool separator, wxItemKind kind) {
  return ShowItem(Side::kAfter, show, menu, refId, newId, label, help, separator, kind);
}

wxMenuItem* ShowMenuItemAfter(bool show, wxMenuBar* menuBar, int refId, int newId,
                              const wxString& label, const wxString& help, bool separator,
                              wxItemKind kind) {
  return ShowItem(Side::kAfter, show, menuBar, refId, newId, label, help, separator, kind);
}

wxMenuItem* ShowMenuItemBefore(bool show, wxMenu* menu, int refId, int newId, const wxString& label,
                               const wxString& help, bool separator, wxItemKind kind) {
  return ShowItem(Side::kBefore, show, menu, refId, newId, label, help, separator, kind);
}

wxMenuItem* ShowMenuItemBefore(bool show, wxMenuBar* menuBar, int refId, int newId,
                               const wxString& label, const wxString& help, bool separator,
                               wxItemKind kind) {
  return ShowItem(Side::kBefore, show, menuBar, refId, newId, label, help, separator, kind);
}

wxMenu* ShowMenuAfter(bool show, wxMenuBar* menuBar, const wxString& refTitle, wxMenu* menu,
                      const wxString& title) {
  return ShowMenu(Side::kAfter, show, menuBar, refTitle, menu, title);
}

wxMenu* ShowMenuAfter(bool show, wxFrame* frame, const wxString& refTitle, wxMenu* menu,
                      const wxString& title) {
  return ShowMenu(Side::kAfter, show, MenuBarOf(frame), refTitle, menu, title);
}

wxMenu* ShowMenuBefore(bool show, wxMenuBar* menuBar, const wxString& refTitle, wxMenu* menu,
                       const wxString& title) {
  return ShowMenu(Side::kBefore, show, menuBar, refTitle, menu, title);
}

wxMenu* ShowMenuBefore(bool show, wxFrame* frame, const wxString& refTitle, wxMenu* menu,
                       const wxString& title) {
  return ShowMenu(Side::kBefore, show, MenuBarOf(frame), refTitle, menu, title);
}

int RemoveSurplusSeparators(wxMenu* menu) {
  if (menu == nullptr) return 0;
  int removed = 0;
  auto separatorAt = [menu](size_t pos) {
    return pos < menu->GetMenuItemCount() && menu->FindItemByPosition(pos)->IsSeparator();
  };
  auto destroyAt = [menu, &removed](size_t pos) {
    menu->Destroy(menu->FindItemByPosition(pos));
    ++removed;
  };
  while (separatorAt(0)) destroyAt(0);
  for (size_t pos = 0; pos + 1 < menu->GetMenuItemCount();) {
    if (separatorAt(pos) && separatorAt(pos + 1)) {
      destroyAt(pos);
    } else {
      ++pos;
    }
  }
  while (menu->GetMenuItemCount() > 0 && separatorAt(menu->GetMenuItemCount() - 1)) {
    destroyAt(menu->GetMenuItemCount() - 1);
  }
  return removed;
}

int TidyMenu(wxMenuBar* menuBar, const wxString& title) {
  if (menuBar == nullptr) return 0;
  const int pos = menuBar->FindMenu(title);
  return pos == wxNOT_FOUND ? 0
                            : RemoveSurplusSeparators(menuBar->GetMenu(static_cast<size_t>(pos)));
}

int TidyMenu(wxFrame* frame, const wxString& title) { return TidyMenu(MenuBarOf(frame), title); }

void EnableCommand(wxFrame* frame, int id, bool enable) {
  if (frame == nullptr) return;
  if (wxMenuBar* menuBar = frame->GetMenuBar()) {
    if (menuBar->FindItem(id) != nullptr) menuBar->Enable(id, enable);
  }
  if (wxToolBar* toolBar = frame->GetToolBar()) {
    if (wxControl* control = toolBar->FindControl(id)) {
      control->Enable(enable);
    } else if (toolBar->FindById(id) != nullptr) {
      toolBar->EnableTool(id, enable);
    }
  }
}

void DisableCommand(wxFrame* frame, int id) { EnableCommand(frame, id, false); }

int FindMenuItemPosition(wxMenuBar* menuBar, int id, wxMenu** menu) {
  if (menu != nullptr) *menu = nullptr;
  if (menuBar == nullptr) return -1;
  wxMenu* holder = nullptr;
  if (menuBar->FindItem(id, &holder) == nullptr || holder == nullptr) return -1;
  const int pos = FindMenuItemPosition(holder, id);
  if (pos >= 0 && menu != nullptr) *menu = holder;
  return pos;
}

int FindMenuItemPosition(wxMenu* menu, int id) {
  if (menu == nullptr) return -1;
  size_t pos = 0;
  return menu->FindChildItem(id, &pos) != nullptr ? static_cast<int>(pos) : -1;
}

}  // namespace qvx
