// The SPF connection end to end: the protocol library loaded from the bin
// folder, talking to the drive emulator (the demonstration drive) over a
// pseudo-terminal and over TCP.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/memconf.h>

#include "emulatorprocess.h"
#include "link/spf/spfconnection.h"
#include "link/spf/spflogin.h"

namespace {

using SPF::ParameterRecord;

// Parameter of the suites below. It selects three things that have to agree: the emulator's
// option, the environment variable that leads to the emulator, and the address text the connection
// opens.
enum class LinkKind { kPty, kTcp };

// Used twice, in the QV_SERIAL_PORTS mapping and in the address text. Both have to name the same
// port, here COM9, or the connection looks for a port that has no mapping.
constexpr int kComPort = 9;

// Becomes part of the gtest parameter names, which may hold only letters, digits and underscores.
std::string LinkName(LinkKind kind) { return kind == LinkKind::kPty ? "Pty" : "Tcp"; }

// The emulator on one link, and the address text of the drive behind it.
class EmulatedDrive {
 public:
  explicit EmulatedDrive(LinkKind kind) : kind_(kind) {}

  // Call this before connecting: it starts the process and then publishes its terminal path or TCP
  // port through the environment. The variables belong to the whole test process and are
  // overwritten, so the drive started last on a link is the one its address leads to. The function
  // has to return void because ASSERT_TRUE leaves it with a plain return.
  void Start(std::vector<std::string> options = {}) {
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The number is
    // known only after the start, through TcpPort().
    options.push_back(kind_ == LinkKind::kPty ? "--pty" : "--tcp=127.0.0.1:0");
    std::string error;
    ASSERT_TRUE(emulator_.Start(options, &error)) << error;
    if (kind_ == LinkKind::kPty) {
      ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator_.PtyPath()).c_str(), 1);
    } else {
      ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator_.TcpPort()).c_str(), 1);
    }
  }

  // The text for TCP names the host but no port; the port travels in QV_SPF_TCP_PORT. For the
  // terminal it is "serial.spf:COM9", which QV_SERIAL_PORTS maps to the emulator's path.
  DevicePort Address() const {
    return DevicePort(kind_ == LinkKind::kPty ? wxString::Format(wxT("serial.spf:COM%d"), kComPort)
                                              : wxString(wxT("tcp.spf:?127.0.0.1")));
  }

  LinkKind kind() const { return kind_; }

 private:
  LinkKind kind_;
  driveemu::EmulatorProcess emulator_;
};

// Has no state of its own. The suite exists so that a TEST_P body runs once per link, with
// GetParam() giving the kind.
class SpfEmulated : public ::testing::TestWithParam<LinkKind> {};

TEST_P(SpfEmulated, ConnectsLogsInIdentifiesAndReadsRecord17) {
  EmulatedDrive drive(GetParam());
  drive.Start();
  SPF::Connection connection;
  ASSERT_EQ(connection.SetPortAndConnect(drive.Address()), SPF::kOk);
  EXPECT_EQ(connection.GetBoardType(), SPF::kBoardRSS);
  // The major number sits in the upper 16 bits and the minor in the lower 16: 1 and 52 give
  // 0x10034.
  EXPECT_EQ(connection.GetFirmwareVersion(), (1u << 16) | 52);
  EXPECT_EQ(SPF::GetSerialText(connection.GetIdentification2()), wxT("ZD22A24000117"));
  EXPECT_EQ(connection.GetDeviceName(), "DEMO DRIVE 01");
  EXPECT_EQ(connection.GetFeatureFlags()[0], 0x2B);

  ParameterRecord record;
  ASSERT_EQ(connection.ReadParameterRecord(17, record), SPF::kOk);
  EXPECT_EQ(record.GetIndex(), 17);
  EXPECT_EQ(record.GetName(), wxT("Festfrequenz 7"));
  EXPECT_EQ(record.GetText(), wxT("Fixed freq. 7"));
  EXPECT_EQ(record.GetUnit(), wxT("Hz"));
  EXPECT_EQ(record.GetFloat(ParameterRecord::kValue), 25.0f);
  // The status is kOk even though there is no such parameter, so callers have to ask IsValid() and
  // cannot rely on the return code.
  ASSERT_EQ(connection.ReadParameterRecord(10, record), SPF::kOk);
  EXPECT_FALSE(record.IsValid()) << "an index without a parameter is the empty record";
}

