// The second family's connection: opening through a binding shared per port,
// identification, the request rule, closing, the port registry, and opens
// and closes on one port from many threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "quendal/quendalconnection.h"
#include "quendaltestsupport.h"

namespace {

using Quendal::Connection;

struct Connected {
  explicit Connected(const wxString& address) { status = connection.SetPortAndConnect(DevicePort(address)); }
  Connection connection;
  SPF::ErrorCode status = 0xFFFFFFFF;
};

TEST(QuendalConnection, IdentifiesEachKindAndItsSerialNumber) {
  const struct {
    const char* address;
    uint32_t driveId;
    int kind;
    const wchar_t* serial;
  } cases[] = {
      {"serial.drivesupport:COM3[1]", 0x0102, 2, L"2104001"},
      {"serial.drivesupport:COM3[2]", 0x1002, 1, L"3104002"},
      {"serial.drivesupport:COM3[3]", 0x2000, 0, L"2104003"},
      {"serial.drivesupport:COM3", 0x0102, 2, L"2104001"},  // no bus address: bus 1
      {"serial.drivesupport:COM5", 0x0102, 2, L"SN-5"},
      // The serial number of the largest bus addresses does not overflow.
      {"serial.drivesupport:COM6[2147483647]", 0x1002, 1, L"2150587647"},
      {"serial.drivesupport:COM6[2147483646]", 0x0102, 2, L"2149587646"},
  };
  for (const auto& c : cases) {
    Connected drive(c.address);
    EXPECT_EQ(drive.status, SPF::kOk) << c.address;
    EXPECT_TRUE(drive.connection.IsConnected());
    EXPECT_EQ(drive.connection.GetDriveId(), c.driveId) << c.address;
    EXPECT_EQ(drive.connection.GetDriveKind(), c.kind) << c.address;
    EXPECT_EQ(drive.connection.GetSerialNumberText(), wxString(c.serial)) << c.address;
  }
}

TEST(QuendalConnection, FailuresOfConnectingCloseAgainAndRegisterNothing) {
  Connected missing("serial.drivesupport:COM3[9]");
  EXPECT_EQ(missing.status, SPF::kNoAnswer) << "no drive on bus 9";
  EXPECT_FALSE(missing.connection.IsConnected());
  EXPECT_TRUE(Connection::GetBusAddressesOfPort(wxS("COM3")).empty());
  EXPECT_EQ(missing.connection.Close(), SPF::kOk) << "closing a closed connection";

  // A copy lacking a function is refused before the library is called.
  qvx::DllInstanceSet partial(wxFileName(quendaltest::ProgramFile("DriveSupportPartial.so")));
  Connection refused([&partial] { return std::make_shared<Quendal::DriveSupportWrapper>(&partial); });
  EXPECT_EQ(refused.SetPortAndConnect(DevicePort(wxS("serial.drivesupport:COM3"))), SPF::kNoDriveSupport);
  ASSERT_NE(refused.GetDriveSupport(), nullptr) << "a failed open keeps its binding";
  EXPECT_FALSE(refused.GetDriveSupport()->IsInitialised());
}

TEST(QuendalConnection, DrivesOnOnePortShareOneBindingAndPortsDifferingInCaseDoNot) {
  const uint32_t freeBefore = Quendal::DriveSupportWrapper::CountFreeInstances();
  auto first = std::make_unique<Connected>("serial.drivesupport:COM3[1]");
  Connected second("serial.drivesupport:COM3[2]");
  Connected other("serial.drivesupport:com3[1]");
  ASSERT_EQ(first->status, SPF::kOk);
  ASSERT_EQ(second.status, SPF::kOk);
  ASSERT_EQ(other.status, SPF::kOk);
  EXPECT_EQ(first->connection.GetDriveSupport(), second.connection.GetDriveSupport());
  EXPECT_NE(first->connection.GetDriveSupport(), other.connection.GetDriveSupport());
  EXPECT_EQ(other.connection.GetDriveKind(), 1) << "com3 is a port of its own";
  EXPECT_EQ(Quendal::DriveSupportWrapper::CountFreeInstances(), freeBefore - 2);

  EXPECT_EQ(Connection::GetRegisteredPortNames(), (std::vector<wxString>{wxS("COM3"), wxS("com3")}));
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("COM3")), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("com3")), (std::vector<uint32_t>{1}));
  EXPECT_TRUE(Connection::GetBusAddressesOfPort(wxS("COM4")).empty());

  // Closing the first keeps the binding alive for the second.
  first.reset();
  QuendalDriveStatusRecord status;
  EXPECT_EQ(second.connection.ReadDriveStatus(&status), SPF::kOk);
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("COM3")), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Quendal::DriveSupportWrapper::CountFreeInstances(), freeBefore - 2);
  second.connection.Close();
  other.connection.Close();
  EXPECT_EQ(Quendal::DriveSupportWrapper::CountFreeInstances(), freeBefore) << "copies given back";
  EXPECT_TRUE(Connection::GetRegisteredPortNames().empty());
}

