#pragma once
// The steps of a channel's scale, shared by both oscilloscopes' controls.

namespace scope {

// Channel scales: the next value of the 1-2-5 series above / below (1.0 for
// 0 or less).
double NextScaleUp(double value);
double NextScaleDown(double value);

}  // namespace scope
