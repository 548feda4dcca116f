#pragma once
// The message shown when connecting to a drive fails, with its texts for a
// serial and for an IP address (type "Error", domain "Application").

#include <wx/string.h>

#include "linktypes/spfdatatypes.h"
#include "qvx/text/qvxrestext.h"

class wxWindow;

namespace SPF {

// "$1" the port's display name (serial) or the drive's IP address (TCP).
extern const qvx::ResTextError ConnectErrorPort, ConnectErrorPortTcp;          // E102: status 2
extern const qvx::ResTextError ConnectErrorNoAnswer, ConnectErrorNoAnswerTcp;  // E103: status 7
extern const qvx::ResTextError ConnectErrorNoAccess, ConnectErrorNoAccessTcp;  // E104: status 30
extern const qvx::ResTextError ConnectErrorOffline, ConnectErrorOfflineTcp;    // E105: status 3
extern const qvx::ResTextError ConnectErrorUnknown, ConnectErrorUnknownTcp;    // E109: "$2" the status

// The text for a failed connect to the address text; empty for status 0.
// With the system's reason (an errno value, 0 for none) a TCP address gets
// a second line naming the IP address, the port and that reason
// ("127.0.0.9:80: Connection refused").
wxString FormatConnectError(ErrorCode status, const wxString& addressText, int systemError = 0);
// Reports that text through the application's error report (log line, and
// the error box unless quiet); nothing for status 0. Called on the main
// thread; from another thread the report is posted there.
void ShowConnectError(wxWindow* parent, ErrorCode status, const wxString& addressText, int systemError = 0);

}  // namespace SPF
