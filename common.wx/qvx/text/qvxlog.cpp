/*
 * Keeps one process-wide list of log lines and, while a console is attached, also copies new lines
 * to a log file and, unless only warnings are wanted, to the console. Both write calls meet in
 * WriteLine, which masks the text first and then, under the lock in LogState, stores it, queues an
 * event for each listener and does the console and file output. AttachConsole has to run before
 * the lines that should leave the list, and DetachConsole ends that output. The file is created by
 * the first line logged with a console attached, so a run without such lines leaves none.
 */
#include "qvx/text/qvxlog.h"

#include <wx/datetime.h>
#include <wx/msgout.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/appendfile.h"
#include "platform/console.h"
#include "qv/text/unicode.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxrestext.h"

wxDEFINE_EVENT(qvxEVT_LOG_LINE, wxCommandEvent);

namespace qvx {

namespace {

const ResText kErrorPrefix("CommandLine", "Error", "Error: ");

struct LogState {
  std::mutex mutex;
  std::deque<wxString> lines;
  // Borrowed pointers, never deleted here; a handler has to be removed before it is destroyed.
  std::vector<wxEvtHandler*> listeners;
  bool console = false;
  // Set by the first error line and never cleared, even when no console is attached yet.
  bool errors = false;
  bool fileTried = false;  // a failed creation is not retried
  qv::platform::AppendFile file;
};

// Never destroyed: static objects may still log while the program ends.
LogState& State() {
  static LogState* const state = new LogState;
  return *state;
}

// The part of a batch device address after its first ":" (the whole text
// when it has none).
wxString InterfaceText(const wxString& port) {
  // Find gives the first colon, so "A:B:C" yields "B:C".
  const int colon = port.Find(':');
  return colon == wxNOT_FOUND ? port : port.Mid(static_cast<size_t>(colon) + 1);
}

// Every occurrence of the secret, case ignored, replaced by "****".
wxString Masked(const wxString& text, const wxString& secret) {
  // Positions found in the lowered copy are used to cut the original text, which relies on
  // lowering keeping the length. The secret must not be empty: an empty one matches at the same
  // position again and again, and the loop would not end.
  const wxString lowerText = text.Lower();
  const wxString lowerSecret = secret.Lower();
  wxString out;
  size_t from = 0;
  for (size_t at = lowerText.find(lowerSecret); at != wxString::npos;
       at = lowerText.find(lowerSecret, from)) {
    out += text.substr(from, at - from);
    out += "****";
    from = at + lowerSecret.length();
  }
  out += text.substr(from);
  return out;
}

// wxWidgets' message output (the command-line parser's usage and errors)
// as log lines.
class LogMessageOutput : public wxMessageOutput {
 public:
  void Output(const wxString& text) override {
    wxString line = text;
    // WriteLine adds its own line end, so one trailing newline is dropped here. Newlines inside
    // the text stay, and the whole text remains a single list entry.
    if (line.EndsWith("\n")) line.RemoveLast();
    Log::Write(line);
  }
};

void WriteLine(const wxString& given, bool error) {
  const AppServices& services = GetAppServices();
  const wxString port = services.GetInterfacePort();
  const wxString interfaceText = InterfaceText(port);
  // The test for empty text keeps Masked from being called with an empty secret.
  const bool secret = !interfaceText.empty() && services.IsServiceAccessCode(interfaceText);
  const wxString text = secret ? Masked(given, interfaceText) : given;
  const bool warningsOnly = services.IsWarningsOnly();

  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (error) state.errors = true;
  state.lines.push_back(text);
  // At 10002 lines the oldest 100 go and 9902 remain, so the next trim comes 100 lines later and
  // not with every line.
  if (state.lines.size() - 1 > Log::kMaxLineIndex) {
    state.lines.erase(state.lines.begin(), state.lines.begin() + Log::kTrimCount);
  }
  for (wxEvtHandler* handler : state.listeners) {
    // Each handler needs its own event because wxQueueEvent takes ownership of it. Queuing under
    // the lock means that no further event is queued for a handler once RemoveListener has
    // returned.
    wxQueueEvent(handler, new wxCommandEvent(qvxEVT_LOG_LINE, Log::kListenerId));
  }
  if (!state.console) return;

  if (!state.fileTried) {
    state.fileTried = true;
    const wxString first = wxDateTime::Now().Format("%c") + "\n";
    // The name is fixed by the port in force at this first line; a later change of port does not
    // start another file. The lock is held here, so MakeLogFileName must not log anything itself,
    // as the mutex is not recursive.
    state.file.Create(std::string(Log::MakeLogFileName(port).utf8_str()),
                      std::string(first.utf8_str()));
  }
  const wxString line = text + "\n";
  if (!warningsOnly) {
    qv::platform::WriteConsole(
        error ? qv::platform::ConsoleStream::kError : qv::platform::ConsoleStream::kOutput,
        qv::platform::ToConsoleEncoding(line.ToStdWstring()));
  }
  // A logged text may come from outside (a table's cell, a drive's text)
  // and hold what UTF-8 cannot (an unpaired surrogate): U+FFFD stands in
  // for it, where the toolkit's conversion would assert and lose the line.
  state.file.Append(qv::ToUtf8(line.ToStdWstring()));
}

}  // namespace

void Log::Write(const wxString& text) { WriteLine(text, false); }

void Log::WriteError(const wxString& text) { WriteLine(text, true); }

wxArrayString Log::GetLines() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  wxArrayString lines;
  lines.reserve(state.lines.size());
  for (const wxString& line : state.lines) lines.push_back(line);
  return lines;
}

const ResText& Log::GetErrorPrefix() { return kErrorPrefix; }

void Log::AddListener(wxEvtHandler* handler) {
  if (handler == nullptr) return;
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (std::find(state.listeners.begin(), state.listeners.end(), handler) == state.listeners.end()) {
    state.listeners.push_back(handler);
  }
}

void Log::RemoveListener(wxEvtHandler* handler) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.listeners.erase(std::remove(state.listeners.begin(), state.listeners.end(), handler),
                        state.listeners.end());
}

bool Log::AttachConsole() {
  LogState& state = State();
  const bool console = qv::platform::HasConsole();
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.console = console;
  }
  // Set hands back the output object installed before, which then belongs to the caller and is
  // deleted here.
  if (console) delete wxMessageOutput::Set(new LogMessageOutput);
  return console;
}

bool Log::IsConsoleAttached() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.console;
}

void Log::DetachConsole() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.console) return;
  // Clearing the flag first makes a second call return early, so the closing line is written only
  // once. The file may not be open, either because nothing was logged or because its creation
  // failed.
  state.console = false;
  if (state.file.IsOpen()) {
    state.file.Append(state.errors ? "Return (1)" : "Return (0)");
    state.file.Close();
  }
}

wxString Log::MakeLogFileName(const wxString& interfacePort) {
  wxString part = InterfaceText(interfacePort);
  if (!part.empty() && GetAppServices().IsServiceAccessCode(part)) part.clear();
  part.MakeUpper();
  wxString safe;
  // For example "X:a/b..c" becomes "A/B..C" and then "A_B._C": the slash is replaced, the first
  // dot is kept and the second one is not, because the result already ends with a dot.
  for (wxUniChar c : part) {
    if (safe.length() == kMaxInterfaceLength) break;
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || (c == '.' && !safe.EndsWith("."));
    safe += kept ? c : wxUniChar('_');
  }
  return "Log-" + safe + ".txt";
}

}  // namespace qvx
