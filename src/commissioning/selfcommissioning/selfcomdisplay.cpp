/*
 * Decides, without touching a window, what the config, pause and done pages show. The pages pass
 * in plain values read from the document and apply the returned visibility changes, block flags or
 * text lines. Nothing is kept between calls, so a result depends on the arguments alone.
 */
#include "commissioning/selfcommissioning/selfcomdisplay.h"

#include "commissioning/selfcommissioning/selfcomcontroller.h"

namespace selfcom {

namespace {
const wxChar* const kSeparator = wxT("    |    ");
}  // namespace

std::vector<std::pair<uint32_t, bool>> ConfigItemChanges(bool rdsd, int mode) {
  std::vector<std::pair<uint32_t, bool>> changes{{0x20147, true}};
  auto set = [&changes](std::initializer_list<uint32_t> ids, bool shown) {
    for (uint32_t id : ids) changes.emplace_back(id, shown);
  };
  if (rdsd) {
    set({selfcomid::kMode, 0x2010B, 0x201A2, 0x200CA, 0x2018F}, false);
    set({selfcomid::kModeRDSD}, true);
    if (mode == 1) set({0x20144, 0x20148}, true);
    if (mode == 2) set({0x20144, 0x20148}, false);
    return changes;
  }
  set({selfcomid::kMode}, true);
  set({selfcomid::kModeRDSD}, false);
  // Per mode: 0x20144/0x20148, 0x20149/0x2014a, 0x201a2, 0x2010b, 0x200ca, 0x2018f.
  bool first = true, second = true, field = true, slip = true, ca = true, brake = true;
  // Mode 10, for example, hides 0x201A2, 0x200CA and 0x2018F and shows the other groups; a mode
  // outside the ranges, such as 0, leaves all six groups shown.
  if (mode >= 1 && mode <= 99) {
    ca = brake = false;
    field = !(mode == 10 || mode == 20 || mode == 30);
  } else if (mode == 100) {
    first = field = ca = brake = false;
  } else if ((mode >= 101 && mode <= 199) || mode == 210) {
    first = field = false;
  } else if (mode >= 200 && mode <= 299) {
    first = field = slip = false;
  } else if (mode == 300) {
    first = second = field = ca = false;
  }
  set({0x20144, 0x20148}, first);
  set({0x20149, 0x2014A}, second);
  set({0x201A2}, field);
  set({0x2010B}, slip);
  set({0x200CA}, ca);
  set({0x2018F}, brake);
  // Must stay behind the list's first entry, which shows 0x20147: the changes are applied in order
  // and the last one wins.
  if (mode == 300) set({0x20147}, false);
  return changes;
}

PauseBlocks PauseBlocksForStep(uint32_t step, bool feature51) {
  PauseBlocks blocks;
  // The pause text stays in step 3; feature 51 only picks between the standstill and the
  // reluctance block.
  if (step == 3) {
    blocks.standstill = feature51;
    blocks.reluctance = !feature51;
    blocks.warning = true;
  } else if (step == 6) {
    blocks.pause = blocks.standstill = false;
    blocks.accelerationTests = true;
  }
  return blocks;
}

wxString ScoreLine(int ratingClass) { return wxString::Format(wxT(" %i "), ratingClass) + kSeparator; }

wxString SaliencyLine(double saliency) {
  // A ratio of 0.25 is shown as 25.00%.
  return wxString::Format(wxT(" %.2f"), 100.0 * saliency) + wxT("%") + kSeparator;
}

wxString HarmonicsLine(double harmonics) { return wxString::Format(wxT(" %.2f"), 100.0 * harmonics) + wxT("%"); }

}  // namespace selfcom
