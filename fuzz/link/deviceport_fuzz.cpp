// Device addresses come from the command line, the configuration and batch
// files: any text must parse, print without the internal error, and keep its
// scheme, port and Bluetooth flag through a print and a second parse. A
// printed address whose separators stand once each and in order parses back
// to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/deviceport.h"
#include "qv/text/unicode.h"

namespace {

// Each separator at most once and in the printed order: no part then holds
// a separator that a second parse could take for another part.
bool IsCanonical(const wxString& text) {
  size_t last = 0;
  bool any = false;
  for (wxChar c : {wxT('['), wxT(']'), wxT('|'), wxT('#'), wxT('?')}) {
    const size_t first = text.find(c);
    if (first == wxString::npos) continue;
    if (text.find(c, first + 1) != wxString::npos || (any && first < last)) return false;
    last = first;
    any = true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wxString text(qv::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
  const DevicePort port(text);
  if (port.GetType() < DevicePort::kPlainPort || port.GetType() > DevicePort::kSimulator) std::abort();
  const int number = port.GetComPortNumber();
  if (number < 0 || number > 99) std::abort();
  port.GetBaudRate(38400);
  port.GetBusAddress();
  port.GetDisplayName();

  const wxString printed = port.ToString();
  if (!port.IsValid() && printed != text) std::abort();
  const DevicePort again(printed);
  if (again.GetType() != port.GetType() || again.IsTcp() != port.IsTcp() || again.GetPort() != port.GetPort() ||
      again.IsBluetooth() != port.IsBluetooth()) {
    std::abort();
  }
  if (IsCanonical(printed) && again.ToString() != printed) std::abort();
  return 0;
}
