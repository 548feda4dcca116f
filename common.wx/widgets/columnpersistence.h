#pragma once
// Column widths of grids and report lists from one run to the next, in the
// process-wide configuration: one group per window, "/LastRun/Grid" or
// "/LastRun/List" directly followed by the window's name (its class name
// when the name is empty or the library's default "grid" or "listCtrl"),
// one key "Column<n>" per column with the width in pixels. The current path
// stays at the window's group afterwards.

#include <wx/string.h>

class wxGrid;
class wxListCtrl;

namespace qvx {

wxString GetGridConfigPath(wxGrid* grid);
wxString GetListConfigPath(wxListCtrl* list);
void SaveGridColumnWidths(wxGrid* grid);
// Stored widths are set without range check; a missing key leaves its
// column alone.
void RestoreGridColumnWidths(wxGrid* grid);
void SaveListColumnWidths(wxListCtrl* list);
void RestoreListColumnWidths(wxListCtrl* list);

}  // namespace qvx