TEST_P(SpfEmulated, ModeZeroWriteChangesOnlyTheValueFields) {
  EmulatedDrive drive(GetParam());
  drive.Start();
  SPF::Connection connection;
  ASSERT_EQ(connection.SetPortAndConnect(drive.Address()), SPF::kOk);
  ParameterRecord before;
  ASSERT_EQ(connection.ReadParameterRecord(17, before), SPF::kOk);

  // Access level 5 lets the drive take texts and limits: only the merge
  // keeps them the drive's.
  ParameterRecord mine = before;
  // Four fields are changed, but two of them, the name and the upper limit, must not survive the
  // write. The other two are the value fields that mode 0 passes on.
  mine.SetName(wxT("Something else"));
  mine.SetFloat(ParameterRecord::kLimitHi, 100.0f);
  mine.SetFloat(ParameterRecord::kValue2, 33.0f);
  mine.SetFloat(ParameterRecord::kValue, 30.0f);
  // The arguments after the record are the access level, 5, and the mode, 0. The record is also an
  // output: on success it is replaced by what the drive stored, so the new name and the limit of
  // 100 are gone from it afterwards.
  ASSERT_EQ(connection.WriteParameterRecord(mine, 5, 0), SPF::kOk);

  ParameterRecord after;
  ASSERT_EQ(connection.ReadParameterRecord(17, after), SPF::kOk);
  // Built from the record read before the write, so the comparison also catches a change in a
  // field this test never touches.
  ParameterRecord expected = before;
  expected.SetFloat(ParameterRecord::kValue2, 33.0f);
  expected.SetFloat(ParameterRecord::kValue, 30.0f);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(mine, expected) << "the record as the drive stored it";

  // The drive refuses a value outside the limits and a writer below the
  // write level.
  mine.SetFloat(ParameterRecord::kValue, 401.0f);
  // The earlier write put the drive's own limits back into the record, so 401 is measured against
  // those and not against the 100 set above.
  EXPECT_EQ(connection.WriteParameterRecord(mine, 5, 0), SPF::kMessageNotProcessed);
  // 20 is within the limits, which leaves the access level of 1 as the reason for the refusal.
  mine.SetFloat(ParameterRecord::kValue, 20.0f);
  EXPECT_EQ(connection.WriteParameterRecord(mine, 1, 0), SPF::kWriteProtected);
  // A refusal is an answer like another: it must not cost the connection.
  EXPECT_TRUE(connection.IsConnected());
}

// Puts an in-memory configuration in place of the program's global one, so that the login setting
// can be changed without touching stored settings and starts out unset in each test.
class SpfLoginConfigured : public ::testing::TestWithParam<LinkKind> {
 protected:
  // wxConfigBase::Set returns the object that was installed before and does not delete it, so it
  // has to be kept for TearDown.
  void SetUp() override { previous_ = wxConfigBase::Set(&config_); }
  // Has to happen before config_ is destroyed with the fixture, or the global pointer would refer
  // to a dead object.
  void TearDown() override { wxConfigBase::Set(previous_); }
  void SetLogin(const char* text) { config_.Write(wxString::FromUTF8(SPF::kLoginSettingKey), wxString::FromUTF8(text)); }
  wxMemoryConfig config_;
  wxConfigBase* previous_ = nullptr;
};

