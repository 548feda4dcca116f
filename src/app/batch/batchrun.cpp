// The batch run: the command line's job carried out once, right after
// start-up, without a user: order import, firmware update, downloads, error
// reset, MMI language, export and end-of-line file, one log line before each.
// With the batch switch the first failure ends the run with exit code 1.

#include "app/batch/batchrun.h"

#include <wx/filename.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/batch/batchplan.h"
#include "app/batch/batchsteps.h"
#include "app/batch/batchtexts.h"
#include "app/startup/commandline.h"
#include "app/startup/zelmorpc.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"

namespace app {

namespace {

const wxString kSerialPrefix = wxT("serial.spf:");

// The run's device address: empty without an interface option.
wxString RunAddress() {
  const wxString port = qvx::GetAppServices().GetInterfacePort();
  return port == kSerialPrefix ? wxString() : port;
}

}  // namespace

namespace batch {

BatchRun::BatchRun(wxWindow* window, CurrentDocument document, const BatchJob* job)
    : window_(window), document_(std::move(document)), job_(job) {}

void BatchRun::LogStep(const wxString& line) {
  qvx::Log::Write(line);
  CatchUp(window_);
}

int BatchRun::Execute() {
  const bool batchMode = qvx::GetAppServices().IsBatchMode();
  const BatchJob* job = job_;
  const wxString address = RunAddress();
  writtenFiles_.clear();

  // The run fails: exit code 1. A failure without a message of its own
  // gets the step's line as reason, so that the log never ends "Return (0)"
  // after a failed run.
  const auto fail = [](const wxString& step) {
    if (!step.empty()) qvx::Log::WriteError(texts::StepFailed.Format(step));
    return 1;
  };
  const auto failed = [batchMode](int result) { return batchMode && result != kStepOk; };

  if (batchMode) {
    LogStep(texts::SwitchToBatch.GetText());
    if (address.empty()) {
      ZELMORpc::ReportError(window_, texts::E130());
      return fail(wxString());
    }
  }
  if (job == nullptr) {
    ZELMORpc::ReportError(window_, texts::E131());
    return fail(wxString());
  }

  // Order import: only it runs, and the run ends after it.
  if (!job->importFile.empty()) {
    const bool serviceCode = address.StartsWith(kSerialPrefix) &&
                             qvx::GetAppServices().IsServiceAccessCode(address.Mid(kSerialPrefix.length()));
    if (batchMode && serviceCode) {
      LogStep(texts::FileSave.Format(job->importFile));
      return ImportCsv(job->importFile) != kStepOk ? 1 : 0;
    }
    // Skipped: said in the log; a batch run does not report success.
    if (!batchMode) {
      qvx::Log::Write(texts::ImportSkipped.GetText());
    } else {
      qvx::Log::WriteError(texts::ImportSkipped.GetText());
      return fail(wxString());
    }
  }

  if (!job->firmwareUpdate.empty()) {
    const wxString line = texts::FirmwareUpdate.Format(job->firmwareUpdate);
    LogStep(line);
    const FirmwareOption option = SplitFirmwareOption(job->firmwareUpdate);
    if (failed(FirmwareUpdate(option.file, option.version, address))) return fail(line);
  }

  std::vector<size_t> unhandled;
  const std::vector<DownloadStep> steps = PlanDownloads(job->downloadFiles, DownloadRows(), &unhandled);
  for (const DownloadStep& step : steps) {
    const wxString& file = job->downloadFiles[step.file];
    int result = kStepOk;
    wxString line;
    if (step.kind == DownloadKind::kFirmware) {
      line = texts::FirmwareUpdate.Format(file);
      LogStep(line);
      result = FirmwareUpdate(file, wxString(), address);
    } else {
      line = texts::FileDownload.Format(file);
      LogStep(line);
      // A firmware update of this run already wrote it after its flash.
      bool written = false;
      for (const wxString& done : writtenFiles_) written = written || wxFileName(done).SameAs(wxFileName(file));
      if (!written) result = FileDownload(file, address);
    }
    if (failed(result)) return fail(line);
  }
  for (size_t index : unhandled) ZELMORpc::ReportError(window_, texts::E132(job->downloadFiles[index]));
  if (!unhandled.empty() && batchMode) return fail(wxString());

  if (job->resetError) {
    const wxString line = texts::ResetError.GetText();
    LogStep(line);
    if (failed(ResetError(address))) return fail(line);
  }
  // MMI language, export and end-of-line file, each when its text is given.
  const struct {
    const wxString& text;
    const qvx::ResText& line;
    std::function<int()> run;
  } lastSteps[] = {
      {job->mmiLanguage, texts::LanguageDownload,
       [&] { return LanguageDownload(job->mmiLanguage, job->mmiLanguage, address); }},
      {job->exportFile, texts::FileSave, [&] { return Export(job->exportFile, address); }},
      {job->eolFile, texts::EolFileSave, [&] { return SaveEolFile(job->eolFile, address); }},
  };
  for (const auto& step : lastSteps) {
    if (step.text.empty()) continue;
    const wxString line = step.line.Format(step.text);
    LogStep(line);
    if (failed(step.run())) return fail(line);
  }

  return 0;
}

}  // namespace batch

}  // namespace app
