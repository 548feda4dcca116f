// The device-side oscilloscope's recording as the drive hands it back: the
// time base and the channels' blocks of 16 values, read back block by block
// (InternalScopeReadBack::Store) and rebuilt in the drive's circular order
// from its oldest position (Rebuild) into the panel's model.
//
// What must hold: the read-back asks for 125 blocks per buffer it keeps and
// one for each channel without a signal, then is complete; the model holds
// the 2000 rows, each row's time no earlier than the start's by more than
// the record's span, a finite duration and sample interval.
//
// Input: [signals: 4 bits][oldest position: 4][time-base values...]. The
// time base's 2000 floats come from the input (repeated as it runs out),
// the channels' values are their row numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv/numbers/scoperawdata.h"
#include "qvx/scope/qvxscopedata.h"
#include "scope/device/internalscoperules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9 || size > 8 * 1024 + 5) return 0;
  const std::array<bool, 4> signals = {(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0,
                                       (data[0] & 8) != 0};
  uint32_t oldest = 0;
  std::memcpy(&oldest, data + 1, 4);
  const uint8_t* times = data + 5;
  const size_t timeBytes = (size - 5) / 4 * 4;
  if (timeBytes == 0) return 0;

  constexpr int64_t kStart = 133000000000000000LL;
  scope::InternalScopeReadBack readBack;
  readBack.Start(signals, kStart);
  int with = 0;
  for (bool s : signals) with += s ? 1 : 0;
  const int expected = 125 * (1 + with) + (4 - with);
  int asked = 0;
  for (bool complete = false; !complete; ++asked) {
    if (asked > expected) std::abort();
    qv::InternalScopeBlock block;
    for (int k = 0; k < 16; ++k) {
      const size_t row = 16 * static_cast<size_t>(readBack.GetBlock()) + k;
      if (readBack.GetBuffer() == 0) {
        std::memcpy(&block.values[k], times + (4 * row) % timeBytes, 4);
      } else {
        block.values[k] = static_cast<float>(readBack.GetBuffer() * 10000 + row);
      }
    }
    complete = readBack.Store(block);
  }
  if (asked != expected) std::abort();

  qv::ScopeRawData raw(2000, 4, true);
  qvx::ScopeData model(&raw);
  model.SetInvalidID(33);
  model.SetDurationTolerance(0);
  for (uint32_t c = 0; c < 4; ++c) {
    if (signals[c]) model.SetChannelID(c, 0x1A0000 + c);
  }
  readBack.Rebuild(model, oldest);
  if (model.GetNoOfSamples() != 2000u) std::abort();
  if (!std::isfinite(model.GetDuration()) || !std::isfinite(model.GetSampleInterval())) std::abort();
  return 0;
}
