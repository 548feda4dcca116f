#include "firmware/tftp.h"

#include <algorithm>
#include <cstring>

#include <wx/log.h>

#include "platform/clock.h"
#include "platform/datagram.h"

namespace {

enum Opcode { kRRQ = 1, kWRQ = 2, kDATA = 3, kACK = 4, kERROR = 5, kOACK = 6 };

// What ProcessPacket gives when no datagram came within its wait.
constexpr int kNothing = -2;
// Every send waits for its answer at most this many times.
constexpr int kSends = 6;
constexpr uint32_t kDefaultBlockSize = 512;
constexpr uint32_t kMinBlockSize = 8;
constexpr uint32_t kMaxBlockSize = 65464;  // RFC 2348: the largest UDP payload minus headers
constexpr size_t kHeader = 4;

void PutU16(std::vector<uint8_t>& packet, uint32_t value) {
  packet.push_back(static_cast<uint8_t>(value >> 8));
  packet.push_back(static_cast<uint8_t>(value));
}

uint32_t GetU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

void PutText(std::vector<uint8_t>& packet, const std::string& text) {
  packet.insert(packet.end(), text.begin(), text.end());
  packet.push_back(0);
}

void PutOption(std::vector<uint8_t>& packet, const char* name, long long value) {
  PutText(packet, name);
  PutText(packet, std::to_string(value));
}

// The 0-terminated entries of an option list (a missing last 0 ends it too).
std::vector<std::string> SplitOptions(const uint8_t* p, size_t size) {
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || p[i] == 0) {
      if (i > start || i < size) entries.emplace_back(reinterpret_cast<const char*>(p + start), i - start);
      start = i + 1;
    }
  }
  return entries;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

bool ParseDecimal(const std::string& text, long long* value) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::stoll(text);
  return true;
}

}  // namespace

// --- Ports ---------------------------------------------------------------

int TftpPort::ReceiveWithin(uint8_t* buffer, size_t size, TftpAddress* from, int milliseconds) {
  const int ready = Wait(milliseconds);
  if (ready <= 0) return ready == 0 ? -1 : -2;
  const int n = Receive(buffer, size, from);
  return n < 0 ? 0 : n;
}

UdpTftpPort::UdpTftpPort() {
  int error = 0;
  socket_ = qv::platform::CreateUdpSocket(&error);
  if (socket_ != qv::platform::kInvalidSocket && !qv::platform::BindSocket(socket_, 0, 0, &error)) {
    qv::platform::CloseSocket(socket_, &error);
    socket_ = qv::platform::kInvalidSocket;
  }
}

UdpTftpPort::~UdpTftpPort() {
  int error = 0;
  if (socket_ != qv::platform::kInvalidSocket) qv::platform::CloseSocket(socket_, &error);
}

bool UdpTftpPort::IsOpen() const { return socket_ != qv::platform::kInvalidSocket; }

uint16_t UdpTftpPort::GetLocalPort() const { return IsOpen() ? qv::platform::SocketLocalPort(socket_) : 0; }

bool UdpTftpPort::Send(const uint8_t* data, size_t size, const TftpAddress& to) {
  int error = 0;
  return IsOpen() &&
         qv::platform::SendDatagram(socket_, data, static_cast<uint32_t>(size), to.host, to.port, &error) ==
             static_cast<int32_t>(size);
}

int UdpTftpPort::Wait(int milliseconds) {
  int error = 0;
  return IsOpen() ? qv::platform::WaitReadable(socket_, milliseconds, &error) : -1;
}

int UdpTftpPort::Receive(uint8_t* buffer, size_t size, TftpAddress* from) {
  int error = 0;
  if (!IsOpen()) return -1;
  return qv::platform::ReceiveDatagram(socket_, buffer, static_cast<uint32_t>(size), &from->host, &from->port,
                                       &error);
}

int UdpTftpPort::ReceiveWithin(uint8_t* buffer, size_t size, TftpAddress* from, int milliseconds) {
  int error = 0;
  if (!IsOpen()) return -2;
  if (milliseconds < 1) milliseconds = 1;
  if (milliseconds != receiveTimeoutMs_) {
    if (!qv::platform::SetReceiveTimeout(socket_, milliseconds, &error)) return -2;
    receiveTimeoutMs_ = milliseconds;
  }
  const int n = qv::platform::ReceiveDatagram(socket_, buffer, static_cast<uint32_t>(size), &from->host, &from->port,
                                              &error);
  if (n >= 0) return n;
  // An error the network reported (a port unreachable) ends no wait.
  return qv::platform::ReceiveTimedOut(error) ? -1 : 0;
}

