/*
 * Serves one drive model to clients on a pseudo-terminal and on TCP sockets. Each link has its own
 * thread, which polls for input together with a stop descriptor, feeds the bytes to a frame
 * decoder and hands complete requests to a common handler. That handler works out status and
 * answer under the model lock, then encodes the reply, applies the configured faults and writes it
 * after the lock is released. Logins belong to a link's session, while the model, request counters
 * and hung state are shared by all links. Links are opened before any thread starts, and stopping
 * joins the threads before the descriptors are closed.
 */
#include "driveserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/clock.h"
#include "qv/bytes/crc16.h"
#include "spf/spfline.h"
#include "spf/spfstatus.h"

namespace driveemu {

namespace {

using namespace spfstatus;

constexpr size_t kMaxLoginLength = 63;
constexpr uint16_t kFlashPage = 128;
// Value of the header's argument that marks a table request as a write; Handle uses it only to
// decide what goes into the write log.
constexpr uint8_t kDirectionWrite = 0;

int64_t Now() { return qv::platform::MonotonicNanoseconds(); }

// The deadline is absolute, so a retry after a signal does not lengthen the sleep. clock_nanosleep
// returns its error code instead of setting errno. A time of 1,500,000,000 ns splits into 1 s and
// 500,000,000 ns.
void SleepUntilAbsolute(int64_t timeNs) {
  timespec ts{static_cast<time_t>(timeNs / 1000000000), static_cast<long>(timeNs % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// Writes all bytes, waiting up to a second for room; false when the peer
// does not take them.
bool WriteAll(int fd, const uint8_t* data, size_t size, bool socket) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed socket into an EPIPE error; otherwise SIGPIPE could
    // end the whole process.
    const ssize_t n = socket ? ::send(fd, data, size, MSG_NOSIGNAL) : ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      // The second is allowed for each wait, not for the whole buffer, so a slow peer that keeps
      // taking bytes is not cut off.
      if (::poll(&p, 1, 1000) <= 0) {
        return false;
      }
      continue;
    }
    return false;
  }
  return true;
}

// The status a record fault gives the request; 0 when none does.
uint8_t RecordFaultStatus(const Faults& faults, const Request& request) {
  // The index needs two payload bytes; a shorter request goes on to the model without a record
  // fault.
  if (request.code != spfframe::kTableRequest || request.size < 2) {
    return 0;
  }
  // Little-endian, with only the low ten bits kept: bytes 05 04 give 0x0405, and the mask leaves
  // index 5.
  const uint16_t index = static_cast<uint16_t>((request.data[0] | request.data[1] << 8) & 0x3FF);
  for (const Faults::RecordStatus& fault : faults.recordStatuses) {
    if (fault.table == request.table && fault.index == index) {
      return fault.status;
    }
  }
  return 0;
}

}  // namespace

// Login state of one client session, per bus address.
struct Server::Session {
  std::array<bool, 256> loggedIn{};
  bool silent = false;  // dropped pty session: ignores all but Online/Offline
  uint32_t restarts = 0;  // the drive's restart count this session last saw
  void LogOut() { loggedIn.fill(false); }
};

// Where answers go: a socket as fast as it takes them, or the pty at the
// line's pace (each byte leaves when its ten bit times have passed).
struct Server::Link {
  int fd;
  bool socket;
  int64_t characterNs;  // 0: no pacing

  // With 260,000 ns per character, a 10-byte frame takes 2,600,000 ns; an unpaced link gives 0.
  int64_t WireTimeNs(size_t bytes) const { return static_cast<int64_t>(bytes) * characterNs; }

