/*
 * Turns an address text into the fields of a DevicePort and back, and derives numbers and a
 * display name from them. Parse splits the text by scheme and marks; the text constructor and
 * Assign go through it, and ToString writes the same schemes and marks. Bus address and baud rate
 * stay text until a getter converts them, so a value that is no number is still printed back and
 * only the getter falls back to a default.
 */
#include "link/deviceport.h"

#include <climits>

#include "linktypes/spfmessages.h"
#include "qvx/text/qvxrestext.h"

namespace {

const wxChar* const kSchemeSerialAuto = wxT("serial.auto");
const wxChar* const kSchemeSerialSpf = wxT("serial.spf");
const wxChar* const kSchemeTcpSpf = wxT("tcp.spf");
const wxChar* const kSchemeDriveSupport = wxT("serial.drivesupport");
const wxChar* const kSchemeSimulator = wxT("simulator.spf");
const wxChar* const kBluetoothMark = wxT("#bluetooth");

// What titles and messages call the simulated drive when its address names
// no port ("simulator.spf:").
const qvx::ResText kSimulatorName(wxT("DevicePort"), wxT("simulator"), wxT("Simulator"));

// A decimal int of the whole text; false when empty, no number or beyond the
// int range.
bool ParseDecimal(const wxString& text, int* value) {
  long v = 0;
  // ToLong refuses trailing characters, so "9600x" fails; the range test matters where long is
  // wider than int. On failure the caller's value is left alone.
  if (text.empty() || !text.ToLong(&v, 10) || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

}  // namespace

DevicePort::DevicePort(const wxString& text) { Assign(text); }

DevicePort::DevicePort(DeviceType type, const wxString& port, const wxString& busAddress, const wxString& baudRate,
                       const wxString& options)
    : type_(type), port_(port), busAddress_(busAddress), baudRate_(baudRate), options_(options) {}

DevicePort DevicePort::Parse(const wxString& text) {
  DevicePort result;
  const size_t colon = text.find(wxT(':'));
  if (colon == wxString::npos) {
    result.port_ = text;
    return result;
  }
  const wxString scheme = text.substr(0, colon);
  if (scheme == kSchemeSerialAuto) {
    result.type_ = kSerialAuto;
  } else if (scheme == kSchemeSerialSpf) {
    result.type_ = kSpf;
  } else if (scheme == kSchemeTcpSpf) {
    result.type_ = kSpf;
    result.tcp_ = true;
  } else if (scheme == kSchemeDriveSupport) {
    result.type_ = kDriveSupport;
  } else if (scheme == kSchemeSimulator) {
    result.type_ = kSimulator;
  } else {
    // The colon belongs to the port name here: "abc:1" stays whole, and ToString gives it back
    // unchanged.
    result.port_ = text;
    return result;
  }

  const wxString rest = text.substr(colon + 1);
  // Without a mark find_first_of gives npos and the whole rest is the port.
  // "serial.spf:COM3[2]|9600?x" yields port COM3, bus address 2, baud rate 9600 and options x.
  result.port_ = rest.substr(0, rest.find_first_of(wxT("[|#?")));

  // The optional parts are looked for in the whole text.
  const size_t bracket = text.find(wxT('['));
  if (bracket != wxString::npos) {
    const size_t close = text.find(wxT(']'), bracket + 1);
    // An unclosed bracket takes everything to the end of the text, later marks included.
    result.busAddress_ = text.substr(bracket + 1, close == wxString::npos ? wxString::npos : close - bracket - 1);
  }
  const size_t bar = text.find(wxT('|'));
  if (bar != wxString::npos) {
    const size_t end = text.find_first_of(wxT("#?"), bar + 1);
    // In "serial.spf:COM3|9600?x" the bar is at index 15 and the question mark at 20, so 20 - 15 -
    // 1 = 4 characters are taken.
    result.baudRate_ = text.substr(bar + 1, end == wxString::npos ? wxString::npos : end - bar - 1);
  }
  result.bluetooth_ = text.find(kBluetoothMark) != wxString::npos;
  const size_t question = text.find(wxT('?'));
  // Options have no end mark, which is why ToString must write them last.
  if (question != wxString::npos) result.options_ = text.substr(question + 1);
  return result;
}

void DevicePort::Assign(const wxString& text) { *this = Parse(text); }

wxString DevicePort::ToString() const {
  wxString text;
  switch (type_) {
    case kPlainPort:
      // A plain name goes out without a colon, and the other fields are not printed.
      return port_;
    case kSerialAuto:
      text = kSchemeSerialAuto;
      break;
    case kSpf:
      text = tcp_ ? kSchemeTcpSpf : kSchemeSerialSpf;
      break;
    case kDriveSupport:
      text = kSchemeDriveSupport;
      break;
    case kSimulator:
      text = kSchemeSimulator;
      break;
    default:
      // May run on a communication thread (Connection::IsPort): the error is
      // shown on the main thread.
      SPF::ShowDefaultCaseError(wxString::Format(wxT("%d"), static_cast<int>(type_)), wxT("deviceport.cpp"), __LINE__);
      break;
  }
  text << wxT(':') << port_;
  if (!busAddress_.empty()) text << wxT('[') << busAddress_ << wxT(']');
  if (!baudRate_.empty()) text << wxT('|') << baudRate_;
  if (bluetooth_) text << kBluetoothMark;
  if (!options_.empty()) text << wxT('?') << options_;
  return text;
}

wxString DevicePort::GetDisplayName() const {
  if (type_ == kSimulator && port_.empty()) return kSimulatorName.GetText();
  if (busAddress_.empty()) return port_;
  return port_ + wxT('[') + busAddress_ + wxT(']');
}

int DevicePort::GetComPortNumber() const {
  const size_t n = port_.length();
  // The length test also keeps the index n - 2 below in range. COM07 gives 10 * 0 + 7 = 7.
  if (n < 4 || !IsDigit(port_[n - 1])) return 0;
  const int last = static_cast<int>(port_[n - 1].GetValue() - '0');
  if (!IsDigit(port_[n - 2])) return last;
  return 10 * static_cast<int>(port_[n - 2].GetValue() - '0') + last;
}

int DevicePort::GetBaudRate(int defaultValue) const {
  int value = 0;
  // Only text that fails to parse gives the default: "0" or "-1" is returned as it stands.
  return ParseDecimal(baudRate_, &value) ? value : defaultValue;
}

int DevicePort::GetBusAddress() const {
  int value = 0;
  return ParseDecimal(busAddress_, &value) ? value : 1;
}

void DevicePort::SetBaudRate(int baudRate) { baudRate_ = wxString::Format(wxT("%d"), baudRate); }