TEST_P(SpfLoginConfigured, WrongLoginGives35AndTheSettingOpensADriveWithAnotherLogin) {
  EmulatedDrive drive(GetParam());
  drive.Start({"--login=site-secret"});
  {
    // With no setting written yet, this connection uses the built-in login, which the drive
    // started with another one refuses. The block ends the connection before the next one is
    // opened.
    SPF::Connection builtIn;
    EXPECT_EQ(builtIn.SetPortAndConnect(drive.Address()), SPF::kInvalidLogin);
    EXPECT_FALSE(builtIn.IsConnected());
  }
  SetLogin("site-secret");
  SPF::Connection connection;
  ASSERT_EQ(connection.SetPortAndConnect(drive.Address()), SPF::kOk);
  SetLogin("wrong");
  // Takes the changed setting into the existing connection. The login that follows therefore fails
  // although the same connection was logged in with the right text a moment ago.
  connection.SetDefaultLogin();
  EXPECT_EQ(connection.Login(), SPF::kInvalidLogin);
}

// The program's setting, left unset, gives the login text the drives are
// built with: a connection opens a drive that keeps its own login.
TEST_P(SpfLoginConfigured, WithoutASettingTheBuiltInLoginOpensTheDrive) {
  EmulatedDrive drive(GetParam());
  drive.Start();
  // Guards the premise: with a setting present, a successful connect would say nothing about the
  // built-in login.
  ASSERT_FALSE(config_.Exists(wxString::FromUTF8(SPF::kLoginSettingKey)));
  SPF::Connection connection;
  EXPECT_EQ(connection.SetPortAndConnect(drive.Address()), SPF::kOk);
  EXPECT_TRUE(connection.IsConnected());
}

// One injected fault at the first request after connecting (request 7: the
// connect takes Online, Login and the reads of tables 2, 89, 230 and 90), or
// during the connect itself.
struct FaultCase {
  const char* name;
  std::string option;
  // Anything but kOk ends the test after the connect, so the remaining fields then go unread and
  // are 0 or false in the table.
  SPF::ErrorCode connect;  // status of the connect
  SPF::ErrorCode pty;      // status of the first read after it (pty, TCP)
  SPF::ErrorCode tcp;
  bool closes;             // the read closes the connection and marks it changed
};

// Joins link and fault, for example "PtyBadCrc". The link has to be part of the name because the
// same fault runs on both links and gtest requires unique names.
std::string FaultName(const ::testing::TestParamInfo<std::tuple<LinkKind, FaultCase>>& info) {
  return LinkName(std::get<0>(info.param)) + std::get<1>(info.param).name;
}

class SpfFault : public ::testing::TestWithParam<std::tuple<LinkKind, FaultCase>> {};

// Runs one fault through connect, failing or surviving read, and recovery. The option counts
// requests from the start of the emulator, so an extra request in the connect sequence would shift
// the fault away from the first read and every 7 in the table would have to move with it.
TEST_P(SpfFault, GivesItsStatusAndTheConnectionRecovers) {
  const LinkKind kind = std::get<0>(GetParam());
  const FaultCase& c = std::get<1>(GetParam());
  EmulatedDrive drive(kind);
  drive.Start({c.option});
  SPF::Connection connection;
  ASSERT_EQ(connection.SetPortAndConnect(drive.Address()), c.connect);
  if (c.connect != SPF::kOk) {
    EXPECT_FALSE(connection.IsConnected());
    return;
  }
  ParameterRecord record;
  const SPF::ErrorCode expected = kind == LinkKind::kPty ? c.pty : c.tcp;
  EXPECT_EQ(connection.ReadParameterRecord(17, record), expected);
  // The drive still answers request 7 and drops the link afterwards, so the first read succeeds
  // and the loss shows in the second. A terminal without a partner looks like silence, while a
  // closed TCP socket is noticed as offline.
  if (c.option.rfind("--fault-drop-after", 0) == 0) {
    EXPECT_EQ(connection.ReadParameterRecord(17, record), kind == LinkKind::kPty ? SPF::kNoAnswer : SPF::kOffline);
  }
  EXPECT_EQ(connection.IsConnected(), !c.closes);
  EXPECT_EQ(connection.IsConnectionChanged(), c.closes);
  // The flag stays set until the caller clears it. Clearing it here makes the last check of the
  // test tell whether the reconnect sets it anew.
  connection.SetConnectionChanged(false);

  // The next request goes through, reconnecting where the link was lost.
  ASSERT_EQ(connection.ReadParameterRecord(17, record), SPF::kOk);
  EXPECT_EQ(record.GetIndex(), 17);
  // For the Late and DropAfter cases the read above had to reopen the link, which counts as a
  // change again. In the other cases the link was kept and the flag stays clear.
  EXPECT_EQ(connection.IsConnectionChanged(), c.closes);
}

