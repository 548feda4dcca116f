#pragma once
// What the library and the layers above it (parameter model, device link,
// documents) ask of the application object, behind one replaceable interface:
// the application installs its own at start-up; until then, in tools and in
// tests, a default answers as a plain interactive run would.

#include <wx/string.h>

class wxWindow;

namespace qvx {

class AppServices {
 public:
  virtual ~AppServices() = default;

  // Command-line switches: "w" (nothing on the console, the log file still
  // gets every line) and "q" (no message boxes).
  virtual bool IsWarningsOnly() const;
  virtual bool IsQuiet() const;
  // Command-line switch "b": a batch run. Batch and quiet runs show no
  // message box: messages go to the log with their unattended answer.
  virtual bool IsBatchMode() const;

  // Device address of a batch run: "serial.spf:" followed by the interface
  // option ("serial.spf:" alone when there is none). May hold a secret (the
  // service access code); never log it.
  virtual wxString GetInterfacePort() const;
  // True when the text is the service access code (a secret): the program
  // log keeps such a text out of its file name and its lines. Here: never.
  // The log asks IsWarningsOnly, GetInterfacePort and this from whichever
  // thread writes a line: they answer from values fixed at start-up.
  virtual bool IsServiceAccessCode(const wxString& text) const;

  // The application's access level, 1 (MMI) to 5 (Developer); 2 at start.
  virtual int GetAccessLevel() const;

  // Writes the text to the program log and, unless the run is unattended
  // (quiet or batch), shows it in the common error box. Main thread only.
  virtual void ReportError(wxWindow* parent, const wxString& text);

  // Full path of a file in the folder "resources" or "developer" beside the
  // program.
  virtual wxString GetResourcePath(const wxString& fileName) const;
  virtual wxString GetDeveloperDir(const wxString& fileName) const;

  // The window that parents messages of background work (may be null), and
  // the name the application shows in captions.
  virtual wxWindow* GetTopWindow() const;
  virtual wxString GetDisplayName() const;
};

// The installed services (the default ones until SetAppServices).
AppServices& GetAppServices();

// Installs services (not owned; they must outlive their use) and returns the
// previous ones; null restores the default.
AppServices* SetAppServices(AppServices* services);

}  // namespace qvx
