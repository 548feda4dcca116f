// The firmware step of a batch run (also the main window's firmware
// command): an S-record file flashed with the firmware library's serial
// update dialog, reached through the registry. With a version the drive is
// asked first: the same version skips the update, a newer one asks.

#include <wx/filename.h>

#include "app/batch/batchplan.h"
#include "app/batch/batchrun.h"
#include "app/batch/batchsteps.h"
#include "app/batch/batchtexts.h"
#include "app/startup/windowfactories.h"
#include "app/startup/zelmorpc.h"
#include "documents/documentcommpause.h"
#include "documents/documentservices.h"
#include "documents/documenttemplates.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "linktypes/spfdatatypes.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"

namespace app {

namespace {

constexpr uint32_t kInvalidVersion = 0xFFFFFFFF;
// The question: Yes, No, question icon, focus on No.
constexpr long kNewerQuestionStyle = 0x2040018;
constexpr int kAnswerYes = 5103;
// The drive restarts after its update before the follow-up download.
constexpr uint32_t kRestartPauseMs = 1000;

wxString VersionText(uint32_t version) {
  return wxString::Format(wxT("%02u.%02u"), version >> 16, version & 0xFFFF);
}

}  // namespace

int batch::BatchRun::FirmwareUpdate(const wxString& file, const wxString& version, const wxString& deviceAddress) {
  const WindowFactories& factories = GetWindowFactories();
  uint32_t lineCount = 0;
  int imageKind = 0;
  wxString problem;
  if (!factories.firmwareFileCheck || !factories.firmwareFileCheck(file, &lineCount, &imageKind, &problem)) {
    // The second line says where and what: "line 61: checksum 3A, computed 7C".
    ZELMORpc::ReportError(window_,
                          problem.empty() ? batch::texts::E121(file) : batch::texts::E121(file) + wxT("\n") + problem);
    return batch::kStepFailed;
  }
  // An unreadable version fails here, before anything reaches the drive: a
  // typing error must not flash a drive unchecked.
  uint32_t wanted = kInvalidVersion;
  if (!version.empty()) {
    wanted = SPF::ParseVersion(version);
    if (wanted == kInvalidVersion) {
      ZELMORpc::ReportError(window_, batch::texts::E133(version));
      batch::CatchUp(window_);
      return batch::kStepFailed;
    }
  }

  // The current document gives its port free for the update.
  InverterDocument* current = document_();
  wxString address = deviceAddress;
  if (address.empty() && current != nullptr && current->IsDevice()) address = current->GetDevicePort().ToString();
  DocumentCommPause pause(current != nullptr && current->HasCommThread() ? current : nullptr);
  if (!batch::AskForAddress(window_, address, true)) return batch::kStepFailed;

  if (!version.empty()) {
    batch::StepDevice device;
    if (!device.Connect(address) || device.GetFirmwareVersion() == 0) return batch::kStepFailed;
    const uint32_t inDevice = device.GetFirmwareVersion();
    qvx::Log::Write(batch::texts::FirmwareInDevice.Format(VersionText(inDevice)));
    batch::CatchUp(window_);
    if (inDevice == wanted) {
      qvx::Log::Write(batch::texts::FirmwareNotNecessary.GetText());
      batch::CatchUp(window_);
      return batch::kStepOk;
    }
    if (inDevice > wanted &&
        qvx::ShowMessage(window_, batch::texts::FirmwareNewerQuestion.Format(VersionText(inDevice), version),
                         qvx::GetAppDisplayName(), kNewerQuestionStyle) != kAnswerYes) {
      return batch::kStepOk;
    }
  }

  wxDialog* dialog = factories.firmwareUpdateDialog
                         ? factories.firmwareUpdateDialog(window_, address, file, lineCount, imageKind)
                         : nullptr;
  if (dialog == nullptr) return batch::kStepFailed;
  window_->Enable(false);
  int result = dialog->ShowModal();
  window_->Enable(true);
  dialog->Destroy();
  // The log keeps the end of every flash step and, after a flash in a batch
  // run, the version the drive reports now: the reason of a failure is told
  // by the dialog.
  if (result == batch::kStepOk) {
    qvx::Log::Write(batch::texts::FirmwareFlashed.GetText());
    batch::StepDevice after;
    if (job_ != nullptr && after.Connect(address) && after.GetFirmwareVersion() != 0)
      qvx::Log::Write(batch::texts::FirmwareInDevice.Format(VersionText(after.GetFirmwareVersion())));
  } else {
    qvx::Log::Write(batch::texts::FirmwareNotFlashed.Format(wxString::Format(wxT("%d"), result)));
  }
  batch::CatchUp(window_);
  if (current != nullptr) current->SendManualControlValues(nullptr, -1);

  if (job_ != nullptr && result == batch::kStepOk) {
    wxFileName update(file);
    update.SetExt(BrandText(wxT("DownloadFileExtension"), wxT("zeldownload")));
    update.MakeAbsolute();
    if (update.FileExists()) {
      qvx::Log::Write(batch::texts::FileDownload.Format(update.GetFullPath()));
      batch::CatchUp(window_);
      GetDocumentServices().Sleep(kRestartPauseMs);
      result = FileDownload(update.GetFullPath(), address);
      writtenFiles_.push_back(update.GetFullPath());
    }
  }
  return result;
}

}  // namespace app