// Twelve rows on two links give 24 tests. A fault with request number 3 hits the read of table 2,
// after Online and Login, and so makes the connect itself fail.
const FaultCase kFaults[] = {
    {"LoginRequired", "--fault-login-required=7", SPF::kOk, SPF::kOk, SPF::kOk, false},
    {"BadCrc", "--fault-bad-crc=7", SPF::kOk, SPF::kCksError, SPF::kCksError, false},
    {"Late", "--fault-late=7:700", SPF::kOk, SPF::kNoAnswer, SPF::kNoAnswer, true},
    {"DropAfter", "--fault-drop-after=7", SPF::kOk, SPF::kOk, SPF::kOk, true},
    // Line noise before an intact answer: the answer is found behind it.
    {"StrayStartByte", "--fault-noise=7:a5", SPF::kOk, SPF::kOk, SPF::kOk, false},
    {"StrayShortFrame", "--fault-noise=7:a500", SPF::kOk, SPF::kOk, SPF::kOk, false},
    {"StrayLongFrame", "--fault-noise=7:a5f0", SPF::kOk, SPF::kOk, SPF::kOk, false},
    {"Truncated", "--fault-truncated=7", SPF::kOk, SPF::kInvalidMessageLength, SPF::kInvalidMessageLength, false},
    {"Oversized", "--fault-oversized=7", SPF::kOk, SPF::kInvalidMessageLength, SPF::kInvalidMessageLength, false},
    {"ShortRecord", "--fault-short=7", SPF::kOk, SPF::kDataSizeError, SPF::kDataSizeError, false},
    {"ShortIdentification", "--fault-short=3", SPF::kDataSizeError, 0, 0, false},
    {"RefuseLogin", "--fault-refuse-login", SPF::kInvalidLogin, 0, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Links, SpfEmulated, ::testing::Values(LinkKind::kPty, LinkKind::kTcp),
                         [](const auto& info) { return LinkName(info.param); });
INSTANTIATE_TEST_SUITE_P(Links, SpfLoginConfigured, ::testing::Values(LinkKind::kPty, LinkKind::kTcp),
                         [](const auto& info) { return LinkName(info.param); });
INSTANTIATE_TEST_SUITE_P(Faults, SpfFault,
                         ::testing::Combine(::testing::Values(LinkKind::kPty, LinkKind::kTcp),
                                            ::testing::ValuesIn(kFaults)),
                         FaultName);

// The rest of the catalogue against the demonstration drive (over TCP: the
// link makes no difference here).
// A program that keeps retrying a stopped emulator's terminal must not reach
// the next terminal the kernel hands out under the freed number (another
// test's, in a parallel run): the path the harness gives goes with the drive.
TEST(EmulatorHarness, AStoppedDrivesTerminalPathLeadsNowhereWhenItsNumberIsGivenOut) {
  driveemu::EmulatorProcess emulator;
  std::string error;
  ASSERT_TRUE(emulator.Start({"--pty"}, &error)) << error;
  const std::string path = emulator.PtyPath();
  // Shows that the path works while the drive lives; otherwise the failure expected later could
  // have another cause. O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
  const int before = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(before, 0) << path << ": " << std::strerror(errno);
  ::close(before);
  emulator.Kill();
  const int next = ::posix_openpt(O_RDWR | O_NOCTTY);  // most often the freed number
  ASSERT_GE(next, 0);
  ASSERT_EQ(::grantpt(next), 0);
  // The new terminal must be granted and unlocked, or opening it would fail for that reason and
  // the test would pass without proving anything.
  ASSERT_EQ(::unlockpt(next), 0);
  const int after = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  // Saved at once, because the close below and the output of a failed check may change errno.
  const int openError = errno;
  if (after >= 0) ::close(after);
  EXPECT_LT(after, 0) << path << " opens " << ::ptsname(next);
  // The path itself must be gone. Another error would mean that it still leads to some terminal
  // that merely refuses to open.
  EXPECT_EQ(openError, ENOENT);
  ::close(next);
}

// One connection goes through the catalogue in sequence, and later steps build on earlier ones:
// counters are read before and after the deletion, and written records, names and pages are read
// back from the drive.
TEST(SpfDemoDrive, AnswersValuesCommandsAndMemoryPages) {
  EmulatedDrive drive(LinkKind::kTcp);
  // Released, so that the drive takes a self-commissioning start.
  drive.Start({"--release"});
  SPF::Connection c;
  ASSERT_EQ(c.SetPortAndConnect(drive.Address()), SPF::kOk);

  SPF::ValueData value;
  ASSERT_EQ(c.ReadInputRecord(value), SPF::kOk);
  EXPECT_EQ(value.GetKind(), 2);
  EXPECT_EQ(value.GetId(), 0x30000u);
  ASSERT_EQ(c.ReadOperatingDataRecord(value), SPF::kOk);
  EXPECT_EQ(value.GetU32(0), 1234567u);
  ASSERT_EQ(c.ReadAnalogInfoRecord(value), SPF::kOk);
  EXPECT_EQ(value.GetKind(), 3);
  ASSERT_EQ(c.ReadTableFloat(76, value), SPF::kOk);
  EXPECT_NEAR(value.GetDouble(0), 28.4, 1e-5);
  ASSERT_EQ(c.ReadOutputRecord(c.HasFeature(5, 5), value), SPF::kOk);
  EXPECT_EQ(value.GetU32(0), 1u);
  ASSERT_EQ(c.ReadOperatingPoint(1, value), SPF::kOk);
  EXPECT_EQ(value.GetU32(0), 4u);
  ASSERT_EQ(c.ReadCounters(value), SPF::kOk);
  // Byte 10 is the count for error 4. It is checked again after the history is deleted, so the 2
  // here proves that the later 0 is a real change.
  EXPECT_EQ(value.Data()[10], 2) << "error 4 counted twice";
  ASSERT_EQ(c.ReadMacAddress(value), SPF::kOk);
  EXPECT_STREQ(reinterpret_cast<const char*>(value.Data()), "02:5A:44:00:01:17");

  // Commands the catalogue sends.
  EXPECT_EQ(c.SendErrorAck(), SPF::kOk);
  EXPECT_EQ(c.DeleteErrorHistory(1), SPF::kOk);
  ASSERT_EQ(c.ReadCounters(value), SPF::kOk);
  EXPECT_EQ(value.Data()[10], 0) << "the history is gone";
  EXPECT_EQ(c.DeleteErrorHistory(0), SPF::kOk);
  EXPECT_EQ(c.ResetEthernetIpParameters(), SPF::kOk);
  EXPECT_EQ(c.StartSelfCommissioning(), SPF::kOk);
  EXPECT_EQ(c.ContinueSelfCommissioning(), SPF::kOk);
  EXPECT_EQ(c.StopSelfCommissioning(), SPF::kOk);
  // The same command succeeded two lines earlier. The stop in between ended the measurement, so
  // the order of these calls is what is being tested.
  EXPECT_EQ(c.ContinueSelfCommissioning(), SPF::kMessageNotProcessed) << "no measurement to continue";
  EXPECT_EQ(c.AckMultipumpErrors(), SPF::kOk);
  EXPECT_EQ(c.InitSimulation(), SPF::kOk);
  EXPECT_EQ(c.ResetSimulation(), SPF::kOk);
  EXPECT_EQ(c.SendTftpStatus(1), SPF::kOk);
  EXPECT_EQ(c.SendTftpMd5Checksum(SPF::Md5Digest{}), SPF::kOk);
  EXPECT_EQ(c.SendSetpoint(42.5f), SPF::kOk);
  EXPECT_EQ(c.SendRemoteOnOff(1, true), SPF::kOk);
  EXPECT_EQ(c.WriteTableU32(0xD8, 0), SPF::kOk);
  EXPECT_EQ(c.WriteIOStimulation(3, SPF::StimulationBlock24{}, SPF::StimulationBlock12{}), SPF::kOk);
  SPF::Buffer flash;
  const uint8_t bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
  flash.CopyIn(bytes, sizeof bytes);
  flash.SetLength(sizeof bytes);
  EXPECT_EQ(c.WriteFlashRecord(0x00080000, flash, true), SPF::kOk);
  SPF::Buffer scope;
  // The set-up is a list of one-byte codes: 0x58, which is 88, for the drive state and 76 for a
  // table value. Each code yields four bytes in the answer, so two codes give a length of 8.
  scope.Data()[0] = 0x58;
  scope.Data()[1] = 76;
  scope.SetLength(2);
  ASSERT_EQ(c.StartPcOscilloscope(scope), SPF::kOk);
  // The buffer that carried the set-up is reused for the sample, so its length changes from 2 to
  // 8.
  ASSERT_EQ(c.ReadPcOscilloscope(scope), SPF::kOk);
  ASSERT_EQ(scope.GetLength(), 8) << "the drive state and one channel";
  // The first word is read as an integer and the second as a float: the drive state is not sent as
  // a floating-point number.
  EXPECT_EQ(scope.GetU32(0), 3u) << "the drive state: released";
  EXPECT_NEAR(scope.GetFloat(1, 0), 28.4f, 1e-5);
  SPF::Buffer internal;
  internal.SetLength(36);
  ASSERT_EQ(c.WriteInternalScope(internal), SPF::kOk);
  ASSERT_EQ(c.ReadInternalScope(internal), SPF::kOk);
  EXPECT_EQ(internal.GetLength(), 48);
  internal.SetLength(64);
  // The drive's own recording lies on page 64 from 0x100000 (docs/internal-scope.md).
  EXPECT_EQ(c.ReadScopePage(0x100000 + 5 * 64, internal), SPF::kOk);
  EXPECT_EQ(c.SendCommandByte(0x40), SPF::kOk);

  // Records: an operator-panel value and a parameter name.
  ParameterRecord record;
  ASSERT_EQ(c.ReadMmiRecord(1, record), SPF::kOk);
  EXPECT_EQ(record.GetText(), wxT("Contrast"));
  record.SetU32(ParameterRecord::kValue, 70);
  ASSERT_EQ(c.WriteMmiRecord(record, 2), SPF::kOk);
  ASSERT_EQ(c.ReadMmiRecord(1, record), SPF::kOk);
  EXPECT_EQ(record.GetU32(ParameterRecord::kValue), 70u);
  ASSERT_EQ(c.WriteParameterName(17, "Festfreq. sieben", record), SPF::kOk);
  // The record was also passed to the write, so it is read again to check the name the drive holds
  // and not one left in memory.
  ASSERT_EQ(c.ReadParameterRecord(17, record), SPF::kOk);
  EXPECT_EQ(record.GetName(), wxT("Festfreq. sieben"));

  // Memory pages.
  SPF::ProfinetName name;
  ASSERT_EQ(c.ReadProfinetName(name), SPF::kOk);
  EXPECT_STREQ(name.data(), "zd-demo-0117");
  ASSERT_EQ(c.WriteProfinetName("plant.pump-1"), SPF::kOk);
  ASSERT_EQ(c.ReadProfinetName(name), SPF::kOk);
  EXPECT_STREQ(name.data(), "plant.pump-1");
  ASSERT_EQ(c.ReadBluetoothPinRecord(record), SPF::kOk);
  // Leaves nothing of the record just read. The index of 190 seen after the write therefore comes
  // from the drive and was not sent by this test.
  record.Clear();
  record.SetFloat(ParameterRecord::kValue, 4321.0f);
  ASSERT_EQ(c.WriteBluetoothPin(record), SPF::kOk);
  ASSERT_EQ(c.ReadBluetoothPinRecord(record), SPF::kOk);
  EXPECT_EQ(record.GetFloat(ParameterRecord::kValue), 4321.0f);
  EXPECT_EQ(record.GetIndex(), 190);
  SPF::LutHeader header;
  ASSERT_EQ(c.ReadLutHeader(header), SPF::kOk);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 16)), "DEMO LUT");
  SPF::LutData lut{};
  ASSERT_EQ(c.ReadLutData(10, lut), SPF::kOk);
  // Byte offset 44 is where this float begins. GetFloatLE assembles it from little-endian bytes.
  EXPECT_EQ(SPF::GetFloatLE(lut.data() + 8 + 32 + 4), 11.0f);
  lut[0] = 0x7F;
  ASSERT_EQ(c.WriteLut(lut, header), SPF::kOk);
  SPF::LutData back{};
  // The table was read under number 10, but the written one is read back under 81. The receiving
  // buffer starts zeroed, so the 0x7F can only have come from the drive.
  ASSERT_EQ(c.ReadLutData(81, back), SPF::kOk);
  EXPECT_EQ(back[0], 0x7F);
  SPF::PulsMapData pulses{};
  ASSERT_EQ(c.ReadPulseMap(pulses), SPF::kOk);
  // Entries are four bytes wide, so entry 556 begins at byte 2224, and its content equals its own
  // number.
  EXPECT_EQ(SPF::GetLE32(pulses.data() + 4 * 556), 556u);
  ASSERT_EQ(c.WritePulseMap(pulses), SPF::kOk);
  EXPECT_TRUE(c.IsConnected());
}

