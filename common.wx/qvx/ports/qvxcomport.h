#pragma once
// Serial ports as the user sees them: names "COMn", their device nodes, and
// which of them can be opened now (the node mapping is platform/serialport.h).

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

namespace qvx {

// "COM" and the number in decimal: the port name shown to the user.
wxString FormatComPortName(uint16_t number);
// The device node behind the number; empty when it has none.
wxString FormatComPortDevice(uint16_t number);
// True when the port's node can be opened for exclusive use now: a port that
// another program holds is not available.
bool IsComPortAvailable(uint16_t number);
// Appends the name of every available port from 1 to limit - 1 in increasing
// order, under the busy cursor when the program has windows; returns true.
bool EnumerateComPorts(wxArrayString& names, unsigned limit);

}  // namespace qvx
