#pragma once
// The invalid channel ids of a document's two sample stores: the PC side's
// channel codes start at 1, the drive's own oscilloscope numbers its 33
// signals 0-32, so 33 is "no signal" there.

#include <cstdint>

constexpr uint32_t kPcScopeInvalidId = 0;
constexpr uint32_t kInternalScopeInvalidId = 33;
