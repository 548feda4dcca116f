/*
 * Converts by shifting channels; each cast to unsigned char keeps the low eight bits, so
 * 0x80FF0000 gives alpha 128, red 255, green 0 and blue 0.
 */
#include "qvx/values/qvxcolour.h"

namespace qvx {

uint32_t TransparentColourARGB() { return 0; }

wxColour ColourFromARGB(uint32_t argb) {
  return wxColour(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                  static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

uint32_t ColourToARGB(const wxColour& colour) {
  return uint32_t(colour.Alpha()) << 24 | uint32_t(colour.Red()) << 16 | uint32_t(colour.Green()) << 8 |
         uint32_t(colour.Blue());
}

}  // namespace qvx
