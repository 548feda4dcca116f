#pragma once
// The login text SPF connections start with: a setting of the program's
// configuration, with the drives' built-in login text as its default.
// The text is a secret of the drives: it is never logged, shown or stored by
// the program; only the configuration file holds it when the user sets it.

#include <string>

namespace SPF {

// Configuration entry (global wxConfigBase) of the login text; when missing,
// the built-in default applies.
extern const char kLoginSettingKey[];  // "/Connection/SpfLogin"

// Longest login text in bytes; the text travels zero-terminated in 64 bytes.
constexpr size_t kMaxLoginLength = 63;

// The configured login text as 8-bit text (ISO 8859-1; characters beyond it
// become "?"), cut to kMaxLoginLength bytes. Read from the global
// configuration on the main thread (and remembered); other threads get the
// text last read there, the built-in default before any read.
std::string GetDefaultLoginText();

}  // namespace SPF
