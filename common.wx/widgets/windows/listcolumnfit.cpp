/*
 * Sizes a report list's columns so that those up to the message column fit the client width.
 * FitMessageColumn records the widths at the call and binds two handlers: a size event refits the
 * columns from that record, and a finished column drag sets a shared flag that ends the fitting.
 * The restoring function it returns reads the same flag, which is why the flag lives in a
 * shared_ptr copied into the closures. LeastFittedWidth applies the same narrowing rule without
 * touching the list.
 */
#include "widgets/windows/listcolumnfit.h"

#include <wx/listctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qvx {

namespace {

wxString HeadingOf(wxListCtrl* list, int column) {
  wxListItem heading;
  heading.SetMask(wxLIST_MASK_TEXT);
  list->GetColumn(column, heading);
  return heading.GetText();
}

// The room a column's heading takes beside its text.
constexpr int kHeadingPadding = 16;

// The least width of the message column: its heading whole.
int LeastMessageWidth(wxListCtrl* list, int column) { return HeadingWidth(list, HeadingOf(list, column)); }

// A column before the message narrowed from `width` to its heading or
// `widest`, whichever is wider; a hidden column (1 px or less) stays.
int NarrowedWidth(wxListCtrl* list, int column, int width, const wxString& widest) {
  if (width <= 1) return width;
  // With a heading of 40 px and a widest value of 60 px the limit is 76: a column of 100 px
  // shrinks to 76, one of 50 px stays, since the minimum never widens a column.
  const int text = std::max(list->GetTextExtent(HeadingOf(list, column)).x, list->GetTextExtent(widest).x);
  return std::min(width, text + kHeadingPadding);
}

}  // namespace

int HeadingWidth(wxListCtrl* list, const wxString& heading) {
  return list->GetTextExtent(heading).x + kHeadingPadding;
}

int LeastFittedWidth(wxListCtrl* list, int column, const wxString& widest) {
  if (list->GetColumnCount() <= column) return 0;
  int width = 0;
  for (int i = 0; i < column; ++i) width += NarrowedWidth(list, i, list->GetColumnWidth(i), widest);
  return width + LeastMessageWidth(list, column);
}

std::function<void()> FitMessageColumn(wxListCtrl* list, int column, int most, const wxString& widest) {
  auto byHand = std::make_shared<bool>(false);
  std::vector<int> full;
  for (int i = 0; i <= column; ++i) full.push_back(list->GetColumnWidth(i));
  auto fit = [list, column, most, byHand, full, widest] {
    if (*byHand || list->GetColumnCount() <= column) return;
    const int least = LeastMessageWidth(list, column);
    const int room = list->GetClientSize().x;
    int before = 0;
    for (int i = 0; i < column; ++i) before += full[size_t(i)];
    // Starting from the recorded widths, not the current ones, lets narrowed columns widen again
    // when the room returns.
    std::vector<int> widths = full;
    if (room - before < least) {
      before = 0;
      for (int i = 0; i < column; ++i) {
        widths[size_t(i)] = NarrowedWidth(list, i, widths[size_t(i)], widest);
        before += widths[size_t(i)];
      }
    }
    for (int i = 0; i < column; ++i) {
      if (list->GetColumnWidth(i) != widths[size_t(i)]) list->SetColumnWidth(i, widths[size_t(i)]);
    }
    // The inner max keeps the upper bound at or above `least`, as std::clamp requires. With least
    // 80, most 250, a recorded width of 180 and 200 px before it, a room of 500 gives 250 and a
    // room of 220 gives 80.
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