// The demonstration drive's serial boot path: after the reset it answers only
// at 115200 baud and only its commands and the flash page; the version block
// of the flashed image becomes its firmware version; the flash faults.
class SpfBootPath : public ::testing::Test {
 protected:
  // Address() returns a new object, so setting the rate here does not affect the drive or other
  // ports made from it.
  DevicePort At(const EmulatedDrive& drive, int baudRate) {
    DevicePort port = drive.Address();
    port.SetBaudRate(baudRate);
    return port;
  }
  // Resets the drive into its boot loader and opens it there.
  void EnterBootLoader(const EmulatedDrive& drive, SPF::Connection& boot) {
    ASSERT_EQ(boot.SetPortAndConnect(At(drive, 38400)), SPF::kOk);
    ASSERT_EQ(boot.SendCommandByte(0x80), SPF::kOk);
    EXPECT_FALSE(boot.IsConnected()) << "the drive restarts: the link goes with it";
    // Has to precede the next connect: the boot loader does not know the parameter and table
    // reads, so a connect that identifies the drive could not succeed.
    boot.SetReadIdentification(false);
    EXPECT_EQ(boot.SetPortAndConnect(At(drive, 38400)), SPF::kNoAnswer) << "silent at the normal rate";
    ASSERT_EQ(boot.SetPortAndConnect(At(drive, 115200)), SPF::kOk);
  }
  // Makes a record of 16 bytes whatever the input: Record({1, 2, 3}) copies three bytes and still
  // has length 16. Pass at most 16. The copy is checked with EXPECT_EQ because ASSERT_EQ cannot be
  // used in a function that returns a value.
  static SPF::Buffer Record(std::initializer_list<uint8_t> bytes) {
    SPF::Buffer buffer(0xFF);
    const std::vector<uint8_t> data(bytes);
    EXPECT_EQ(buffer.CopyIn(data.data(), data.size()), SPF::kOk);
    buffer.SetLength(16);
    return buffer;
  }
};

