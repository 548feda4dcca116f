#pragma once
// The program log: every line goes into an in-memory list that the log pane
// shows and whose listeners are told by a posted event; in a command-line run
// each line also goes to the console and into a log file named after the
// batch run's device interface.

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include <cstddef>

// Posted to every listener when a line was added; its id is
// qvx::Log::kListenerId and it carries nothing else: the listener reads the
// list with qvx::Log::GetLines().
wxDECLARE_EVENT(qvxEVT_LOG_LINE, wxCommandEvent);

namespace qvx {

class ResText;

// One log per process. Write, WriteError, GetLines and the listener
// operations may be called from any thread (one lock serialises them, so
// lines keep their order in the list, on the console and in the file);
// listeners are told by a queued event and so always run later on the main
// thread. AttachConsole and DetachConsole belong to the main thread.
class Log {
 public:
  static constexpr int kListenerId = 6001;
  // When a new line's index exceeds kMaxLineIndex (the list then holds 10002
  // lines), the kTrimCount oldest lines are dropped.
  static constexpr size_t kMaxLineIndex = 10000;
  static constexpr size_t kTrimCount = 100;

  // Logs one line as given (no time stamp, no level, no prefix); in a
  // console run the console copy goes to standard output. When the batch
  // run's interface text is the service access code, every occurrence of it
  // (case ignored) is masked as "****" first.
  static void Write(const wxString& text);
  // The same, with the console copy on standard error; marks the run as
  // failed for the log file's closing line.
  static void WriteError(const wxString& text);

  // A copy of the line list, oldest first.
  static wxArrayString GetLines();
  // The mark the log pane puts before error lines ("Error: "); the log
  // itself never adds it.
  static const ResText& GetErrorPrefix();

  // Registers a handler for the notification (once, however often added);
  // RemoveListener removes it. A handler removes itself before it goes.
  static void AddListener(wxEvtHandler* handler);
  static void RemoveListener(wxEvtHandler* handler);

  // Called once at start-up before the first line: when the program runs
  // from a command line (qv::platform::HasConsole) lines also go to the
  // console (unless the warnings switch is set) and to the log file, and
  // wxWidgets' message output (command-line usage and errors) goes into the
  // log. Returns whether a console is there.
  static bool AttachConsole();
  // Whether AttachConsole found a console (and DetachConsole has not run).
  static bool IsConsoleAttached();
  // Called once at the end, after the last line: ends the log file with
  // "Return (1)" when an error line was logged, else "Return (0)", and closes
  // it. Later lines reach the list only.
  static void DetachConsole();

  // "Log-" + the interface part of a batch device address (after its first
  // ":", upper-cased) + ".txt". Only ASCII letters, digits, "-", "_" and "."
  // are kept, anything else becomes "_", a "." right after a "." becomes "_"
  // and the part is cut to kMaxInterfaceLength characters, so the name never
  // holds a path or "..". The service access code is left out entirely
  // ("Log-.txt").
  static constexpr size_t kMaxInterfaceLength = 64;
  static wxString MakeLogFileName(const wxString& interfacePort);
};

}  // namespace qvx
