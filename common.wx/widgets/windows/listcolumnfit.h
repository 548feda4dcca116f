#pragma once
// A report list's message column fitted to the list's width.

#include <wx/string.h>

#include <functional>

class wxListCtrl;

namespace qvx {

// Fits `list` to its width as it changes: the message column `column` takes
// the room the columns before it leave (at most `most` pixels or its width
// at the call, whichever is more); where that is too little for the
// message's heading, the columns before it (times and numbers) first narrow
// to their heading or `widest` (the widest value they hold: a time of
// "0000:00:00" unless given), whichever is wider. So every
// column up to the message shows at the list's size; the columns after it
// scroll. Once the user drags a column's width the list keeps the widths as
// set. The function returned sets the widths of the call back (unless the
// user set them), for storing them at the window's end.
std::function<void()> FitMessageColumn(wxListCtrl* list, int column, int most,
                                       const wxString& widest = wxS("0000:00:00"));
// The width a column of `list` needs to show `heading` whole.
int HeadingWidth(wxListCtrl* list, const wxString& heading);
// The least room in which that fit shows every column up to the message
// whole: the columns before it narrowed, the message at its heading's width.
int LeastFittedWidth(wxListCtrl* list, int column, const wxString& widest = wxS("0000:00:00"));

}  // namespace qvx