TEST_F(SpfBootPath, FlashedVersionBlockIsTheNewFirmwareVersion) {
  EmulatedDrive drive(LinkKind::kPty);
  drive.Start();
  SPF::Connection boot;
  EnterBootLoader(drive, boot);
  ParameterRecord record;
  EXPECT_EQ(boot.ReadParameterRecord(17, record), SPF::kInvalidCommand) << "the boot loader has no parameters";
  EXPECT_EQ(boot.WriteFlashRecord(0x100, Record({'Q', 'V', 'F', 'W', 0x07, 0x02}), false), SPF::kInvalidCommand)
      << "flash records only after the programming start";
  // Command 4 is the programming start; the same flash write was refused just before it.
  ASSERT_EQ(boot.SendCommandByte(4), SPF::kOk);
  ASSERT_EQ(boot.WriteFlashRecord(0x0, Record({1, 2, 3}), false), SPF::kOk);
  ASSERT_EQ(boot.WriteFlashRecord(0x100, Record({'Q', 'V', 'F', 'W', 0x07, 0x02}), true), SPF::kOk);
  // Ends programming. Afterwards the drive answers at 38400 baud again, as the reconnect below
  // shows.
  ASSERT_EQ(boot.SendCommandByte(0), SPF::kOk);
  boot.Close();

  // Without the identification the connect would not fetch the firmware version that is checked
  // next.
  boot.SetReadIdentification(true);
  ASSERT_EQ(boot.SetPortAndConnect(At(drive, 38400)), SPF::kOk);
  // The bytes after the four letters are the minor number and then the major: 0x07, 0x02 gives 2
  // in the upper half and 7 in the lower, 0x20007.
  EXPECT_EQ(boot.GetFirmwareVersion(), (2u << 16) | 7);
  EXPECT_EQ(boot.ReadParameterRecord(17, record), SPF::kOk);
}