std::unique_ptr<TftpPort> UdpTftpPort::CreateSibling() { return std::make_unique<UdpTftpPort>(); }

int64_t UdpTftpPort::NowMs() { return qv::platform::MonotonicNanoseconds() / 1000000; }

// --- Client --------------------------------------------------------------

wxTFTP::wxTFTP() : wxTFTP(std::make_unique<UdpTftpPort>()) {}

wxTFTP::wxTFTP(std::unique_ptr<TftpPort> port) : port_(std::move(port)) {
  wxASSERT_MSG(port_, "sock should not be NULL");
  Init();
}

wxTFTP::~wxTFTP() { Abort(); }

void wxTFTP::Init() {
  blockSize_ = kDefaultBlockSize;
  mode_ = wxTFTP_OCTET;
  transferSize_ = -1;
  timeout_ = 1;
  errorCode_ = -1;
  sending_ = receiving_ = false;
}

bool wxTFTP::SetMode(int mode) {
  if (mode != wxTFTP_OCTET && mode != wxTFTP_NETASCII) {
    wxLogDebug("Mode must be wxTFTP_OCTET or wxTFTP_NETASCII");
    return false;
  }
  if (sending_ || receiving_) {
    wxLogDebug("Can not alter mode during transfer");
    return false;
  }
  mode_ = mode;
  return true;
}

bool wxTFTP::SetBlockSize(uint32_t size) {
  if (size < kMinBlockSize || size > kMaxBlockSize) {
    wxLogDebug("Blocksize must be between 8 and 65464, inclusive");
    return false;
  }
  if (sending_ || receiving_) {
    wxLogDebug("Can not alter blocksize during transfer");
    return false;
  }
  blockSize_ = size;
  return true;
}

bool wxTFTP::SetTimeout(int seconds) {
  if (seconds < 1 || seconds > 255) {
    wxLogDebug("Timeout must be between 1 and 255, inclusive");
    return false;
  }
  timeout_ = seconds;
  return true;
}

bool wxTFTP::SetTransferSize(int size) {
  if (sending_ || receiving_) {
    wxLogDebug("Can not alter settings during transfer");
    return false;
  }
  transferSize_ = size;
  return true;
}

std::vector<uint8_t> wxTFTP::BuildRequest(int opcode, const std::string& fileName) const {
  std::vector<uint8_t> packet;
  PutU16(packet, static_cast<uint32_t>(opcode));
  PutText(packet, fileName);
  PutText(packet, GetModeString());
  if (blockSize_ != kDefaultBlockSize) PutOption(packet, "blksize", blockSize_);
  if (timeout_ != 1) PutOption(packet, "timeout", timeout_);
  if (transferSize_ >= 0) PutOption(packet, "tsize", transferSize_);
  return packet;
}

bool wxTFTP::SendUntilAnswer(const std::vector<uint8_t>& packet, const TftpAddress& to) {
  for (int send = 1; send <= kSends; ++send) {
    port_->Send(packet.data(), packet.size(), to);
    if (send == kSends) break;
    if (port_->Wait(TimeoutMs()) > 0) return true;
  }
  return false;
}

bool wxTFTP::StartRead(const TftpAddress& server, const std::string& fileName) {
  return StartTransfer(kRRQ, server, fileName);
}

bool wxTFTP::StartWrite(const TftpAddress& server, const std::string& fileName) {
  return StartTransfer(kWRQ, server, fileName);
}

