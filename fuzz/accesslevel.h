#pragma once
// For targets that need the toolkit's base and the program's services: the
// toolkit initialised and the services answering one access level, both
// once per process; and the toolkit's assertions made findings.
#include <wx/debug.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

#include "qvx/config/qvxappservices.h"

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

class FixedLevel : public qvx::AppServices {
 public:
  explicit FixedLevel(int level) : level_(level) {}
  int GetAccessLevel() const override { return level_; }

 private:
  int level_;
};

inline void InitialiseAtLevel(int level) {
  static wxInitializer* const initializer = [] {
    StopAtAssertions();
    return new wxInitializer;
  }();
  if (!initializer->IsOk()) std::abort();
  static FixedLevel* const services = [level] {
    auto* made = new FixedLevel(level);
    qvx::SetAppServices(made);
    return made;
  }();
  (void)services;
}

}  // namespace fuzzsupport
