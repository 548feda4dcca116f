/*
 * Maps COM port numbers to names and device nodes and lists usable ports. A pseudo-terminal mapped
 * to COM39 takes the place of real hardware.
 */
#include "qvx/ports/qvxcomport.h"

#include "platform/serialport.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

TEST(ComPortTest, NamesAndNodesOfNumbers) {
  ASSERT_TRUE(qv::platform::SetSerialPortMap(""));
  EXPECT_EQ(qvx::FormatComPortName(3), "COM3");
  EXPECT_EQ(qvx::FormatComPortDevice(1), "/dev/ttyS0");
  EXPECT_EQ(qvx::FormatComPortDevice(12), "/dev/ttyUSB7");
  EXPECT_EQ(qvx::FormatComPortDevice(0), "");
}

TEST(ComPortTest, EnumerationListsAFreePseudoTerminal) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  // Ports 1-36 are whatever this machine has; the mapped one is above them.
  ASSERT_TRUE(qv::platform::SetSerialPortMap(std::string("COM39=") + name));
  // An entry already in the array must stay in front of the ports found.
  wxArrayString names;
  names.Add("kept");
  EXPECT_TRUE(qvx::EnumerateComPorts(names, 40));
  EXPECT_EQ(names[0], "kept");
  EXPECT_EQ(names.Last(), "COM39");
  EXPECT_TRUE(qvx::IsComPortAvailable(39));

  wxArrayString below;
  // The limit is exclusive: 40 includes port 39, 39 leaves it out.
  qvx::EnumerateComPorts(below, 39);
  EXPECT_EQ(below.Index("COM39"), wxNOT_FOUND);
  ::close(master);
  // Drops the mapping so that later tests do not see COM39.
  qv::platform::SetSerialPortMap("");
}

}  // namespace
