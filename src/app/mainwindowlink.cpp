/*
 * Lets callers that hold a plain wxFrame pointer reach the main window; the functions that take a
 * window cast it at run time, and a null pointer or a window of another class is ignored.
 */
#include "app/mainwindowlink.h"

#include "app/mainframe.h"

namespace app {

wxFrame* GetOrCreateMainWindow(wxDocManager* manager) { return MainFrame::GetOrCreate(manager); }

void SetMainWindowDocument(wxFrame* window, wxDocument* document) {
  if (auto* frame = wxDynamicCast(window, MainFrame)) {
    frame->SetDocument(document);
  } else if (auto* other = wxDynamicCast(window, qvx::DocFrame)) {
    other->SetDocument(document);
  }
}

// Goes by qvx::DocFrame, so a document frame that is not a MainFrame is reached too.
void SetMainWindowAttachedView(wxFrame* window, wxView* view) {
  if (auto* frame = wxDynamicCast(window, qvx::DocFrame)) frame->SetView(view);
}

void UpdateMainWindow(wxFrame* window) {
  if (auto* frame = wxDynamicCast(window, MainFrame)) frame->UpdateFromDocument();
}

void SetMainWindowBatchJob(wxFrame* window, const BatchJob* job) {
  if (auto* frame = wxDynamicCast(window, MainFrame)) frame->SetBatchJob(job);
}

}  // namespace app