bool wxTFTP::StartTransfer(int opcode, const TftpAddress& server, const std::string& fileName) {
  if (sending_ || receiving_) return false;
  peerFixed_ = false;
  pending_.clear();
  pendingAt_ = 0;
  errorCode_ = -1;
  errorText_.clear();
  optionsAcknowledged_ = false;
  // What the request asks for: an option acknowledgement may answer only these.
  requestedBlockSize_ = blockSize_ != kDefaultBlockSize ? blockSize_ : 0;
  requestedTimeout_ = timeout_ != 1 ? timeout_ : 0;
  requestedTransferSize_ = transferSize_ >= 0;
  serverHost_ = server.host;
  const std::vector<uint8_t> request = BuildRequest(opcode, fileName);
  const bool read = opcode == kRRQ;
  for (int send = 1; send <= kSends; ++send) {
    port_->Send(request.data(), request.size(), server);
    if (send == kSends) break;
    // Packets from other hosts, and datagrams too short for their opcode, are
    // not the answer: the wait for the server's answer goes on.
    const int64_t deadline = port_->NowMs() + TimeoutMs();
    for (;;) {
      const int64_t left = deadline - port_->NowMs();
      if (left <= 0) break;
      receiving_ = read;
      sending_ = !read;
      blockNumber_ = read ? 1 : 0;
      startingTransfer_ = true;
      dataAccepted_ = false;
      const int answer = ProcessPacket(true, static_cast<int>(left));
      startingTransfer_ = false;
      if (answer == kNothing) {
        sending_ = receiving_ = false;
        break;
      }
      if (answer == 0) {
        sending_ = receiving_ = false;
        continue;
      }
      if (answer < 0) {
        peerFixed_ = false;
        return false;
      }
      // A write starts with OACK or ACK 0 (the block number then stands at
      // 1); a read with OACK or DATA 1. Anything else, ACK 1 for instance,
      // would lose the first block at the server.
      bool started = false;
      if (answer == kOACK) {
        started = optionsAcknowledged_;
      } else if (answer == (read ? kDATA : kACK)) {
        started = read ? dataAccepted_ : blockNumber_ == 1;
        if (!started) {
          SendError(peer_, 4, "Illegal TFTP operation");
          errorCode_ = 4;
          errorText_ = read ? "The server did not start with block 1" : "The server did not acknowledge block 0";
        }
      }
      if (!started) {
        sending_ = receiving_ = false;
        peerFixed_ = false;
      }
      return started;
    }
  }
  // Reads and writes alike say why they failed.
  sending_ = receiving_ = false;
  errorCode_ = 9;
  errorText_ = "Could not connect to server";
  return false;
}

int wxTFTP::ProcessPacket(bool takeSourceAsPeer, int waitMs) {
  // Room for the negotiated block; never less than the 516 bytes of a
  // standard block.
  // One byte more than the largest packet: a longer datagram shows as such.
  const size_t capacity = std::max<size_t>(kDefaultBlockSize, blockSize_) + kHeader;
  if (receiveBuffer_.size() < capacity + 1) receiveBuffer_.resize(capacity + 1);
  TftpAddress from;
  const int size = waitMs > 0 ? port_->ReceiveWithin(receiveBuffer_.data(), capacity + 1, &from, waitMs)
                              : port_->Receive(receiveBuffer_.data(), capacity + 1, &from);
  if (size < 0 && waitMs > 0) return kNothing;
  if (size < 2) return 0;
  const uint8_t* packet = receiveBuffer_.data();
  const size_t n = static_cast<size_t>(size);
  // No opcode has a high byte; a DATA, ACK or ERROR needs its four header
  // bytes. Such datagrams are no packets of ours: they are dropped unanswered.
  if (packet[0] != 0) return 0;
  if ((packet[1] == kDATA || packet[1] == kACK || packet[1] == kERROR) && n < kHeader) return 0;
  if (takeSourceAsPeer && from.host != serverHost_) {
    // Only the host the request went to may answer it.
    SendError(from, 5, "Unknown transfer ID");
    return 0;
  }
  if (takeSourceAsPeer) {
    peer_ = from;
    peerFixed_ = true;
  } else if (peerFixed_ && from != peer_) {
    // RFC 1350: a packet of another transfer is refused and changes nothing.
    SendError(from, 5, "Unknown transfer ID");
    return 0;
  }
  const int opcode = packet[1];
  switch (opcode) {
    case kRRQ:
    case kWRQ:
      HandleRequest(from, opcode, packet, n);
      break;
    case kDATA:
      if (receiving_ && n > blockSize_ + kHeader) {
        // Larger than the block size: refused, not cut to size.
        SendError(from, 4, "Block larger than the block size");
        errorCode_ = 4;
        errorText_ = "The server sent a block larger than the block size";
        sending_ = receiving_ = false;
        return -1;
      }
      if (receiving_) {
        HandleData(from, packet, n);
      } else {
        SendError(from, 4, "Data not expected");
      }
      break;
    case kACK:
      if (sending_) {
        HandleAck(packet, n);
      } else {
        SendError(from, 4, "ACK not expected");
      }
      break;
    case kERROR:
      errorCode_ = n > 3 ? packet[3] : 0;
      errorText_ = n > 4 ? std::string(reinterpret_cast<const char*>(packet + 4),
                                       strnlen(reinterpret_cast<const char*>(packet + 4), n - 4))
                         : std::string();
      sending_ = receiving_ = false;
      break;
    case kOACK:
      if (startingTransfer_) {
        HandleOptionAck(packet, n);
      } else if (optionsAcknowledged_ && sending_ && blockNumber_ == 1) {
        // The server repeats its option acknowledgement: our block 1 was
        // lost. It stands for ACK 0 again; block 1 goes out once more.
        resendNow_ = true;
      } else if (optionsAcknowledged_ && receiving_ && blockNumber_ == 1) {
        // Our ACK 0 was lost.
        SendAck(from, 0);
      } else {
        SendError(from, 4, "OACK not expected");
      }
      break;
    default:
      SendError(from, 4, "Opcode not recognized");
      return 0;
  }
  return opcode;
}

