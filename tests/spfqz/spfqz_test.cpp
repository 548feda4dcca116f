// The protocol library loaded as the program loads it (dlopen from the bin
// folder), talking to the drive emulator over a pseudo-terminal and TCP.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "emulatorprocess.h"

namespace {

using driveemu::BinPath;
using driveemu::EmulatorProcess;
using driveemu::SpfLibrary;
using Bytes = std::vector<uint8_t>;

enum class LinkKind { kPty, kTcp };

constexpr int kComPort = 9;
constexpr char kLogin[] = "e2e-login";
const Bytes kTable7 = {1, 2, 3, 4, 5};

// The library's port COMn is this device node (for this process).
void MapComPort(int port, const std::string& node) {
  ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(port) + "=" + node).c_str(), 1);
}

std::string LinkName(LinkKind kind) { return kind == LinkKind::kPty ? "Pty" : "Tcp"; }

// A transfer unit's data bytes with a guard behind them: the library must
// write no more than 250 bytes and nothing after a failed call.
struct GuardedBuffer {
  static constexpr size_t kGuard = 32;
  static constexpr uint8_t kFill = 0xEE;
  Bytes bytes = Bytes(250 + kGuard, kFill);
  uint8_t length = 0;

  uint8_t* data() { return bytes.data(); }
  Bytes Received() const { return Bytes(bytes.begin(), bytes.begin() + length); }
  bool Untouched() const {
    for (uint8_t b : bytes) {
      if (b != kFill) {
        return false;
      }
    }
    return true;
  }
  bool GuardIntact() const {
    for (size_t i = 250; i < bytes.size(); ++i) {
      if (bytes[i] != kFill) {
        return false;
      }
    }
    return true;
  }
};

// Starts an emulator on one link and opens a library copy on it.
class Drive {
 public:
  explicit Drive(LinkKind kind) : kind_(kind) {}

  void Start(std::vector<std::string> options, const std::string& file = "Spf_QZ.so") {
    options.push_back(kind_ == LinkKind::kPty ? "--pty" : "--tcp=127.0.0.1:0");
    options.push_back("--model=minimal");  // tables and pages as the test gives them
    std::string error;
    ASSERT_TRUE(emulator.Start(options, &error)) << error;
    ASSERT_TRUE(lib.Load(BinPath(file), &error)) << error;
  }

  // SetCOMPort or SetTCPPort as the program calls them, pointed at the emulator.
  uint8_t OpenPort(int baudRate = 38400) {
    if (kind_ == LinkKind::kPty) {
      MapComPort(kComPort, emulator.PtyPath());
      return lib.SetCOMPort(kComPort, baudRate);
    }
    ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator.TcpPort()).c_str(), 1);
    return lib.SetTCPPort(80, "127.0.0.1");
  }

  // Port, bus address reset, Online and Login: requests 1 (Online) and 2 (Login).
  void Connect(const char* login = kLogin) {
    ASSERT_EQ(OpenPort(), 0);
    const uint8_t zero[2] = {0, 0};
    ASSERT_EQ(lib.SetBusAdr(0, zero), 0);
    ASSERT_EQ(lib.Online(), 0);
    ASSERT_EQ(lib.Login(login), 0);
  }

  uint8_t ReadTable(uint16_t table, GuardedBuffer& buffer) { return lib.RD_Table(table, &buffer.length, buffer.data()); }

  LinkKind kind_;
  EmulatorProcess emulator;
  SpfLibrary lib;
};

std::vector<std::string> BaseOptions() {
  return {std::string("--login=") + kLogin, "--table=7:0102030405", "--table=8:0A0B",
          "--page=1:01000180:0011223344556677"};
}

class SpfLink : public ::testing::TestWithParam<LinkKind> {};

