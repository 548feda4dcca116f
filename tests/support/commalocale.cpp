#include "support/commalocale.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// glibc's newlocale loses its copy of LOCPATH (once, for the comma locale
// below); not ours to fix. Defined here, once per test program that uses it.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace qvtest {

locale_t CommaLocale() {
  static const locale_t locale = [] {
    locale_t loc = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (loc) {
      return loc;
    }
    // A folder of this process's own: test programs run side by side, and
    // one must never read a locale another is still writing. The loaded
    // locale keeps its data, so the folder goes at once.
    const char* tmp = std::getenv("QV_TEST_TMP");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/numbertext_locales-" + std::to_string(::getpid());
    mkdir(dir.c_str(), 0755);
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) {
      return static_cast<locale_t>(0);
    }
    setenv("LOCPATH", dir.c_str(), 1);
    loc = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return loc;
  }();
  return locale;
}

}  // namespace qvtest
