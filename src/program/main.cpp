// The program's entry: the application object, and the windows of every
// library that is built registered with the application before its first
// window (registerlibraries.cpp).

#include <wx/strconv.h>

#include <string>
#include <vector>

#include "app/startup/zelmorpc.h"
#include "platform/toolkit.h"
#include "registerlibraries.h"

namespace {

const bool registered = (ZELMORpc::SetWindowRegistration(&program::RegisterLibraries), true);

// The arguments as wide texts. The program names its files in UTF-8, so a
// file name given on the command line is read as UTF-8 too: the toolkit
// reads the arguments in the locale's encoding, which under the "C" locale
// of a job started by cron, a service or `env -i` took "über.csv" for
// "Ã¼ber.csv". An argument that is not UTF-8 is read in the locale's
// encoding.
std::vector<std::wstring> WideArguments(int argc, char** argv) {
  std::vector<std::wstring> wide;
  for (int i = 0; i < argc; ++i) {
    const wxWCharBuffer utf8 = wxConvUTF8.cMB2WC(argv[i]);
    const wxWCharBuffer local = utf8.data() != nullptr ? wxWCharBuffer() : wxConvLocal.cMB2WC(argv[i]);
    const wchar_t* text = utf8.data() != nullptr ? utf8.data() : local.data();
    wide.emplace_back(text != nullptr ? text : L"");
  }
  return wide;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ZELMORpc);

// A start-up that ends before the windows returns its own exit code, not the
// library's -1 (255).
int main(int argc, char** argv) {
  qv::platform::UseVisibleScrollBars();
  std::vector<std::wstring> arguments = WideArguments(argc, argv);
  std::vector<wxChar*> pointers;
  for (std::wstring& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const int code = wxEntry(argc, pointers.data());
  const int early = ZELMORpc::StartupExitCode();
  return early >= 0 ? early : code;
}