TEST_P(SpfLink, OpensLogsInAndReadsAndWritesTablesAndPages) {
  Drive drive(GetParam());
  drive.Start(BaseOptions());
  drive.Connect();
  SpfLibrary& lib = drive.lib;

  GuardedBuffer all;
  ASSERT_EQ(drive.ReadTable(7, all), 0);
  EXPECT_EQ(all.Received(), kTable7);
  EXPECT_TRUE(all.GuardIntact());

  GuardedBuffer preset;
  preset.length = 2;  // the bytes wanted
  ASSERT_EQ(drive.ReadTable(7, preset), 0);
  EXPECT_EQ(preset.Received(), (Bytes{1, 2}));

  const uint8_t written[] = {9, 8, 7};
  ASSERT_EQ(lib.WR_Table(7, 3, written), 0);
  GuardedBuffer back;
  ASSERT_EQ(drive.ReadTable(7, back), 0);
  EXPECT_EQ(back.Received(), (Bytes{9, 8, 7}));

  // A read request: the request bytes are replaced by the answer.
  GuardedBuffer request;
  request.bytes[0] = 0x42;
  request.length = 1;
  ASSERT_EQ(lib.WR_RD_Table(7, 1, &request.length, request.data()), 0);
  EXPECT_EQ(request.Received(), (Bytes{9, 8, 7}));

  GuardedBuffer page;
  ASSERT_EQ(lib.RD_Page(1, 0x01000182, 4, page.data()), 0);
  EXPECT_EQ(Bytes(page.bytes.begin(), page.bytes.begin() + 5), (Bytes{0x22, 0x33, 0x44, 0x55, 0xEE}));
  const uint8_t patch[] = {0xAB, 0xCD};
  ASSERT_EQ(lib.WR_Page(1, 0x01000180, 2, patch), 0);
  ASSERT_EQ(lib.RD_Page(1, 0x01000180, 8, page.data()), 0);
  EXPECT_EQ(Bytes(page.bytes.begin(), page.bytes.begin() + 8), (Bytes{0xAB, 0xCD, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));

  // The drive's own refusal comes through unchanged.
  GuardedBuffer missing;
  EXPECT_EQ(drive.ReadTable(999, missing), 30);
  EXPECT_TRUE(missing.Untouched());
  EXPECT_EQ(lib.RD_Page(1, 0x01000186, 4, page.data()), 30);  // runs past the area

  lib.Offline();
  EXPECT_EQ(drive.ReadTable(7, all), 3);
  EXPECT_EQ(drive.emulator.Stop(), 0);
}

TEST_P(SpfLink, DriveChecksTheLogin) {
  Drive drive(GetParam());
  drive.Start(BaseOptions());
  ASSERT_EQ(drive.OpenPort(), 0);
  SpfLibrary& lib = drive.lib;
  EXPECT_EQ(lib.Login(kLogin), 3);  // not online yet
  ASSERT_EQ(lib.Online(), 0);
  GuardedBuffer buffer;
  EXPECT_EQ(drive.ReadTable(7, buffer), 40);
  EXPECT_EQ(lib.Login("PLOMVA"), 35);
  EXPECT_EQ(lib.Login(""), 35);
  EXPECT_EQ(lib.Login(std::string(64, 'x').c_str()), 13);
  EXPECT_EQ(drive.ReadTable(7, buffer), 40);
  EXPECT_TRUE(buffer.Untouched());
  EXPECT_EQ(lib.Login(kLogin), 0);
  EXPECT_EQ(drive.ReadTable(7, buffer), 0);
}

TEST_P(SpfLink, BusAddressSelectsTheDevice) {
  Drive drive(GetParam());
  drive.Start({"--bus=1"});
  ASSERT_EQ(drive.OpenPort(), 0);
  SpfLibrary& lib = drive.lib;
  const uint8_t one = 1;
  const uint8_t five = 5;
  EXPECT_EQ(lib.SetBusAdr(1, &one), 0);
  EXPECT_EQ(lib.Online(), 0);
  EXPECT_EQ(lib.SetBusAdr(1, &five), 0);
  EXPECT_EQ(lib.Online(), 7);  // nobody at 5
  EXPECT_EQ(lib.SetBusAdr(0, &five), 0);
  EXPECT_EQ(lib.Online(), 0);
  EXPECT_EQ(lib.SetBusAdr(2, &five), 8);
}

// The drive drops the link after request 3: over TCP the library sees the
// connection end (3), on the serial line only silence (7). Closing and
// opening again, as the program does on 3 and 7, brings it back.
TEST_P(SpfLink, DroppedLinkIsReportedAndCanBeOpenedAgain) {
  Drive drive(GetParam());
  std::vector<std::string> options = BaseOptions();
  options.push_back("--fault-drop-after=3");
  drive.Start(options);
  drive.Connect();
  GuardedBuffer buffer;
  ASSERT_EQ(drive.ReadTable(7, buffer), 0);
  GuardedBuffer lost;
  EXPECT_EQ(drive.ReadTable(7, lost), GetParam() == LinkKind::kTcp ? 3 : 7);
  EXPECT_TRUE(lost.Untouched());

  drive.lib.Offline();
  drive.Connect();
  ASSERT_EQ(drive.ReadTable(7, buffer), 0);
  EXPECT_EQ(buffer.Received(), kTable7);
}

INSTANTIATE_TEST_SUITE_P(Links, SpfLink, ::testing::Values(LinkKind::kPty, LinkKind::kTcp),
                         [](const auto& info) { return LinkName(info.param); });

// One injected fault on request 3 (after Online and Login) and the status
// the library gives for it.
struct FaultCase {
  const char* name;
  const char* option;
  enum Request { kReadTable, kReadPage } request;
  uint8_t status;
};

// A late answer: the drive stands still (stopped) while the request waits
// and goes on once the library has given up, so that its answer comes after
// the time-out however late the library's thread wakes on a loaded machine
// (the library takes an answer it finds when it looks).
constexpr const char* kStopsWhileAsked = nullptr;

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(LinkKind kind, std::ostream* os) { *os << LinkName(kind); }

const FaultCase kFaults[] = {
    {"LoginRequired", "--fault-login-required=3", FaultCase::kReadTable, 40},
    {"BadCrc", "--fault-bad-crc=3", FaultCase::kReadTable, 10},
    {"LateAnswer", kStopsWhileAsked, FaultCase::kReadTable, 7},
    {"TruncatedFrame", "--fault-truncated=3", FaultCase::kReadTable, 12},
    {"OversizedAnswer", "--fault-oversized=3", FaultCase::kReadTable, 12},
    {"ShortPageAnswer", "--fault-short=3", FaultCase::kReadPage, 12},
};

class SpfFault : public ::testing::TestWithParam<std::tuple<LinkKind, FaultCase>> {};

TEST_P(SpfFault, GivesItsStatusLeavesTheBufferAndRecovers) {
  const auto [kind, fault] = GetParam();
  Drive drive(kind);
  std::vector<std::string> options = BaseOptions();
  if (fault.option != kStopsWhileAsked) options.push_back(fault.option);
  drive.Start(options);
  drive.Connect();

  GuardedBuffer buffer;
  buffer.length = 0;
  if (fault.option == kStopsWhileAsked) drive.emulator.Freeze(true);
  const uint8_t status = fault.request == FaultCase::kReadTable ? drive.ReadTable(7, buffer)
                                                                : drive.lib.RD_Page(1, 0x01000180, 8, buffer.data());
  if (fault.option == kStopsWhileAsked) drive.emulator.Freeze(false);
  EXPECT_EQ(status, fault.status);
  EXPECT_TRUE(buffer.Untouched());
  EXPECT_EQ(buffer.length, 0);

  // The next request, for another table, gets its own answer (a late or
  // broken one is skipped); after 40 the program logs in again first.
  if (fault.status == 40) {
    ASSERT_EQ(drive.lib.Login(kLogin), 0);
  }
  GuardedBuffer next;
  ASSERT_EQ(drive.ReadTable(8, next), 0);
  EXPECT_EQ(next.Received(), (Bytes{0x0A, 0x0B}));
  EXPECT_EQ(drive.emulator.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, SpfFault,
                         ::testing::Combine(::testing::Values(LinkKind::kPty, LinkKind::kTcp),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                           return LinkName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

TEST(SpfSerial, RefusedLoginGives35) {
  Drive drive(LinkKind::kPty);
  drive.Start({"--fault-refuse-login", std::string("--login=") + kLogin});
  ASSERT_EQ(drive.OpenPort(), 0);
  ASSERT_EQ(drive.lib.Online(), 0);
  EXPECT_EQ(drive.lib.Login(kLogin), 35);
}

TEST(SpfSerial, WrongLineSettingsGetNoAnswer) {
  Drive drive(LinkKind::kPty);
  drive.Start({"--baud=38400"});
  ASSERT_EQ(drive.OpenPort(9600), 0);
  EXPECT_EQ(drive.lib.Online(), 7);
  ASSERT_EQ(drive.OpenPort(38400), 0);
  EXPECT_EQ(drive.lib.Online(), 0);
}

TEST(SpfSerial, PortThatVanishesFailsTheSendThenIsOffline) {
  Drive drive(LinkKind::kPty);
  drive.Start(BaseOptions());
  drive.Connect();
  drive.emulator.Kill();
  GuardedBuffer buffer;
  EXPECT_EQ(drive.ReadTable(7, buffer), 4);
  EXPECT_EQ(drive.ReadTable(7, buffer), 3);
  EXPECT_TRUE(buffer.Untouched());
}

TEST(SpfPorts, PortsThatCannotBeOpened) {
  SpfLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Load(BinPath("Spf_QZ.so"), &error)) << error;
  EXPECT_EQ(lib.Online(), 14);  // no port yet
  MapComPort(kComPort, "/nonexistent/tty");
  EXPECT_EQ(lib.SetCOMPort(kComPort, 38400), 2);
  MapComPort(kComPort, "/dev/null");  // exists, but no terminal
  EXPECT_EQ(lib.SetCOMPort(kComPort, 38400), 2);
  EXPECT_EQ(lib.SetCOMPort(kComPort, 12345), 8);
  EXPECT_EQ(lib.SetCOMPort(0, 38400), 14);
  EXPECT_EQ(lib.SetTCPPort(80, "not-an-address"), 14);
  EXPECT_EQ(lib.SetTCPPort(80, nullptr), 14);

  // A loopback port that nobody listens on: connection refused.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(s);
  ::setenv("QV_SPF_TCP_PORT", std::to_string(ntohs(sa.sin_port)).c_str(), 1);
  EXPECT_EQ(lib.SetTCPPort(80, "127.0.0.1"), 2);
}

TEST(SpfPorts, CallArgumentsAreChecked) {
  SpfLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Load(BinPath("Spf_QZ.so"), &error)) << error;
  uint8_t length = 0;
  uint8_t data[250] = {};
  EXPECT_EQ(lib.SetContrDataFormat(0), 0);
  EXPECT_EQ(lib.SetContrDataFormat(1), 11);
  EXPECT_EQ(lib.Login(nullptr), 8);
  EXPECT_EQ(lib.RD_Table(7, nullptr, data), 8);
  EXPECT_EQ(lib.RD_Table(7, &length, nullptr), 8);
  length = 251;
  EXPECT_EQ(lib.RD_Table(7, &length, data), 6);
  EXPECT_EQ(lib.WR_RD_Table(7, 1, &length, data), 6);
  length = 1;
  EXPECT_EQ(lib.WR_RD_Table(7, 2, &length, data), 8);
  EXPECT_EQ(lib.WR_Table(7, 251, data), 6);
  EXPECT_EQ(lib.RD_Page(1, 0, 251, data), 6);
  EXPECT_EQ(lib.WR_Page(1, 0, 251, data), 6);
  EXPECT_EQ(lib.RD_Table(7, &length, data), 3);  // no port open
  EXPECT_EQ(lib.WR_Table(7, 1, data), 3);
}

// Four copies loaded side by side, each on its own link and bus address.
TEST(SpfCopies, EachCopyKeepsItsOwnState) {
  EmulatorProcess serial;
  EmulatorProcess tcp;
  std::string error;
  ASSERT_TRUE(serial.Start({"--pty", "--model=minimal", std::string("--login=") + kLogin, "--table=7:0102030405"}, &error)) << error;
  ASSERT_TRUE(tcp.Start({"--tcp=127.0.0.1:0", "--model=minimal", "--bus=1"}, &error)) << error;
  SpfLibrary copies[4];
  const char* files[4] = {"Spf_QZ.so", "Spf_QZ.1.so", "Spf_QZ.2.so", "Spf_QZ.3.so"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(copies[i].Load(BinPath(files[i]), &error)) << error;
  }
  for (int i = 1; i < 4; ++i) {
    EXPECT_NE(reinterpret_cast<void*>(copies[i].Online), reinterpret_cast<void*>(copies[0].Online));
  }
  MapComPort(4, serial.PtyPath());
  ::setenv("QV_SPF_TCP_PORT", std::to_string(tcp.TcpPort()).c_str(), 1);

  ASSERT_EQ(copies[0].SetCOMPort(4, 38400), 0);
  ASSERT_EQ(copies[0].Online(), 0);
  ASSERT_EQ(copies[0].Login(kLogin), 0);
  const uint8_t five = 5;
  const uint8_t one = 1;
  ASSERT_EQ(copies[1].SetTCPPort(80, "127.0.0.1"), 0);
  ASSERT_EQ(copies[1].SetBusAdr(1, &five), 0);
  ASSERT_EQ(copies[2].SetTCPPort(80, "127.0.0.1"), 0);
  ASSERT_EQ(copies[2].SetBusAdr(1, &one), 0);
  EXPECT_EQ(copies[1].Online(), 7);
  EXPECT_EQ(copies[2].Online(), 0);
  EXPECT_EQ(copies[3].Online(), 14);  // never given a port

  GuardedBuffer buffer;
  ASSERT_EQ(copies[0].RD_Table(7, &buffer.length, buffer.data()), 0);
  EXPECT_EQ(buffer.Received(), kTable7);
  EXPECT_EQ(serial.Stop(), 0);
  EXPECT_EQ(tcp.Stop(), 0);
}

}  // namespace
