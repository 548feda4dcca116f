// The program's entry: the application object, and the windows of every
// library that is built registered with the application before its first
// window (registerlibraries.cpp).

#include "app/startup/zelmorpc.h"
#include "platform/toolkit.h"
#include "registerlibraries.h"

namespace {

const bool registered = (ZELMORpc::SetWindowRegistration(&program::RegisterLibraries), true);

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ZELMORpc);

// A start-up that ends before the windows returns its own exit code, not the
// library's -1 (255).
int main(int argc, char** argv) {
  qv::platform::UseVisibleScrollBars();
  const int code = wxEntry(argc, argv);
  const int early = ZELMORpc::StartupExitCode();
  return early >= 0 ? early : code;
}