bool wxTFTP::AcceptOptions(const uint8_t* options, size_t size) {
  const std::vector<std::string> entries = SplitOptions(options, size);
  if (entries.size() % 2 != 0) return false;
  bool seenBlockSize = false, seenTimeout = false, seenTransferSize = false;
  for (size_t i = 0; i < entries.size(); i += 2) {
    const std::string& name = entries[i];
    long long value = 0;
    if (!ParseDecimal(entries[i + 1], &value)) return false;
    if (EqualsNoCase(name, "blksize")) {
      // RFC 2348: at most what was asked for, and at least 8.
      if (seenBlockSize || requestedBlockSize_ == 0 || value < kMinBlockSize || value > requestedBlockSize_) return false;
      seenBlockSize = true;
    } else if (EqualsNoCase(name, "timeout")) {
      // RFC 2349: the server takes the time-out as asked or not at all.
      if (seenTimeout || requestedTimeout_ == 0 || value != requestedTimeout_) return false;
      seenTimeout = true;
    } else if (EqualsNoCase(name, "tsize")) {
      if (seenTransferSize || !requestedTransferSize_ || value > INT32_MAX) return false;
      seenTransferSize = true;
    } else {
      return false;
    }
  }
  for (size_t i = 0; i < entries.size(); i += 2) {
    long long value = 0;
    ParseDecimal(entries[i + 1], &value);
    if (EqualsNoCase(entries[i], "blksize")) blockSize_ = static_cast<uint32_t>(value);
    if (EqualsNoCase(entries[i], "tsize")) transferSize_ = static_cast<int>(value);
  }
  // An option the server did not acknowledge is not in force (RFC 2347).
  if (!seenBlockSize) blockSize_ = kDefaultBlockSize;
  if (!seenTimeout) timeout_ = 1;
  return true;
}

void wxTFTP::HandleOptionAck(const uint8_t* packet, size_t size) {
  if (!AcceptOptions(packet + 2, size - 2)) {
    // RFC 2347: options not asked for, or values out of their range, end
    // the transfer with ERROR 8.
    SendError(peer_, 8, "Option negotiation failed");
    errorCode_ = 8;
    errorText_ = "The server answered with options that were not asked for or out of their range";
    sending_ = receiving_ = false;
    return;
  }
  optionsAcknowledged_ = true;
  if (receiving_) {
    // Block 1 follows; Read waits for it.
    SendAck(peer_, 0);
  } else {
    // RFC 2347: the option acknowledgement of a write request stands for
    // ACK 0, so the first data block is block 1.
    blockNumber_ = 1;
  }
}

