#include "spfclient.h"

#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "spf/spfstatus.h"

namespace spfqz {

namespace {

using namespace spfstatus;

constexpr int64_t kNsPerMs = 1000000;
// Offline sends its notice without waiting for an answer; this long at most
// for the bytes to leave a serial port before it is closed.
constexpr int64_t kOfflineDrainNs = 100 * kNsPerMs;

int TimeoutOrDefault(int ms) { return ms > 0 ? ms : kDefaultAnswerTimeoutMs; }

}  // namespace

Client::~Client() { ClosePort(); }

uint8_t Client::SetComPort(int port, int baudRate, int answerTimeoutMs) {
  ClosePort();
  kind_ = PortKind::kNone;
  if (port < 1) {
    return kPortUnknown;
  }
  kind_ = PortKind::kSerial;
  portNumber_ = port;
  baudRate_ = baudRate;
  address_.clear();
  answerTimeoutMs_ = TimeoutOrDefault(answerTimeoutMs);
  const uint8_t status = OpenPort();
  if (status == kPortUnknown || status == kInvalidParameter) {
    kind_ = PortKind::kNone;  // a setting that can never open is not kept
  }
  return status;
}

uint8_t Client::SetTcpPort(int port, const char* address, int answerTimeoutMs) {
  ClosePort();
  kind_ = PortKind::kNone;
  if (address == nullptr || ::strnlen(address, 64) == 64) {
    return kPortUnknown;
  }
  kind_ = PortKind::kTcp;
  portNumber_ = port;
  baudRate_ = 0;
  address_ = address;
  answerTimeoutMs_ = TimeoutOrDefault(answerTimeoutMs);
  const uint8_t status = OpenPort();
  if (status == kPortUnknown) {
    kind_ = PortKind::kNone;
  }
  return status;
}

void Client::AttachTransport(std::unique_ptr<Transport> transport, int answerTimeoutMs) {
  ClosePort();
  kind_ = PortKind::kAttached;
  answerTimeoutMs_ = answerTimeoutMs;
  transport_ = std::move(transport);
}

uint8_t Client::SetDataFormat(int format) { return format == 0 ? kOk : kInvalidFormat; }

uint8_t Client::SetBusAddress(int length, const uint8_t* address) {
  if (length == 0) {
    busAddress_ = 0;
    return kOk;
  }
  if (length != 1 || address == nullptr) {
    return kInvalidParameter;  // the frame carries one address byte
  }
  busAddress_ = address[0];
  return kOk;
}

uint8_t Client::Online() {
  if (kind_ == PortKind::kNone) {
    return kPortUnknown;
  }
  if (!transport_) {
    // The link was lost or taken offline: open it again with the last setting.
    if (const uint8_t status = OpenPort(); status != kOk) {
      return status;
    }
  }
  const uint8_t status = Command(spfframe::kOnline, 0, 0, nullptr, 0);
  online_ = status == kOk;
  return status;
}

void Client::Offline() {
  if (transport_ && online_) {
    uint8_t frame[spfframe::kMaxFrameSize];
    spfframe::Header h;
    h.sequence = ++sequence_;
    h.busAddress = busAddress_;
    h.code = spfframe::kOffline;
    const size_t n = spfframe::EncodeFrame(h, nullptr, 0, frame);
    const int64_t deadline = qv::platform::MonotonicNanoseconds() + kOfflineDrainNs;
    if (transport_->Send(frame, n, deadline) == Transport::Result::kOk) {
      transport_->Drain(deadline);
    }
  }
  ClosePort();
}

uint8_t Client::Login(const char* text) {
  if (text == nullptr) {
    return kInvalidParameter;
  }
  const size_t length = ::strnlen(text, kMaxLoginLength + 1);
  if (length > kMaxLoginLength) {
    return kInvalidStringLength;
  }
  if (!online_) {
    return kOffline;
  }
  return Command(spfframe::kLogin, 0, 0, reinterpret_cast<const uint8_t*>(text), length);
}

uint8_t Client::ReadTable(uint16_t table, uint8_t* length, uint8_t* data) {
  if (length == nullptr) {
    return kInvalidParameter;
  }
  if (const uint8_t status = CheckCall(*length, data, true); status != kOk) {
    return status;
  }
  return Read(spfframe::kReadTable, table, *length, nullptr, 0, length, data);
}

uint8_t Client::WriteTable(uint16_t table, uint8_t length, const uint8_t* data) {
  if (const uint8_t status = CheckCall(length, data, false); status != kOk) {
    return status;
  }
  return Command(spfframe::kWriteTable, table, 0, data, length);
}

uint8_t Client::ReadPage(uint8_t page, uint32_t address, uint8_t length, uint8_t* data) {
  if (const uint8_t status = CheckCall(length, data, true); status != kOk) {
    return status;
  }
  Answer answer;
  const uint8_t status = Exchange(spfframe::kReadPage, page, address, length, nullptr, 0, &answer);
  if (status != kOk) {
    return status;
  }
  // Callers use exactly the bytes they asked for: anything else is refused.
  if (answer.size != length) {
    return kInvalidMessageLength;
  }
  std::memcpy(data, answer.payload, answer.size);
  return kOk;
}

uint8_t Client::WritePage(uint8_t page, uint32_t address, uint8_t length, const uint8_t* data) {
  if (const uint8_t status = CheckCall(length, data, false); status != kOk) {
    return status;
  }
  return Command(spfframe::kWritePage, page, address, data, length);
}

uint8_t Client::TableRequest(uint16_t table, uint8_t direction, uint8_t* length, uint8_t* data) {
  if (length == nullptr || direction > 1) {
    return kInvalidParameter;
  }
  if (const uint8_t status = CheckCall(*length, data, true); status != kOk) {
    return status;
  }
  return Read(spfframe::kTableRequest, table, direction, data, *length, length, data);
}

uint8_t Client::CheckCall(size_t length, const uint8_t* data, bool isReadTarget) const {
  if (data == nullptr && (isReadTarget || length > 0)) {
    return kInvalidParameter;
  }
  if (length > spfframe::kMaxPayload) {
    return kInvalidDataLength;
  }
  return online_ ? kOk : kOffline;
}

uint8_t Client::Command(uint8_t code, uint16_t table, uint32_t address, const uint8_t* payload, size_t payloadSize) {
  Answer answer;
  const uint8_t status = Exchange(code, table, address, 0, payload, payloadSize, &answer);
  return status == kOk && answer.size != 0 ? kInvalidMessageLength : status;
}

uint8_t Client::Read(uint8_t code, uint16_t table, uint8_t argument, const uint8_t* payload, size_t payloadSize,
                     uint8_t* length, uint8_t* data) {
  Answer answer;
  const uint8_t status = Exchange(code, table, 0, argument, payload, payloadSize, &answer);
  if (status != kOk) {
    return status;
  }
  // answer.size <= kMaxPayload: the decoder refuses longer frames.
  std::memcpy(data, answer.payload, answer.size);
  *length = static_cast<uint8_t>(answer.size);
  return kOk;
}

uint8_t Client::OpenPort() {
  ClosePort();
  switch (kind_) {
    case PortKind::kSerial:
      return OpenSerial(portNumber_, baudRate_, &transport_);
    case PortKind::kTcp:
      return OpenTcp(portNumber_, address_, kTcpConnectTimeoutMs, &transport_);
    case PortKind::kNone:
    case PortKind::kAttached:
      break;
  }
  return kPortUnknown;
}

void Client::ClosePort() {
  transport_.reset();
  inputClean_ = false;
  online_ = false;
  decoder_.Reset();
}

uint8_t Client::Exchange(uint8_t code, uint16_t table, uint32_t address, uint8_t argument, const uint8_t* payload,
                         size_t payloadSize, Answer* answer) {
  if (!transport_) {
    return kOffline;
  }
  // Whatever is still in the line belongs to an earlier, abandoned exchange.
  // After a clean one on a link without line noise only a late answer can
  // follow, which the checks below pass over as they do when it arrives
  // after the request: the look costs a system call on every exchange.
  decoder_.Reset();
  if (!inputClean_) {
    transport_->DiscardInput();
  }
  inputClean_ = false;

  spfframe::Header request;
  request.sequence = ++sequence_;
  request.busAddress = busAddress_;
  request.code = code;
  request.table = table;
  request.address = address;
  request.argument = argument;
  uint8_t frame[spfframe::kMaxFrameSize];
  const size_t frameSize = spfframe::EncodeFrame(request, payload, payloadSize, frame);
  if (frameSize == 0) {
    return kInvalidDataLength;
  }

  const int64_t start = qv::platform::MonotonicNanoseconds();
  const int64_t deadline = start + answerTimeoutMs_ * kNsPerMs + transport_->WireTimeNs(frameSize) +
                           transport_->WireTimeNs(spfframe::kMaxFrameSize);
  switch (transport_->Send(frame, frameSize, deadline)) {
    case Transport::Result::kOk:
      break;
    case Transport::Result::kTimeout:
    case Transport::Result::kLost:
      ClosePort();
      return kSendFailed;
  }

  const uint8_t expected = static_cast<uint8_t>(code | spfframe::kAnswerBit);
  // A broken frame may be line noise before the answer: the wait goes on, and
  // the first fault seen is the status only when no answer comes in time.
  uint8_t fault = kOk;
  uint8_t bytes[512];
  for (;;) {
    if (decoder_.InFrame()) {
      transport_->AwaitBytes(decoder_.Missing(), deadline);
    }
    size_t received = 0;
    switch (transport_->Receive(bytes, sizeof bytes, &received, deadline)) {
      case Transport::Result::kOk:
        break;
      case Transport::Result::kTimeout:
        if (fault != kOk) {
          return fault;
        }
        // A frame that began and never ended is broken, not missing.
        return decoder_.InFrame() ? kInvalidMessageLength : kNoAnswer;
      case Transport::Result::kLost:
        ClosePort();
        return kOffline;
    }
    size_t offset = 0;
    for (;;) {
      size_t used = 0;
      const auto event = decoder_.Feed(bytes + offset, received - offset, &used);
      offset += used;
      if (event == spfframe::Decoder::Event::kNone) {
        break;
      }
      if (event == spfframe::Decoder::Event::kBadCrc || event == spfframe::Decoder::Event::kMalformed) {
        if (fault == kOk) {
          fault = event == spfframe::Decoder::Event::kBadCrc ? kChecksumError : kInvalidMessageLength;
        }
        continue;
      }
      const bool inner = event == spfframe::Decoder::Event::kInnerFrame;
      const spfframe::Header& h = decoder_.header();
      // Our own request echoed by a half-duplex adapter, a late answer to an
      // earlier request, or another device's frame: not ours.
      if ((h.code & spfframe::kAnswerBit) == 0 || h.sequence != request.sequence ||
          h.busAddress != request.busAddress) {
        continue;
      }
      if (h.code != expected) {
        if (inner) {
          continue;  // bytes inside another frame: only the expected answer counts
        }
        return kInvalidMessageLength;
      }
      if (inner) {
        decoder_.Reset();  // what began before the answer was noise
      }
      inputClean_ = offset == received && transport_->FramesOnly();
      if (h.status != kOk) {
        return h.status;
      }
      answer->size = decoder_.payloadSize();
      std::memcpy(answer->payload, decoder_.payload(), answer->size);
      return kOk;
    }
  }
}

}  // namespace spfqz
