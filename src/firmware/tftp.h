#pragma once
// The program's own TFTP client (RFC 1350 with the option extension of RFC
// 2347 and the options "blksize", "timeout" and "tsize" of RFC 2348/2349).
// The Ethernet firmware update writes its images with it. Everything runs on
// the calling thread (the update's worker thread); each wait for an answer
// is a wait on the datagram port with the client's time-out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/protocol/protocol.h>
#include <wx/stream.h>

// An IPv4 host (network byte order) and port (host byte order).
struct TftpAddress {
  uint32_t host = 0;
  uint16_t port = 0;
  bool operator==(const TftpAddress& o) const { return host == o.host && port == o.port; }
  bool operator!=(const TftpAddress& o) const { return !(*this == o); }
};

// The datagram port under a client: a UDP socket, or a scripted port in
// tests (which also brings its own clock).
class TftpPort {
 public:
  virtual ~TftpPort() = default;
  virtual bool Send(const uint8_t* data, size_t size, const TftpAddress& to) = 0;
  // 1 when a datagram waits, 0 when the milliseconds passed, -1 on failure.
  virtual int Wait(int milliseconds) = 0;
  // One datagram cut to the buffer's size; its length, or -1.
  virtual int Receive(uint8_t* buffer, size_t size, TftpAddress* from) = 0;
  // One datagram that arrives within the milliseconds (at least 1), cut to
  // the buffer's size: its length; -1 when none came in time, -2 when the
  // port failed. A receive that fails once a datagram was announced (an
  // error the network reported) gives 0, an empty datagram. This is Wait
  // and Receive; a port may do it in one step.
  virtual int ReceiveWithin(uint8_t* buffer, size_t size, TftpAddress* from, int milliseconds);
  // A new port of the same kind on another local port (the transfer
  // identifier of a request that reaches the client).
  virtual std::unique_ptr<TftpPort> CreateSibling() = 0;
  // Milliseconds of a monotonic clock: the time-outs run on it.
  virtual int64_t NowMs() = 0;
};

// A UDP socket bound to any local IPv4 address and a port the system chooses.
class UdpTftpPort : public TftpPort {
 public:
  UdpTftpPort();
  ~UdpTftpPort() override;
  bool IsOpen() const;
  uint16_t GetLocalPort() const;

  bool Send(const uint8_t* data, size_t size, const TftpAddress& to) override;
  int Wait(int milliseconds) override;
  int Receive(uint8_t* buffer, size_t size, TftpAddress* from) override;
  // One blocking receive under the socket's receive time-out, which changes
  // only when the wait does: a transfer makes one system call per answer.
  int ReceiveWithin(uint8_t* buffer, size_t size, TftpAddress* from, int milliseconds) override;
  std::unique_ptr<TftpPort> CreateSibling() override;
  int64_t NowMs() override;

 private:
  int socket_;
  int receiveTimeoutMs_ = 0;  // 0: none set, the receive blocks
};

enum { wxTFTP_OCTET = 0, wxTFTP_NETASCII = 1 };

class wxTFTP {
 public:
  wxTFTP();
  // Takes the port over; it must not be null.
  explicit wxTFTP(std::unique_ptr<TftpPort> port);
  virtual ~wxTFTP();
  wxTFTP(const wxTFTP&) = delete;
  wxTFTP& operator=(const wxTFTP&) = delete;

  // Settings: refused (false, unchanged) outside their range or while a
  // transfer runs; the time-out may change at any time.
  bool SetMode(int mode);
  int GetMode() const { return mode_; }
  const char* GetModeString() const { return mode_ == wxTFTP_NETASCII ? "netascii" : "octet"; }
  bool SetBlockSize(uint32_t size);  // 8 to 65464
  uint32_t GetBlockSize() const { return blockSize_; }
  bool SetTimeout(int seconds);  // 1 to 255
  int GetTimeout() const { return timeout_; }
  bool SetTransferSize(int size);  // -1: no "tsize" option
  int GetTransferSize() const { return transferSize_; }

  bool StartRead(const TftpAddress& server, const std::string& fileName);
  bool StartWrite(const TftpAddress& server, const std::string& fileName);
  // Bytes copied; fewer than asked when the transfer ended or a block was
  // not received.
  size_t Read(void* buffer, size_t size);
  // Sends full blocks while a block's worth remains, the rest as one short
  // (last) block; each block waits for its acknowledgement. The bytes
  // delivered; fewer than asked when a block was not acknowledged.
  size_t Write(const void* data, size_t size);
  // Ends a write whose last block was a full one with the empty block the
  // peer waits for. False when no write runs or that block was not
  // acknowledged.
  bool FinishWrite();
  // Tells the peer "Aborted by user" when a transfer runs and restores the
  // defaults; true.
  virtual bool Abort();
  void SendError(const TftpAddress& to, int code, const std::string& text);