void wxTFTP::SendAck(const TftpAddress& to, uint32_t block) {
  const uint8_t packet[4] = {0, kACK, static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
  port_->Send(packet, sizeof packet, to);
}

bool wxTFTP::AwaitNextBlock() {
  dataAccepted_ = false;
  for (int ack = 1;; ++ack) {
    // A repeated block or another sender's packet does not start the wait
    // anew: only a wait that ends empty sends the acknowledgement again.
    const int64_t deadline = port_->NowMs() + TimeoutMs();
    for (;;) {
      const int64_t left = deadline - port_->NowMs();
      if (left <= 0 || ProcessPacket(false, static_cast<int>(left)) == kNothing) break;
      if (dataAccepted_) return true;
      if (!receiving_) return false;  // an ERROR, or a block refused
    }
    if (ack == kSends) break;
    SendAck(peer_, blockNumber_ - 1);
  }
  // A failure, not the end of the file: the caller must not take the blocks
  // read so far for the whole of it.
  receiving_ = false;
  errorCode_ = 9;
  errorText_ = "Timeout";
  return false;
}

bool wxTFTP::HandleData(const TftpAddress& from, const uint8_t* packet, size_t size) {
  const uint32_t block = GetU16(packet + 2);
  if (block != (blockNumber_ & 0xFFFF)) {
    // The block before once more: its acknowledgement was lost, or the
    // network doubled the block; it is acknowledged again. Older blocks are
    // stale copies and get no answer.
    if (blockNumber_ > 1 && block == ((blockNumber_ - 1) & 0xFFFF)) SendAck(from, blockNumber_ - 1);
    return false;
  }
  dataAccepted_ = true;
  pending_.assign(packet + kHeader, packet + size);
  pendingAt_ = 0;
  SendAck(from, block);
  ++blockNumber_;
  // A short block is the last one.
  if (size < blockSize_ + kHeader) sending_ = receiving_ = false;
  return true;
}

void wxTFTP::HandleAck(const uint8_t* packet, size_t) {
  if (GetU16(packet + 2) == (blockNumber_ & 0xFFFF)) ++blockNumber_;
}

size_t wxTFTP::Read(void* buffer, size_t size) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  size_t copied = 0;
  while (copied < size) {
    if (pendingAt_ < pending_.size()) {
      const size_t n = std::min(size - copied, pending_.size() - pendingAt_);
      std::memcpy(out + copied, pending_.data() + pendingAt_, n);
      pendingAt_ += n;
      copied += n;
      continue;
    }
    if (!receiving_ || !AwaitNextBlock()) break;
  }
  return copied;
}

bool wxTFTP::SendData(const uint8_t* data, size_t size) {
  std::vector<uint8_t>& packet = sendBuffer_;
  packet.clear();
  PutU16(packet, kDATA);
  PutU16(packet, blockNumber_ & 0xFFFF);
  packet.insert(packet.end(), data, data + size);
  const uint32_t block = blockNumber_;
  for (int send = 1; send <= kSends; ++send) {
    port_->Send(packet.data(), packet.size(), peer_);
    if (send == kSends) return false;
    // Other packets (a duplicate ACK, a foreign sender) do not make the block
    // go out again: only a wait that ends empty does, so a delayed ACK never
    // doubles the traffic.
    const int64_t deadline = port_->NowMs() + TimeoutMs();
    resendNow_ = false;
    for (;;) {
      const int64_t left = deadline - port_->NowMs();
      if (left <= 0 || ProcessPacket(false, static_cast<int>(left)) == kNothing) break;
      if (resendNow_) break;
      if (blockNumber_ != block) {
        // The peer took a short block as the last one: the write is done.
        if (size < blockSize_) sending_ = false;
        return true;
      }
      if (!sending_) return false;
    }
  }
  return false;
}

size_t wxTFTP::Write(const void* data, size_t size) {
  if (!sending_) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < size && sending_) {
    const size_t chunk = std::min<size_t>(blockSize_, size - sent);
    if (!SendData(p + sent, chunk)) break;
    sent += chunk;
  }
  return sent;
}

bool wxTFTP::FinishWrite() {
  if (!sending_) return false;
  const bool acknowledged = SendData(nullptr, 0);
  sending_ = false;
  return acknowledged;
}

bool wxTFTP::Abort() {
  if (sending_ || receiving_) {
    SendError(peer_, 0, "Aborted by user");
    pending_.clear();
    pendingAt_ = 0;
    Init();
  }
  return true;
}

void wxTFTP::SendError(const TftpAddress& to, int code, const std::string& text) {
  std::vector<uint8_t> packet;
  PutU16(packet, kERROR);
  PutU16(packet, static_cast<uint32_t>(code) & 0xFF);
  PutText(packet, text);
  port_->Send(packet.data(), packet.size(), to);
}

wxProtocolError wxTFTP::GetError() const {
  switch (errorCode_) {
    case -1: return wxPROTO_NOERR;
    case 1: case 2: case 3: case 6: case 7: return wxPROTO_NOFILE;
    case 4: return wxPROTO_NETERR;
    case 5: case 9: return wxPROTO_CONNERR;
    case 8: return wxPROTO_RCNCT;
    default: return wxPROTO_INVVAL;
  }
}