// A connection whose address is set without connecting.
struct Addressed : Connection {
  explicit Addressed(const wxString& address) { SetPort(DevicePort(address)); }
};

TEST(QuendalConnection, SharingStartsWithTheFirstRegistration) {
  Addressed first(wxS("serial.drivesupport:COM4[1]"));
  Addressed second(wxS("serial.drivesupport:COM4[2]"));
  ASSERT_EQ(first.Open(), SPF::kOk);
  ASSERT_EQ(second.Open(), SPF::kOk);
  EXPECT_NE(first.GetDriveSupport(), second.GetDriveSupport()) << "neither had registered: two copies";
  EXPECT_TRUE(Connection::GetRegisteredPortNames().empty()) << "opening alone registers nothing";
  ASSERT_EQ(first.Connect(), SPF::kOk);
  ASSERT_EQ(second.Connect(), SPF::kOk);
  Connected third("serial.drivesupport:COM4[1]");
  ASSERT_EQ(third.status, SPF::kOk);
  EXPECT_EQ(third.connection.GetDriveSupport(), first.GetDriveSupport()) << "the first registered record's binding";
}

TEST(QuendalConnection, SimulatorAndSkippedIdentificationOnlyOpenAndRegister) {
  Connected simulator("simulator.spf:COM6");
  ASSERT_EQ(simulator.status, SPF::kOk);
  EXPECT_EQ(simulator.connection.GetDriveKind(), 0);
  EXPECT_EQ(simulator.connection.GetDriveId(), 0xFFFFFFFFu);
  const quendaltest::Hooks hooks(*simulator.connection.GetDriveSupport());
  EXPECT_EQ(hooks.Calls("ReadDriveID"), 0);

  Addressed quiet(wxS("serial.drivesupport:COM7"));
  quiet.SetReadIdentification(false);
  ASSERT_EQ(quiet.Connect(), SPF::kOk);
  EXPECT_EQ(quiet.GetDriveKind(), 0);
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("COM7")), (std::vector<uint32_t>{1}));
}

TEST(QuendalConnection, ALostDriveIsDroppedByTheIdReadAndReconnectedByTheNextRequest) {
  Connected drive("serial.drivesupport:COM3[1]");
  ASSERT_EQ(drive.status, SPF::kOk);
  // A second drive on the port keeps the binding (and its copy) while the
  // first one is away.
  Connected keeper("serial.drivesupport:COM3[2]");
  ASSERT_EQ(keeper.status, SPF::kOk);
  const quendaltest::Hooks hooks(*drive.connection.GetDriveSupport());
  hooks.SetSerial(1, L"NEW-SERIAL");

  // Other requests report the failure and keep the connection.
  hooks.DropCalls(1);
  QuendalDriveStatusRecord status;
  EXPECT_EQ(drive.connection.ReadDriveStatus(&status), SPF::kNoAnswer);
  EXPECT_TRUE(drive.connection.IsConnected());
  EXPECT_FALSE(drive.connection.IsConnectionChanged());

  // The id read drops it: binding released, record removed, change marked.
  hooks.DropCalls(1);
  EXPECT_EQ(drive.connection.ReadDriveId(), SPF::kNoAnswer);
  EXPECT_FALSE(drive.connection.IsConnected());
  EXPECT_TRUE(drive.connection.IsConnectionChanged());
  EXPECT_EQ(drive.connection.GetDriveSupport(), nullptr);
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("COM3")), (std::vector<uint32_t>{2}));
  EXPECT_EQ(drive.connection.GetDriveKind(), 2) << "the identification keeps its last values";

  // The next request connects again, reads the identification anew and marks the change.
  EXPECT_EQ(drive.connection.ReadDriveStatus(&status), SPF::kOk);
  EXPECT_TRUE(drive.connection.IsConnected());
  EXPECT_TRUE(drive.connection.IsConnectionChanged());
  EXPECT_EQ(Connection::GetBusAddressesOfPort(wxS("COM3")), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(drive.connection.GetDriveSupport(), keeper.connection.GetDriveSupport());
  EXPECT_EQ(drive.connection.GetSerialNumberText(), wxS("NEW-SERIAL")) << "the drive's new serial number";
}

// Opens and closes on one port from several threads at once: a connection
// never takes a binding that another is releasing (ThreadSanitizer and
// AddressSanitizer watch this).
TEST(QuendalConnection, OpensAndClosesOnOnePortFromManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      const DevicePort port(wxString::Format(wxS("serial.drivesupport:COM8[%d]"), t % 2 + 1));
      for (int round = 0; round < kRounds; ++round) {
        Connection connection;
        if (connection.SetPortAndConnect(port) != SPF::kOk) {
          // Every copy in use by the others' fresh bindings: no copy free.
          continue;
        }
        QuendalDriveStatusRecord status;
        if (connection.ReadDriveStatus(&status) != SPF::kOk) ++failures;
        connection.Close();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(Connection::GetRegisteredPortNames().empty());
  EXPECT_EQ(Quendal::DriveSupportWrapper::CountFreeInstances(), Quendal::DriveSupportWrapper::GetDllInstances().Count());
}

}  // namespace
