#include "widgets/windows/listcolumnfit.h"

#include <wx/listctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qvx {

int LeastFittedWidth(wxListCtrl* list, int column, const wxString& widest) {
  if (list->GetColumnCount() <= column) return 0;
  wxListItem heading;
  heading.SetMask(wxLIST_MASK_TEXT);
  int width = 0;
  for (int i = 0; i < column; ++i) {
    list->GetColumn(i, heading);
    const int text = std::max(list->GetTextExtent(heading.GetText()).x, list->GetTextExtent(widest).x);
    const int full = list->GetColumnWidth(i);
    width += full > 1 ? std::min(full, text + 16) : full;
  }
  list->GetColumn(column, heading);
  return width + list->GetTextExtent(heading.GetText()).x + 16;
}

std::function<void()> FitMessageColumn(wxListCtrl* list, int column, int most, const wxString& widest) {
  auto byHand = std::make_shared<bool>(false);
  std::vector<int> full;
  for (int i = 0; i <= column; ++i) full.push_back(list->GetColumnWidth(i));
  auto fit = [list, column, most, byHand, full, widest] {
    if (*byHand || list->GetColumnCount() <= column) return;
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, heading);
    const int least = list->GetTextExtent(heading.GetText()).x + 16;
    const int room = list->GetClientSize().x;
    int before = 0;
    for (int i = 0; i < column; ++i) before += full[size_t(i)];
    std::vector<int> widths = full;
    if (room - before < least) {
      before = 0;
      for (int i = 0; i < column; ++i) {
        list->GetColumn(i, heading);
        const int text = std::max(list->GetTextExtent(heading.GetText()).x, list->GetTextExtent(widest).x);
        if (widths[size_t(i)] > 1) widths[size_t(i)] = std::min(widths[size_t(i)], text + 16);
        before += widths[size_t(i)];
      }
    }
    for (int i = 0; i < column; ++i) {
      if (list->GetColumnWidth(i) != widths[size_t(i)]) list->SetColumnWidth(i, widths[size_t(i)]);
    }
    const int width = std::clamp(room - before, least, std::max(least, std::max(most, full.back())));
    if (width != list->GetColumnWidth(column)) list->SetColumnWidth(column, width);
  };
  list->Bind(wxEVT_SIZE, [fit](wxSizeEvent& event) {
    event.Skip();
    fit();
  });
  list->Bind(wxEVT_LIST_COL_END_DRAG, [byHand](wxListEvent& event) {
    *byHand = true;
    event.Skip();
  });
  return [list, byHand, full] {
    if (*byHand) return;
    for (size_t i = 0; i < full.size(); ++i) list->SetColumnWidth(int(i), full[i]);
  };
}

}  // namespace qvx
