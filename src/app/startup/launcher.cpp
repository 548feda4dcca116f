/*
 * Passes addresses to one replaceable function shared by the whole program, or to the default
 * browser while that function is empty.
 */
#include "app/startup/launcher.h"

#include <wx/utils.h>

namespace app {

namespace {

UrlLauncher& Installed() {
  // Allocated once and never deleted, so it stays usable during static destruction.
  static UrlLauncher* launcher = new UrlLauncher;
  return *launcher;
}

}  // namespace

bool LaunchUrl(const wxString& url) {
  if (url.empty()) return false;
  const UrlLauncher& launcher = Installed();
  return launcher ? launcher(url) : wxLaunchDefaultBrowser(url);
}

UrlLauncher SetUrlLauncher(UrlLauncher launcher) {
  UrlLauncher previous = std::move(Installed());
  Installed() = std::move(launcher);
  return previous;
}

}  // namespace app
