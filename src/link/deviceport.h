#pragma once
// How one drive is reached: a device address as fields, parsed from and
// printed to the address text that the connection dialog, the command line
// and the document manager pass around.
//
// Address text: scheme ":" port, then optionally "[" bus address "]",
// "|" baud rate, "#bluetooth" and "?" options, in this order. Schemes
// (case-sensitive): "serial.auto", "serial.spf", "tcp.spf",
// "serial.drivesupport", "simulator.spf"; a text without a known scheme is a
// plain port name. A TCP address carries the drive's IP address as options.

#include <wx/string.h>

#include <cstdint>

class DevicePort {
 public:
  enum DeviceType : int32_t {
    kPlainPort = 0,     // no scheme: the whole text is a port name
    kSerialAuto = 1,    // "serial.auto"
    kSpf = 2,           // "serial.spf", or "tcp.spf" with the TCP flag
    kDriveSupport = 3,  // "serial.drivesupport"
    kSimulator = 4,     // "simulator.spf"
  };

  // Type 0, flags false, every text empty.
  DevicePort() = default;
  // The parse of an address text (Parse).
  explicit DevicePort(const wxString& text);
  // Both flags false.
  DevicePort(DeviceType type, const wxString& port, const wxString& busAddress, const wxString& baudRate,
             const wxString& options);

  static DevicePort Parse(const wxString& text);
  // Replaces every field by the parse of the text.
  void Assign(const wxString& text);
  // The address text. A type outside 0-4 reports the internal default-case
  // error (safely from any thread) and prints with an empty scheme.
  wxString ToString() const;

  // The port, and "[" bus address "]" when there is one: document title and
  // connection messages. The simulator without a port is "Simulator" in the
  // interface language.
  wxString GetDisplayName() const;
  DeviceType GetType() const { return type_; }
  wxString GetPort() const { return port_; }
  wxString GetOptions() const { return options_; }
  // The serial port number at the end of the port text: its last digit, or
  // its last two when both are digits (COM3 3, COM12 12, COM123 23); 0 when
  // the text is shorter than 4 characters or does not end in a digit.
  int GetComPortNumber() const;
  // The baud rate as a decimal number; the default when empty or no number.
  int GetBaudRate(int defaultValue) const;
  // The bus address as a decimal number; 1 when empty or no number.
  int GetBusAddress() const;

  void SetBaudRate(int baudRate);
  void SetType(DeviceType type) { type_ = type; }
  void SetTcp(bool tcp) { tcp_ = tcp; }
  void SetBluetooth(bool bluetooth) { bluetooth_ = bluetooth; }
  void SetOptions(const wxString& options) { options_ = options; }
  // Type 0, flags false, every text empty.
  void Clear() { *this = DevicePort(); }

  bool IsSerialAuto() const { return type_ == kSerialAuto; }
  bool IsSpf() const { return type_ == kSpf; }
  bool IsDriveSupport() const { return type_ == kDriveSupport; }
  bool IsSimulator() const { return type_ == kSimulator; }
  bool IsTcp() const { return tcp_; }
  bool IsBluetooth() const { return bluetooth_; }
  bool IsValid() const { return type_ != kPlainPort; }

 private:
  DeviceType type_ = kPlainPort;
  bool tcp_ = false;  // only meaningful with kSpf
  wxString port_;
  wxString busAddress_;
  wxString baudRate_;
  bool bluetooth_ = false;
  wxString options_;
};
