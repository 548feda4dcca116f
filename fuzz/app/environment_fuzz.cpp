// Texts of the environment the program reads: the TCP port of the protocol
// library and of the program's connection (QV_SPF_TCP_PORT), the folder of
// the user's configuration (XDG_CONFIG_HOME) and the language variables
// (LC_ALL, LC_MESSAGES, LANG) behind the system's language id.
//
// What must hold: both port readers take a number from 1 to 65535 and
// answer their default for anything else; the configuration
// file lies in the variable's folder when it is absolute, else in
// "~/.config", named after the program; the language id holds no encoding
// or modifier part, and "C" and "POSIX" give none.
//
// Input: [selector] then the variable's text (NUL ends it).
#include <wx/utils.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../toolkit.h"
#include "link/spf/spfconnection.h"
#include "qvx/config/qvxconfig.h"
#include "qvx/text/qvxrestext.h"
#include "qz/transport.h"

namespace {

void RunPort(const std::string& text) {
  constexpr int kDefault = 23456;
  static const int programDefault = [] {
    unsetenv("QV_SPF_TCP_PORT");
    return SPF::Connection::GetTcpPort();
  }();
  setenv("QV_SPF_TCP_PORT", text.c_str(), 1);
  const int library = spfqz::EffectiveTcpPort(kDefault);
  const int program = SPF::Connection::GetTcpPort();
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  const bool number = !text.empty() && *end == '\0' && value >= 1 && value <= 65535;
  if (number ? (library != value || program != value) : (library != kDefault || program != programDefault)) {
    std::abort();
  }
}

void RunConfigFolder(const std::string& text) {
  setenv("XDG_CONFIG_HOME", text.c_str(), 1);
  const wxString file = qvx::UserConfigurationFile(wxT("zelmorpc"));
  if (!file.EndsWith(wxT("/zelmorpc/zelmorpc.conf"))) std::abort();
  // The text as the program's locale gives it.
  wxString folder;
  const bool set = wxGetEnv(wxT("XDG_CONFIG_HOME"), &folder);
  const wxString expected = set && wxIsAbsolutePath(folder) ? folder : wxGetHomeDir() + wxT("/.config");
  if (file != expected + wxT("/zelmorpc/zelmorpc.conf")) std::abort();
}

void RunLanguage(const std::string& text, uint8_t which) {
  static const char* const kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* name : kNames) unsetenv(name);
  setenv(kNames[which % 3], text.c_str(), 1);
  const wxString id = qvx::ResText::GetSystemLanguageId();
  if (id.Find(wxT('.')) != wxNOT_FOUND || id.Find(wxT('@')) != wxNOT_FOUND) std::abort();
  const wxString plain = wxString::FromUTF8(text.c_str()).BeforeFirst('.').BeforeFirst('@');
  if ((plain == wxT("C") || plain == wxT("POSIX")) && !id.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 512) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string value = text.substr(0, text.find('\0'));
  switch (data[0] % 3) {
    case 0: RunPort(value); break;
    case 1: RunConfigFolder(value); break;
    default: RunLanguage(value, data[0] / 3); break;
  }
  return 0;
}
