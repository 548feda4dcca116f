#pragma once
// Fixtures of the document tests: application services (access level,
// batch run, resources of the source tree), document services on a fake
// clock, a listener that records what it is told, and event pumping.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "documents/documentservices.h"
#include "platform/clock.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace doctest {

class AppFixture : public qvx::AppServices {
 public:
  AppFixture() : previous_(qvx::SetAppServices(this)) {
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
  }
  ~AppFixture() override { qvx::SetAppServices(previous_); }
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  int GetAccessLevel() const override { return level; }
  bool IsBatchMode() const override { return batch; }
  bool IsQuiet() const override { return quiet; }
  wxString GetInterfacePort() const override { return interfacePort; }
  void ReportError(wxWindow* parent, const wxString& text) override {
    reported.push_back(text);
    if (!quiet) qvx::ShowErrorMessage(parent, text);
  }
  wxString GetResourcePath(const wxString& name) const override {
    return wxString::FromUTF8(QV_SOURCE_ROOT "/resources/") + name;
  }
  wxString GetDeveloperDir(const wxString& name) const override {
    return wxString::FromUTF8(QV_SOURCE_ROOT "/developer/") + name;
  }

  int level = 2;
  bool batch = false;
  bool quiet = false;
  wxString interfacePort = wxT("serial.spf:");
  std::vector<wxString> reported;

 private:
  qvx::AppServices* previous_;
};

// A timer that fires only when the test says so.
class FakeTimer : public DocumentTimer {
 public:
  explicit FakeTimer(std::function<void()> onFire) : onFire_(std::move(onFire)) {}
  void Start(int ms) override {
    interval_ = ms;
    running_ = true;
  }
  void Stop() override { running_ = false; }
  bool IsRunning() const override { return running_; }
  int GetInterval() const override { return interval_; }
  void Fire() {
    running_ = false;
    if (onFire_) onFire_();
  }

 private:
  std::function<void()> onFire_;
  int interval_ = 0;
  bool running_ = false;
};

class FakeServices : public DocumentServices {
 public:
  FakeServices() : previous_(SetDocumentServices(this)) {}
  ~FakeServices() override { SetDocumentServices(previous_); }
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  std::unique_ptr<DocumentTimer> CreateTimer(std::function<void()> onFire) override {
    auto timer = std::make_unique<FakeTimer>(std::move(onFire));
    timers.push_back(timer.get());
    return timer;
  }
  void Sleep(uint32_t ms) override { sleptMs += ms; }
  bool WaitUntil(const std::function<bool()>& done, uint32_t rounds, uint32_t ms) override {
    // Real waiting for the thread's work, counted in fake time.
    for (uint32_t i = 0; i < rounds; ++i) {
      if (done()) return true;
      qv::platform::SleepMilliseconds(std::min<uint32_t>(ms, 5));
    }
    return done();
  }
  int ShowControlWarningDialog(wxWindow*) override {
    ++warnings;
    return warningAnswer;
  }

  std::vector<FakeTimer*> timers;
  uint32_t sleptMs = 0;
  int warnings = 0;
  int warningAnswer = wxID_FORWARD;

 private:
  DocumentServices* previous_;
};

// Records the notifications it is posted.
class Recorder : public wxEvtHandler {
 public:
  struct Note {
    int eventId;
    uint32_t id;
    long extra;
  };
  Recorder() {
    Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent& e) {
      notes.push_back({e.GetId(), static_cast<uint32_t>(e.GetInt()), e.GetExtraLong()});
    });
  }
  size_t Count(uint32_t id) const {
    size_t n = 0;
    for (const Note& note : notes) n += note.id == id;
    return n;
  }
  std::vector<Note> notes;
};

// Runs a shell command: its output without the last line break, or "FAIL "
// and the output when it exited non-zero.
inline std::string RunCommand(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "FAIL";
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return status == 0 ? out : "FAIL " + out;
}

// A path as one shell word.
inline std::string Quoted(const wxString& path) { return "'" + path.ToStdString() + "'"; }

inline std::string ReadBytes(const wxString& path) {
  wxFFile f(path, wxT("rb"));
  std::string bytes;
  if (!f.IsOpened()) return bytes;
  bytes.resize(static_cast<size_t>(f.Length()));
  f.Read(bytes.data(), bytes.size());
  return bytes;
}

// A folder of its own below the tests' temporary folder (QV_TEST_TMP, else /tmp).
inline wxString TestFolder(const wxString& name) {
  const char* tmp = std::getenv("QV_TEST_TMP");
  // One folder per process: copies of a test program run side by side.
  const wxString dir = wxString::FromUTF8(tmp ? tmp : "/tmp") + wxT("/") + name + wxString::Format(wxT("-%lu"), wxGetProcessId());
  wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
  return dir;
}

inline void Pump() {
  for (int i = 0; i < 5; ++i) wxAppConsole::GetInstance()->ProcessPendingEvents();
}

// Handles queued events until `done` holds, at most `seconds`.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 30) {
  const int64_t end = qv::platform::MonotonicNanoseconds() + seconds * 1000000000LL;
  while (!done()) {
    if (qv::platform::MonotonicNanoseconds() > end) return false;
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    qv::platform::SleepMilliseconds(1);
  }
  Pump();
  return true;
}

}  // namespace doctest
