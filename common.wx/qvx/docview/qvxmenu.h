#pragma once
// Menu and command helpers of the document frames: insert, show and hide
// menu items and whole menus next to a reference, tidy separators, and enable
// a command in a frame's menu bar and tool bar. Each does nothing (null, 0 or
// -1) when given a null menu, menu bar or frame.

#include <wx/menu.h>
#include <wx/string.h>

class wxFrame;

namespace qvx {

// Inserts a separator at the position.
void InsertSeparator(wxMenu* menu, size_t pos);

// Inserts an item right after the item `refId` of the menu, with a separator
// between them when `separator` is set. An item `newId` already anywhere in
// the menu (menu bar) is returned unchanged. Null when the reference is not
// in the menu; the menu-bar form looks for it in every menu and submenu.
wxMenuItem* InsertMenuItemAfter(wxMenu* menu, int refId, int newId, const wxString& label,
                                const wxString& help = wxString(), bool separator = false,
                                wxItemKind kind = wxITEM_NORMAL);
wxMenuItem* InsertMenuItemAfter(wxMenuBar* menuBar, int refId, int newId, const wxString& label,
                                const wxString& help = wxString(), bool separator = false,
                                wxItemKind kind = wxITEM_NORMAL);
// The same at the reference item's position (it moves down); the separator
// goes right before the new item.
wxMenuItem* InsertMenuItemBefore(wxMenu* menu, int refId, int newId, const wxString& label,
                                 const wxString& help = wxString(), bool separator = false,
                                 wxItemKind kind = wxITEM_NORMAL);
wxMenuItem* InsertMenuItemBefore(wxMenuBar* menuBar, int refId, int newId, const wxString& label,
                                 const wxString& help = wxString(), bool separator = false,
                                 wxItemKind kind = wxITEM_NORMAL);

// show: the Insert function; hide: the item `newId` is removed and
// destroyed when present, and the result is null.
wxMenuItem* ShowMenuItemAfter(bool show, wxMenu* menu, int refId, int newId, const wxString& label,
                              const wxString& help = wxString(), bool separator = false,
                              wxItemKind kind = wxITEM_NORMAL);
wxMenuItem* ShowMenuItemAfter(bool show, wxMenuBar* menuBar, int refId, int newId,
                              const wxString& label, const wxString& help = wxString(),
                              bool separator = false, wxItemKind kind = wxITEM_NORMAL);
wxMenuItem* ShowMenuItemBefore(bool show, wxMenu* menu, int refId, int newId, const wxString& label,
                               const wxString& help = wxString(), bool separator = false,
                               wxItemKind kind = wxITEM_NORMAL);
wxMenuItem* ShowMenuItemBefore(bool show, wxMenuBar* menuBar, int refId, int newId,
                               const wxString& label, const wxString& help = wxString(),
                               bool separator = false, wxItemKind kind = wxITEM_NORMAL);

// show: when no top-level menu titled `title` exists and `refTitle` is
// found, inserts `menu` right after that menu and returns it (null when it
// already exists, the reference is missing, the menu is null or the
// insertion fails). hide: removes the menu titled `title` from the menu bar
// and returns it without destroying it (the caller keeps it for a later
// show); null when there is none. Titles compare without mnemonics.
wxMenu* ShowMenuAfter(bool show, wxMenuBar* menuBar, const wxString& refTitle, wxMenu* menu,
                      const wxString& title);
wxMenu* ShowMenuAfter(bool show, wxFrame* frame, const wxString& refTitle, wxMenu* menu,
                      const wxString& title);
// The same, inserting at the reference menu's position.
wxMenu* ShowMenuBefore(bool show, wxMenuBar* menuBar, const wxString& refTitle, wxMenu* menu,
                       const wxString& title);
wxMenu* ShowMenuBefore(bool show, wxFrame* frame, const wxString& refTitle, wxMenu* menu,
                       const wxString& title);

// Removes separators at the top, the first of every two adjacent ones, then
// those at the end; returns how many were removed.
int RemoveSurplusSeparators(wxMenu* menu);
// RemoveSurplusSeparators on the top-level menu titled `title`; 0 when none.
int TidyMenu(wxMenuBar* menuBar, const wxString& title);
int TidyMenu(wxFrame* frame, const wxString& title);

// Enables or disables the command in the frame's menu bar and, on its tool
// bar, the control placed there under that id, else the tool.
void EnableCommand(wxFrame* frame, int id, bool enable);
void DisableCommand(wxFrame* frame, int id);

// The position of the item among the direct items of its menu (and that menu
// in `menu`, may be null); -1 (and null) when not found. The menu-bar form
// searches every menu and submenu; the menu form only the menu's own items.
int FindMenuItemPosition(wxMenuBar* menuBar, int id, wxMenu** menu);
int FindMenuItemPosition(wxMenu* menu, int id);

}  // namespace qvx
