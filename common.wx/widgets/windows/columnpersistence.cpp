/*
 * Keeps column widths of grids and lists in wxConfig. Each save or restore derives a path from the
 * window, makes it the current path through OpenGroup, then walks the columns with keys relative
 * to it. Widths are saved as they stand; only restoring bounds them, by the display the window is
 * on at that time.
 */
#include "widgets/windows/columnpersistence.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace qvx {

namespace {

wxString GroupName(const wxWindow* window, const wxString& defaultName) {
  const wxString name = window->GetName();
  // Windows of one class that keep the default name share a group, so the last one saved wins; a
  // name of its own keeps a window's widths apart.
  if (!name.empty() && name != defaultName) return name;
  const wxClassInfo* info = window->GetClassInfo();
  return info ? wxString(info->GetClassName()) : wxString();
}

// The configuration at the window's group, or null.
wxConfigBase* OpenGroup(const wxString& path) {
  wxConfigBase* config = wxConfigBase::Get(true);
  if (config) config->SetPath(path);
  return config;
}

wxString ColumnKey(int column) { return wxString::Format(wxT("Column%d"), column); }

// The widest column the window can show: its display's width.
int MaxColumnWidth(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  // A window on no display is measured against display 0.
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
  return area.width > 0 ? area.width : 4096;
}

int Clamped(long width, int minimum, int maximum) {
  if (width < minimum) return minimum;
  // Compared as long, so a huge stored number is cut before the narrowing to int. The minimum wins
  // over a smaller maximum: 3000 within 2000 and 1920 gives 2000.
  if (width > maximum) return std::max(minimum, maximum);
  return static_cast<int>(width);
}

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
  // At least 1, because SetColSize takes 0 as hiding the column and -1 as fitting it to its label.
  const int minimum = std::max(1, grid->GetColMinimalAcceptableWidth());
  const int maximum = MaxColumnWidth(grid);
  for (int c = 0; c < grid->GetNumberCols(); ++c) {
    long width = 0;
    if (config->Read(ColumnKey(c), &width)) grid->SetColSize(c, Clamped(width, minimum, maximum));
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
  const int maximum = MaxColumnWidth(list);
  // A positive minimum also keeps a stored -1 or -2 from reaching SetColumnWidth, which would take
  // it as an autosize request.
  constexpr int minimum = kMinRestoredColumnWidth;
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    long width = 0;
    if (config->Read(ColumnKey(c), &width)) list->SetColumnWidth(c, Clamped(width, minimum, maximum));
  }
}

}  // namespace qvx
