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

constexpr int kMinRestoredColumnWidth = 15;

wxString GetGridConfigPath(wxGrid* grid);
wxString GetListConfigPath(wxListCtrl* list);
void SaveGridColumnWidths(wxGrid* grid);
// A stored width is set within what the window can show: at least the
// narrowest column a grid accepts (kMinRestoredColumnWidth for a list), at
// most the width of the display the window is on, so that an edited or
// damaged configuration neither hides a column nor makes it wider than any
// screen; a missing key leaves its column alone.
void RestoreGridColumnWidths(wxGrid* grid);
void SaveListColumnWidths(wxListCtrl* list);
void RestoreListColumnWidths(wxListCtrl* list);

}  // namespace qvx
