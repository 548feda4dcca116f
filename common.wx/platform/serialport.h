#pragma once
// Serial ports: the port numbers the user sees ("COMn"), the device nodes
// behind them, and opening a port for exclusive use. Every part of the
// program that names or opens a serial port goes through these functions, so
// that a number means the same node everywhere (see docs/serial-ports.md).

#include <cstdint>
#include <string>

namespace qv::platform {

// Environment variable with explicit mappings for one run of the program:
// "COM7=/dev/pts/3,COM9=/dev/ttyAMA0" (entries separated by "," or ";").
constexpr char kSerialPortMapVariable[] = "QV_SERIAL_PORTS";

// The device node of port COMn: the environment variable's mapping first,
// then the program's (SetSerialPortMap), else
//   COM1-COM4   /dev/ttyS0-ttyS3     (built-in UARTs)
//   COM5-COM20  /dev/ttyUSB0-ttyUSB15 (USB serial adapters)
//   COM21-COM28 /dev/ttyACM0-ttyACM7  (USB CDC-ACM devices)
//   COM29-COM36 /dev/rfcomm0-rfcomm7  (Bluetooth serial links)
// Empty when the number has no node (0, or above 36 without a mapping).
std::string SerialPortDevice(uint16_t number);

// The device node of a port text: "COM" and a decimal number (letters in any
// case) as above; a text that begins with "/" is a node path itself. Empty
// for anything else.
std::string SerialPortDeviceForName(const std::string& portName);

// Replaces the program's mappings (a configuration entry, for example) with
// `mappings` in the variable's syntax; an empty text removes them all.
// Each node must be an absolute path and each number 1-65535. False, and
// nothing changed, when the text does not parse.
bool SetSerialPortMap(const std::string& mappings);

// Opens a device node for the program's own use: read and write, not as
// controlling terminal, non-blocking (clear O_NONBLOCK for blocking reads),
// close-on-exec, and exclusively: the port is locked with flock() and put in
// TIOCEXCL mode. Fails with EBUSY when another program holds the port in
// either way, with ENOTTY when the node is no terminal. Returns the
// descriptor, or -1 with the error number in *errorNumber (may be null).
int OpenSerialPortExclusive(const std::string& device, int* errorNumber);
// Leaves exclusive mode and closes a descriptor of OpenSerialPortExclusive.
void CloseSerialPort(int fd);

// True when the node opens now as described above and no other program holds
// it; the probe leaves nothing behind. A missing node, a UART without
// hardware (EIO) and a port in use are all absent.
bool IsSerialDeviceAvailable(const std::string& device);
bool IsSerialPortAvailable(uint16_t number);

}  // namespace qv::platform
