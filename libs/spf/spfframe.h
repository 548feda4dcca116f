#pragma once
// The wire framing shared by our SPF protocol library and the drive
// emulator: frame layout and an incremental stream decoder; the CRC-16/ARC
// over each frame is qv::Crc16Arc (qv/bytes/crc16.h).
// docs/spf-framing.md describes the same layout for other implementations.

#include <bitset>
#include <cstddef>
#include <cstdint>

namespace spfframe {

// Frame: start byte, payload length, sequence number, bus address, code,
// status, table (u16), address (u32), argument, payload, CRC-16/ARC (u16).
// Multi-byte fields are little-endian; the CRC covers every byte before it.
constexpr uint8_t kStartByte = 0xA5;
constexpr size_t kMaxPayload = 250;  // one SPF transfer unit
constexpr size_t kHeaderSize = 13;
constexpr size_t kCrcSize = 2;
constexpr size_t kMaxFrameSize = kHeaderSize + kMaxPayload + kCrcSize;  // 265

// Byte offsets inside a frame.
constexpr size_t kOffsetLength = 1;
constexpr size_t kOffsetSequence = 2;
constexpr size_t kOffsetBusAddress = 3;
constexpr size_t kOffsetCode = 4;
constexpr size_t kOffsetStatus = 5;
constexpr size_t kOffsetTable = 6;
constexpr size_t kOffsetAddress = 8;
constexpr size_t kOffsetArgument = 12;

// An answer carries the code of its request with this bit set.
constexpr uint8_t kAnswerBit = 0x80;

// Request codes.
enum Code : uint8_t {
  kOnline = 0x01,        // link check; answered without payload
  kOffline = 0x02,       // end of session; never answered
  kLogin = 0x03,         // payload: login text without terminating zero
  kReadTable = 0x10,     // argument: bytes wanted, 0 = all the table holds
  kWriteTable = 0x11,    // payload: the table bytes
  kTableRequest = 0x12,  // argument: direction (1 read, 0 write); payload: request bytes
  kReadPage = 0x20,      // table: page; address; argument: bytes to read
  kWritePage = 0x21,     // table: page; address; payload: the bytes
};

// Little-endian fields of frames and payloads; the caller guarantees the 2 or
// 4 bytes at p.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, static_cast<uint16_t>(v));
  PutU16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Every field of a frame except payload and CRC.
struct Header {
  uint8_t sequence = 0;
  uint8_t busAddress = 0;  // 0: point-to-point, no bus addressing
  uint8_t code = 0;
  uint8_t status = 0;      // 0 in requests; the drive's status byte in answers
  uint16_t table = 0;      // table number, or page number of page requests
  uint32_t address = 0;    // memory address of page requests, else 0
  uint8_t argument = 0;
};

// Writes one frame to `out` (room for kMaxFrameSize bytes) and returns its
// size; 0 when the payload exceeds kMaxPayload (nothing is written).
size_t EncodeFrame(const Header& header, const uint8_t* payload, size_t payloadSize, uint8_t* out);

// Number of bytes a frame with this payload takes on the wire.
constexpr size_t FrameSize(size_t payloadSize) { return kHeaderSize + payloadSize + kCrcSize; }

// Finds frames in a byte stream. Bytes before a start byte are skipped; a
// frame is handed out only when complete and its CRC matches. A start byte
// that proves false (its frame fails the CRC or claims more than a transfer
// unit) costs only itself: the bytes after it are scanned again, so a frame
// behind a stray start byte is still found. The decoder never holds more
// than kMaxFrameSize bytes, whatever the stream says.
class Decoder {
 public:
  enum class Event {
    kNone,        // all bytes consumed, no frame complete
    kFrame,       // header() and payload() describe a frame with a good CRC
    kInnerFrame,  // a complete frame with a good CRC inside a frame begun
                  // earlier (whose start byte may be line noise); header() and
                  // payload() describe it, the begun frame goes on. A reader
                  // that recognises it (its expected answer) takes it and
                  // calls Reset(); a frame's payload may hold such bytes.
    kBadCrc,      // a complete frame whose CRC does not match
    kMalformed,   // a length byte above kMaxPayload
  };

  // Consumes bytes up to and including the end of the next frame or fault
  // and reports it; `consumed` receives how many bytes were taken, so the
  // caller feeds the rest again. After a fault the bytes held may already
  // hold the next frame: feed again (also with no bytes) until kNone. After
  // kFrame or kInnerFrame the frame stays readable until the next call.
  Event Feed(const uint8_t* data, size_t size, size_t* consumed);

  // True while a frame has begun and is not complete.
  bool InFrame() const { return have_ > 0; }
  // Bytes the frame begun (or one begun inside it) still needs at least; 0
  // outside a frame.
  size_t Missing() const;
  // Drops a partial frame.
  void Reset() {
    have_ = 0;
    rescan_ = false;
    ForgetInnerStarts();
  }

  const Header& header() const { return header_; }
  const uint8_t* payload() const { return payload_; }
  size_t payloadSize() const { return payloadSize_; }
  // Size of the last frame on the wire (also of a bad-CRC frame).
  size_t frameSize() const { return frameSize_; }

 private:
  // Judges the bytes held; `appended` when the last one just came in.
  Event Scan(bool appended);
  // A good frame starting after the first byte and ending at the last one.
  bool FindInnerFrame();
  // Notes where the frames begun at later start bytes end, for each start
  // byte whose length byte has come.
  void NoteInnerStarts();
  void ForgetInnerStarts() {
    innerEnds_.reset();
    innerNoted_ = 1;
  }
  // Drops `count` bytes and what follows up to the next start byte.
  void Drop(size_t count);
  void Take(const uint8_t* frame, size_t payloadSize);

  uint8_t buffer_[kMaxFrameSize];
  size_t have_ = 0;
  bool rescan_ = false;  // bytes held after a false start still to be searched
  // The frames begun at start bytes after the first one, by the number of
  // bytes held with which each would end: bit e is set when one would end
  // at e, and then innerFirst_[e] and innerLast_[e] are the first and last
  // such start (in the order of the bytes) and innerNext_[p] the next one
  // after start p (0: none). The bytes before innerNoted_ have been looked at.
  std::bitset<kMaxFrameSize + 1> innerEnds_;
  uint16_t innerFirst_[kMaxFrameSize + 1];
  uint16_t innerLast_[kMaxFrameSize + 1];
  uint16_t innerNext_[kMaxFrameSize + 1];
  size_t innerNoted_ = 1;
  Header header_;
  uint8_t payload_[kMaxPayload];
  size_t payloadSize_ = 0;
  size_t frameSize_ = 0;
};

}  // namespace spfframe
