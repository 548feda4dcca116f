#include "app/mainwindowlink.h"

#include "qvx/qvxdocview.h"

#include <wx/app.h>

// Until the main window class lands, a plain document frame stands in: one
// per document, moved 30 px right and down for every further window.

namespace app {

wxFrame* GetOrCreateMainWindow(wxDocManager* manager) {
  if (qvx::DocFrame* unused = qvx::DocFrame::FindUnused()) return unused;
  const int offset = 30 * static_cast<int>(qvx::DocFrame::GetFrames().size());
  auto* frame = new qvx::DocFrame(manager, nullptr, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(),
                                  wxDefaultPosition, wxSize(1000, 700));
  if (offset > 0) frame->Move(frame->GetPosition() + wxPoint(offset, offset));
  return frame;
}

void SetMainWindowDocument(wxFrame* window, wxDocument* document) {
  if (auto* frame = wxDynamicCast(window, qvx::DocFrame)) frame->SetDocument(document);
}

void SetMainWindowAttachedView(wxFrame* window, wxView* view) {
  if (auto* frame = wxDynamicCast(window, qvx::DocFrame)) frame->SetView(view);
}

void UpdateMainWindow(wxFrame* /*window*/) {}

void SetMainWindowBatchJob(wxFrame* /*window*/, const BatchJob* /*job*/) {}

}  // namespace app
