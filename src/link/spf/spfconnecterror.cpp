/*
 * Turns the status of a failed connection attempt into the text the user reads and reports it.
 * FormatConnectError parses the address, which decides between the serial and the TCP wording, and
 * MainConnectErrorText picks the message for the status. ShowConnectError passes that text to the
 * application services, directly on the main thread or through RunOnMainThread from any other. A
 * status of kOk gives an empty text and no report.
 */
#include "link/spf/spfconnecterror.h"

#include <wx/thread.h>

#include "link/deviceport.h"
#include "link/spf/spfconnection.h"
#include "linktypes/spfmessages.h"
#include "platform/syserror.h"
#include "qvx/config/qvxappservices.h"

namespace SPF {

const qvx::ResTextError ConnectErrorPort(wxT("Application"), wxT("E102"), wxT("E102 Cannot open serial port '$1'!"));
const qvx::ResTextError ConnectErrorPortTcp(wxT("Application"), wxT("E102TCP"),
                                            wxT("E102 Cannot open socket on IP address '$1'!"));
const qvx::ResTextError ConnectErrorNoAnswer(wxT("Application"), wxT("E103"),
                                             wxT("E103 No answer received at serial port '$1'!"));
const qvx::ResTextError ConnectErrorNoAnswerTcp(wxT("Application"), wxT("E103TCP"),
                                                wxT("E103 No answer received at IP address '$1'!"));
const qvx::ResTextError ConnectErrorNoAccess(wxT("Application"), wxT("E104"), wxT("E104 Address not accessible '$1'!"));
const qvx::ResTextError ConnectErrorNoAccessTcp(wxT("Application"), wxT("E104TCP"),
                                                wxT("E104 IP address not accessible '$1'!"));
const qvx::ResTextError ConnectErrorOffline(wxT("Application"), wxT("E105"), wxT("E105 Not online '$1'!"));
const qvx::ResTextError ConnectErrorOfflineTcp(wxT("Application"), wxT("E105TCP"), wxT("E105 Not online '$1'!"));
// The placeholders go by argument, not by place in the sentence: $1 is the port and $2 the status,
// although $2 comes first here.
const qvx::ResTextError ConnectErrorUnknown(wxT("Application"), wxT("E109"),
                                            wxT("E109 Unknown error $2 at serial port '$1'!"));
const qvx::ResTextError ConnectErrorUnknownTcp(wxT("Application"), wxT("E109TCP"),
                                               wxT("E109 Unknown error $2 at IP address '$1'!"));

namespace {

wxString MainConnectErrorText(ErrorCode status, bool tcp, const wxString& where) {
  switch (status) {
    case kPortNotAvailable:
      return (tcp ? ConnectErrorPortTcp : ConnectErrorPort).Format(where);
    case kOffline:
      return (tcp ? ConnectErrorOfflineTcp : ConnectErrorOffline).Format(where);
    case kNoAnswer:
      return (tcp ? ConnectErrorNoAnswerTcp : ConnectErrorNoAnswer).Format(where);
    case kAddressNotAccessible:
      return (tcp ? ConnectErrorNoAccessTcp : ConnectErrorNoAccess).Format(where);
    // A status without a case of its own ends here, so a new code still gives a message that shows
    // its number.
    default:
      // The status as a signed number ("%d"), as the message always showed it.
      return (tcp ? ConnectErrorUnknownTcp : ConnectErrorUnknown)
          .Format(where, wxString::Format(wxT("%d"), static_cast<int>(status)));
  }
}

}  // namespace

wxString FormatConnectError(ErrorCode status, const wxString& addressText, int systemError) {
  if (status == kOk) return wxString();
  const DevicePort port(addressText);
  const bool tcp = port.IsTcp();
  // This serves twice: as $1 of the message and, for TCP, as the start of the reason line.
  const wxString where = tcp ? port.GetOptions() : port.GetDisplayName();
  wxString text = MainConnectErrorText(status, tcp, where);
  // A systemError of 0 means there is no system reason, and the text then stays a single line.
  const std::string reason = systemError != 0 ? qv::platform::SystemErrorText(systemError) : std::string();
  if (tcp && !reason.empty()) {
    // For a host "drive1", port 1000 and the reason "refused", the second line reads "drive1:1000:
    // refused". The reason is decoded explicitly as UTF-8, so the current locale doesn't affect
    // it.
    text << wxT("\n") << where << wxT(":") << Connection::GetTcpPort() << wxT(": ") << wxString::FromUTF8(reason);
  }
  return text;
}

void ShowConnectError(wxWindow* parent, ErrorCode status, const wxString& addressText, int systemError) {
  // Checked before the thread is, so a success posts nothing to the main thread.
  if (status == kOk) return;
  if (wxThread::IsMain()) {
    qvx::GetAppServices().ReportError(parent, FormatConnectError(status, addressText, systemError));
    return;
  }
  // Off the main thread the parent window is not ours to touch (it may be
  // gone when the posted report runs): the box goes without one. The text is
  // formatted where it is shown, as the texts belong to the main thread.
  RunOnMainThread([status, addressText, systemError] {
    qvx::GetAppServices().ReportError(nullptr, FormatConnectError(status, addressText, systemError));
  });
}

}  // namespace SPF
