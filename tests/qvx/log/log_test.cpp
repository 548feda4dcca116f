// The program log in process: no console is attached here, so lines reach
// the list and the listeners only.

#include "qvx/text/qvxlog.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"

namespace {

using qvx::Log;

// Test double whose interface text and quiet flag are chosen per test. The access code is fixed as
// "S3cret" and compared exactly, so the text passed in decides whether the program counts as
// running with that code.
class SecretServices : public qvx::AppServices {
 public:
  explicit SecretServices(const wxString& interfaceText, bool quiet = false)
      : interface_(interfaceText), quiet_(quiet) {}
  wxString GetInterfacePort() const override { return "serial.spf:" + interface_; }
  bool IsServiceAccessCode(const wxString& text) const override { return text == "S3cret"; }
  bool IsQuiet() const override { return quiet_; }

 private:
  wxString interface_;
  bool quiet_;
};

// Installs services for one test.
class ServicesScope {
 public:
  // Keeps the pointer that was installed before and puts it back in the destructor. Declare the
  // services object before the scope, so that it is destroyed after the pointer to it has been
  // replaced.
  explicit ServicesScope(qvx::AppServices* services) : previous_(qvx::SetAppServices(services)) {}
  ~ServicesScope() { qvx::SetAppServices(previous_); }

