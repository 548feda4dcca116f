/*
 * Checks how an address text is split into type, port, bus address, baud rate, Bluetooth flag and
 * options, and how these are put together again as text. Tables of texts drive the parsing checks:
 * each row becomes a port object whose getters are compared with the row. A later test builds an
 * object from fields, changes it through setters and watches the printed text. The last two tests
 * give it a type outside the known ones, with a recording handler in place before printing so that
 * the report is caught.
 */
#include "link/deviceport.h"

#include <gtest/gtest.h>

#include <thread>

#include "../linktypes/linktestsupport.h"

namespace {

// One address text with what the getters must return for it. An empty port, busAddress or options
// stands for a part that is missing or empty in the text.
struct AddressCase {
  const wchar_t* text;
  DevicePort::DeviceType type;
  bool tcp;
  const wchar_t* port;
  const wchar_t* busAddress;
  int baudRate;  // GetBaudRate(38400)
  bool bluetooth;
  const wchar_t* options;
  const wchar_t* printed;  // null: prints back unchanged
};

constexpr auto kPlain = DevicePort::kPlainPort;
constexpr auto kAuto = DevicePort::kSerialAuto;
constexpr auto kSpf = DevicePort::kSpf;
constexpr auto kDrive = DevicePort::kDriveSupport;
constexpr auto kSim = DevicePort::kSimulator;

// Printing puts the parts in the order [bus]|baud#bluetooth?options, wherever they were found. In
// COM3|9600[2] the bus address 2 is found behind the rate, whose text stays 9600[2]; that is no
// number, so the fallback applies, and the printed text holds [2] twice. Options run from the
// first question mark to the end, yet a #bluetooth inside them still sets the flag, so that word
// is printed twice too.
const AddressCase kAddresses[] = {
    // Every scheme, with and without optional parts, in canonical order.
    {L"serial.auto:COM1", kAuto, false, L"COM1", L"", 38400, false, L"", nullptr},
    {L"serial.spf:COM3", kSpf, false, L"COM3", L"", 38400, false, L"", nullptr},
    {L"serial.spf:COM3|9600#bluetooth", kSpf, false, L"COM3", L"", 9600, true, L"", nullptr},
    {L"serial.spf:COM12[2]|115200#bluetooth?x=1", kSpf, false, L"COM12", L"2", 115200, true, L"x=1", nullptr},
    {L"tcp.spf:?192.168.1.10", kSpf, true, L"", L"", 38400, false, L"192.168.1.10", nullptr},
    {L"tcp.spf:eth0[3]?10.0.0.2", kSpf, true, L"eth0", L"3", 38400, false, L"10.0.0.2", nullptr},
    {L"serial.drivesupport:COM4[5]|19200", kDrive, false, L"COM4", L"5", 19200, false, L"", nullptr},
    {L"simulator.spf:Simulator", kSim, false, L"Simulator", L"", 38400, false, L"", nullptr},
    {L"serial.spf:", kSpf, false, L"", L"", 38400, false, L"", nullptr},
    // Plain port names: no ":" or no known scheme; the text stays whole.
    {L"COM4", kPlain, false, L"COM4", L"", 38400, false, L"", nullptr},
    {L"/dev/ttyUSB0", kPlain, false, L"/dev/ttyUSB0", L"", 38400, false, L"", nullptr},
    {L"usb:COM3[2]|9600", kPlain, false, L"usb:COM3[2]|9600", L"", 38400, false, L"", nullptr},
    {L"Serial.SPF:COM3", kPlain, false, L"Serial.SPF:COM3", L"", 38400, false, L"", nullptr},
    {L"", kPlain, false, L"", L"", 38400, false, L"", nullptr},
    // Parts out of place or unfinished.
    {L"serial.spf:COM3[7", kSpf, false, L"COM3", L"7", 38400, false, L"", L"serial.spf:COM3[7]"},
    {L"serial.spf:COM3|9600[2]", kSpf, false, L"COM3", L"2", 38400, false, L"", L"serial.spf:COM3[2]|9600[2]"},
    {L"serial.spf:COM3#Bluetooth", kSpf, false, L"COM3", L"", 38400, false, L"", L"serial.spf:COM3"},
    {L"serial.spf:COM3#blue", kSpf, false, L"COM3", L"", 38400, false, L"", L"serial.spf:COM3"},
    {L"serial.spf:COM3?opt#bluetooth", kSpf, false, L"COM3", L"", 38400, true, L"opt#bluetooth",
     L"serial.spf:COM3#bluetooth?opt#bluetooth"},
    {L"serial.spf:COM3|#bluetooth", kSpf, false, L"COM3", L"", 38400, true, L"", L"serial.spf:COM3#bluetooth"},
    {L"serial.spf:a:b", kSpf, false, L"a:b", L"", 38400, false, L"", nullptr},
    {L"tcp.spf:?1.2.3.4?5", kSpf, true, L"", L"", 38400, false, L"1.2.3.4?5", nullptr},
};

TEST(DevicePort, ParsesAndPrintsAddressTexts) {
  for (const AddressCase& c : kAddresses) {
    const wxString text(c.text);
    const DevicePort port(text);
    EXPECT_EQ(port.GetType(), c.type) << text;
    EXPECT_EQ(port.IsTcp(), c.tcp) << text;
    EXPECT_EQ(port.GetPort(), wxString(c.port)) << text;
    // An empty bus address leaves the brackets out: COM12 with 2 gives COM12[2], COM1 stays COM1.
    // A simulator address without a port name does not follow this rule and is checked in a test
    // of its own.
    EXPECT_EQ(port.GetDisplayName(),
              wxString(c.port) + (*c.busAddress ? wxT("[") + wxString(c.busAddress) + wxT("]") : wxString()))
        << text;
    // 38400 is the caller's fallback, returned when the text holds no usable rate.
    EXPECT_EQ(port.GetBaudRate(38400), c.baudRate) << text;
    EXPECT_EQ(port.IsBluetooth(), c.bluetooth) << text;
    EXPECT_EQ(port.GetOptions(), wxString(c.options)) << text;
    EXPECT_EQ(port.ToString(), wxString(c.printed ? c.printed : c.text)) << text;
    // Valid means that a known scheme was found, not that a port is named: "serial.spf:" is valid,
    // "COM4" is not.
    EXPECT_EQ(port.IsValid(), c.type != kPlain) << text;
    EXPECT_EQ(DevicePort::Parse(text).ToString(), port.ToString()) << text;
  }
}

TEST(DevicePort, TypeTests) {
  EXPECT_TRUE(DevicePort(wxT("serial.auto:COM1")).IsSerialAuto());
  EXPECT_TRUE(DevicePort(wxT("tcp.spf:?1.2.3.4")).IsSpf());
  EXPECT_TRUE(DevicePort(wxT("serial.drivesupport:COM1")).IsDriveSupport());
  EXPECT_TRUE(DevicePort(wxT("simulator.spf:x")).IsSimulator());
  EXPECT_FALSE(DevicePort(wxT("serial.spf:COM1")).IsSimulator());
}

// Titles and messages name the drive by its port; the simulated drive, whose
// address names none, by a name of its own, not by an empty text.
TEST(DevicePort, EveryAddressHasAReadableDisplayName) {
  const struct {
    const wchar_t* text;
    const wchar_t* display;
  } cases[] = {
      {L"simulator.spf:", L"Simulator"},
      {L"simulator.spf:Bench", L"Bench"},
      {L"serial.spf:COM3[2]", L"COM3[2]"},
      {L"serial.spf:", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(DevicePort::Parse(c.text).GetDisplayName(), wxString(c.display)) << c.text;
}

// The COM number comes from the end of the port text and takes two digits at most, so COM123 gives
// 23; the three-character CO1 gives 0. A baud rate counts when its whole text is a number in
// range: 9600baud and the long row of nines fall back to 38400, +4800 passes. The bus address
// falls back to 1 when it is missing or no number, and keeps a minus sign.
TEST(DevicePort, NumbersFromTheirTexts) {
  struct Case {
    const wchar_t* text;
    int comPort;
    int baudRate;  // GetBaudRate(38400)
    int busAddress;
  } cases[] = {
      {L"serial.spf:COM3", 3, 38400, 1},
      {L"serial.spf:COM12|9600", 12, 9600, 1},
      {L"serial.spf:COM123[7]", 23, 38400, 7},
      {L"serial.spf:COM|x", 0, 38400, 1},
      {L"serial.spf:CO1", 0, 38400, 1},  // three characters
      {L"serial.spf:COMA[x]", 0, 38400, 1},
      {L"serial.spf:COM3|9600baud[-2]", 3, 38400, -2},
      {L"serial.spf:COM3|99999999999999999999", 3, 38400, 1},
      {L"serial.spf:ttyS1|+4800", 1, 4800, 1},
      {L"COM7", 7, 38400, 1},
  };
  for (const Case& c : cases) {
    const DevicePort port(c.text);
    EXPECT_EQ(port.GetComPortNumber(), c.comPort) << wxString(c.text);
    EXPECT_EQ(port.GetBaudRate(38400), c.baudRate) << wxString(c.text);
    EXPECT_EQ(port.GetBusAddress(), c.busAddress) << wxString(c.text);
  }
}

TEST(DevicePort, BuiltFromFieldsAndSetters) {
  DevicePort port(DevicePort::kSpf, wxT("COM5"), wxT("2"), wxString(), wxString());
  EXPECT_FALSE(port.IsTcp());
  EXPECT_FALSE(port.IsBluetooth());
  port.SetBaudRate(57600);
  port.SetBluetooth(true);
  EXPECT_EQ(port.ToString(), wxT("serial.spf:COM5[2]|57600#bluetooth"));
  // The TCP flag changes the scheme alone; port, bus address, rate and Bluetooth stay as set.
  port.SetTcp(true);
  port.SetOptions(wxT("10.1.1.1"));
  EXPECT_EQ(port.ToString(), wxT("tcp.spf:COM5[2]|57600#bluetooth?10.1.1.1"));
  // The flag no longer shows with this type, while the options set for TCP are still printed.
  port.SetType(DevicePort::kSerialAuto);
  EXPECT_EQ(port.ToString(), wxT("serial.auto:COM5[2]|57600#bluetooth?10.1.1.1")) << "TCP only with type 2";
  // Assign starts afresh: the former bus address, rate, Bluetooth flag and options must not
  // survive it.
  port.Assign(wxT("COM9"));
  EXPECT_EQ(port.ToString(), wxT("COM9"));
  EXPECT_FALSE(port.IsBluetooth());
  port.Clear();
  EXPECT_EQ(port.ToString(), wxString());
  EXPECT_EQ(port.GetType(), DevicePort::kPlainPort);
}

TEST(DevicePort, UnknownTypeReportsDefaultCaseAndPrintsWithoutScheme) {
  linktest::ThreadRecordingHandler messages;
  DevicePort port(DevicePort::kSpf, wxT("COM5"), wxString(), wxT("9600"), wxString());
  // 9 matches no scheme, so printing reports it and goes on with nothing before the colon. SetType
  // itself stays silent, as the single entry below shows.
  port.SetType(static_cast<DevicePort::DeviceType>(9));
  EXPECT_EQ(port.ToString(), wxT(":COM5|9600"));
  const auto entries = messages.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.Find(wxT("value=9 in file \n'deviceport.cpp'")), wxNOT_FOUND) << entries[0].message;
}

TEST(DevicePort, UnknownTypeOnAnotherThreadIsShownOnTheMainThread) {
  linktest::ThreadRecordingHandler messages;
  DevicePort port(wxT("serial.spf:COM5"));
  port.SetType(static_cast<DevicePort::DeviceType>(-1));
  wxString printed;
  std::thread worker([&] { printed = port.ToString(); });
  // Joining first makes the printed text readable here without a race. It also means the printing
  // is over, so an empty entry list shows that the report was held back.
  worker.join();
  EXPECT_EQ(printed, wxT(":COM5"));
  EXPECT_TRUE(messages.Entries().empty());
  // The report waits as a posted event; running the events here delivers it on this thread.
  linktest::RunPostedEvents();
  const auto entries = messages.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].thread, std::this_thread::get_id());
}

}  // namespace
