#pragma once
// What the self-commissioning pages show, as plain decisions the pages
// apply: the config page's item visibility by motor-control mode, the pause
// texts by step and the motor rating's value lines.

#include <cstdint>
#include <utility>
#include <vector>

#include <wx/string.h>

namespace selfcom {

// The config page's items, in the order of the box.
inline constexpr uint32_t kConfigItems[] = {0x20144, 0x20146, 0x200CA, 0x20147, 0x20148,
                                            0x20149, 0x2014A, 0x201A2, 0x2010B, 0x2018F};

// Visibility changes for the config page's items, applied in order; an item
// not listed keeps its visibility. `mode` is the "value" of 0x20170 for an
// RD/SD drive, else of 0x2016e.
std::vector<std::pair<uint32_t, bool>> ConfigItemChanges(bool rdsd, int mode);

// The pause page's blocks for a step (other than 0 and 4).
struct PauseBlocks {
  bool pause = true;
  bool standstill = true;
  bool reluctance = false;
  bool warning = false;
  bool accelerationTests = false;
};
PauseBlocks PauseBlocksForStep(uint32_t step, bool feature51);

// The rating's value lines: class r, saliency ratio and harmonics as
// fractions (shown in percent).
wxString ScoreLine(int ratingClass);
wxString SaliencyLine(double saliency);
wxString HarmonicsLine(double harmonics);

}  // namespace selfcom
