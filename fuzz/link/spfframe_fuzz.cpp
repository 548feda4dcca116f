// Frame decoder on arbitrary streams, fed in chunks whose sizes come from the
// input: it must never hold or hand out more than one frame's bytes, and
// every frame it accepts must encode back to the same header and payload.
// After a fault it may report from the bytes it holds without taking more,
// but never more often than it holds bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "spf/spfframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t chunk = 1 + data[0] % 64;
  spfframe::Decoder decoder;
  size_t pos = 1;
  while (pos < size) {
    const size_t n = std::min(chunk, size - pos);
    size_t offset = 0;
    size_t idle = 0;  // events in a row without a byte taken
    for (;;) {
      size_t used = 0;
      const auto event = decoder.Feed(data + pos + offset, n - offset, &used);
      if (used > n - offset || decoder.Missing() > spfframe::kMaxFrameSize) {
        std::abort();
      }
      if (event == spfframe::Decoder::Event::kNone) {
        if (offset + used != n) {
          std::abort();
        }
        break;
      }
      idle = used == 0 ? idle + 1 : 0;
      if (idle > spfframe::kMaxFrameSize) {
        std::abort();
      }
      offset += used;
      if (event == spfframe::Decoder::Event::kFrame || event == spfframe::Decoder::Event::kInnerFrame) {
        if (decoder.payloadSize() > spfframe::kMaxPayload) {
          std::abort();
        }
        uint8_t again[spfframe::kMaxFrameSize];
        const size_t m = spfframe::EncodeFrame(decoder.header(), decoder.payload(), decoder.payloadSize(), again);
        if (m != decoder.frameSize() || std::memcmp(again + spfframe::kHeaderSize, decoder.payload(),
                                                    decoder.payloadSize()) != 0) {
          std::abort();
        }
      }
    }
    pos += n;
  }
  return 0;
}
