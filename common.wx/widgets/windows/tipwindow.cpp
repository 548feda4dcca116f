/*
 * Paints three controls by hand: a box of text lines laid over its owner's top-level window, and a
 * picture and a label that leave the background under them alone. The box does its work in the
 * constructor, which creates, colours, measures, places and shows it; later paints read the lines
 * and line height stored then. The other two share a pattern: Create hands the native control a
 * fixed id, position, size and style, and painting is left to DrawContent. Paint handlers only
 * open a paint DC and pass it on.
 */
#include "widgets/windows/tipwindow.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace qvx {

namespace {
// A line wider than this breaks at its next blank or tab.
constexpr int kLongLine = 32000;

// GTK themes give tooltips a translucent background, which a child window
// cannot show; the tip takes the colours opaque.
wxColour Opaque(const wxColour& c) { return wxColour(c.Red(), c.Green(), c.Blue()); }
}  // namespace

wxIMPLEMENT_CLASS(TipWindow, wxWindow);

wxBEGIN_EVENT_TABLE(TipWindow, wxWindow)
  EVT_PAINT(TipWindow::OnPaint)
wxEND_EVENT_TABLE()

TipWindow::TipWindow(wxWindow* owner, const wxString& text, const wxRect& rect) {
  wxWindow* top = wxGetTopLevelParent(owner);
  // The base class was default-constructed, so leaving here means that no native window exists and
  // no text has been split.
  if (top == nullptr) return;
  Create(top, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxT("panel"));
  Disable();
  SetForegroundColour(Opaque(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)));
  SetBackgroundColour(Opaque(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
  SetText(text);
  // Place reads the window's size, so SetText must have set it before.
  Place(owner, top, rect);
}

// Measures the growing line after each added character, which yields the widest extent and the
// tallest line height. An empty text gives one empty line, and a final line feed adds an empty
// last line.
void TipWindow::SetText(const wxString& text) {
  wxString line;
  bool breakAtBlank = false;
  lineHeight_ = 0;
  int widest = 0;
  const size_t length = text.length();
  for (size_t i = 0;; ++i) {
    const bool end = i >= length;
    const wxUniChar c = end ? wxUniChar(0) : text[i];
    if (end || c == wxT('\n')) {
      const wxSize extent = GetTextExtent(line);
      widest = std::max(widest, extent.x);
      lineHeight_ = std::max(lineHeight_, extent.y);
      lines_.Add(line);
      if (end) break;
      line.clear();
      breakAtBlank = false;
    } else if ((c == wxT(' ') || c == wxT('\t')) && breakAtBlank) {
      // The blank that ends an overlong line is dropped; the line's width was already counted with
      // its last character.
      lines_.Add(line);
      line.clear();
      breakAtBlank = false;
    } else {
      line += c;
      const wxSize extent = GetTextExtent(line);
      if (extent.x > kLongLine) breakAtBlank = true;
      widest = std::max(widest, extent.x);
      lineHeight_ = std::max(lineHeight_, extent.y);
    }
  }
  // Draw starts the text 3 pixels in, so the 8 extra pixels leave 5 on the far side: three lines
  // of 16 give a height of 56, and the last ends at 51.
  SetClientSize(widest + 8, lineHeight_ * static_cast<int>(lines_.size()) + 8);
  Move(0, 0);
}

void TipWindow::Place(wxWindow* owner, wxWindow* top, wxRect rect) {
  if (rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0) rect = wxRect(owner->GetClientSize());
  rect.Inflate(20);
  // The difference between the two client origins on screen turns the owner's coordinates into the
  // top-level window's, which Move expects for its child.
  rect.Offset(owner->ClientToScreen(wxPoint(0, 0)) - top->ClientToScreen(wxPoint(0, 0)));
  const wxSize tip = GetSize();
  const wxSize client = top->GetClientSize();
  int x = rect.x;
  int y = rect.y + rect.height - 1;
  // The tip goes above only when it overflows the bottom and fits there: with a client height of
  // 300, a tip of 40 and an inflated rectangle from 230 to 279, it moves from 279 to 190.
  // Otherwise it stays below.
  if (y + tip.y > client.y && rect.y > tip.y) y = rect.y - tip.y;
  if (x + tip.x > client.x) x = client.x - tip.x;
  Move(x, y);
  // As an ordinary child the tip could lie under its siblings.
  Raise();
  Show();
}

void TipWindow::Draw(wxDC& dc, const wxSize& size) const {
  dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
  dc.SetPen(wxPen(GetForegroundColour(), 1, wxPENSTYLE_SOLID));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetTextBackground(GetBackgroundColour());
  dc.SetTextForeground(GetForegroundColour());
  dc.SetFont(GetFont());
  for (size_t i = 0; i < lines_.size(); ++i) dc.DrawText(lines_[i], 3, 3 + static_cast<int>(i) * lineHeight_);
}

void TipWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Draw(dc, GetClientSize());
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(TransparentStaticBitmap, wxStaticBitmap);

// The entry reaches the virtual OnPaint through HandlePaint, so a derived class changes the
// painting by overriding, without a table entry of its own.
wxBEGIN_EVENT_TABLE(TransparentStaticBitmap, wxStaticBitmap)
  EVT_PAINT(TransparentStaticBitmap::HandlePaint)
wxEND_EVENT_TABLE()

TransparentStaticBitmap::TransparentStaticBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name) {
  Create(parent, id, bitmap, pos, size, style, name);
}

