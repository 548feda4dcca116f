#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/clock.h"
#include "platform/serialport.h"
#include "spf/spfline.h"
#include "spf/spfstatus.h"
#include "transport.h"

namespace spfqz {

namespace {

constexpr int64_t kAwaitMarginNs = 2000000;

class SerialTransport : public Transport {
 public:
  SerialTransport(int fd, int baudRate) : Transport(fd), baudRate_(baudRate) {}
  // Exclusive use ends with the last close of the port; another holder (the
  // emulator keeps its pty open) would keep it locked against our reopening.
  ~SerialTransport() override {
    qv::platform::CloseSerialPort(fd_);
    fd_ = -1;
  }

  void Drain(int64_t deadlineNs) override {
    // tcdrain() has no time-out; a stuck adapter must not hang Offline.
    while (qv::platform::MonotonicNanoseconds() < deadlineNs) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) {
        return;
      }
      qv::platform::SleepMilliseconds(1);
    }
  }

  void AwaitBytes(size_t bytes, int64_t deadlineNs) override {
    // Sleeps through the wire time of the bytes less a margin: the last
    // bytes are awaited by poll, so a late wake-up costs no time.
    const int64_t sleep = WireTimeNs(bytes) - kAwaitMarginNs;
    if (sleep <= 0) {
      return;
    }
    const int64_t until = std::min(deadlineNs, qv::platform::MonotonicNanoseconds() + sleep);
    timespec ts{static_cast<time_t>(until / 1000000000), static_cast<long>(until % 1000000000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }

  int64_t WireTimeNs(size_t bytes) const override {
    return static_cast<int64_t>(bytes) * spfframe::CharacterTimeNs(baudRate_);
  }

 protected:
  ssize_t WriteSome(const uint8_t* data, size_t size) override { return ::write(fd_, data, size); }
  bool ZeroReadIsEnd() const override { return false; }

 private:
  int baudRate_;
};

}  // namespace

uint8_t OpenSerial(int port, int baudRate, std::unique_ptr<Transport>* transport) {
  const std::string path = port >= 1 && port <= 0xFFFF ? qv::platform::SerialPortDevice(static_cast<uint16_t>(port))
                                                       : std::string();
  if (path.empty()) {
    return spfstatus::kPortUnknown;
  }
  speed_t speed = B0;
  if (!spfframe::BaudRateToSpeed(baudRate, &speed)) {
    return spfstatus::kInvalidParameter;
  }
  // Locked (flock and TIOCEXCL) against a second opener while we hold it: a
  // second connection or another program. Fails for a node that is no terminal.
  const int fd = qv::platform::OpenSerialPortExclusive(path, nullptr);
  if (fd < 0) {
    return spfstatus::kPortNotAvailable;
  }
  auto link = std::make_unique<SerialTransport>(fd, baudRate);
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    return spfstatus::kPortNotAvailable;
  }
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 || ::tcsetattr(fd, TCSANOW, &tio) != 0) {
    return spfstatus::kPortNotAvailable;
  }
  // tcsetattr succeeds when any part was applied: check the speed took.
  termios now{};
  if (::tcgetattr(fd, &now) != 0 || ::cfgetospeed(&now) != speed) {
    return spfstatus::kPortNotAvailable;
  }
  ::tcflush(fd, TCIOFLUSH);
  *transport = std::move(link);
  return spfstatus::kOk;
}

}  // namespace spfqz
