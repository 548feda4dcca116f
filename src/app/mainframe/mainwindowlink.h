#pragma once
// What the document views and the application object ask of the main
// windows: one main window per document, the first one without a document
// reused before a new one is made.

#include "app/startup/commandline.h"

class wxDocManager;
class wxDocument;
class wxFrame;
class wxView;

namespace app {

// The first main window without a document, else a new one (shown by the
// caller).
wxFrame* GetOrCreateMainWindow(wxDocManager* manager);
// Makes the document the window's current document (null: none).
void SetMainWindowDocument(wxFrame* window, wxDocument* document);
// The window's attached view (null: none).
void SetMainWindowAttachedView(wxFrame* window, wxView* view);
// The window follows its current document's state.
void UpdateMainWindow(wxFrame* window);
// The window runs the job at its first idle time.
void SetMainWindowBatchJob(wxFrame* window, const BatchJob* job);

}  // namespace app
