#pragma once
// The invalid channel ids of a document's two sample stores: the PC side's
// channel codes start at 1, the drive's own oscilloscope numbers its 33
// signals 0-32, so 33 is "no signal" there. And the sizes the windows ask
// the stores for: as many rows as a file of each side may hold, four
// channels.

#include <cstdint>

#include "qvx/scope/qvxscopefile.h"

constexpr uint32_t kPcScopeInvalidId = 0;
constexpr uint32_t kInternalScopeInvalidId = 33;

constexpr uint32_t kPcScopeRows = qvx::kScopeFileMaxRows;
constexpr uint32_t kInternalScopeRows = qvx::kInternalScopeFileMaxRows;
constexpr uint32_t kScopeChannels = 4;
