#pragma once
// The signals the drive's own oscilloscope can record: ids 0x1A0000 + index
// (the drive receives the low 16 bits, the index), and 33 for no signal,
// which is also the invalid channel id of the device-side store. Names and
// units are the drive's and are not translated.

#include <wx/string.h>

#include <cstdint>

#include "documents/scopechannelids.h"

namespace scope {

constexpr uint32_t kInternalSignalBase = 0x1A0000;
// Signals 0-32: the first id past them is the one for no signal.
constexpr uint32_t kInternalSignalCount = kInternalScopeInvalidId;
constexpr uint32_t kInternalNoSignal = kInternalScopeInvalidId;
constexpr uint32_t kInternalScopeRows = ::kInternalScopeRows;
constexpr uint32_t kInternalScopeChannels = kScopeChannels;

struct InternalSignal {
  const wchar_t* name;
  const wchar_t* unit;
};

// Index 0-32; every signal has one decimal.
const InternalSignal& GetInternalSignal(uint32_t index);

// The id itself for a recordable signal or 33, and 33 for every other id (a
// stored id the drive does not offer switches the channel off).
uint32_t ResolveInternalSignal(uint32_t id);

}  // namespace scope
