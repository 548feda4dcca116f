#pragma once
// The emulator's server: serves a drive model over a pseudo-terminal (paced
// at a baud rate like a real serial line) and over TCP, speaking our framing,
// keeping sessions and logins, and injecting faults on request.

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivemodel.h"

namespace driveemu {

// Faults, each aimed at one request by its number: requests are counted
// from 1 over every well-formed frame the server receives, on all links.
// 0 switches a fault off.
struct Faults {
  uint32_t loginRequiredAt = 0;  // answer 40 once and forget the session's login
  uint32_t dropAfter = 0;        // after answering: TCP closes, the pty falls silent until Online
  uint32_t badCrcAt = 0;         // answer with a wrong CRC
  uint32_t lateAt = 0;           // answer lateMs late
  uint32_t lateMs = 1000;
  uint32_t shortAt = 0;          // answer one payload byte short (CRC right)
  uint32_t oversizedAt = 0;      // answer with a length byte of 255 and as many bytes
  uint32_t truncatedAt = 0;      // send only the first half of the answer frame
  uint32_t noiseAt = 0;          // send `noise` (line noise) right before the answer
  std::vector<uint8_t> noise;
  bool refuseLogin = false;      // every login answers 35
  // Writes and table requests to these tables answer 39 (not processed).
  std::vector<uint16_t> refuseTables;
  // Table requests for one record of a table (its index, the first two
  // payload bytes) answer this status, reads and writes alike.
  struct RecordStatus {
    uint16_t table = 0;
    uint16_t index = 0;
    uint8_t status = 0;
  };
  std::vector<RecordStatus> recordStatuses;
  // Flash records (page 128 writes) counted from 1:
  uint32_t flashFailAt = 0;      // answer 39 (not processed) and store nothing
  uint32_t flashHangAfter = 0;   // after answering, the drive answers nothing more
};

struct ServerOptions {
  bool pty = false;
  bool tcp = false;
  std::string tcpAddress = "127.0.0.1";
  uint16_t tcpPort = 0;  // 0: any free port
  int baudRate = 38400;  // of the pty line (the drive's boot loader may use another)
  // When set, every table write (and table request with the write direction)
  // is appended to this file as it is answered: "<table> <status> <hex
  // payload>", one line each, flushed at once.
  std::string writeLog;
  // When set, the bytes the pty received and sent are written to this file
  // when the server stops ("pty_in N", "pty_out M").
  std::string statsFile;
  Faults faults;
};

class Server {
 public:
  Server(DriveModel& model, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the links and starts serving; false with a reason when a link
  // cannot be opened.
  bool Start(std::string* error);
  // Ends every link and waits for the serving threads.
  void Stop();
  // Requests answered (or refused) so far, over all links: the number the
  // faults count by.
  uint32_t RequestCount() const { return requests_.load(); }

  // Serves one connected stream socket on the calling thread as a TCP
  // client is served, until its peer shuts its side; closes `fd`. Needs no
  // Start: tests hand requests to the drive without a listener.
  void ServeStream(int fd);

  const std::string& PtyPath() const { return ptyPath_; }
  uint16_t TcpPort() const { return tcpPort_; }

  // Runs `f` under the model lock, between two requests (the emulator's
  // control channel changes the drive so).
  template <class F>
  void WithModel(F&& f) {
    std::lock_guard<std::mutex> lock(modelMutex_);
    f();
  }

 private:
  struct Session;
  struct Link;
  struct Client {
    std::thread thread;
    std::atomic<bool> done{false};
  };

  bool OpenPty(std::string* error);
  bool OpenListener(std::string* error);
  void ServePty();
  void AcceptLoop();
  void ServeClient(int fd, Client* self);
  // Answers one request on the link; false when the link is to be dropped.
  bool Handle(Session& session, Link& link, const spfframe::Header& header, const uint8_t* payload, size_t size);
  // The pty's line settings as the client set them match the drive's (8N1
  // raw at the rate it listens at now); else its bytes are noise to it.
  bool LineMatches();
  // The client's line speed (the slave's termios); 0 when not a known rate.
  int ClientBaudRate() const;
  // Sleeps until the time or a stop; false on stop.
  bool SleepUntil(int64_t timeNs) const;

  // Appends one line to the write log (under the model lock).
  void LogWrite(uint16_t table, uint8_t status, const uint8_t* payload, size_t size);

  DriveModel& model_;
  ServerOptions options_;
  std::FILE* writeLog_ = nullptr;
  std::atomic<uint64_t> ptyBytesIn_{0};
  std::atomic<uint64_t> ptyBytesOut_{0};
  std::mutex modelMutex_;
  std::atomic<uint32_t> requests_{0};
  std::atomic<uint32_t> flashRecords_{0};
  std::atomic<bool> hung_{false};
  std::atomic<bool> stopping_{false};
  int stopFd_ = -1;  // eventfd, readable once Stop() was called

  int ptyMaster_ = -1;
  int ptySlave_ = -1;  // held open so that the pty survives clients closing it
  std::string ptyPath_;
  std::thread ptyThread_;

  int listenFd_ = -1;
  uint16_t tcpPort_ = 0;
  std::thread acceptThread_;
  std::mutex clientsMutex_;
  std::list<std::unique_ptr<Client>> clients_;
};

}  // namespace driveemu
