#pragma once
// A report list's message column fitted to the list's width.

#include <functional>

class wxListCtrl;

namespace qvx {

// Fits `list` to its width as it changes: the message column `column` takes
// the room the columns before it leave (at most `most` pixels or its width
// at the call, whichever is more); where that is too little for the
// message's heading, the columns before it (times and numbers) first narrow
// to their heading or a time of "0000:00:00", whichever is wider. So every
// column up to the message shows at the list's size; the columns after it
// scroll. Once the user drags a column's width the list keeps the widths as
// set. The function returned sets the widths of the call back (unless the
// user set them), for storing them at the window's end.
std::function<void()> FitMessageColumn(wxListCtrl* list, int column, int most);

}  // namespace qvx