  bool IsSending() const { return sending_; }
  bool IsReceiving() const { return receiving_; }
  // The protocol error for the last TFTP error code, and its text.
  virtual wxProtocolError GetError() const;
  std::string GetErrorText() const { return errorText_; }
  int GetErrorCode() const { return errorCode_; }
  virtual wxString GetContentType() const { return wxString(); }

  // Streams on "tftp://host[:port]/file" (port 69 when none is given), or on
  // the transfer already running; null when it cannot start. The caller owns
  // the stream.
  virtual wxInputStream* GetInputStream(const wxString& path);
  wxOutputStream* GetOutputStream(const wxString& path);

 protected:
  // Requests that reach the client: this program serves no files.
  virtual bool OnReadRequest(const TftpAddress& from, const std::string& fileName);
  virtual bool OnWriteRequest(const TftpAddress& from, const std::string& fileName);

 private:
  friend class wxInputTFTPStream;
  friend class wxOutputTFTPStream;

  void Init();
  std::vector<uint8_t> BuildRequest(int opcode, const std::string& fileName) const;
  bool StartTransfer(int opcode, const TftpAddress& server, const std::string& fileName);
  // Sends a packet again after each empty wait, at most six times in all;
  // true when an answer is readable.
  bool SendUntilAnswer(const std::vector<uint8_t>& packet, const TftpAddress& to);
  // Waits for the next block of a read, sending the last acknowledgement
  // again after each wait that ends empty (six in all); true when the block
  // is taken (and acknowledged), false when the read failed.
  bool AwaitNextBlock();
  // Receives one datagram, waiting at most waitMs for it (0: one is
  // announced) and handles it: the opcode handled; 0 for a datagram dropped
  // or answered with ERROR 4/5 and nothing else, -1 when it ended the
  // transfer (a block too large), -2 when none came in time.
  int ProcessPacket(bool takeSourceAsPeer, int waitMs);
  void HandleRequest(const TftpAddress& from, int opcode, const uint8_t* packet, size_t size);
  bool HandleData(const TftpAddress& from, const uint8_t* packet, size_t size);
  void HandleAck(const uint8_t* packet, size_t size);
  void HandleOptionAck(const uint8_t* packet, size_t size);
  // Takes the options of an acknowledgement when each was asked for and
  // lies in its range; false (nothing changed) otherwise.
  bool AcceptOptions(const uint8_t* options, size_t size);
  bool SendOptionAck(const TftpAddress& to);
  void SendAck(const TftpAddress& to, uint32_t block);
  bool SendData(const uint8_t* data, size_t size);
  int TimeoutMs() const { return timeout_ * 1000; }
  static bool ParseUrl(const wxString& path, TftpAddress* address, std::string* fileName);

  std::unique_ptr<TftpPort> port_;
  TftpAddress peer_;
  bool peerFixed_ = false;
  bool startingTransfer_ = false;
  // The request's options (0 / false: not asked for), the host it went to,
  // whether the server acknowledged them, and a repeated acknowledgement
  // that asks for block 1 again.
  uint32_t requestedBlockSize_ = 0;
  int requestedTimeout_ = 0;
  bool requestedTransferSize_ = false;
  uint32_t serverHost_ = 0;
  bool optionsAcknowledged_ = false;
  bool resendNow_ = false;
  bool dataAccepted_ = false;  // the last DATA was the expected block
  int mode_ = wxTFTP_OCTET;
  uint32_t blockSize_ = 512;
  int timeout_ = 1;
  int transferSize_ = -1;
  uint32_t blockNumber_ = 0;
  int errorCode_ = -1;
  std::vector<uint8_t> pending_;
  size_t pendingAt_ = 0;
  bool sending_ = false;
  bool receiving_ = false;
  std::string errorText_;
  std::vector<uint8_t> receiveBuffer_;
  std::vector<uint8_t> sendBuffer_;
};

// Reads a running read transfer; destroying it ends the transfer.
class wxInputTFTPStream : public wxInputStream {
 public:
  explicit wxInputTFTPStream(wxTFTP* client) : client_(client) {}
  ~wxInputTFTPStream() override;

 protected:
  size_t OnSysRead(void* buffer, size_t size) override;

 private:
  wxTFTP* client_;  // not owned
};

// Writes a running write transfer in whole blocks; destroying it sends the
// rest as the last block (an empty one after a full block).
class wxOutputTFTPStream : public wxOutputStream {
 public:
  explicit wxOutputTFTPStream(wxTFTP* client) : client_(client) {}
  ~wxOutputTFTPStream() override;

 protected:
  size_t OnSysWrite(const void* buffer, size_t size) override;

 private:
  wxTFTP* client_;  // not owned
  std::vector<uint8_t> partial_;
};
