#include "spf/spfframe.h"

#include <cstring>

#include "qv/crc16.h"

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

size_t Decoder::Missing() const {
  if (have_ == 0) {
    return 0;
  }
  if (have_ <= kOffsetLength) {
    return FrameSize(0) - have_;
  }
  return FrameSize(buffer_[kOffsetLength]) - have_;
}

Decoder::Event Decoder::Feed(const uint8_t* data, size_t size, size_t* consumed) {
  size_t i = 0;
  while (i < size) {
    const uint8_t byte = data[i++];
    if (have_ == 0 && byte != kStartByte) {
      continue;  // line noise or the tail of an abandoned frame
    }
    buffer_[have_++] = byte;
    if (have_ == kOffsetLength + 1 && buffer_[kOffsetLength] > kMaxPayload) {
      have_ = 0;
      frameSize_ = 0;
      *consumed = i;
      return Event::kMalformed;
    }
    if (have_ <= kOffsetLength || have_ < FrameSize(buffer_[kOffsetLength])) {
      continue;
    }
    const size_t n = buffer_[kOffsetLength];
    const size_t body = kHeaderSize + n;
    frameSize_ = have_;
    have_ = 0;
    *consumed = i;
    if (qv::Crc16Arc(buffer_, body) != GetU16(buffer_ + body)) {
      return Event::kBadCrc;
    }
    header_.sequence = buffer_[kOffsetSequence];
    header_.busAddress = buffer_[kOffsetBusAddress];
    header_.code = buffer_[kOffsetCode];
    header_.status = buffer_[kOffsetStatus];
    header_.table = GetU16(buffer_ + kOffsetTable);
    header_.address = GetU32(buffer_ + kOffsetAddress);
    header_.argument = buffer_[kOffsetArgument];
    std::memcpy(payload_, buffer_ + kHeaderSize, n);
    payloadSize_ = n;
    return Event::kFrame;
  }
  *consumed = i;
  return Event::kNone;
}

}  // namespace spfframe
