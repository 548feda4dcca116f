#pragma once
// For targets that need the toolkit's base: its assertions made findings,
// and the toolkit initialised once per process.
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// The toolkit's assertions are findings: one stops the run (a program would
// show a box asking whether to stop, or hang a window target on it).
inline void StopAtAssertions() {
  wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message) {
    std::fprintf(stderr, "%s:%d: %s: assertion %s failed: %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    std::abort();
  });
}

// The toolkit's base (no display), initialised at the first call.
inline void InitialiseToolkit() {
  static wxInitializer* const initializer = [] {
    StopAtAssertions();
    return new wxInitializer;
  }();
  if (!initializer->IsOk()) std::abort();
}

}  // namespace fuzzsupport
