// The batch run: the command line's job carried out once, right after
// start-up, without a user: order import, firmware update, downloads, error
// reset, MMI language, export and end-of-line file, one log line before each.
// With the batch switch the first failure ends the run with exit code 1, and
// every main window closes at the end.

#include <wx/app.h>
#include <wx/filename.h>

#include <functional>
#include <vector>

#include "app/batchplan.h"
#include "app/batchsteps.h"
#include "app/batchtexts.h"
#include "app/commandline.h"
#include "app/consolepanel.h"
#include "app/mainframe.h"
#include "app/zelmorpc.h"
#include "qvx/qvxappservices.h"
#include "qvx/qvxlog.h"

namespace app {

namespace {

const wxString kSerialPrefix = wxT("serial.spf:");

// The run's device address: empty without an interface option.
wxString RunAddress() {
  const wxString port = qvx::GetAppServices().GetInterfacePort();
  return port == kSerialPrefix ? wxString() : port;
}

void SetExitCodeFailed() {
  if (ZELMORpc* app = ZELMORpc::Get()) app->SetExitCodeFailed();
}

// Every main window, this one last, closed without a question: in a batch
// run nobody is there to answer one, and the process ends only when no main
// window is left.
void CloseAllMainWindows(MainFrame* last) {
  const std::vector<qvx::DocFrame*> frames = qvx::DocFrame::GetFrames();
  for (qvx::DocFrame* frame : frames) {
    auto* main = dynamic_cast<MainFrame*>(frame);
    if (main != nullptr && main != last) main->Close(true);
  }
  last->Close(true);
}

}  // namespace

namespace {
void LogStep(wxWindow* window, const wxString& line) {
  qvx::Log::Write(line);
  batch::CatchUp(window);
}
}  // namespace

void MainFrame::ShowLogPane() {
  ClearCenterPane();
  DockCenter(new MainPanelConsole(nullptr, this, wxT("panel")), wxT("Log"));
}

void MainFrame::ExecuteBatch() {
  const bool batchMode = qvx::GetAppServices().IsBatchMode();
  const BatchJob* job = batchJob_;
  if (job == nullptr && !batchMode) return;
  ShowLogPane();
  batch::CatchUp(this);
  const wxString address = RunAddress();
  batchWrittenFiles_.clear();

  // The run fails: exit code 1 and, in batch mode, every window closes.
  // A failure without a message of its own gets the step's line as reason,
  // so that the log never ends "Return (0)" after a failed run.
  const auto fail = [this](const wxString& step) {
    if (!step.empty()) qvx::Log::WriteError(batch::texts::StepFailed.Format(step));
    SetExitCodeFailed();
    CloseAllMainWindows(this);
  };
  const auto failed = [batchMode](int result) { return batchMode && result != batch::kStepOk; };

  if (batchMode) {
    LogStep(this, batch::texts::SwitchToBatch.GetText());
    if (address.empty()) {
      ZELMORpc::ReportError(this, batch::texts::E130());
      fail(wxString());
      return;
    }
  }
  if (job == nullptr) {
    ZELMORpc::ReportError(this, batch::texts::E131());
    fail(wxString());
    return;
  }

  // Order import: only it runs, and the window closes afterwards.
  if (!job->importFile.empty()) {
    const bool serviceCode = address.StartsWith(kSerialPrefix) &&
                             qvx::GetAppServices().IsServiceAccessCode(address.Mid(kSerialPrefix.length()));
    if (batchMode && serviceCode) {
      LogStep(this, batch::texts::FileSave.Format(job->importFile));
      if (BatchImportCsv(job->importFile) != batch::kStepOk) SetExitCodeFailed();
      CloseAllMainWindows(this);
      return;
    }
    // Skipped: said in the log; a batch run does not report success.
    if (!batchMode) {
      qvx::Log::Write(batch::texts::ImportSkipped.GetText());
    } else {
      qvx::Log::WriteError(batch::texts::ImportSkipped.GetText());
      fail(wxString());
      return;
    }
  }

  if (!job->firmwareUpdate.empty()) {
    const wxString line = batch::texts::FirmwareUpdate.Format(job->firmwareUpdate);
    LogStep(this, line);
    const batch::FirmwareOption option = batch::SplitFirmwareOption(job->firmwareUpdate);
    if (failed(BatchFirmwareUpdate(option.file, option.version, address))) {
      fail(line);
      return;
    }
  }

  std::vector<size_t> unhandled;
  const std::vector<batch::DownloadStep> steps =
      batch::PlanDownloads(job->downloadFiles, batch::DownloadRows(), &unhandled);
  for (const batch::DownloadStep& step : steps) {
    const wxString& file = job->downloadFiles[step.file];
    int result = batch::kStepOk;
    wxString line;
    if (step.kind == batch::DownloadKind::kFirmware) {
      line = batch::texts::FirmwareUpdate.Format(file);
      LogStep(this, line);
      result = BatchFirmwareUpdate(file, wxString(), address);
    } else {
      line = batch::texts::FileDownload.Format(file);
      LogStep(this, line);
      // A firmware update of this run already wrote it after its flash.
      bool written = false;
      for (const wxString& done : batchWrittenFiles_) written = written || wxFileName(done).SameAs(wxFileName(file));
      if (!written) result = BatchFileDownload(file, address);
    }
    if (failed(result)) {
      fail(line);
      return;
    }
  }
  for (size_t index : unhandled) ZELMORpc::ReportError(this, batch::texts::E132(job->downloadFiles[index]));
  if (!unhandled.empty() && batchMode) {
    fail(wxString());
    return;
  }

  if (job->resetError) {
    const wxString line = batch::texts::ResetError.GetText();
    LogStep(this, line);
    if (failed(BatchResetError(address))) {
      fail(line);
      return;
    }
  }
  // MMI language, export and end-of-line file, each when its text is given.
  const struct {
    const wxString& text;
    const qvx::ResText& line;
    std::function<int()> run;
  } lastSteps[] = {
      {job->mmiLanguage, batch::texts::LanguageDownload,
       [&] { return BatchLanguageDownload(job->mmiLanguage, job->mmiLanguage, address); }},
      {job->exportFile, batch::texts::FileSave, [&] { return BatchExport(job->exportFile, address); }},
      {job->eolFile, batch::texts::EolFileSave, [&] { return BatchSaveEolFile(job->eolFile, address); }},
  };
  for (const auto& step : lastSteps) {
    if (step.text.empty()) continue;
    const wxString line = step.line.Format(step.text);
    LogStep(this, line);
    if (failed(step.run())) {
      fail(line);
      return;
    }
  }

  if (batchMode) {
    CloseAllMainWindows(this);
    return;
  }
  batchJob_ = nullptr;
  ClearCenterPane();
}

}  // namespace app
