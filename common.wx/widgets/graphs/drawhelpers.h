#pragma once
// What the owner-drawn controls, gauges, graphs and oscilloscope diagrams
// share: pens and brushes that tolerate an unset colour, rectangle
// arithmetic, borders, grids, marks and symbols, the record-position bar,
// focus rectangles, a device context's saved state, a sizer shortcut, file
// times and clipboard text. Every function that changes a context's pen or
// brush puts the caller's back. Main (GUI) thread only.
//
// Rectangles are (x, y, width, height); the right edge is x + width - 1.
// Packed colours (0xAARRGGBB) are those of qvx/qvxcolour.h.

#include "qvx/values/qvxcolour.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <cstdint>

class wxDC;
class wxSizer;
class wxSizerItem;
class wxWindow;

namespace qvx {

// A pen of the colour, or the transparent pen when the colour is unset.
wxPen MakePen(const wxColour& colour, int width = 1, wxPenStyle style = wxPENSTYLE_SOLID);
// A solid brush of the colour, or the transparent brush when it is unset.
wxBrush MakeBrush(const wxColour& colour);

void InflateRect(wxRect& rect, int left, int top, int right, int bottom);
void DeflateRect(wxRect& rect, int left, int top, int right, int bottom);
// Moves an n-pixel strip from that side of the rectangle into the piece;
// for n < 1 or more than the side's length the piece is empty (size 0 at the
// rectangle's position) and the rectangle stays.
void CutRectLeft(wxRect& rect, int n, wxRect& piece);
void CutRectRight(wxRect& rect, int n, wxRect& piece);
void CutRectTop(wxRect& rect, int n, wxRect& piece);
void CutRectBottom(wxRect& rect, int n, wxRect& piece);
// Two side strips of percent of the width and the middle; from 50 % on the
// two halves and an empty middle.
void SplitRect(const wxRect& rect, unsigned percent, wxRect& left, wxRect& middle, wxRect& right);

// Left and top edges in the button highlight colour (width + 1), bottom and
// right in the button shadow colour.
void DrawRaisedBorder(wxDC& dc, const wxRect& rect, int width);
// rows + 1 horizontal and columns + 1 vertical lines with the current pen.
void DrawGridLines(wxDC& dc, const wxRect& rect, unsigned columns, unsigned rows);
// Ten major divisions each way, cut into 2, 5 or 10 minor ones from 400,
// 1000 or 2000 pixels on (the smaller of width and height decides).
void DrawScopeGrid(wxDC& dc, const wxRect& rect, const wxPen& majorPen, const wxPen& minorPen);
// The number of minor divisions DrawScopeGrid uses for a size in pixels.
int ScopeGridSubdivisions(int pixels);
void DrawCrossMark(wxDC& dc, const wxPoint& point);
// The earth sign; returns the top of its stem.
wxPoint DrawGroundSymbol(wxDC& dc, const wxRect& rect);
// The outline, and inside it the shown part (start and length as fractions
// of the whole) filled with the current brush; a mark of markColour at a
// side past which the part reaches.
void DrawRangeBar(wxDC& dc, const wxRect& rect, const wxColour& markColour, double length, double start);
// A white outline under a black 1-on-2-off dotted one.
void DrawSelectionFrame(wxDC& dc, const wxRect& rect);
// The system's focus rectangle over the rectangle.
void DrawFocusRect(wxWindow* window, wxDC& dc, const wxRect& rect);

// Saves pen, brush, font, text colours, background, background mode and
// clipping of a context, and puts them back when it goes.
class SavedDCState {
 public:
  explicit SavedDCState(wxDC& dc);
  ~SavedDCState();
  SavedDCState(const SavedDCState&) = delete;
  SavedDCState& operator=(const SavedDCState&) = delete;

 private:
  wxDC& dc_;
  wxPen pen_;
  wxBrush brush_;
  wxBrush background_;
  wxFont font_;
  wxColour foreground_;
  wxColour textBackground_;
  int backgroundMode_;
  wxRect clip_;
  bool clipped_;
};

// Adds the window with proportion 0, the flags and a 5-pixel border, and
// gives the item (and so the window) the minimum size; null for no sizer or
// window.
wxSizerItem* AddWithMinSize(wxSizer* sizer, int width, int height, wxWindow* window, int flags);

// 100-ns intervals since 1601-01-01 UTC as local date and time (the
// daylight-saving rule of that date); the invalid date-time on failure.
wxDateTime FileTimeToDateTime(uint64_t fileTime);

// The clipboard's text, empty when it holds none or cannot be opened.
wxString GetClipboardText();
// False when the clipboard could not be opened or did not take the text.
bool SetClipboardText(const wxString& text);

}  // namespace qvx
