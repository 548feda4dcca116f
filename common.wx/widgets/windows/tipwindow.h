#pragma once
// qvx::TipWindow: a tooltip-like box of text lines shown inside the owner's
// top-level window next to a rectangle of the owner; an ordinary child of
// that window, not a pop-up. qvx::TransparentStaticBitmap and
// qvx::TransparentStaticText draw only their content and let the parent's
// painted background (gradients, pictures) show through.

#include <wx/arrstr.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace qvx {

class TipWindow : public wxWindow {
 public:
  // rect in the owner's client coordinates; all zeros stand for the owner's
  // whole client area. The tip shows itself at once and takes no input.
  TipWindow(wxWindow* owner, const wxString& text, const wxRect& rect);

  // Splits the text at line feeds (a line wider than 32000 pixels also at
  // its next blank or tab) and sizes the window; appends to the lines, so
  // it serves a new window once.
  void SetText(const wxString& text);
  const wxArrayString& GetLines() const { return lines_; }
  int GetLineHeight() const { return lineHeight_; }
  // Frame, background and lines for a client area of `size`.
  void Draw(wxDC& dc, const wxSize& size) const;

 private:
  void Place(wxWindow* owner, wxWindow* top, wxRect rect);
  void OnPaint(wxPaintEvent& event);

  wxArrayString lines_;
  int lineHeight_ = 0;

  wxDECLARE_CLASS(TipWindow);
  wxDECLARE_EVENT_TABLE();
};

class TransparentStaticBitmap : public wxStaticBitmap {
 public:
  TransparentStaticBitmap() = default;
  TransparentStaticBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = 0, const wxString& name = wxT("staticBitmap"));

  // Id, position, size and style are not used: the control takes its
  // place from its parent's layout.
  bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxT("staticBitmap"));

  bool HasTransparentBackground() override { return true; }
  virtual void OnPaint(wxPaintEvent& event);
  // The bitmap at (0, 0) through its mask; nothing else.
  void DrawContent(wxDC& dc);

 private:
  void HandlePaint(wxPaintEvent& event) { OnPaint(event); }

  wxDECLARE_DYNAMIC_CLASS(TransparentStaticBitmap);
  wxDECLARE_EVENT_TABLE();
};

class TransparentStaticText : public wxStaticText {
 public:
  TransparentStaticText() = default;
  TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = 0, const wxString& name = wxT("staticText"));

  // Id, position, size and style are not used, as for the bitmap.
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxT("staticText"));

  bool HasTransparentBackground() override { return true; }
  // Also has the parent repaint the area the control covers, so that no
  // remains of a longer text stay.
  void SetLabel(const wxString& label) override;
  // The label at (0, 0) in the text colour, on no background.
  void DrawContent(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);

  wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace qvx
