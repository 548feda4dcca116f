/*
 * Saves and restores column widths by turning a window into a configuration path, moving the
 * configuration there and then handling one key per column. Saving and restoring share the path
 * and key helpers, so a window must have the same name in both runs to find its widths again.
 */
#include "widgets/columnpersistence.h"

#include <wx/config.h>
#include <wx/grid.h>
#include <wx/listctrl.h>

namespace qvx {

namespace {

// An unnamed grid falls back to its class name, giving "/LastRun/GridwxGrid". Windows with the
// same resulting name share one set of widths.
wxString GroupName(const wxWindow* window, const wxString& defaultName) {
  const wxString name = window->GetName();
  if (!name.empty() && name != defaultName) return name;
  const wxClassInfo* info = window->GetClassInfo();
  return info ? wxString(info->GetClassName()) : wxString();
}

// The configuration at the window's group, or null.
wxConfigBase* OpenGroup(const wxString& path) {
  // Passing true creates a configuration object on demand if none is set.
  wxConfigBase* config = wxConfigBase::Get(true);
  if (config) config->SetPath(path);
  return config;
}

// Keys follow the column's index, so widths stay with the position when columns are reordered in
// code.
wxString ColumnKey(int column) { return wxString::Format(wxT("Column%d"), column); }

}  // namespace

wxString GetGridConfigPath(wxGrid* grid) { return wxT("/LastRun/Grid") + GroupName(grid, wxGridNameStr); }

wxString GetListConfigPath(wxListCtrl* list) {
  return wxT("/LastRun/List") + GroupName(list, wxListCtrlNameStr);
}

void SaveGridColumnWidths(wxGrid* grid) {
  if (!grid) return;
  wxConfigBase* config = OpenGroup(GetGridConfigPath(grid));
  if (!config) return;
  for (int c = 0; c < grid->GetNumberCols(); ++c) config->Write(ColumnKey(c), long{grid->GetColSize(c)});
}

void RestoreGridColumnWidths(wxGrid* grid) {
  if (!grid) return;
  wxConfigBase* config = OpenGroup(GetGridConfigPath(grid));
  if (!config) return;
  for (int c = 0; c < grid->GetNumberCols(); ++c) {
    long width = 0;
    // Reached only when the key was read, so the initial 0 is not applied as a width.
    if (config->Read(ColumnKey(c), &width)) grid->SetColSize(c, static_cast<int>(width));
  }
}

void SaveListColumnWidths(wxListCtrl* list) {
  if (!list) return;
  wxConfigBase* config = OpenGroup(GetListConfigPath(list));
  if (!config) return;
  for (int c = 0; c < list->GetColumnCount(); ++c) config->Write(ColumnKey(c), long{list->GetColumnWidth(c)});
}

void RestoreListColumnWidths(wxListCtrl* list) {
  if (!list) return;
  wxConfigBase* config = OpenGroup(GetListConfigPath(list));
  if (!config) return;
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    long width = 0;
    if (config->Read(ColumnKey(c), &width)) list->SetColumnWidth(c, static_cast<int>(width));
  }
}

}  // namespace qvx