bool TransparentStaticBitmap::Create(wxWindow* parent, wxWindowID, const wxBitmap& bitmap, const wxPoint&,
                                     const wxSize&, long, const wxString& name) {
  const bool created =
      wxStaticBitmap::Create(parent, wxID_ANY, bitmap, wxDefaultPosition, wxDefaultSize, wxTRANSPARENT_WINDOW, name);
  if (!created) return false;
  // The parent's colours are inherited as they are: a background colour set
  // on the native control would be painted behind the picture and hide the
  // parent's background in the masked pixels.
  SetForegroundColour(parent->GetForegroundColour());
  // With this style the library leaves the background to the paint handler, which draws none.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  return true;
}

void TransparentStaticBitmap::DrawContent(wxDC& dc) {
  const wxBitmap bitmap = GetBitmap();
  // The last argument applies the mask, so masked pixels keep what the parent painted.
  if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0, true);
}

void TransparentStaticBitmap::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DrawContent(dc);
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(TransparentStaticText, wxStaticText);

wxBEGIN_EVENT_TABLE(TransparentStaticText, wxStaticText)
  EVT_PAINT(TransparentStaticText::OnPaint)
  EVT_ERASE_BACKGROUND(TransparentStaticText::OnEraseBackground)
wxEND_EVENT_TABLE()

TransparentStaticText::TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxString& name) {
  Create(parent, id, label, pos, size, style, name);
}

bool TransparentStaticText::Create(wxWindow* parent, wxWindowID, const wxString& label, const wxPoint&,
                                   const wxSize&, long, const wxString& name) {
  const bool created =
      wxStaticText::Create(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxTRANSPARENT_WINDOW, name);
  if (!created) return false;
  SetForegroundColour(parent->GetForegroundColour());
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  return true;
}

void TransparentStaticText::SetLabel(const wxString& label) {
  // A native text may shrink with its label: the old area is repainted too.
  const wxRect before = GetRect();
  wxStaticText::SetLabel(label);
  // Both rectangles are in the parent's client coordinates, as RefreshRect needs. If the text
  // shrinks from 120 to 80 pixels, the union still covers all 120.
  if (GetParent() != nullptr) GetParent()->RefreshRect(before.Union(GetRect()), true);
}

void TransparentStaticText::DrawContent(wxDC& dc) {
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(GetForegroundColour());
  dc.DrawText(GetLabel(), 0, 0);
}

void TransparentStaticText::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DrawContent(dc);
}

// Handling the event without skipping it keeps the default erase from painting over the parent's
// background.
void TransparentStaticText::OnEraseBackground(wxEraseEvent&) {}

}  // namespace qvx
