#pragma once
// Opening web addresses and documents with the desktop's default programs,
// behind one replaceable function (tests record instead of starting a
// browser).

#include <wx/string.h>

#include <functional>

namespace app {

// Opens the address; false when nothing could be started.
using UrlLauncher = std::function<bool(const wxString& url)>;

bool LaunchUrl(const wxString& url);

// Installs a launcher and returns the one before it; an empty one restores
// the default (the default web browser).
UrlLauncher SetUrlLauncher(UrlLauncher launcher);

}  // namespace app
