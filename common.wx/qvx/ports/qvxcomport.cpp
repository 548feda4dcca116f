/*
 * Port numbers become display names and device nodes here, and the scan probes one number after
 * another through the platform layer.
 */
#include "qvx/ports/qvxcomport.h"

#include "platform/serialport.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace qvx {

wxString FormatComPortName(uint16_t number) { return wxString::Format("COM%u", unsigned(number)); }

wxString FormatComPortDevice(uint16_t number) {
  return wxString::FromUTF8(qv::platform::SerialPortDevice(number));
}

bool IsComPortAvailable(uint16_t number) { return qv::platform::IsSerialPortAvailable(number); }

bool EnumerateComPorts(wxArrayString& names, unsigned limit) {
  std::unique_ptr<wxBusyCursor> busy;
  const wxAppConsole* app = wxAppConsole::GetInstance();
  if (app && app->IsGUI()) busy = std::make_unique<wxBusyCursor>();
  // The cap keeps n at 65535 or below, so the casts to uint16_t lose nothing; a limit of 0 or 1
  // probes no port.
  const unsigned last = std::min(limit, 65536u);
  for (unsigned n = 1; n < last; ++n) {
    if (IsComPortAvailable(uint16_t(n))) names.Add(FormatComPortName(uint16_t(n)));
  }
  return true;
}

}  // namespace qvx