void wxTFTP::HandleRequest(const TftpAddress& from, int opcode, const uint8_t* packet, size_t size) {
  Init();
  const std::vector<std::string> entries = SplitOptions(packet + 2, size - 2);
  const std::string fileName = entries.empty() ? std::string() : entries[0];
  // The mode entry is no option name; the options follow it.
  for (size_t i = 2; i + 1 < entries.size(); i += 2) {
    long long value = 0;
    if (!ParseDecimal(entries[i + 1], &value)) continue;
    if (EqualsNoCase(entries[i], "blksize") && value >= kMinBlockSize && value <= kMaxBlockSize) {
      blockSize_ = static_cast<uint32_t>(value);
    } else if (EqualsNoCase(entries[i], "timeout") && value >= 1 && value <= 255) {
      timeout_ = static_cast<int>(value);
    }
  }
  // The request is handled on a port of its own (its transfer identifier).
  std::unique_ptr<TftpPort> own = std::move(port_);
  port_ = own->CreateSibling();
  bool served;
  if (opcode == kWRQ) {
    receiving_ = true;
    SendOptionAck(from);
    served = OnWriteRequest(from, fileName);
  } else {
    sending_ = true;
    SendOptionAck(from);
    blockNumber_ = 1;
    peer_ = from;
    served = OnReadRequest(from, fileName);
  }
  if (!served) {
    // Declined: the requester is told instead of waiting for its time-outs,
    // and the client is idle again.
    SendError(from, 2, "Access violation");
    Init();
  }
  port_ = std::move(own);
}

bool wxTFTP::SendOptionAck(const TftpAddress& to) {
  std::vector<uint8_t> packet;
  PutU16(packet, kOACK);
  if (blockSize_ != kDefaultBlockSize) PutOption(packet, "blksize", blockSize_);
  if (timeout_ != 1) PutOption(packet, "timeout", timeout_);
  if (packet.size() == 2) return true;
  if (!SendUntilAnswer(packet, to)) return false;
  if (sending_) ProcessPacket(false, 0);
  return true;
}

bool wxTFTP::OnReadRequest(const TftpAddress&, const std::string&) { return false; }

bool wxTFTP::OnWriteRequest(const TftpAddress&, const std::string&) { return false; }

bool wxTFTP::ParseUrl(const wxString& path, TftpAddress* address, std::string* fileName) {
  const std::string url = path.ToStdString(wxConvUTF8);
  const std::string scheme = "tftp://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  const size_t slash = url.find('/', scheme.size());
  if (slash == std::string::npos) return false;
  std::string host = url.substr(scheme.size(), slash - scheme.size());
  std::string service = "69";
  const size_t colon = host.find(':');
  if (colon != std::string::npos && colon > 0) {
    service = host.substr(colon + 1);
    host.erase(colon);
  }
  *fileName = url.substr(slash + 1);
  address->port = qv::platform::ResolveUdpPort(service);
  return address->port != 0 && qv::platform::ResolveHostIPv4(host, &address->host);
}

wxInputStream* wxTFTP::GetInputStream(const wxString& path) {
  if (receiving_) return new wxInputTFTPStream(this);
  TftpAddress server;
  std::string fileName;
  if (!ParseUrl(path, &server, &fileName) || !StartRead(server, fileName)) return nullptr;
  return new wxInputTFTPStream(this);
}

wxOutputStream* wxTFTP::GetOutputStream(const wxString& path) {
  if (sending_) return new wxOutputTFTPStream(this);
  TftpAddress server;
  std::string fileName;
  if (!ParseUrl(path, &server, &fileName) || !StartWrite(server, fileName)) return nullptr;
  return new wxOutputTFTPStream(this);
}

// --- Streams -------------------------------------------------------------

wxInputTFTPStream::~wxInputTFTPStream() {
  if (client_->IsReceiving()) client_->Abort();
}

size_t wxInputTFTPStream::OnSysRead(void* buffer, size_t size) {
  const size_t n = client_->Read(buffer, size);
  if (n == 0) {
    m_lasterror = client_->IsReceiving() || client_->GetErrorCode() != -1 ? wxSTREAM_READ_ERROR : wxSTREAM_EOF;
  }
  return n;
}

size_t wxOutputTFTPStream::OnSysWrite(const void* buffer, size_t size) {
  // Only whole blocks go out while the stream is open: a short block would
  // end the transfer.
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  partial_.insert(partial_.end(), p, p + size);
  const size_t block = client_->GetBlockSize();
  const size_t whole = partial_.size() / block * block;
  if (whole > 0) {
    if (client_->Write(partial_.data(), whole) != whole) {
      m_lasterror = wxSTREAM_WRITE_ERROR;
      return 0;
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<long>(whole));
  }
  return size;
}

wxOutputTFTPStream::~wxOutputTFTPStream() {
  if (!partial_.empty()) {
    client_->Write(partial_.data(), partial_.size());
  } else {
    client_->FinishWrite();
  }
}
