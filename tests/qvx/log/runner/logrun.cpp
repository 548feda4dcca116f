// A command-line run of the program log, as the application makes one:
// attach, write lines, detach. Arguments: options first, then the lines.
//   --interface=TEXT   the batch run's interface option
//   --secret=TEXT      the service access code
//   --warnings         the warnings switch
//   out:TEXT           qvx::Log::Write
//   err:TEXT           qvx::Log::WriteError
//   msg:TEXT           wxWidgets' message output (as the command-line parser)
//   box:TEXT           an error box shown (a user closes it)
//   note:TEXT          a notice shown (a user presses OK)
//   report:TEXT        qvx::AppServices::ReportError (logs, then shows)
//   chr:HEX HEX ...    qvx::Log::Write of these code points (any, also
//                      unpaired surrogates)
//   kill:              the process is killed (SIGKILL) where it stands
// Exit code 3 when there was no console to attach to.

#include <signal.h>
#include <wx/init.h>
#include <wx/msgout.h>

#include <sstream>
#include <string>
#include <vector>

#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"

namespace {

class RunServices : public qvx::AppServices {
 public:
  bool IsWarningsOnly() const override { return warnings; }
  wxString GetInterfacePort() const override { return "serial.spf:" + interfaceText; }
  bool IsServiceAccessCode(const wxString& text) const override {
    return !secret.empty() && text == secret;
  }

  bool warnings = false;
  wxString interfaceText;
  wxString secret;
};

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  if (!wx.IsOk()) return 2;
  RunServices services;
  std::vector<std::string> lines;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--interface=", 0) == 0) {
      services.interfaceText = wxString::FromUTF8(arg.substr(12));
    } else if (arg.rfind("--secret=", 0) == 0) {
      services.secret = wxString::FromUTF8(arg.substr(9));
    } else if (arg == "--warnings") {
      services.warnings = true;
    } else {
      lines.push_back(arg);
    }
  }
  qvx::SetAppServices(&services);
  if (!qvx::Log::AttachConsole()) return 3;
  // A user answers every box at once; nothing of it reaches the console.
  qvx::SetMessageHandler([](const qvx::MessageRequest& request) { return qvx::UnattendedMessageResult(request); });
  for (const std::string& line : lines) {
    const std::string kind = line.substr(0, 4);
    const wxString text = wxString::FromUTF8(line.substr(4));
    if (kind == "err:") {
      qvx::Log::WriteError(text);
    } else if (kind == "msg:") {
      wxMessageOutput::Get()->Output(text);
    } else if (kind == "box:") {
      qvx::ShowErrorMessage(nullptr, text);
    } else if (line.rfind("note:", 0) == 0) {
      qvx::ShowMessage(nullptr, wxString::FromUTF8(line.substr(5)), "Note", qvx::kMsgNotice);
    } else if (line.rfind("report:", 0) == 0) {
      services.ReportError(nullptr, wxString::FromUTF8(line.substr(7)));
    } else if (kind == "chr:") {
      // Code points in hexadecimal, any of them (unpaired surrogates too).
      wxString chars;
      std::istringstream points(line.substr(4));
      for (unsigned long point = 0; points >> std::hex >> point;) chars += wxUniChar(static_cast<wxUint32>(point));
      qvx::Log::Write(chars);
    } else if (kind == "kill") {
      ::raise(SIGKILL);
    } else {
      qvx::Log::Write(text);
    }
  }
  qvx::Log::DetachConsole();
  qvx::SetAppServices(nullptr);
  return 0;
}
