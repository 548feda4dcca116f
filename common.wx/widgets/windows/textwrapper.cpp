/*
 * Breaks a text into lines and turns them into a column of static texts. Wrap finds the lines and
 * reports each through OnOutputLine, which TextSizerWrapper answers by adding a control, or a
 * spacer for an empty line, to the sizer made in CreateSizer.
 */
#include "widgets/windows/textwrapper.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace qvx {

void TextWrapper::Wrap(wxWindow* window, const wxString& text, int maxWidth) {
  const size_t npos = wxString::npos;
  const size_t length = text.length();
  size_t lastBlank = npos;  // position in line
  wxString line;
  // Running one step past the end sends the last line through the same branch as a line break; an
  // empty text gives one empty line.
  for (size_t i = 0; i <= length; ++i) {
    if (atLineStart_) {
      atLineStart_ = false;
      OnNewLine();
      lastBlank = npos;
      line.clear();
    }
    if (i == length || text[i] == wxT('\n')) {
      OnOutputLine(line);
      atLineStart_ = true;
      continue;
    }
    if (text[i] == wxT(' ')) lastBlank = line.length();
    line += text[i];
    // A word without a blank before it stays whole, even if wider than maxWidth.
    if (maxWidth >= 0 && lastBlank != npos && window != nullptr) {
      int width = 0;
      window->GetTextExtent(line, &width, nullptr);
      // Example: "ab cd" is too wide at i = 4 with its blank at 2. i drops by 5 - 2 - 1 = 2 to the
      // blank, "ab" goes out, and the loop goes on at "c".
      if (width > maxWidth) {
        // The line is a run of the text ending at i: go on behind its blank.
        i -= line.length() - lastBlank - 1;
        line.erase(lastBlank);
        OnOutputLine(line);
        atLineStart_ = true;
      }
    }
  }
}

wxSizer* TextSizerWrapper::CreateSizer(const wxString& text, int maxWidth) {
  sizer_ = new wxBoxSizer(wxVERTICAL);
  Wrap(window_, text, maxWidth);
  return sizer_;
}

void TextSizerWrapper::OnOutputLine(const wxString& line) {
  if (!line.empty()) {
    sizer_->Add(new wxStaticText(window_, wxID_ANY, line, wxDefaultPosition, wxDefaultSize, 0,
                                 wxT("staticText")));
    return;
  }
  if (emptyLineHeight_ == 0) emptyLineHeight_ = window_->GetCharHeight();
  sizer_->Add(5, emptyLineHeight_);
}

bool IsSmallScreen() { return wxSystemSettings::GetScreenType() <= wxSYS_SCREEN_PDA; }

wxSizer* CreateTextSizer(wxWindow* parent, const wxString& text) {
  const int maxWidth = IsSmallScreen() ? wxSystemSettings::GetMetric(wxSYS_SCREEN_X) - 25 : -1;
  wxString shown = text;
  // A static text takes a single "&" as a mnemonic mark; doubled, it shows as itself.
  shown.Replace(wxT("&"), wxT("&&"));
  TextSizerWrapper wrapper(parent);
  return wrapper.CreateSizer(shown, maxWidth);
}

}  // namespace qvx