  bool Write(const uint8_t* data, size_t size) const {
    if (characterNs == 0) {
      return WriteAll(fd, data, size, socket);
    }
    // Byte i leaves at start + (i + 1) character times. Bytes go out in
    // chunks of about a millisecond (as a UART's FIFO hands them on); the
    // last one exactly when it is due.
    const size_t chunk = std::max<int64_t>(1, 1000000 / characterNs);
    // All deadlines count from this one start, so late wake-ups do not add up over a long frame.
    const int64_t start = Now();
    size_t sent = 0;
    while (sent < size) {
      const size_t next = std::min(size, sent + chunk);
      SleepUntilAbsolute(start + static_cast<int64_t>(next) * characterNs);
      // A late wake-up sends what has become due meanwhile. At 260,000 ns per character the chunk
      // is 3 bytes and the first wake-up is due at 780,000 ns; waking at 1,100,000 ns sends 4. At
      // least one byte is due after each sleep, so the loop always advances.
      const size_t due = std::min(size, static_cast<size_t>((Now() - start) / characterNs));
      if (!WriteAll(fd, data + sent, due - sent, socket)) {
        return false;
      }
      sent = due;
    }
    return true;
  }
};

// Only a reference to the model is kept, so the model must outlive the server.
Server::Server(DriveModel& model, ServerOptions options) : model_(model), options_(std::move(options)) {}

// Stop comes first because the serving threads use these descriptors and the write log until they
// are joined.
Server::~Server() {
  Stop();
  for (int fd : {ptyMaster_, ptySlave_, listenFd_, stopFd_}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  if (writeLog_ != nullptr) {
    std::fclose(writeLog_);
  }
}

// Handle calls this with the model lock held, which keeps lines from different links whole. Table
// 5, status 0 and payload 01 FF give "5 0 01ff".
void Server::LogWrite(uint16_t table, uint8_t status, const uint8_t* payload, size_t size) {
  if (writeLog_ == nullptr) {
    return;
  }
  std::fprintf(writeLog_, "%u %u ", static_cast<unsigned>(table), static_cast<unsigned>(status));
  for (size_t i = 0; i < size; ++i) {
    std::fprintf(writeLog_, "%02x", payload[i]);
  }
  std::fputc('\n', writeLog_);
  std::fflush(writeLog_);
}

// Opens everything before starting a thread, so a failure leaves no thread behind; whatever was
// opened by then is closed by the destructor. The baud rate must be a known one even when only TCP
// is served.
bool Server::Start(std::string* error) {
  speed_t speed;
  if (!spfframe::BaudRateToSpeed(options_.baudRate, &speed)) {
    *error = "unsupported baud rate " + std::to_string(options_.baudRate);
    return false;
  }
  if (!options_.writeLog.empty()) {
    // Opened for appending, so earlier lines stay, and close-on-exec.
    writeLog_ = std::fopen(options_.writeLog.c_str(), "ae");
    if (writeLog_ == nullptr) {
      *error = options_.writeLog + ": " + std::strerror(errno);
      return false;
    }
  }
  // Nothing reads this eventfd, so after the single write in Stop it stays readable and wakes
  // every thread that polls it.
  stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stopFd_ < 0) {
    *error = std::string("eventfd: ") + std::strerror(errno);
    return false;
  }
  if (options_.pty && !OpenPty(error)) {
    return false;
  }
  if (options_.tcp && !OpenListener(error)) {
    return false;
  }
  if (ptyMaster_ >= 0) {
    ptyThread_ = std::thread([this] { ServePty(); });
  }
  if (listenFd_ >= 0) {
    acceptThread_ = std::thread([this] { AcceptLoop(); });
  }
  return true;
}

// Only the first call does the work; later ones, such as the destructor's after an explicit Stop,
// return at once. A ServeStream call runs on its caller's thread and is not waited for.
void Server::Stop() {
  if (stopping_.exchange(true)) {
    return;
  }
  if (stopFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
  }
  if (ptyThread_.joinable()) {
    ptyThread_.join();
  }
  // Written after the pty thread has been joined, so the byte counts are final.
  if (!options_.statsFile.empty()) {
    if (std::FILE* stats = std::fopen(options_.statsFile.c_str(), "we")) {
      std::fprintf(stats, "pty_in %llu\npty_out %llu\n", static_cast<unsigned long long>(ptyBytesIn_.load()),
                   static_cast<unsigned long long>(ptyBytesOut_.load()));
      std::fclose(stats);
    }
  }
  // The accept thread adds to clients_, so it must be finished before the list is walked. Client
  // threads do not take clientsMutex_, so joining them under it cannot deadlock.
  if (acceptThread_.joinable()) {
    acceptThread_.join();
  }
  std::lock_guard<std::mutex> lock(clientsMutex_);
  for (auto& c : clients_) {
    if (c->thread.joinable()) {
      c->thread.join();
    }
  }
  clients_.clear();
}

// Both ends are opened here. The master becomes nonblocking, so a write to a full pty returns to
// WriteAll, which waits with a limit. O_NOCTTY keeps the terminal from becoming the process's
// controlling terminal.
bool Server::OpenPty(std::string* error) {
  ptyMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (ptyMaster_ < 0 || ::grantpt(ptyMaster_) != 0 || ::unlockpt(ptyMaster_) != 0 ||
      ::ptsname_r(ptyMaster_, name, sizeof name) != 0) {
    *error = std::string("pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  ptyPath_ = name;
  ptySlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ptySlave_ < 0) {
    *error = "cannot open " + ptyPath_ + ": " + std::strerror(errno);
    return false;
  }
  // A fresh port: cooked at 9600 baud, so a client must set the line up
  // itself, as on real hardware.
  termios tio{};
  ::tcgetattr(ptySlave_, &tio);
  // LineMatches rejects these flags, so requests are ignored until a client has switched the line
  // to raw mode.
  tio.c_iflag = ICRNL | IXON;
  tio.c_oflag = OPOST | ONLCR;
  tio.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  tio.c_cflag = CS8 | CREAD | HUPCL;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  ::tcsetattr(ptySlave_, TCSANOW, &tio);
  ::fcntl(ptyMaster_, F_SETFL, ::fcntl(ptyMaster_, F_GETFL) | O_NONBLOCK);
  return true;
}

// Takes a numeric IPv4 address only; host names are not resolved.
bool Server::OpenListener(std::string* error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(options_.tcpPort);
  if (::inet_pton(AF_INET, options_.tcpAddress.c_str(), &sa.sin_addr) != 1) {
    *error = "not an IPv4 address: " + options_.tcpAddress;
    return false;
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  // The chain stops at the first failing call, so errno below belongs to that call. SO_REUSEADDR
  // lets a restarted server bind its port while old connections are still in TIME_WAIT.
  if (listenFd_ < 0 || ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listenFd_, 8) != 0) {
    *error = "cannot listen on " + options_.tcpAddress + ":" + std::to_string(options_.tcpPort) + ": " +
             std::strerror(errno);
    return false;
  }
  // With port 0 the kernel chooses one, so the real number is read back from the socket.
  socklen_t len = sizeof sa;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len);
  tcpPort_ = ntohs(sa.sin_port);
  return true;
}

// Line settings belong to the terminal, not to a descriptor, so the server's own slave descriptor
// shows what the client has set.
int Server::ClientBaudRate() const {
  termios tio{};
  return ::tcgetattr(ptySlave_, &tio) == 0 ? spfframe::SpeedToBaudRate(::cfgetospeed(&tio)) : 0;
}

bool Server::LineMatches() {
  int rate;
  {
    // The expected rate is asked of the model for each frame, since it can change while the server
    // runs. The lock covers only that call.
    std::lock_guard<std::mutex> lock(modelMutex_);
    rate = model_.LineBaudRate(options_.baudRate);
  }
  termios tio{};
  speed_t speed;
  if (::tcgetattr(ptySlave_, &tio) != 0 || !spfframe::BaudRateToSpeed(rate, &speed)) {
    return false;
  }
  // By termios convention an input speed of B0 means "same as the output speed".
  const speed_t in = ::cfgetispeed(&tio);
  // Each of these flags would alter or hold back binary data: ICRNL turns 0D into 0A, IXON
  // swallows 11 and 13, and ICANON keeps input until a line ends.
  return ::cfgetospeed(&tio) == speed && (in == speed || in == B0) && (tio.c_cflag & CSIZE) == CS8 &&
         (tio.c_cflag & (PARENB | CSTOPB)) == 0 && (tio.c_iflag & (ISTRIP | ICRNL | INLCR | IGNCR | IXON)) == 0 &&
         (tio.c_oflag & OPOST) == 0 && (tio.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// Polls the stop descriptor with the remaining time as timeout, so a stop ends the wait early.
// After a signal the loop works out the remainder anew. A time already past returns at once, still
// reporting a stop.
bool Server::SleepUntil(int64_t timeNs) const {
  for (;;) {
    const int64_t left = timeNs - Now();
    if (left <= 0) {
      return !stopping_;
    }
    pollfd p{stopFd_, POLLIN, 0};
    timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    if (::ppoll(&p, 1, &ts, nullptr) > 0) {
      return false;
    }
  }
}

// One session and one decoder last as long as the pty, because clients may close and reopen it
// without the server being told. Each frame passes the line check and waits out its wire time
// before Handle sees it.
void Server::ServePty() {
  Session session;
  Link link{ptyMaster_, false, spfframe::CharacterTimeNs(options_.baudRate)};
  spfframe::Decoder decoder;
  int64_t frameStart = 0;
  uint8_t bytes[512];
  while (!stopping_) {
    pollfd p[2] = {{ptyMaster_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      continue;
    }
    if (p[1].revents != 0) {
      break;
    }
    const ssize_t n = ::read(ptyMaster_, bytes, sizeof bytes);
    const int64_t arrived = Now();
    if (n > 0) {
      ptyBytesIn_ += static_cast<uint64_t>(n);
    }
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // The hang-up makes poll return immediately, so without this pause the loop would spin.
        SleepUntil(Now() + 10000000);  // no slave side for a moment (EIO)
      }
      continue;
    }
    size_t offset = 0;
    for (;;) {
      // The start time is taken only between frames. A frame that arrives in two reads keeps the
      // time of the first, so its wire time is not counted from the later part.
      if (!decoder.InFrame()) {
        frameStart = arrived;
      }
      size_t used = 0;
      const auto event = decoder.Feed(bytes + offset, static_cast<size_t>(n) - offset, &used);
      offset += used;
      if (event == spfframe::Decoder::Event::kNone) {
        break;
      }
      // A frame with a wrong CRC or length is ignored, as by any bus device:
      // its address cannot be trusted. So is an answer frame (our own, echoed
      // by a line still in cooked mode) and anything sent at the wrong line
      // settings.
      if (event != spfframe::Decoder::Event::kFrame || (decoder.header().code & spfframe::kAnswerBit) != 0 ||
          !LineMatches()) {
        continue;
      }
      // The line runs at the client's speed, which matches the drive's.
      if (const int rate = ClientBaudRate(); rate > 0) {
        link.characterNs = spfframe::CharacterTimeNs(rate);
      }
      // The client wrote the request at once; a real line delivers its last
      // byte only after the frame's wire time.
      if (!SleepUntil(frameStart + link.WireTimeNs(decoder.frameSize()))) {
        return;
      }
      if (!Handle(session, link, decoder.header(), decoder.payload(), decoder.payloadSize())) {
        // Dropped: silent until the client goes online again.
        session.silent = true;
        session.LogOut();
        // Handle has released this lock by now; the mutex is not recursive, so calling with it
        // held would deadlock.
        std::lock_guard<std::mutex> lock(modelMutex_);
        model_.SessionEnded();
      }
    }
  }
}

// Starts a thread per connection. Finished clients are reaped when the next one connects, the
// remaining ones in Stop.
void Server::AcceptLoop() {
  while (!stopping_) {
    pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      continue;
    }
    if (p[1].revents != 0) {
      break;
    }
    // The listener is nonblocking, so a connection that vanishes between poll and accept gives an
    // error instead of blocking the loop past a stop.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    // Without TCP_NODELAY the kernel may hold back small answer frames to merge them.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> lock(clientsMutex_);
    for (auto it = clients_.begin(); it != clients_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        it = clients_.erase(it);
      } else {
        ++it;
      }
    }
    // The list holds pointers, so a Client keeps its address while others come and go. The new
    // thread may set done before its handle is stored here; that is harmless, since reaping
    // happens on this thread or after it has been joined.
    clients_.push_back(std::make_unique<Client>());
    Client* client = clients_.back().get();
    client->thread = std::thread([this, fd, client] { ServeClient(fd, client); });
  }
}

