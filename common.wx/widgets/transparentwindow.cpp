/*
 * Gives a window a transparent background where its parent supports one, otherwise a self-painted
 * one; a null parent counts as no support.
 */
#include "widgets/transparentwindow.h"

#include <wx/window.h>

namespace qvx {

bool RequestTransparentBackground(wxWindow* window, wxWindow* parent) {
  if (parent != nullptr && parent->IsTransparentBackgroundSupported()) {
    window->SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    return true;
  }
  window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  return false;
}

}  // namespace qvx
