#pragma once
// The application object: starts the program (configuration, UI language,
// command line, document manager and templates, saved settings, the first
// main window, the command-line files), holds what the windows ask of the
// application as a whole (switches, batch job, access level, exit code,
// folders beside the program, file filters, the error report of unattended
// code) and ends the program.
//
// The statics (GetAccessLevel, HasAccessLevel, ReportError, ...) work
// without an application object of this class, as in tests and tools: the
// level then is the process-wide one of app::AccessLevels, the switches are
// those of the installed qvx::AppServices.

#include "app/startup/commandline.h"

#include <wx/app.h>
#include <wx/arrstr.h>

#include <memory>

class wxDocTemplate;
class wxLocale;

namespace qvx {
class DocManager;
}

namespace app {
class ApplicationServices;
}

class ZELMORpc : public wxApp {
 public:
  ZELMORpc();
  ~ZELMORpc() override;

  // The application object of this class (the running one, else the last
  // one constructed that still lives), or null.
  static ZELMORpc* Get();

  // The start-up before the GUI library's own (which needs a display):
  // console, brand texts, configuration, UI language and command line; the
  // help switch, a parse error and the language option end the program here
  // without a window.
  bool Initialize(int& argc, wxChar** argv) override;
  // The exit code of a start-up that ended before the windows (app/startup/startup.h:
  // kExitOk after "-?" or "-l", kExitUsage, kExitNoDisplay), -1 otherwise.
  // The process returns it, as the library's own start gives -1 then.
  static int& StartupExitCode();
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;

  // Command-line switches "b", "q", "w".
  bool IsBatchMode() const { return line_.batchMode; }
  bool IsQuiet() const { return line_.quiet; }
  bool IsWarningsOnly() const { return line_.warningsOnly; }
  // "serial.spf:" followed by the interface option (also when it is empty).
  wxString GetInterfacePort() const;
  const app::CommandLine& GetCommandLine() const { return line_; }
  const app::BatchJob& GetBatchJob() const { return line_.batchJob; }

  // The current access level (1 MMI ... 5 Developer; 2 after start).
  static int GetAccessLevel();
  static int GetMaxAccessLevel();
  // True when the current level is at least `level`.
  static bool HasAccessLevel(int level);
  // A level from 2 to the maximum: kept; the parameter-download template is
  // offered exactly from level 3 on; the all-files filter follows; the
  // settings are saved. Any other value changes and saves nothing.
  void SetAccessLevel(int level);

  void SetExitCodeFailed() { exitCode_ = 1; }
  int GetExitCode() const { return exitCode_; }

  // "/LastRun/App": "AccessLevel" and "FilePath" (the document manager's
  // last folder).
  void LoadSettings();
  void SaveSettings();

  wxDocTemplate* GetZelmorTemplate() const { return deviceTemplate_; }
  wxDocTemplate* GetProduct2Template() const { return product2Template_; }
  wxDocTemplate* GetProduct3Template() const { return product3Template_; }
  wxDocTemplate* GetMotorTemplate() const { return motorTemplate_; }
  wxDocTemplate* GetDownloadTemplate() const { return downloadTemplate_; }
  wxDocTemplate* GetAllFilesTemplate() const { return allFilesTemplate_; }
  // Whether the parameter-download template is offered (level 3 and up).
  bool IsDownloadTemplateAssociated() const;

  static qvx::DocManager* GetDocManager();
  // Full path of a file in "resources" beside the program.
  static wxString GetResourcePath(const wxString& fileName);
  // The folder "manuals" beside the program, without trailing separator.
  static wxString GetManualsDir();
  // Appends the "*.pdf" files of the manuals folder (no sub-folders).
  static void GetManualFiles(wxArrayString& files);
  // Full path of a file in "developer" beside the program.
  static wxString GetDeveloperDir(const wxString& fileName);
  // Brand "ScopeFileExtension" (";*.ZELMORScope" added for one vendor).
  static wxString GetScopeFileFilter();
  // The all-files template's filter for the current access level.
  wxString BuildAllFilesFilter() const;
  // Application and vendor names, template descriptions, filters and
  // default extensions from the brand texts (also after a language change).
  void UpdateTemplateTexts();

  // An error of unattended code: always an error line in the program log;
  // the common error box only when the run is attended (no quiet or batch
  // switch).
  static void ReportError(wxWindow* parent, const wxString& text);
  // Ports named on the command line or chosen in dialogs use "serial.spf".
  static bool IsAutoSerial() { return false; }

  // The program's registration of the windows of the libraries above this
  // one (app/startup/windowfactories.h), run at the start of OnInit.
  static void SetWindowRegistration(void (*registration)());

  // Opens the command-line files as start-up step 20 does: serial ports
  // ("com" + digits) as "serial.spf:" + the argument, dropping the
  // "serial.spf" entries from the recent files afterwards; everything
  // silently, each in a main window of its own.
  void OpenCommandLineFiles(const wxArrayString& files);

  // Start-up from the image handlers on (after the command line): document
  // manager and templates, settings, the first main window, the batch job
  // and the command-line files. OnInit runs it; tests call it after
  // OnCmdLineParsed.
  bool InitWindows();

 private:
  // The application's services for the parsed command line, installed once.
  void InstallServices();
  void CreateTemplates();
  void AssociateDownloadTemplate(bool associate);
  // The access level changed (here or in the access-level dialog).
  void OnAccessLevelChanged(int level);

  app::CommandLine line_;
  std::unique_ptr<qvx::DocManager> docManager_;
  int exitCode_ = 0;
  wxDocTemplate* allFilesTemplate_ = nullptr;
  wxDocTemplate* deviceTemplate_ = nullptr;
  wxDocTemplate* product2Template_ = nullptr;
  wxDocTemplate* product3Template_ = nullptr;
  wxDocTemplate* motorTemplate_ = nullptr;
  wxDocTemplate* scopeTemplate_ = nullptr;
  wxDocTemplate* downloadTemplate_ = nullptr;
  std::unique_ptr<wxLocale> locale_;
  std::unique_ptr<app::ApplicationServices> services_;
  bool earlyEnd_ = false;
};

wxDECLARE_APP(ZELMORpc);