// Owns fd and closes it on every way out of the loop. Unlike the pty, a socket has no line
// settings to check and no pacing.
void Server::ServeClient(int fd, Client* self) {
  Session session;
  Link link{fd, true, 0};
  spfframe::Decoder decoder;
  uint8_t bytes[512];
  bool open = true;
  while (open && !stopping_) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      continue;
    }
    if (p[1].revents != 0) {
      break;
    }
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      break;
    }
    if (n < 0) {
      continue;
    }
    size_t offset = 0;
    // A fault may leave the next frame held: feed until nothing is reported.
    for (auto event = spfframe::Decoder::Event::kFrame; open && event != spfframe::Decoder::Event::kNone;) {
      size_t used = 0;
      event = decoder.Feed(bytes + offset, static_cast<size_t>(n) - offset, &used);
      offset += used;
      if (event == spfframe::Decoder::Event::kFrame && (decoder.header().code & spfframe::kAnswerBit) == 0) {
        open = Handle(session, link, decoder.header(), decoder.payload(), decoder.payloadSize());
      }
    }
  }
  ::close(fd);
  {
    std::lock_guard<std::mutex> lock(modelMutex_);
    model_.SessionEnded();
  }
  // Must stay the last use of self: once done is set, AcceptLoop may join this thread and delete
  // the Client.
  self->done = true;
}

