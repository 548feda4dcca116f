/*
 * Hashes, checks and stores the service access code with libsodium. StoreConfigured turns a code
 * into a hash string through MakeHash and writes it to the configuration; MatchesConfigured reads
 * that entry back and asks Matches, keeping its last answer in statics behind a mutex. No hashing
 * starts before Init has succeeded.
 */
#include "documents/serviceaccesscode.h"

#include <sodium.h>
#include <wx/config.h>

#include <mutex>
#include <string>

namespace ServiceAccessCode {

const char kConfigKey[] = "/Service/AccessCodeHash";

namespace {

bool Init() {
  // sodium_init returns 0 at first and 1 when it has already run, so only a negative result is a
  // failure. The static keeps that answer for the whole run.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// The code as UTF-8 in a buffer that is wiped when it goes.
class SecretBytes {
 public:
  explicit SecretBytes(const wxString& text) : bytes_(text.utf8_str().data()) {}
  ~SecretBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
  const char* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace

wxString MakeHash(const wxString& code, bool fast) {
  // The length counts characters, not bytes: 16 characters with one "é" among them pass and give
  // 17 bytes of UTF-8.
  if (!Init() || code.length() != kLength) return wxString();
  SecretBytes secret(code);
  char out[crypto_pwhash_STRBYTES];
  const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out, secret.Data(), secret.Size(), ops, mem) != 0) return wxString();
  return wxString::FromUTF8(out);
}

bool Matches(const wxString& hash, const wxString& text) {
  if (!Init() || hash.empty() || text.length() != kLength) return false;
  const std::string stored(hash.utf8_str().data());
  // The verify call takes a terminated string that fits into crypto_pwhash_STRBYTES, so a longer
  // entry cannot be a hash from MakeHash.
  if (stored.size() >= crypto_pwhash_STRBYTES) return false;
  SecretBytes secret(text);
  // The comparison inside libsodium runs in constant time.
  return crypto_pwhash_str_verify(stored.c_str(), secret.Data(), secret.Size()) == 0;
}

bool MatchesConfigured(const wxString& text) {
  wxConfigBase* config = wxConfigBase::Get(false);
  const wxString hash = config ? config->Read(wxString::FromUTF8(kConfigKey), wxString()) : wxString();
  static std::mutex mutex;
  static wxString lastHash;
  static unsigned char lastText[crypto_generichash_BYTES] = {};
  static bool lastResult = false;
  static bool valid = false;
  // Only a keyed digest of the text is remembered, never the text.
  static unsigned char key[crypto_generichash_KEYBYTES];
  if (!Init()) return false;
  std::lock_guard<std::mutex> lock(mutex);
  // Filled once per run, under the lock. A key that changed later would make the remembered digest
  // useless.
  static const bool keyed = (randombytes_buf(key, sizeof key), true);
  (void)keyed;
  unsigned char digest[crypto_generichash_BYTES];
  {
    SecretBytes secret(text);
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.Data()), secret.Size(),
                       key, sizeof key);
  }
  // The hash is compared too, so storing a new code makes the old answer unusable. Negative
  // answers are remembered as well.
  if (valid && hash == lastHash && sodium_memcmp(digest, lastText, sizeof digest) == 0) return lastResult;
  lastResult = Matches(hash, text);
  lastHash = hash;
  std::copy(digest, digest + sizeof digest, lastText);
  valid = true;
  return lastResult;
}

bool StoreConfigured(const wxString& code, bool fast) {
  wxConfigBase* config = wxConfigBase::Get(false);
  if (config == nullptr) return false;
  const wxString hash = MakeHash(code, fast);
  if (hash.empty()) return false;
  return config->Write(wxString::FromUTF8(kConfigKey), hash) && config->Flush();
}

}  // namespace ServiceAccessCode
