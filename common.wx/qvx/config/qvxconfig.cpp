#include "qvx/config/qvxconfig.h"

#include "platform/files.h"
#include "platform/syserror.h"
#include "qvx/text/qvxlog.h"

#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "qv/text/unicode.h"

namespace qvx {

namespace {

// The application name becomes a file name.
wxString FileBaseName(const wxString& appName) {
  wxString name = appName;
  name.Replace("/", "_");
  name.Replace("\\", "_");
  return name.empty() ? wxString("config") : name;
}

// UTF-8 for the file's text. The toolkit's reader takes a damaged sequence
// (one beyond U+10FFFF) as a character its UTF-8 writer asserts on, which
// asks the user whether to stop; such a character is written as U+FFFD.
class ReplacingUtf8 : public wxMBConvUTF8 {
 public:
  size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override {
    const size_t length = srcLen == wxNO_LEN ? std::wcslen(src) + 1 : srcLen;
    const std::string bytes = qv::ToUtf8(std::wstring_view(src, length));
    if (dst != nullptr) {
      if (dstLen < bytes.size()) return wxCONV_FAILED;
      std::memcpy(dst, bytes.data(), bytes.size());
    }
    return bytes.size();
  }
  wxMBConv* Clone() const override { return new ReplacingUtf8; }
};

// wxFileConfig that writes its file through AtomicFileWriter: a failed or
// interrupted save leaves the previous file whole. The file is written only
// when its text changed, and never when it is there but could not be read:
// the run goes on with the defaults, and the user's settings stay in it.
class AtomicFileConfig : public wxFileConfig {
 public:
  AtomicFileConfig(const wxString& appName, const wxString& vendorName, const wxString& localFile,
                   const wxString& globalFile)
      : wxFileConfig(appName, vendorName, localFile, globalFile,
                     wxCONFIG_USE_LOCAL_FILE | (globalFile.empty() ? 0 : wxCONFIG_USE_GLOBAL_FILE)),
        path_(localFile.utf8_str()) {
    DisableAutoSave();  // the base class would save with its own writer
    std::vector<uint8_t> bytes;
    int error = 0;
    if (qv::platform::ReadFileWhole(path_, &bytes, &error)) {
      saved_.assign(bytes.begin(), bytes.end());
    } else if (error != ENOENT && error != ENOTDIR) {  // a file that is there
      unreadable_ = true;
      Log::Write(wxT("The settings file '") + localFile + wxT("' cannot be read (") +
                 wxString::FromUTF8(qv::platform::SystemErrorText(error)) +
                 wxT("); the program starts with its defaults and leaves the file as it is."));
    }
  }
  ~AtomicFileConfig() override { AtomicFileConfig::Flush(false); }

  bool Flush(bool /*currentOnly*/) override {
    if (unreadable_) return false;
    wxMemoryOutputStream out;
    if (!Save(out, ReplacingUtf8())) return false;
    const size_t size = out.GetLength();
    std::string text(size, '\0');
    out.CopyTo(text.data(), size);
    if (text == saved_) return true;
    const wxFileName file(wxString::FromUTF8(path_));
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL)) return false;
    if (!qv::platform::WriteFileReplacing(path_, text.data(), text.size(), nullptr)) return false;
    saved_ = std::move(text);
    return true;
  }

 private:
  std::string path_;
  std::string saved_;  // the file's text as last read or written
  bool unreadable_ = false;
};

}  // namespace

wxString UserConfigurationFile(const wxString& appName) {
  // XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
  wxString folder;
  if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxIsAbsolutePath(folder)) {
    folder = wxGetHomeDir() + "/.config";
  }
  const wxString name = FileBaseName(appName);
  return folder + "/" + name + "/" + name + ".conf";
}

wxString MachineConfigurationFile(const wxString& appName) { return "/etc/" + FileBaseName(appName) + ".conf"; }

wxConfigBase* CreateConfiguration(const wxString& appName, const wxString& vendorName) {
  return CreateConfiguration(appName, vendorName, UserConfigurationFile(appName), MachineConfigurationFile(appName));
}

wxConfigBase* CreateConfiguration(const wxString& appName, const wxString& vendorName,
                                  const wxString& localFile, const wxString& globalFile) {
  // The files are outside input: the toolkit's reader asserts on a line
  // without a key ("=x"), which would ask the user to stop the program.
  // It keeps such a line as it stands; its checks are off while it reads.
  const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
  wxConfigBase* config = new AtomicFileConfig(appName, vendorName, localFile, globalFile);
  wxSetAssertHandler(previous);
  return config;
}

}  // namespace qvx
