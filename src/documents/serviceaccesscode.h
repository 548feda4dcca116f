#pragma once
// The service access code: a 16-character secret that raises a batch run to
// access level 5. Only a salted hash of it is kept (libsodium's Argon2id
// string, configuration entry kConfigKey); a text is checked against it in
// constant time. The code itself is never stored, logged or shown.

#include <wx/string.h>

namespace ServiceAccessCode {

// Configuration entry of the hash.
extern const char kConfigKey[];  // "/Service/AccessCodeHash"
constexpr size_t kLength = 16;

// The hash string of a code (empty when the code is not 16 characters or
// hashing fails). `fast` uses the smallest work factors (tests only).
wxString MakeHash(const wxString& code, bool fast = false);

// True when `text` is a 16-character code that matches `hash`; an empty text
// or hash never matches.
bool Matches(const wxString& hash, const wxString& text);

// Matches against the hash in the global configuration. The result for the
// last (hash, text) pair is kept, so repeated questions cost no rehash.
bool MatchesConfigured(const wxString& text);

// Stores the hash of `code` in the global configuration; false when the code
// is not 16 characters or there is no configuration.
bool StoreConfigured(const wxString& code, bool fast = false);

}  // namespace ServiceAccessCode
