#pragma once
// Colours stored as one 32-bit number alpha << 24 | red << 16 | green << 8 |
// blue, as graphical items keep them in their property maps.

#include <wx/colour.h>

#include <cstdint>

namespace qvx {

// The library's transparent colour (black, alpha 0) as such a number: 0.
uint32_t TransparentColourARGB();

// The colour of the four channels of such a number; the alpha comes from
// bits 24-31 and is not forced opaque.
wxColour ColourFromARGB(uint32_t argb);

// The number of a colour's four channels (the inverse of ColourFromARGB).
uint32_t ColourToARGB(const wxColour& colour);

}  // namespace qvx
