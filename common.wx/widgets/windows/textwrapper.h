#pragma once
// Breaking a text into lines that fit a width, and a column of static texts
// made from those lines: the explanatory texts of the message boxes, popups
// and wizard pages.

#include <wx/string.h>

class wxBoxSizer;
class wxSizer;
class wxWindow;

namespace qvx {

// Hands out the lines of a text, broken at blanks so that each fits the
// maximum width (measured with the window's font). A line feed ends a line;
// the blank at which a line is broken belongs to no line; a word wider than
// the maximum stays whole.
class TextWrapper {
 public:
  virtual ~TextWrapper() = default;

  // maxWidth in pixels; -1 (any negative value) breaks only at line feeds.
  void Wrap(wxWindow* window, const wxString& text, int maxWidth);

 protected:
  virtual void OnOutputLine(const wxString& line) = 0;
  // Called before the first character of every line after the first.
  virtual void OnNewLine() {}

 private:
  bool atLineStart_ = false;
};

// Fills a vertical box sizer: a static text (name "staticText") per line,
// a 5-pixel-wide spacer one character high per empty line.
class TextSizerWrapper : public TextWrapper {
 public:
  explicit TextSizerWrapper(wxWindow* window) : window_(window) {}

  // The new sizer (the caller owns it) holding the text's lines.
  wxSizer* CreateSizer(const wxString& text, int maxWidth);

 protected:
  void OnOutputLine(const wxString& line) override;

 private:
  wxWindow* window_;
  wxBoxSizer* sizer_ = nullptr;
  int emptyLineHeight_ = 0;
};

// The message column of a dialog: the text's lines as static texts, an "&"
// shown as itself; wrapped at the screen width less 25 pixels only on the
// smallest screens (none on a desktop).
wxSizer* CreateTextSizer(wxWindow* parent, const wxString& text);

// True on a screen narrower than a desktop (the library's screen types up to
// a handheld): dialogs then stack their icon above the text and wrap lines.
bool IsSmallScreen();

}  // namespace qvx