// Each block starts its own drive, because a fault option applies from the emulator's start and
// the record counts must begin anew.
TEST_F(SpfBootPath, FlashFaults) {
  {
    EmulatedDrive drive(LinkKind::kPty);
    drive.Start({"--fault-flash-fail=2"});
    SPF::Connection boot;
    EnterBootLoader(drive, boot);
    ASSERT_EQ(boot.SendCommandByte(4), SPF::kOk);
    EXPECT_EQ(boot.WriteFlashRecord(0x0, Record({1}), false), SPF::kOk);
    // The second record is refused, and the repeat at the same address goes through. A refused
    // record thus leaves the programming session usable.
    EXPECT_EQ(boot.WriteFlashRecord(0x10, Record({2}), false), SPF::kMessageNotProcessed);
    EXPECT_EQ(boot.WriteFlashRecord(0x10, Record({2}), true), SPF::kOk) << "only that record fails";
  }
  {
    EmulatedDrive drive(LinkKind::kPty);
    drive.Start({"--fault-flash-hang-after=1"});
    SPF::Connection boot;
    EnterBootLoader(drive, boot);
    ASSERT_EQ(boot.SendCommandByte(4), SPF::kOk);
    EXPECT_EQ(boot.WriteFlashRecord(0x0, Record({1}), false), SPF::kOk);
    // The first record is acknowledged and then the drive falls silent, so this fails by timeout
    // and not with a refusal.
    EXPECT_EQ(boot.WriteFlashRecord(0x10, Record({2}), false), SPF::kNoAnswer);
    // Any failure will do here: which status a command gives on a hung drive is left open on
    // purpose.
    EXPECT_NE(boot.SendCommandByte(0), SPF::kOk);
  }
}

}  // namespace