// The local Client only supplies the done flag. Without Start, stopFd_ is -1, which poll skips.
void Server::ServeStream(int fd) {
  Client client;
  ServeClient(fd, &client);
}

// Returns true whenever the link stays open, including when no answer is sent. False comes from a
// drop fault, a stop during a late answer, or a socket that fails.
bool Server::Handle(Session& session, Link& link, const spfframe::Header& header, const uint8_t* payload,
                    size_t size) {
  // Counted before any check, so requests that get no answer, such as Offline or those for another
  // bus address, use up a number too.
  const uint32_t number = ++requests_;
  const Faults& f = options_.faults;
  Request request;
  request.busAddress = header.busAddress;
  request.code = header.code;
  request.table = header.table;
  request.address = header.address;
  request.argument = header.argument;
  request.data = payload;
  request.size = size;

  Answer answer;
  uint8_t status = kOk;
  const bool flashRecord = header.code == spfframe::kWritePage && header.table == kFlashPage;
  // Stays 0 for other requests. The later tests for nonzero are needed because an unset flash
  // fault is also 0 and would otherwise match them all.
  const uint32_t flashNumber = flashRecord ? ++flashRecords_ : 0;
  {
    // Held through the model call and the log entry, but not while the answer is delayed or
    // written, so a slow link does not block the others.
    std::lock_guard<std::mutex> lock(modelMutex_);
    if (hung_ || !model_.AnswersBusAddress(header.busAddress)) {
      return true;
    }
    // A drive restart forgets logins and ends a dropped session's silence. It is checked before
    // the silence, or a silent session would not notice the restart.
    if (session.restarts != model_.Restarts()) {
      session.restarts = model_.Restarts();
      session.LogOut();
      session.silent = false;
    }
    if (session.silent) {
      if (header.code != spfframe::kOnline && header.code != spfframe::kOffline) {
        return true;
      }
      session.silent = false;
    }
    bool& loggedIn = session.loggedIn[header.busAddress];
    switch (header.code) {
      case spfframe::kOnline:
        break;
      case spfframe::kOffline:
        session.LogOut();
        model_.SessionEnded();
        return true;  // never answered
      case spfframe::kLogin:
        if (size > kMaxLoginLength) {
          status = kInvalidStringLength;
        } else if (f.refuseLogin) {
          status = kInvalidLogin;
        } else {
          status = model_.Login(request, std::string_view(reinterpret_cast<const char*>(payload), size));
        }
        // A failed login also clears an earlier successful one for this address.
        loggedIn = status == 0;
        break;
      case spfframe::kReadTable:
      case spfframe::kWriteTable:
      case spfframe::kTableRequest:
      case spfframe::kReadPage:
      case spfframe::kWritePage:
        // The order decides which status wins: injected login loss, then a missing login, refused
        // tables and record faults, and only then the model. A request refused by an earlier
        // branch does not change the drive.
        if (number == f.loginRequiredAt) {
          loggedIn = false;
          status = kLoginRequired;
        } else if (!loggedIn && model_.NeedsLogin(request)) {
          status = kLoginRequired;
        } else if ((header.code == spfframe::kWriteTable || header.code == spfframe::kTableRequest) &&
                   std::find(f.refuseTables.begin(), f.refuseTables.end(), request.table) != f.refuseTables.end()) {
          status = kMessageNotProcessed;
        } else if (const uint8_t faulted = RecordFaultStatus(f, request)) {
          status = faulted;
        } else if (header.code == spfframe::kReadTable) {
          status = model_.ReadTable(request, answer);
        } else if (header.code == spfframe::kWriteTable) {
          status = model_.WriteTable(request);
        } else if (flashNumber != 0 && flashNumber == f.flashFailAt) {
          // With flashFailAt 3, the third flash record is refused without reaching WritePage.
          status = kMessageNotProcessed;
        } else if (header.code == spfframe::kTableRequest) {
          status = model_.TableRequest(request, answer);
        } else if (header.code == spfframe::kReadPage) {
          status = model_.ReadPage(request, answer);
        } else {
          status = model_.WritePage(request);
        }
        break;
      default:
        status = kInvalidCommand;
        break;
    }
    // Refused writes are logged too, with their status. Logging under the lock keeps the lines in
    // the order the requests were processed.
    if (header.code == spfframe::kWriteTable ||
        (header.code == spfframe::kTableRequest && header.argument == kDirectionWrite)) {
      LogWrite(request.table, status, payload, size);
    }
  }

  // Copying the request header makes the answer repeat its address, table and argument.
  spfframe::Header reply = header;
  reply.code = static_cast<uint8_t>(header.code | spfframe::kAnswerBit);
  reply.status = status;
  size_t payloadSize = status == 0 ? answer.size : 0;
  // Shortened before encoding, so length and CRC fit the shorter payload. An empty answer stays as
  // it is.
  if (number == f.shortAt && payloadSize > 0) {
    --payloadSize;
  }
  std::vector<uint8_t> frame(spfframe::kMaxFrameSize);
  frame.resize(spfframe::EncodeFrame(reply, answer.data, payloadSize, frame.data()));
  if (number == f.oversizedAt) {
    // A length byte of 255 and 255 payload bytes: more than any transfer unit.
    constexpr size_t kLength = 255;
    frame.assign(spfframe::FrameSize(kLength), 0x55);
    // The encoded empty frame supplies the header; the length byte is then replaced and the CRC
    // computed again over header and 255 bytes. It is stored low byte first: 0x1234 becomes 34 12.
    spfframe::EncodeFrame(reply, nullptr, 0, frame.data());
    frame[spfframe::kOffsetLength] = kLength;
    const uint16_t crc = qv::Crc16Arc(frame.data(), spfframe::kHeaderSize + kLength);
    frame[spfframe::kHeaderSize + kLength] = static_cast<uint8_t>(crc);
    frame[spfframe::kHeaderSize + kLength + 1] = static_cast<uint8_t>(crc >> 8);
  }
  // Inverts the last CRC byte of the finished frame, oversized or not.
  if (number == f.badCrcAt) {
    frame.back() ^= 0xFF;
  }
  // A 21-byte frame is cut to 10. The noise is added afterwards, so it is sent whole.
  if (number == f.truncatedAt) {
    frame.resize(frame.size() / 2);
  }
  if (number == f.noiseAt) {
    frame.insert(frame.begin(), f.noise.begin(), f.noise.end());
  }
  // The multiplication needs 64 bits: 5000 ms is 5,000,000,000 ns.
  if (number == f.lateAt && !SleepUntil(Now() + int64_t{f.lateMs} * 1000000)) {
    return false;
  }
  if (!link.socket) {
    ptyBytesOut_ += frame.size();
  }
  // A failed pty write is ignored, since the pty outlives its clients.
  if (!link.Write(frame.data(), frame.size()) && link.socket) {
    return false;  // a socket that takes nothing is gone
  }
  // Set after the write, so this record is still answered; from then on requests on all links go
  // unanswered.
  if (flashNumber != 0 && flashNumber == f.flashHangAfter) {
    hung_ = true;
  }
  return number != f.dropAfter;
}

}  // namespace driveemu
