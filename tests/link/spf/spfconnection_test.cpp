// Connecting, identification and the request rule of the SPF connection,
// against a scripted protocol library.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/config.h>
#include <wx/memconf.h>

#include "link/spf/spflogin.h"
#include "scriptedlibrary.h"

namespace {

using spftest::AddDrive;
using spftest::Bytes;
using spftest::ScriptedConnection;
using Calls = std::vector<std::string>;

constexpr uint8_t kBoardRSS = 4;
constexpr uint8_t kBoardRS = 2;
// The BCD digits read as version 1.52, which the connection reports as 1 in the high word and
// decimal 52 in the low one.
constexpr uint16_t kFirmware152 = 0x0152;

// Complete feature flags (bits 0 and 1 of byte 0) and further bits.
Bytes Features(std::initializer_list<std::pair<size_t, unsigned>> bits = {}) {
  // Each pair is a byte index below 64 and a bit below 8: {2, 2} sets byte 2 to 0x04. Bits 0 and 1
  // of byte 0 are preset because without both the connection asks for the table again and waits.
  Bytes flags(64, 0);
  flags[0] = 0x03;
  for (const auto& b : bits) flags[b.first] = static_cast<uint8_t>(flags[b.first] | 1u << b.second);
  return flags;
}

// Calls from the first of `from` on.
Calls CallsFrom(const spftest::ScriptedLibrary& lib, size_t from) {
  // `from` must not exceed the number of logged calls, or the range is invalid.
  return Calls(lib.calls.begin() + static_cast<std::ptrdiff_t>(from), lib.calls.end());
}

// A scripted drive that can answer each optional read the feature flags may trigger, so a test
// chooses the reads by its flags alone. Table 7 plays no part in connecting and serves as the
// target of plain requests. The base constructor has already set `library` when this body fills
// it.
struct Drive : ScriptedConnection {
  explicit Drive(uint8_t board = kBoardRSS, const Bytes& features = Features()) {
    AddDrive(*library, board, kFirmware152, features);
    library->tables[7] = {1, 2, 3, 4};
    library->tables[179] = {1};
    // 50 bytes hold two sets of 200 bits each; one byte less is refused as a size error.
    library->tables[199] = Bytes(50, 0);
    library->tables[200] = Bytes(50, 0);
    library->tables[232] = Bytes(29, 0);
  }
};

// Pins the whole call sequence of a plain connect, so an added, dropped or reordered call fails
// here. The name request begins with 1f 00, which is index 31 with the low byte first, the MMI
// record that AddDrive fills.
TEST(SpfConnect, OpensLogsInAndReadsTheIdentificationInOrder) {
  Drive drive;
  ASSERT_EQ(drive.Connect("serial.spf:COM3"), SPF::kOk);
  EXPECT_TRUE(drive.connection.IsConnected());
  EXPECT_FALSE(drive.connection.IsConnectionChanged()) << "Connect itself reports no change";
  EXPECT_EQ(drive.library->calls, (Calls{"SetCOMPort 3 38400", "SetBusAdr 0", "Online", "Login", "RD_Table 2",
                                         "RD_Table 89", "RD_Table 230", "WR_RD_Table 90 1 [1f 00 05]"}));
  EXPECT_EQ(drive.library->lastLogin, "PLOMVA") << "the built-in default of the setting";
  EXPECT_EQ(drive.connection.GetBoardType(), kBoardRSS);
  EXPECT_EQ(drive.connection.GetFirmwareVersion(), (1u << 16) | 52);
  // The serial text joins bytes 11 to 15 and 16 to 23 of table 2.
  EXPECT_EQ(SPF::GetSerialText(drive.connection.GetIdentification2()), wxT("ZD22A24000117"));
  EXPECT_EQ(drive.connection.GetDeviceName(), "DEMO DRIVE 01");
  EXPECT_EQ(drive.connection.GetFeatureFlags()[0], 0x03);
  // The flags are complete at the first read and the address is not a Bluetooth one, so there is
  // no reason to wait.
  EXPECT_TRUE(drive.waits.empty());
}

// Byte 0 bit 2 adds table 179 before the name is read. Byte 2 bit 2 adds tables 199 and 200 after
// it, unless byte 5 bit 2 is set too: then table 232 is read in their place.
TEST(SpfConnect, OptionalReadsFollowTheFeatureFlags) {
  struct Case {
    Bytes features;
    Calls tail;  // the reads after table 230
  };
  const Case cases[] = {
      {Features({{0, 2}}), {"RD_Table 179", "WR_RD_Table 90 1 [1f 00 05]"}},
      {Features({{2, 2}}), {"WR_RD_Table 90 1 [1f 00 05]", "RD_Table 199", "RD_Table 200"}},
      {Features({{2, 2}, {5, 2}}), {"WR_RD_Table 90 1 [1f 00 05]", "RD_Table 232"}},
  };
  for (const Case& c : cases) {
    Drive drive(kBoardRSS, c.features);
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    // Seven calls come first in each case: port, bus address, Online, Login and tables 2, 89 and
    // 230.
    EXPECT_EQ(CallsFrom(*drive.library, 7), c.tail);
  }
}

// The address also carries a COM port and a baud rate; the first call must use the part after the
// question mark instead.
TEST(SpfConnect, TcpAddressUsesPort80AndItsIpAddress) {
  Drive drive;
  ASSERT_EQ(drive.Connect("tcp.spf:COM7|9600?192.168.1.10"), SPF::kOk);
  EXPECT_EQ(drive.library->calls[0], "SetTCPPort 80 192.168.1.10");
}

TEST(SpfConnect, BluetoothAddressWaitsBeforeTheLogin) {
  Drive drive;
  ASSERT_EQ(drive.Connect("serial.spf:COM30#bluetooth"), SPF::kOk);
  EXPECT_EQ(drive.waits, (std::vector<uint32_t>{2000}));
}

// The Bluetooth address is what brings a wait into this connect. The stop comes before Login but
// after Online, so the link has to be taken offline again, exactly once.
TEST(SpfConnect, StopDuringAWaitEndsTheConnect) {
  Drive drive;
  drive.stopAtWait = true;
  EXPECT_EQ(drive.Connect("serial.spf:COM30#bluetooth"), SPF::kOffline);
  EXPECT_FALSE(drive.connection.IsConnected());
  EXPECT_EQ(drive.library->Count("Login"), 0u);
  EXPECT_EQ(drive.library->Count("Offline"), 1u);
}

TEST(SpfConnect, WithoutIdentificationEndsAfterTheLoginAndKeepsTheOldData) {
  Drive drive;
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  drive.connection.Close();
  // The stored board type is changed while the connection is closed, so a repeated read of table 2
  // would show as kBoardRS. Keeping kBoardRSS proves that the old identification was left alone.
  drive.library->tables[2][28] = kBoardRS;
  drive.connection.SetReadIdentification(false);
  const size_t before = drive.library->calls.size();
  ASSERT_EQ(drive.connection.Connect(), SPF::kOk);
  EXPECT_EQ(CallsFrom(*drive.library, before), (Calls{"SetCOMPort 3 38400", "SetBusAdr 0", "Online", "Login"}));
  EXPECT_EQ(drive.connection.GetBoardType(), kBoardRSS);
}

// The status is queued before Connect and hits the first call of that function; for RD_Table that
// is table 2. A failing port or Online leaves no link to end, whereas a failure from Login on must
// call Offline once. None of them counts as a connection change.
TEST(SpfConnect, FailingStepsCloseAgainAndGiveTheirStatus) {
  struct Case {
    const char* function;
    uint8_t status;
    SPF::ErrorCode expected;
    size_t offlines;  // a failure after Online takes the drive offline again
  };
  const Case cases[] = {
      {"SetCOMPort", 2, SPF::kPortNotAvailable, 0},
      {"Online", 7, SPF::kNoAnswer, 0},
      {"Login", 35, SPF::kInvalidLogin, 1},
      {"RD_Table", 30, SPF::kAddressNotAccessible, 1},
  };
  for (const Case& c : cases) {
    Drive drive;
    drive.library->FailNext(c.function, c.status);
    EXPECT_EQ(drive.Connect(), c.expected) << c.function;
    EXPECT_FALSE(drive.connection.IsConnected());
    EXPECT_FALSE(drive.connection.IsConnectionChanged());
    EXPECT_EQ(drive.library->Count("Offline"), c.offlines) << c.function;
  }
  // Identification tables shorter than their records are refused.
  Drive shortId;
  // Table 2 passes with 32 bytes and table 89 with 40, so each is cut by a single byte to test the
  // limit.
  shortId.library->tables[2].resize(31);
  EXPECT_EQ(shortId.Connect(), SPF::kDataSizeError);
  Drive shortVersions;
  shortVersions.library->tables[89].resize(39);
  EXPECT_EQ(shortVersions.Connect(), SPF::kDataSizeError);
}

// Status 7 means a lost link, which a later request would answer by reconnecting. Within a connect
// that must not happen, so Online is counted once. The flags would ask for table 199 right after
// the name, and its absence shows that the connect stopped there.
TEST(SpfConnect, LinkLostWhileReadingTheNameFailsTheConnectWithoutReconnecting) {
  Drive drive(kBoardRSS, Features({{2, 2}}));
  drive.library->FailNext("WR_RD_Table", 7);
  EXPECT_EQ(drive.Connect(), SPF::kNoAnswer);
  EXPECT_FALSE(drive.connection.IsConnected());
  EXPECT_EQ(drive.library->Count("Online"), 1u);
  EXPECT_EQ(drive.library->Count("RD_Table 199"), 0u);
}

// The board type is known only once table 2 is read, so the bus address is set between tables 2
// and 89 and the link is brought up again for it. Slot 0 is address 1 and slot 1 is address 2.
TEST(SpfConnect, BoardTypeTwoTalksToBusAddressesOneAndTwo) {
  Drive drive(kBoardRS);
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  const Calls& calls = drive.library->calls;
  // Skips the four opening calls, SetCOMPort to Login.
  EXPECT_EQ(Calls(calls.begin() + 4, calls.begin() + 8), (Calls{"RD_Table 2", "SetBusAdr 1 1", "Online", "RD_Table 89"}));
  EXPECT_EQ(drive.connection.GetSlotAddress(0), 1);
  EXPECT_EQ(drive.connection.GetSlotAddress(1), 2);

  SPF::Buffer buffer;
  drive.connection.SetBusAddressSlot(1);
  // `calls` refers to the live log, so this is its length after the slot was chosen. The new
  // address and Online show up behind it, which means that the switch is made by the next request.
  const size_t before = calls.size();
  ASSERT_EQ(drive.connection.ReadTable(7, buffer), SPF::kOk);
  EXPECT_EQ(CallsFrom(*drive.library, before), (Calls{"SetBusAdr 1 2", "Online", "RD_Table 7"}));
  EXPECT_EQ(drive.connection.GetCurrentBusAddress(), 2);

  Drive other(kBoardRSS);
  ASSERT_EQ(other.Connect(), SPF::kOk);
  other.connection.SetBusAddressSlot(1);
  ASSERT_EQ(other.connection.ReadTable(7, buffer), SPF::kOk);
  // The prefix matches any one-byte address but not the "SetBusAdr 0" of opening.
  EXPECT_EQ(other.library->Count("SetBusAdr 1"), 0u) << "no bus addressing on other board types";
}

// 40 bytes are too few for the 64 flag bytes, so the answer is dropped and the flags are worked
// out from board type and firmware. The 0xFF filling makes a mix-up visible: taken from the
// answer, byte 0 would be 0xFF, not 0xEC. Bits 0 and 1 stay clear, yet this causes no repeat as it
// does for a full-length answer.
TEST(SpfFeatureFlags, ShortAnswerIsReadOnceAndTheFlagsAreDerived) {
  Drive drive(kBoardRSS, Bytes(40, 0xFF));
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  EXPECT_EQ(drive.library->Count("RD_Table 230"), 1u);
  EXPECT_TRUE(drive.waits.empty());
  const SPF::FeatureFlags& flags = drive.connection.GetFeatureFlags();
  EXPECT_EQ(flags[0], 0xEC) << "bits 2, 3, 5, 6, 7 of a board of class B; bits 0 and 1 clear";
  EXPECT_EQ(drive.library->Count("RD_Table 179"), 1u) << "byte 0 bit 2 of the derived flags";
  EXPECT_EQ(drive.connection.ReadFeatureFlags(), SPF::kOk) << "derived flags leave nothing to report";
}

// Bit 1 of byte 0 is missing, so a full-length answer counts as incomplete. Six reads have five
// waits of 750 ms between them, 3750 ms in all. The value in byte 9 shows that the last answer is
// kept rather than replaced by derived flags.
TEST(SpfFeatureFlags, IncompleteFlagsAreAskedSixTimesAndTheLastStay) {
  Bytes flags(64, 0);
  flags[0] = 0x01;
  flags[9] = 0x5A;
  Drive drive(kBoardRSS, flags);
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  EXPECT_EQ(drive.library->Count("RD_Table 230"), 6u);
  EXPECT_EQ(drive.waits, (std::vector<uint32_t>(5, 750)));
  EXPECT_EQ(drive.connection.GetFeatureFlags()[9], 0x5A);
  EXPECT_EQ(drive.connection.GetFeatureFlags()[0], 0x01);
}

// Each case lists only the bits that tell its version or board type from its neighbours, not the
// complete set. The 40-byte table 230 is too short on purpose, which forces the derivation.
TEST(SpfFeatureFlags, DerivedFromFirmwareVersionAndBoardType) {
  struct Bit {
    size_t byte;
    unsigned bit;
    bool set;
  };
  struct Case {
    uint8_t board;
    uint16_t version;  // BCD word
    std::vector<Bit> bits;
  };
  const Case cases[] = {
      // Class A: 3.86 with an even minor number sets byte 0 bit 6, 3.87 does not.
      {1, 0x0386, {{0, 4, true}, {0, 6, true}, {0, 7, true}, {1, 0, false}, {3, 4, true}, {5, 4, true}, {3, 7, false}}},
      {255, 0x0387, {{0, 6, false}, {0, 7, true}, {1, 0, false}}},
      {1, 0x0304, {{0, 2, false}, {0, 3, false}, {3, 5, true}}},
      // Class B around 1.20 and 1.31; board type 2 only bits.
      {2, 0x0131, {{4, 1, false}, {4, 5, true}, {2, 0, true}, {2, 1, true}, {3, 0, true}, {5, 7, true}, {0, 4, false}}},
      {3, 0x0120, {{4, 1, true}, {4, 3, true}, {1, 5, false}, {2, 1, false}, {3, 0, false}, {6, 0, true}}},
      {4, 0x0140, {{2, 1, true}, {5, 2, true}, {5, 1, false}, {4, 6, true}}},
      // A version that is not BCD passes every "from" and no "up to" or "exactly".
      {4, 0xFF45, {{5, 1, true}, {4, 6, true}, {4, 1, false}, {4, 5, false}}},
      // Neither class: only the bits every drive has.
      {7, 0x0152, {{3, 4, true}, {3, 5, true}, {0, 2, false}, {3, 7, false}}},
  };
  for (const Case& c : cases) {
    ScriptedConnection drive;
    AddDrive(*drive.library, c.board, c.version, Bytes(40, 0));
    // Derived flags may ask for table 179, and a failure there would fail the connect. Tables 199,
    // 200 and 232 can stay absent, because their failures do not.
    drive.library->tables[179] = {1};
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    for (const Bit& b : c.bits) {
      // The board is cast to int because a uint8_t would be printed as a character.
      EXPECT_EQ(drive.connection.HasFeature(b.byte, b.bit), b.set)
          << "board " << int(c.board) << " version " << std::hex << c.version << " byte " << b.byte << " bit " << b.bit;
    }
    // Derived flags leave the first completeness bit clear, so they can be told from flags the
    // drive sent.
    EXPECT_FALSE(drive.connection.HasFeature(0, 0));
  }
}

TEST(SpfConnect, NothingLearntFromTheDriveBeforeCarriesOverToTheNext) {
  // The first drive: complete flags with the capability block, a name, table
  // 179 and a presence answer.
  Drive drive(kBoardRSS, Features({{0, 2}, {5, 2}}));
  ASSERT_EQ(drive.Connect("serial.spf:COM3"), SPF::kOk);
  ASSERT_TRUE(drive.connection.HasFeature(5, 2));
  ASSERT_EQ(drive.connection.GetDeviceName(), "DEMO DRIVE 01");
  drive.connection.Close();

  // The same connection on another address finds a class-A drive whose
  // table 230 and name record fail.
  AddDrive(*drive.library, 1, 0x0386, {});
  // AddDrive without features does not remove the table of the first drive, so it is erased here
  // to make the read fail.
  drive.library->tables.erase(230);
  drive.library->mmi.erase(31);
  ASSERT_EQ(drive.Connect("serial.spf:COM4"), SPF::kOk);

  // A connection that has seen no other drive supplies the expected flags, so the test does not
  // repeat the derivation. Any bit left over from the first drive would make the two differ.
  ScriptedConnection fresh;
  AddDrive(*fresh.library, 1, 0x0386, {});
  fresh.library->mmi.erase(31);
  fresh.library->tables[179] = {1};
  ASSERT_EQ(fresh.Connect("serial.spf:COM4"), SPF::kOk);
  EXPECT_EQ(drive.connection.GetFeatureFlags(), fresh.connection.GetFeatureFlags()) << "derived, as for a new drive";
  EXPECT_FALSE(drive.connection.HasFeature(0, 0));
  EXPECT_FALSE(drive.connection.HasFeature(5, 2));
  EXPECT_EQ(drive.connection.GetDeviceName(), "");
  EXPECT_EQ(drive.connection.GetDriveTypWord(), 0u);
  // Without byte 5 bit 2 table 232 is not read, and the flags are then empty; a read that fails
  // sets them all instead.
  EXPECT_TRUE(drive.connection.GetDriveTypFlags().none());
  EXPECT_EQ(drive.connection.GetBoardType(), 1);

  // A failed identification read leaves nothing of the earlier drive either.
  drive.connection.Close();
  // The queued status hits the read of table 2, the first of the identification. Board type and
  // version 0 show that the old values are dropped even though no new ones arrive.
  drive.library->FailNext("RD_Table", 30);
  EXPECT_EQ(drive.Connect("serial.spf:COM3"), 30);
  EXPECT_EQ(drive.connection.GetBoardType(), 0);
  EXPECT_EQ(drive.connection.GetFirmwareVersion(), 0u);
}

// Four opens make three bindings: COM3 makes the first, COM4 reuses it, the simulator needs its
// own, and the return to COM3 needs another. This factory builds a library per call, since the one
// from ScriptedFactory can hand over just one.
TEST(SpfConnect, LibraryBindingFollowsTheAddressOfEveryOpen) {
  std::vector<bool> made;  // one entry per binding made: for a simulator address
  SPF::Connection connection([&made](const DevicePort& port) -> std::unique_ptr<SPF::SPF_QZ> {
    made.push_back(port.IsSimulator());
    return std::make_unique<spftest::ScriptedLibrary>();
  });
  // The libraries made here hold no tables, so reading the identification would fail with 30.
  connection.SetReadIdentification(false);
  for (const char* address : {"serial.spf:COM3", "serial.spf:COM4", "simulator.spf:COM1", "serial.spf:COM3"}) {
    connection.Close();
    ASSERT_EQ(connection.SetPortAndConnect(DevicePort(wxString::FromUTF8(address))), SPF::kOk) << address;
  }
  EXPECT_EQ(made, (std::vector<bool>{false, true, false})) << "a new binding only when the kind of address changes";
}

// The value 6 triggers one more read after the wait. The table still holds 6 then, and the second
// answer is accepted as it is, so there is no third read.
TEST(SpfTable179, BoardTypeFourRepeatsOnceAfter2000msWhenItReads6) {
  Drive drive(kBoardRSS, Features({{0, 2}}));
  drive.library->tables[179] = {6};
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  EXPECT_EQ(drive.library->Count("RD_Table 179"), 2u);
  EXPECT_EQ(drive.waits, (std::vector<uint32_t>{2000}));
  EXPECT_EQ(drive.connection.GetTable179Value(), 6u);

  Drive empty(kBoardRSS, Features({{0, 2}}));
  // The table exists but has no bytes: the read itself succeeds with length 0, and the size check
  // is what fails.
  empty.library->tables[179].clear();
  EXPECT_EQ(empty.Connect(), SPF::kDataSizeError) << "a failed table 179 fails the connect";
}

// Item n of a set is bit n % 8 of byte n / 8. Set A takes bytes 0 to 24 and set B bytes 25 to 49,
// so item 199 of A is bit 7 of byte 24 and item 7 of B is bit 7 of byte 25. The missing table 200
// fills its two sets completely and leaves those of table 199 as read.
TEST(SpfPresence, SetsFromTables199And200AndFullWhereATableFails) {
  Drive drive(kBoardRSS, Features({{2, 2}}));
  Bytes ab(50, 0);
  ab[0] = 0x05;   // set A items 0 and 2
  ab[25] = 0x80;  // set B item 7
  ab[24] = 0x80;  // set A item 199
  drive.library->tables[199] = ab;
  drive.library->tables.erase(200);
  ASSERT_EQ(drive.Connect(), SPF::kOk);  // the status of the presence sets does not matter
  const SPF::PresenceSets& sets = drive.connection.GetPresenceSets();
  EXPECT_EQ(sets[0].count(), 3u);
  EXPECT_TRUE(sets[0].test(0) && sets[0].test(2) && sets[0].test(199));
  EXPECT_EQ(sets[1].count(), 1u);
  EXPECT_TRUE(sets[1].test(7));
  EXPECT_TRUE(sets[2].all() && sets[3].all());

  // One byte short makes table 199 fail as well, so all four sets become full. The size error is
  // reported although table 200, still missing, would answer 30.
  drive.library->tables[199].resize(49);
  EXPECT_EQ(drive.connection.ReadPresenceSets(), SPF::kDataSizeError);
  for (const auto& set : drive.connection.GetPresenceSets()) EXPECT_TRUE(set.all());
}

// The word takes bytes 0 to 3, low byte first: 0x78 and 0x12 << 24 give 0x12000078. The flags
// start at byte 4, where 0x02 is item 1. A failed read clears the word but sets all flags, and the
// values of the earlier read do not survive it.
TEST(SpfCapability, WordAndFlagsOfTable232AndFullFlagsOnFailure) {
  Drive drive(kBoardRSS, Features({{5, 2}}));
  Bytes block(29, 0);
  block[0] = 0x78;
  block[3] = 0x12;
  block[4] = 0x02;  // item 1
  drive.library->tables[232] = block;
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  EXPECT_EQ(drive.connection.GetDriveTypWord(), 0x12000078u);
  EXPECT_EQ(drive.connection.GetDriveTypFlags().count(), 1u);
  EXPECT_TRUE(drive.connection.GetDriveTypFlags().test(1));

  drive.library->FailNext("RD_Table", 31);
  EXPECT_EQ(drive.connection.ReadDriveTypFlags(), SPF::kCommandNotSupported);
  EXPECT_EQ(drive.connection.GetDriveTypWord(), 0u);
  EXPECT_TRUE(drive.connection.GetDriveTypFlags().all());
}

// --- The request rule --------------------------------------------------------------

TEST(SpfRequestRule, RequestWhileClosedConnectsFirstAndMarksTheChange) {
  Drive drive;
  // The status is used up by the first Connect, so the connect that ReadTable starts on its own
  // finds the port available.
  drive.library->FailNext("SetCOMPort", 2);
  ASSERT_EQ(drive.Connect(), SPF::kPortNotAvailable);
  SPF::Buffer buffer;
  ASSERT_EQ(drive.connection.ReadTable(7, buffer), SPF::kOk);
  EXPECT_TRUE(drive.connection.IsConnected());
  EXPECT_TRUE(drive.connection.IsConnectionChanged());
  EXPECT_EQ(drive.library->Count("RD_Table 2"), 1u) << "the identification is read before the request";
  EXPECT_EQ(drive.library->calls.back(), "RD_Table 7");
  EXPECT_EQ(buffer.GetLength(), 4);
}

// Status 40 leads to one new login and, if that succeeds, one repeat of the request. When the
// login fails, the caller gets the 40 of the request, not the 35 of the login. The link stays up
// in each case, so no change is marked.
TEST(SpfRequestRule, LoginRequiredLogsInAgainAndRepeatsOnce) {
  struct Case {
    std::vector<uint8_t> tableStatuses;  // of the first calls of RD_Table 7
    uint8_t loginStatus;                 // of the re-login (0: success)
    SPF::ErrorCode expected;
    size_t reads;
  };
  const Case cases[] = {
      {{40}, 0, SPF::kOk, 2},
      {{40, 40}, 0, SPF::kLoginRequired, 2},  // the repeat's answer stands
      {{40, 10}, 0, SPF::kCksError, 2},
      {{40}, 35, SPF::kLoginRequired, 1},    // a failed re-login: no second attempt
  };
  for (const Case& c : cases) {
    Drive drive;
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    // Queued after Connect, so the statuses meet the reads of table 7 and not those of the
    // identification.
    for (uint8_t s : c.tableStatuses) drive.library->FailNext("RD_Table", s);
    if (c.loginStatus != 0) drive.library->FailNext("Login", c.loginStatus);
    SPF::Buffer buffer;
    EXPECT_EQ(drive.connection.ReadTable(7, buffer), c.expected);
    EXPECT_EQ(drive.library->Count("RD_Table 7"), c.reads);
    // One login from Connect and one from the request, even where the repeat answers 40 again.
    EXPECT_EQ(drive.library->Count("Login"), 2u);
    EXPECT_TRUE(drive.connection.IsConnected());
    EXPECT_FALSE(drive.connection.IsConnectionChanged());
  }
}

// Statuses 3, 4 and 7 count as a lost link: the request returns the status without a repeat, and
// the connection closes itself. Reconnecting is left to the next request, which reads the
// identification again, hence the second read of table 89.
TEST(SpfRequestRule, LostLinkClosesMarksTheChangeAndTheNextRequestReconnects) {
  for (uint8_t loss : {3, 4, 7}) {
    Drive drive;
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    drive.library->FailNext("RD_Table", loss);
    SPF::Buffer buffer;
    EXPECT_EQ(drive.connection.ReadTable(7, buffer), loss);
    EXPECT_FALSE(drive.connection.IsConnected());
    EXPECT_TRUE(drive.connection.IsConnectionChanged());
    EXPECT_EQ(drive.library->calls.back(), "Offline");

    // The mark is cleared so that the one seen after the next request must come from the
    // reconnect.
    drive.connection.SetConnectionChanged(false);  // the thread reported it
    ASSERT_EQ(drive.connection.ReadTable(7, buffer), SPF::kOk);
    EXPECT_TRUE(drive.connection.IsConnected());
    EXPECT_TRUE(drive.connection.IsConnectionChanged());
    EXPECT_EQ(drive.library->Count("Online"), 2u);
    EXPECT_EQ(drive.library->Count("RD_Table 89"), 2u);
  }
}

// The first loss sets the mark, and the failed reconnect must not clear it, or the loss would go
// unreported. Once the mark is cleared, another failed reconnect goes from closed to closed and
// leaves it clear.
TEST(SpfRequestRule, LossNotYetReportedStaysMarkedWhenReconnectingFails) {
  Drive drive;
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  drive.library->FailNext("RD_Table", 7);
  SPF::Buffer buffer;
  EXPECT_EQ(drive.connection.ReadTable(7, buffer), SPF::kNoAnswer);
  drive.library->FailNext("Online", 7);
  EXPECT_EQ(drive.connection.ReadTable(7, buffer), SPF::kNoAnswer);
  EXPECT_FALSE(drive.connection.IsConnected());
  EXPECT_TRUE(drive.connection.IsConnectionChanged());

  drive.connection.SetConnectionChanged(false);
  drive.library->FailNext("Online", 7);
  EXPECT_EQ(drive.connection.ReadTable(7, buffer), SPF::kNoAnswer);
  EXPECT_FALSE(drive.connection.IsConnectionChanged()) << "a failed reconnect alone changes nothing";
}

TEST(SpfRequestRule, OtherFailuresKeepTheConnection) {
  for (uint8_t status : {1, 10, 12, 30, 41, 112}) {
    Drive drive;
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    // Drive has no page memory, but the scripted status is returned before the library looks for
    // any.
    drive.library->FailNext("RD_Page", status);
    SPF::Buffer buffer;
    buffer.SetLength(8);
    EXPECT_EQ(drive.connection.ReadPage(1, 0x01000180, buffer), status);
    EXPECT_TRUE(drive.connection.IsConnected());
    EXPECT_FALSE(drive.connection.IsConnectionChanged());
  }
}

// The library claims 255 bytes though it copies at most 250. The flag works for one answer, so it
// is set again for the second path, the record read through WR_RD_Table. That record must come
// back equal to a new one, without any part of the refused answer.
TEST(SpfRequestRule, AnswerClaimingMoreThanATransferUnitIsRefused) {
  Drive drive;
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  drive.library->oversizedNext = true;
  SPF::Buffer buffer;
  EXPECT_EQ(drive.connection.ReadTable(7, buffer), SPF::kDataSizeError);
  drive.library->oversizedNext = true;
  SPF::ParameterRecord record;
  EXPECT_EQ(drive.connection.ReadParameterRecord(17, record), SPF::kDataSizeError);
  EXPECT_EQ(record, SPF::ParameterRecord());
}

// --- The login setting ---------------------------------------------------------------

class SpfLoginSetting : public ::testing::Test {
 protected:
  // Set returns the configuration in use before. It has to be restored before config_ is destroyed
  // with the fixture, or the global pointer would dangle.
  void SetUp() override { previous_ = wxConfigBase::Set(&config_); }
  void TearDown() override { wxConfigBase::Set(previous_); }
  wxMemoryConfig config_;
  wxConfigBase* previous_ = nullptr;
};

TEST_F(SpfLoginSetting, ConfiguredTextIsTheLoginAndTheBuiltInOneTheDefault) {
  {
    Drive drive;
    ASSERT_EQ(drive.Connect(), SPF::kOk);
    EXPECT_EQ(drive.library->lastLogin, "PLOMVA");
  }
  config_.Write(wxString::FromUTF8(SPF::kLoginSettingKey), wxString::FromUTF8("ZugÃ¤ng"));
  Drive drive;
  ASSERT_EQ(drive.Connect(), SPF::kOk);
  EXPECT_EQ(drive.library->lastLogin, "Zugäng") << "sent as ISO 8859-1";

  // 80 characters are written and 63 are kept.
  config_.Write(wxString::FromUTF8(SPF::kLoginSettingKey), wxString(wxT('x'), 80));
  EXPECT_EQ(SPF::GetDefaultLoginText(), std::string(63, 'x')) << "cut to what the library takes";
  // Takes the shortened text into the open connection, and the direct Login then sends it without
  // a new connect.
  drive.connection.SetDefaultLogin();
  ASSERT_EQ(drive.connection.Login(), SPF::kOk);
  EXPECT_EQ(drive.library->lastLogin, std::string(63, 'x'));

  // Another thread never touches the configuration: it gets the text the
  // main thread read last.
  config_.Write(wxString::FromUTF8(SPF::kLoginSettingKey), wxT("changed"));
  std::string onThread;
  // join ends the thread before onThread is compared, so the two threads do not use the string at
  // the same time.
  std::thread([&onThread] { onThread = SPF::GetDefaultLoginText(); }).join();
  EXPECT_EQ(onThread, std::string(63, 'x'));
}

}  // namespace