 private:
  qvx::AppServices* previous_;
};

class Listener : public wxEvtHandler {
 public:
  Listener() {
    // Counting happens when the queued event is handled, not when the line is written, so tests
    // call Deliver() before they check the counts.
    Bind(qvxEVT_LOG_LINE, [this](wxCommandEvent& event) {
      ++count;
      ids.push_back(event.GetId());
    });
  }
  int count = 0;
  std::vector<int> ids;
};

// Handles every queued notification (a handler takes one per call).
void Deliver() {
  // A failed ASSERT leaves just this helper; the calling test goes on and then fails on its own
  // counts.
  wxAppConsole* app = wxAppConsole::GetInstance();  // a console application object
  ASSERT_NE(app, nullptr);
  app->ProcessPendingEvents();
}

wxString LastLine() {
  const wxArrayString lines = Log::GetLines();
  return lines.empty() ? wxString() : lines.back();
}

TEST(LogFileName, KeepsOnlyCharactersSafeInAFileName) {
  const struct {
    const char* port;
    const char* name;
  } cases[] = {
      {"serial.spf:com3", "Log-COM3.txt"},
      {"serial.spf:", "Log-.txt"},
      {"serial.spf:tcp:10.0.0.5", "Log-TCP_10.0.0.5.txt"},
      {"serial.spf:../../etc/passwd", "Log-.__.__ETC_PASSWD.txt"},
      {"serial.spf:a\\b c", "Log-A_B_C.txt"},
      {"serial.spf:k\xC3\xB6ln", "Log-K_LN.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Log::MakeLogFileName(wxString::FromUTF8(c.port)), c.name) << c.port;
  }
  EXPECT_EQ(Log::MakeLogFileName("serial.spf:" + wxString('a', 100)),
            "Log-" + wxString('A', Log::kMaxInterfaceLength) + ".txt");
}

TEST(LogFileName, LeavesTheServiceAccessCodeOut) {
  SecretServices services("S3cret");
  ServicesScope scope(&services);
  EXPECT_EQ(Log::MakeLogFileName("serial.spf:S3cret"), "Log-.txt");
  // The code is matched against the whole interface text, so a longer text that merely starts with
  // it is kept.
  EXPECT_EQ(Log::MakeLogFileName("serial.spf:S3cret2"), "Log-S3CRET2.txt");
}

TEST(LogLines, TheOldestHundredGoWhenTheNewLineIndexExceedsTenThousand) {
  // Fill up to 10001 lines: nothing is dropped yet.
  for (size_t i = Log::GetLines().size(); i < Log::kMaxLineIndex + 1; ++i) {
    Log::Write(wxString::Format("fill %zu", i));
  }
  const wxArrayString full = Log::GetLines();
  ASSERT_EQ(full.size(), 10001u);
  Log::Write("newest");
  const wxArrayString trimmed = Log::GetLines();
  ASSERT_EQ(trimmed.size(), 9902u);
  EXPECT_EQ(trimmed.front(), full[100]);
  EXPECT_EQ(trimmed[trimmed.size() - 2], full.back());
  EXPECT_EQ(trimmed.back(), "newest");
}

TEST(LogListeners, EachHandlerIsToldOncePerLineByAQueuedEvent) {
  Listener a;
  Listener b;
  Log::AddListener(&a);
  // Adding the same handler again must not double its notifications: the count below is 2 for two
  // lines, not 4.
  Log::AddListener(&a);
  Log::AddListener(&b);
  Log::Write("one");
  Log::WriteError("two");
  EXPECT_EQ(a.count, 0);  // nothing is handled during the write
  Deliver();
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(a.ids, (std::vector<int>{6001, 6001}));

  Log::RemoveListener(&a);
  Log::Write("three");
  Deliver();
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(b.count, 3);
  Log::RemoveListener(&b);
  // Lines are kept as given: no prefix on error lines.
  EXPECT_EQ(Log::GetLines()[Log::GetLines().size() - 2], "two");
  EXPECT_EQ(Log::GetErrorPrefix().GetText(), "Error: ");
}

TEST(LogThreads, LinesFromManyThreadsArriveWholeAndInTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  Listener listener;
  Log::AddListener(&listener);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) {
        const wxString line = wxString::Format("thread %d line %d", t, i);
        if (i % 2) {
          Log::WriteError(line);
        } else {
          Log::Write(line);
        }
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  Log::RemoveListener(&listener);
  // Removing the listener does not cancel notifications already queued for it, so all 4 * 500 =
  // 2000 still arrive here.
  Deliver();
  EXPECT_EQ(listener.count, kThreads * kLines);

  const wxArrayString lines = Log::GetLines();
  ASSERT_GE(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  // The list is shared by all tests in the process, so just the last 2000 lines belong to this
  // one. Threads may interleave, but each one's own numbers must rise from 0 without gaps.
  for (size_t i = lines.size() - kThreads * kLines; i < lines.size(); ++i) {
    int t = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(lines[i].utf8_str().data(), "thread %d line %d", &t, &n), 2) << lines[i];
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(n, next[t]++);
  }
}

TEST(LogSecret, TheServiceAccessCodeIsMaskedInTheList) {
  SecretServices services("S3cret");
  ServicesScope scope(&services);
  // Both spellings differ in case from "S3cret", yet both are masked, while the prefix before the
  // second stays.
  Log::Write("login with s3cret at serial.spf:S3CRET");
  EXPECT_EQ(LastLine(), "login with **** at serial.spf:****");
}

TEST(LogSecret, OtherInterfaceTextsAreLoggedUnchanged) {
  SecretServices services("com3");
  ServicesScope scope(&services);
  // Masking depends on the interface text being the code. With "com3" there, even the literal
  // "S3cret" is left alone.
  Log::Write("S3cret com3");
  EXPECT_EQ(LastLine(), "S3cret com3");
}

TEST(AppServicesReportError, LogsTheErrorAlsoWhenQuiet) {
  qvx::MessageCapture capture;
  SecretServices quiet("", true);
  quiet.ReportError(nullptr, "E10200 File 'a' not found!");
  EXPECT_EQ(LastLine(), "E10200 File 'a' not found!");
  EXPECT_EQ(capture.Count(), 0u);

  // The base class is not quiet, so the same call also shows a message, which the capture takes. A
  // count of 1 confirms that the quiet call added none.
  qvx::AppServices interactive;
  interactive.ReportError(nullptr, "E10201 File 'b' exists!");
  EXPECT_EQ(LastLine(), "E10201 File 'b' exists!");
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, "E10201 File 'b' exists!");
}

}  // namespace
