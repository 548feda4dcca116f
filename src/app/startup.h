#pragma once
// The part of start-up that runs before any window: the brand texts, the
// configuration and the UI language, then the command line. The help
// switch, a parse error and the language option end the program here.

#include "app/commandline.h"

#include <functional>

namespace app {

enum class EarlyOutcome {
  kContinue,  // go on to the windows
  kEnded,     // usage printed, parse error, or the language stored
};

// Loads the brand texts, makes the configuration (application name and
// vendor from the brand texts) the global one unless one is installed,
// loads the texts of the configured language and parses the arguments
// (after the program name) into `line`. Prints the usage for "-?" and the
// parser's error with the usage on a parse error (kEnded). A non-empty
// language option is stored as the configured language ("LanguageId"),
// logged as the brand name, ": " and the id, and ends start-up (kEnded).
// `parsed`, when given, is called after a successful parse, before the
// language step (the application installs its services there, so the log
// knows the interface option before it writes a line).
EarlyOutcome RunEarlyStart(const wxArrayString& arguments, CommandLine& line,
                           const std::function<void(const CommandLine&)>& parsed = nullptr);

}  // namespace app
