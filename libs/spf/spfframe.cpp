#include "spf/spfframe.h"

#include <cstring>

#include "qv/bytes/crc16.h"

namespace spfframe {

size_t EncodeFrame(const Header& header, const uint8_t* payload, size_t payloadSize, uint8_t* out) {
  if (payloadSize > kMaxPayload || (payloadSize > 0 && payload == nullptr)) {
    return 0;
  }
  out[0] = kStartByte;
  out[kOffsetLength] = static_cast<uint8_t>(payloadSize);
  out[kOffsetSequence] = header.sequence;
  out[kOffsetBusAddress] = header.busAddress;
  out[kOffsetCode] = header.code;
  out[kOffsetStatus] = header.status;
  PutU16(out + kOffsetTable, header.table);
  PutU16(out + kOffsetAddress, static_cast<uint16_t>(header.address));
  PutU16(out + kOffsetAddress + 2, static_cast<uint16_t>(header.address >> 16));
  out[kOffsetArgument] = header.argument;
  if (payloadSize > 0) {
    std::memcpy(out + kHeaderSize, payload, payloadSize);
  }
  const size_t body = kHeaderSize + payloadSize;
  PutU16(out + body, qv::Crc16Arc(out, body));
  return body + kCrcSize;
}

namespace {
bool HasGoodCrc(const uint8_t* frame, size_t payloadSize) {
  const size_t body = kHeaderSize + payloadSize;
  return qv::Crc16Arc(frame, body) == GetU16(frame + body);
}
}  // namespace

size_t Decoder::Missing() const {
  size_t least = 0;
  for (size_t p = 0; p < have_; ++p) {
    if (buffer_[p] != kStartByte) {
      continue;
    }
    const size_t held = have_ - p;
    const size_t length = p + kOffsetLength < have_ ? buffer_[p + kOffsetLength] : 0;
    if (length > kMaxPayload || FrameSize(length) <= held) {
      continue;
    }
    const size_t missing = FrameSize(length) - held;
    if (least == 0 || missing < least) {
      least = missing;
    }
  }
  return least;
}

Decoder::Event Decoder::Feed(const uint8_t* data, size_t size, size_t* consumed) {
  size_t i = 0;
  bool appended = false;
  for (;;) {
    const Event event = Scan(appended);
    if (event != Event::kNone) {
      *consumed = i;
      return event;
    }
    if (i >= size) {
      break;
    }
    const uint8_t byte = data[i++];
    appended = have_ > 0 || byte == kStartByte;
    if (appended) {
      buffer_[have_++] = byte;  // Scan keeps have_ below the begun frame's size
    }
    // Otherwise line noise or the tail of an abandoned frame.
  }
  *consumed = i;
  return Event::kNone;
}

Decoder::Event Decoder::Scan(bool appended) {
  if (have_ <= kOffsetLength) {
    rescan_ = false;
    return Event::kNone;
  }
  const size_t n = buffer_[kOffsetLength];
  if (n > kMaxPayload) {
    frameSize_ = 0;
    Drop(1);
    return Event::kMalformed;
  }
  const size_t size = FrameSize(n);
  if (have_ < size) {
    // Only a frame that ends at the byte just added, or at the last byte held
    // after a false start was dropped, is new.
    const bool check = appended || rescan_;
    rescan_ = false;
    return check && FindInnerFrame() ? Event::kInnerFrame : Event::kNone;
  }
  frameSize_ = size;
  if (!HasGoodCrc(buffer_, n)) {
    Drop(1);
    return Event::kBadCrc;
  }
  Take(buffer_, n);
  Drop(size);
  return Event::kFrame;
}

void Decoder::NoteInnerStarts() {
  // A start byte is looked at once, when its length byte has come.
  for (; innerNoted_ + kOffsetLength < have_; ++innerNoted_) {
    const size_t p = innerNoted_;
    if (buffer_[p] != kStartByte) {
      continue;
    }
    const size_t end = p + FrameSize(buffer_[p + kOffsetLength]);
    if (end > kMaxFrameSize) {
      continue;  // more than a transfer unit, or past any frame held
    }
    innerNext_[p] = 0;
    if (innerEnds_[end]) {
      innerNext_[innerLast_[end]] = static_cast<uint16_t>(p);
    } else {
      innerEnds_[end] = true;
      innerFirst_[end] = static_cast<uint16_t>(p);
    }
    innerLast_[end] = static_cast<uint16_t>(p);
  }
}

bool Decoder::FindInnerFrame() {
  // Called for every byte of a begun frame. A frame begun at a later start
  // byte can only end where its length byte says: the starts are noted by
  // that end once each, so a byte costs the same whatever the payload holds,
  // and only the starts of frames that would end at it are checked (the
  // first with a good CRC, in the order of the bytes).
  NoteInnerStarts();
  if (!innerEnds_[have_]) {
    return false;
  }
  for (size_t p = innerFirst_[have_]; p != 0; p = innerNext_[p]) {
    const size_t n = buffer_[p + kOffsetLength];
    if (HasGoodCrc(buffer_ + p, n)) {
      frameSize_ = FrameSize(n);
      Take(buffer_ + p, n);
      return true;
    }
  }
  return false;
}

void Decoder::Drop(size_t count) {
  size_t p = count;
  while (p < have_ && buffer_[p] != kStartByte) {
    ++p;
  }
  std::memmove(buffer_, buffer_ + p, have_ - p);
  have_ -= p;
  rescan_ = have_ > 0;
  ForgetInnerStarts();  // the bytes held have moved
}

void Decoder::Take(const uint8_t* frame, size_t payloadSize) {
  header_.sequence = frame[kOffsetSequence];
  header_.busAddress = frame[kOffsetBusAddress];
  header_.code = frame[kOffsetCode];
  header_.status = frame[kOffsetStatus];
  header_.table = GetU16(frame + kOffsetTable);
  header_.address = GetU32(frame + kOffsetAddress);
  header_.argument = frame[kOffsetArgument];
  std::memcpy(payload_, frame + kHeaderSize, payloadSize);
  payloadSize_ = payloadSize;
}

}  // namespace spfframe
