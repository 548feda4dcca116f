#pragma once
// The part of start-up that runs before any window: the brand texts, the
// configuration and the UI language, then the command line. The help
// switch, a parse error and the language option end the program here.

#include "app/startup/commandline.h"

#include <functional>

namespace app {

enum class EarlyOutcome {
  kContinue,  // go on to the windows
  kEnded,     // usage printed or the language stored: exit code kExitOk
  kRefused,   // parse error or a language we do not ship: kExitUsage
  kNotSaved,  // the language could not be stored in the settings: kExitFailed
};

// The program's exit codes (the README lists them).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;     // a batch step failed (the log says which)
constexpr int kExitUsage = 2;      // the command line was refused
constexpr int kExitNoDisplay = 3;  // the window system could not be reached

// The exit code of an early end.
inline int ExitCodeOf(EarlyOutcome outcome) {
  if (outcome == EarlyOutcome::kRefused) return kExitUsage;
  return outcome == EarlyOutcome::kNotSaved ? kExitFailed : kExitOk;
}

// The ids of the interface languages we ship ("en_US", "de_DE", ...), in
// the order the text tables list them.
wxArrayString ShippedLanguageIds();

// Loads the brand texts, makes the configuration (application name and
// vendor from the brand texts) the global one unless one is installed,
// loads the texts of the configured language and parses the arguments
// (after the program name) into `line`. Prints the usage for "-?" and the
// parser's error with the usage on a parse error (kRefused). A language
// option we ship a text table for is stored as the configured language
// ("LanguageId"), logged as the brand name, ": " and the id, and ends
// start-up (kEnded); any other is refused with the list of those we ship
// (an error line, kRefused), so that no later start fails on it.
// `parsed`, when given, is called after a successful parse, before the
// language step (the application installs its services there, so the log
// knows the interface option before it writes a line).
EarlyOutcome RunEarlyStart(const wxArrayString& arguments, CommandLine& line,
                           const std::function<void(const CommandLine&)>& parsed = nullptr);

}  // namespace app
