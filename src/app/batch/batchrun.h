#pragma once
// The batch run as an engine of its own: the command line's job carried out
// once without a user (order import, firmware update, downloads, error
// reset, MMI language, export and end-of-line file), one log line before
// each step, and the run's exit code. The steps also serve single commands
// of the main window, on an engine without a job.
//
// The engine needs no main window: it is lent a window (the parent of its
// messages and dialogs, repainted after each log line so that the log shows
// before the next blocking step) and the document the downloads write
// through. What the window shows during the run and whether it closes
// afterwards stays with the window. Main thread only.

#include <wx/string.h>

#include <functional>
#include <vector>

class InverterDocument;
class wxWindow;

namespace app {

struct BatchJob;

namespace batch {

class BatchRun {
 public:
  // The current document when a step starts (null: none): a download may
  // make another document current for the steps after it.
  using CurrentDocument = std::function<InverterDocument*()>;

  // `job` is not owned; null for an engine that runs single steps.
  BatchRun(wxWindow* window, CurrentDocument document, const BatchJob* job = nullptr);

  // Runs the job in the run's fixed order, with the application's batch
  // switch and interface option: 0 when the run succeeded, 1 when a step
  // failed or the job could not run (no interface option, no job, a file of
  // no known kind). With the batch switch the first failure ends the run,
  // logged as the failed step's line; without it every step runs and
  // failures show only in what the steps report.
  int Execute();

  // The steps: each returns 5100 (wxID_OK) on success, 5101 (wxID_CANCEL)
  // for its own failures, else the end code of the dialog it ran. An empty
  // device address asks for one (only in attended runs).
  int ImportCsv(const wxString& file);
  // With a version the drive is asked first: the same version skips the
  // update, a newer one asks. Inside a job a successful update is followed
  // by the download of the parameter-update file of the same name.
  int FirmwareUpdate(const wxString& file, const wxString& version, const wxString& address);
  int FileDownload(const wxString& file, const wxString& address);
  int ResetError(const wxString& address);
  int LanguageDownload(const wxString& language, const wxString& languageName, const wxString& address);
  int Export(const wxString& file, const wxString& address);
  int SaveEolFile(const wxString& file, const wxString& address);

 private:
  // A log line, then the window catches up.
  void LogStep(const wxString& line);

  wxWindow* window_;
  CurrentDocument document_;
  const BatchJob* job_;
  // Parameter-update files the firmware step already wrote in this run:
  // the download step does not write them again.
  std::vector<wxString> writtenFiles_;
};

}  // namespace batch
}  // namespace app
