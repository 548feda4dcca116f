/*
 * Passes requests for a main window on to the frame class that can serve them, so that callers
 * handle plain wxFrame pointers; a null window or a frame of another class is silently ignored.
 */
#include "app/mainframe/mainwindowlink.h"

#include "app/mainframe/mainframe.h"

namespace app {

wxFrame* GetOrCreateMainWindow(wxDocManager* manager) { return MainFrame::GetOrCreate(manager); }

void SetMainWindowDocument(wxFrame* window, wxDocument* document) {
  // MainFrame is tried before DocFrame, so its own SetDocument is preferred.
  if (auto* frame = dynamic_cast<MainFrame*>(window)) {
    frame->SetDocument(document);
  } else if (auto* other = dynamic_cast<qvx::DocFrame*>(window)) {
    other->SetDocument(document);
  }
}

void SetMainWindowAttachedView(wxFrame* window, wxView* view) {
  if (auto* frame = dynamic_cast<qvx::DocFrame*>(window)) frame->SetView(view);
}

void UpdateMainWindow(wxFrame* window) {
  if (auto* frame = dynamic_cast<MainFrame*>(window)) frame->UpdateFromDocument();
}

void SetMainWindowBatchJob(wxFrame* window, const BatchJob* job) {
  if (auto* frame = dynamic_cast<MainFrame*>(window)) frame->SetBatchJob(job);
}

}  // namespace app
