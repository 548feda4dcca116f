// The main window's share of the batch run: it shows the log pane while the
// run's engine works, and afterwards either closes every main window (with
// the batch switch) or returns to normal work without the log pane.

#include <vector>

#include "app/batch/batchrun.h"
#include "app/batch/batchsteps.h"
#include "app/batch/consolepanel.h"
#include "app/mainframe/mainframe.h"
#include "app/startup/zelmorpc.h"
#include "qvx/config/qvxappservices.h"

namespace app {

namespace {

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

void MainFrame::ShowLogPane() {
  ClearCenterPane();
  DockCenter(new MainPanelConsole(nullptr, this, wxT("panel")), wxT("Log"));
}

void MainFrame::ExecuteBatch() {
  const bool batchMode = qvx::GetAppServices().IsBatchMode();
  if (batchJob_ == nullptr && !batchMode) return;
  ShowLogPane();
  batch::CatchUp(this);
  batch::BatchRun run(this, [this] { return GetDocument(); }, batchJob_);
  if (run.Execute() != 0) {
    if (ZELMORpc* app = ZELMORpc::Get()) app->SetExitCodeFailed();
  }
  if (batchMode) {
    CloseAllMainWindows(this);
    return;
  }
  batchJob_ = nullptr;
  ClearCenterPane();
}

}  // namespace app
