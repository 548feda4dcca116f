/*
 * Supplies the login text for connections from the wx configuration. A call on the main thread
 * reads the setting, converts and cuts it, and stores the result in a copy guarded by a mutex; a
 * call on another thread just returns that copy.
 */
#include "link/spf/spflogin.h"

#include <wx/config.h>
#include <wx/thread.h>

#include <mutex>

#include "qv/text/unicode.h"

namespace SPF {

const char kLoginSettingKey[] = "/Connection/SpfLogin";

namespace {

// The drives' own login text: the setting's default.
constexpr char kBuiltInLogin[] = "PLOMVA";

std::mutex& LastReadMutex() {
  static std::mutex m;
  return m;
}

std::string& LastRead() {
  static std::string text = kBuiltInLogin;
  return text;
}

}  // namespace

std::string GetDefaultLoginText() {
  if (!wxThread::IsMain()) {
    // The configuration belongs to the main thread.
    std::lock_guard<std::mutex> lock(LastReadMutex());
    return LastRead();
  }
  std::string text = kBuiltInLogin;
  if (wxConfigBase* config = wxConfigBase::Get(false)) {
    wxString value;
    if (config->Read(wxString::FromUTF8(kLoginSettingKey), &value)) {
      text = qv::ToLatin1(value.ToStdWstring());
    }
  }
  // Cut after the conversion to Latin-1, where one byte is one character, so the cut cannot split
  // a character.
  if (text.size() > kMaxLoginLength) text.resize(kMaxLoginLength);
  std::lock_guard<std::mutex> lock(LastReadMutex());
  LastRead() = text;
  return text;
}

}  // namespace SPF
