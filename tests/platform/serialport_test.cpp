/*
 * Checks how COM numbers become device nodes and how a port is held by one program at a time. The
 * mapping outlives a single call, so the fixture sets it anew after each test. A pseudo-terminal
 * mapped to COM38 plays the port, and a forked child plays the other program. Two pipes keep
 * parent and child in step: one reports that the port is held, the other tells the child to let
 * go.
 */
#include "platform/serialport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

using namespace qv::platform;

class SerialPortTest : public ::testing::Test {
 protected:
  void TearDown() override { SetSerialPortMap(""); }
};

TEST_F(SerialPortTest, NumbersMapToTheDeviceNodesOfEachKind) {
  ASSERT_TRUE(SetSerialPortMap(""));
  // The ranges follow each other: COM1 to COM4 are ttyS, COM5 to COM20 ttyUSB, COM21 to COM28
  // ttyACM and COM29 to COM36 rfcomm. Each starts at node 0, so COM20 is ttyUSB15 (20 - 5). A full
  // device path passes unchanged.
  const struct {
    const char* name;
    const char* node;
  } cases[] = {
      {"COM1", "/dev/ttyS0"},    {"com4", "/dev/ttyS3"},     {"COM5", "/dev/ttyUSB0"},
      {"COM20", "/dev/ttyUSB15"}, {"COM21", "/dev/ttyACM0"},  {"COM28", "/dev/ttyACM7"},
      {"COM29", "/dev/rfcomm0"}, {"COM36", "/dev/rfcomm7"},  {"COM37", ""},
      {"COM0", ""},              {"COM", ""},                {"COM3x", ""},
      {"COM65536", ""},          {"ttyS0", ""},              {"/dev/ttyAMA0", "/dev/ttyAMA0"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialPortDeviceForName(c.name), c.node) << c.name;
  EXPECT_EQ(SerialPortDevice(3), "/dev/ttyS2");
}

TEST_F(SerialPortTest, ExplicitMappingsOverrideAndBadOnesChangeNothing) {
  // Blanks, lower case, either separator and a trailing separator are all accepted.
  ASSERT_TRUE(SetSerialPortMap(" COM37 = /dev/pts/9 ; com1=/dev/ttyS4,"));
  EXPECT_EQ(SerialPortDevice(37), "/dev/pts/9");
  EXPECT_EQ(SerialPortDevice(1), "/dev/ttyS4");
  EXPECT_EQ(SerialPortDevice(2), "/dev/ttyS1");
  // In turn: no node, no number, a path that is not absolute, a number above 65535, and a prefix
  // other than COM.
  for (const char* bad : {"COM3", "COM=/dev/x", "COM3=relative", "COM70000=/dev/x", "X3=/dev/x"}) {
    EXPECT_FALSE(SetSerialPortMap(bad)) << bad;
  }
  EXPECT_EQ(SerialPortDevice(37), "/dev/pts/9");
}

TEST_F(SerialPortTest, EnvironmentVariableWinsOverTheProgramsMapping) {
  ASSERT_TRUE(SetSerialPortMap("COM40=/dev/configured,COM41=/dev/other"));
  // The variable is read at lookup time, so it takes effect without another SetSerialPortMap. It
  // overrides only the ports it lists: COM41 still comes from the program's mapping.
  ASSERT_EQ(::setenv(kSerialPortMapVariable, "COM40=/dev/pts/40", 1), 0);
  EXPECT_EQ(SerialPortDevice(40), "/dev/pts/40");
  EXPECT_EQ(SerialPortDevice(41), "/dev/other");
  ASSERT_EQ(::setenv(kSerialPortMapVariable, "garbage", 1), 0);
  EXPECT_EQ(SerialPortDevice(40), "/dev/configured");
  ::unsetenv(kSerialPortMapVariable);
}

// A pseudo-terminal stands in for a serial port. The master stays open here;
// another process holds the slave the way another program would.
class PseudoTerminalTest : public SerialPortTest {
 protected:
  void SetUp() override {
    int slave = -1;
    char name[256] = {};
    // openpty() opens the slave too. It is closed at once so that this process does not hold the
    // port; the name is enough to open it again.
    ASSERT_EQ(::openpty(&master_, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    slave_ = name;
    ASSERT_TRUE(SetSerialPortMap("COM38=" + slave_));
  }
  void TearDown() override {
    // A test that ended early may leave its child waiting at the pipe, so the child is released
    // and reaped before the master closes.
    if (holder_ > 0) Release();
    ::close(master_);
    SerialPortTest::TearDown();
  }

  // kOurOpen uses OpenSerialPortExclusive; the other two take a single lock each, flock() or
  // TIOCEXCL, as a foreign program might.
  enum class Hold { kOurOpen, kFlockOnly, kExclusiveModeOnly };

  // Starts a process that holds the slave until Release().
  void HoldInAnotherProcess(Hold how) {
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    // The child leaves through _exit(), so it never runs the remaining tests or the parent's exit
    // handlers.
    holder_ = ::fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      ::close(ready[0]);
      ::close(stop[1]);
      int fd = -1;
      if (how == Hold::kOurOpen) {
        fd = OpenSerialPortExclusive(slave_, nullptr);
      } else {
        // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps
        // open() from waiting for a carrier.
        fd = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0 && how == Hold::kFlockOnly) ::flock(fd, LOCK_EX);
        if (fd >= 0 && how == Hold::kExclusiveModeOnly) ::ioctl(fd, TIOCEXCL);
      }
      // Written only after the open and lock attempts, so the parent goes on with the port already
      // held. An 'e' fails its assertion instead of leaving it waiting.
      const char c = fd >= 0 ? 'r' : 'e';
      (void)!::write(ready[1], &c, 1);
      // The read returns at end of file, which comes only because the child closed its own copy of
      // the write end above.
      char x;
      (void)!::read(stop[0], &x, 1);  // until the test closes its end
      // A real port forgets TIOCEXCL at its last close; a pseudo-terminal
      // keeps it while the master is open, so the holder clears it.
      if (how == Hold::kOurOpen) {
        CloseSerialPort(fd);
      } else if (how == Hold::kExclusiveModeOnly) {
        ::ioctl(fd, TIOCNXCL);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    stop_ = stop[1];
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(c, 'r');
  }
  // Closing the pipe is the signal. waitpid() then holds the test back until the child is gone and
  // its descriptors are closed.
  void Release() {
    ::close(stop_);
    int status = 0;
    ::waitpid(holder_, &status, 0);
    holder_ = -1;
  }

  int master_ = -1;
  std::string slave_;
  // Above zero only while there is a child to reap; TearDown relies on it.
  pid_t holder_ = -1;
  int stop_ = -1;
};

TEST_F(PseudoTerminalTest, FreePortIsListedAndHeldPortIsNot) {
  for (Hold how : {Hold::kOurOpen, Hold::kFlockOnly, Hold::kExclusiveModeOnly}) {
    SCOPED_TRACE(int(how));
    EXPECT_TRUE(IsSerialPortAvailable(38));
    HoldInAnotherProcess(how);
    EXPECT_FALSE(IsSerialPortAvailable(38));
    int error = 0;
    EXPECT_EQ(OpenSerialPortExclusive(slave_, &error), -1);
    EXPECT_EQ(error, EBUSY);
    Release();
    EXPECT_TRUE(IsSerialPortAvailable(38));
  }
}

// A program killed while it held the port leaves TIOCEXCL set on a
// pseudo-terminal whose master stays open: nobody holds the port, so it opens.
TEST_F(PseudoTerminalTest, AnExclusiveFlagLeftByAKilledOwnerDoesNotLockThePort) {
  // A flock() lock vanishes with its owner's descriptors, so kFlockOnly would leave nothing behind
  // to test.
  for (Hold how : {Hold::kOurOpen, Hold::kExclusiveModeOnly}) {
    SCOPED_TRACE(int(how));
    HoldInAnotherProcess(how);
    EXPECT_FALSE(IsSerialPortAvailable(38)) << "held while its owner runs";
    ::kill(holder_, SIGKILL);
    // Reaped here instead of in Release(), so holder_ and stop_ are also settled by hand.
    int status = 0;
    ASSERT_EQ(::waitpid(holder_, &status, 0), holder_);
    holder_ = -1;
    ::close(stop_);
    {
      const int probe = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      ASSERT_GE(probe, 0);
      // Without this check the open below would prove nothing on a system that had cleared the
      // flag itself.
      int exclusive = 0;
      ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
      EXPECT_NE(exclusive, 0) << "the flag is left behind";
      ::close(probe);
    }
    EXPECT_TRUE(IsSerialPortAvailable(38));
    int error = 0;
    const int fd = OpenSerialPortExclusive(slave_, &error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_FALSE(IsSerialPortAvailable(38)) << "ours now";
    CloseSerialPort(fd);
    // The master is still open, so the port is free again only if CloseSerialPort cleared the
    // flag.
    EXPECT_TRUE(IsSerialPortAvailable(38));
  }
}

TEST_F(PseudoTerminalTest, OwnOpenIsExclusiveUntilClosed) {
  int error = 0;
  const int fd = OpenSerialPortExclusive(slave_, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_FALSE(IsSerialPortAvailable(38));
  CloseSerialPort(fd);
  EXPECT_TRUE(IsSerialPortAvailable(38));
}

TEST_F(SerialPortTest, NodesThatAreNoTerminalAreAbsent) {
  int error = 0;
  // /dev/null can be opened, so it is refused for not being a terminal and not for being absent.
  EXPECT_EQ(OpenSerialPortExclusive("/dev/null", &error), -1);
  EXPECT_EQ(error, ENOTTY);
  EXPECT_FALSE(IsSerialDeviceAvailable("/dev/null"));
  EXPECT_FALSE(IsSerialDeviceAvailable("/no/such/node"));
  EXPECT_FALSE(IsSerialDeviceAvailable(""));
  ASSERT_TRUE(SetSerialPortMap(""));
  // 0 lies below the built-in ranges and 37 just above them.
  EXPECT_FALSE(IsSerialPortAvailable(0));
  EXPECT_FALSE(IsSerialPortAvailable(37));
}

}  // namespace
