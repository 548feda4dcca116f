#include "qvx/docview/qvxdocview.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filehistory.h>

#include <algorithm>

#include "qvx/config/qvxconfig.h"
#include "qvx/text/qvxversion.h"

namespace qvx {

namespace {

wxString AppName() {
  const wxAppConsole* app = wxAppConsole::GetInstance();
  return app ? app->GetAppName() : wxString();
}

// Every live DocFrame; never destroyed, as a frame may outlive static objects.
std::vector<DocFrame*>& Frames() {
  static auto* const frames = new std::vector<DocFrame*>;
  return *frames;
}

// Disables the command when the document is a Document that forbids it;
// anything else is left to the base's handler.
void DisableUnlessAllowed(const wxDocument* current, bool (Document::*allowed)() const,
                          wxUpdateUIEvent& event) {
  const auto* doc = dynamic_cast<const Document*>(current);
  if (doc != nullptr && !(doc->*allowed)()) {
    event.Enable(false);
  } else {
    event.Skip();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Document

wxIMPLEMENT_DYNAMIC_CLASS(Document, wxDocument);

Document::Document() : wxDocument(nullptr) {}

// ---------------------------------------------------------------------------
// DocManager

const char DocManager::kHistoryPath[] = "/LastRun/Files";

wxIMPLEMENT_DYNAMIC_CLASS(DocManager, wxDocManager);

// clang-format off
wxBEGIN_EVENT_TABLE(DocManager, wxDocManager)
  EVT_UPDATE_UI(wxID_SAVE, DocManager::OnUpdateSave)
  EVT_UPDATE_UI(wxID_SAVEAS, DocManager::OnUpdateSaveAs)
  EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, DocManager::OnRecentFile)
wxEND_EVENT_TABLE()
// clang-format on

DocManager::DocManager() : wxDocManager(0, true) {
  wxConfigBase* config = wxConfigBase::Get(false);
  if (config == nullptr) {
    const wxAppConsole* app = wxAppConsole::GetInstance();
    config = CreateConfiguration(AppName(), app ? app->GetVendorName() : wxString());
    if (config == nullptr) return;
    wxConfigBase::Set(config);
  }
  config->SetPath(kHistoryPath);
  FileHistoryLoad(*config);
}

DocManager::~DocManager() {
  if (wxConfigBase* config = wxConfigBase::Get(false)) {
    config->SetPath(kHistoryPath);
    FileHistorySave(*config);
  }
}

wxString DocManager::MakeFrameTitle(wxDocument* doc) {
  const wxString program = ProgramTitle(AppName());
  return doc ? doc->GetUserReadableName() + " - " + program : program;
}

void DocManager::OnRecentFile(wxCommandEvent& event) {
  // The library takes an entry that is no existing file for a lost one and
  // drops it from the list.
  wxFileHistory* history = GetFileHistory();
  const int index = history != nullptr ? event.GetId() - history->GetBaseId() : -1;
  if (index < 0 || static_cast<size_t>(index) >= history->GetCount() || !isAddress_ ||
      !isAddress_(history->GetHistoryFile(index))) {
    event.Skip();
    return;
  }
  const wxString address = history->GetHistoryFile(index);
  CreateDocument(address, wxDOC_SILENT);
}

void DocManager::OnUpdateSave(wxUpdateUIEvent& event) {
  DisableUnlessAllowed(GetCurrentDocument(), &Document::IsSaveAllowed, event);
}

void DocManager::OnUpdateSaveAs(wxUpdateUIEvent& event) {
  DisableUnlessAllowed(GetCurrentDocument(), &Document::IsSaveAsAllowed, event);
}

// ---------------------------------------------------------------------------
// DocFrame

wxIMPLEMENT_DYNAMIC_CLASS(DocFrame, wxDocParentFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(DocFrame, wxDocParentFrame)
  EVT_ACTIVATE(DocFrame::OnActivate)
wxEND_EVENT_TABLE()
// clang-format on

DocFrame::DocFrame() { Frames().push_back(this); }

DocFrame::DocFrame(wxDocManager* manager, wxFrame* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDocParentFrame(manager, parent, id, title, pos, size, style, name) {
  Frames().push_back(this);
}

DocFrame::~DocFrame() {
  if (view_ != nullptr) view_->SetFrame(nullptr);
  std::vector<DocFrame*>& frames = Frames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

void DocFrame::SetDocument(wxDocument* doc) {
  document_ = doc;
  if (doc != nullptr) {
    if (wxDocManager* manager = GetDocumentManager()) SetTitle(manager->MakeFrameTitle(doc));
    return;
  }
  if (Frames().size() >= 2 && !closing_) {
    closing_ = true;
    Close(false);
  }
}

void DocFrame::SetView(wxView* view) { view_ = view; }

const std::vector<DocFrame*>& DocFrame::GetFrames() { return Frames(); }

DocFrame* DocFrame::FindUnused() {
  for (DocFrame* frame : Frames()) {
    if (frame->document_ == nullptr) return frame;
  }
  return nullptr;
}

void DocFrame::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (view_ != nullptr) view_->Activate(event.GetActive());
}

// ---------------------------------------------------------------------------
// DocViewFrame

wxIMPLEMENT_CLASS(DocViewFrame, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(DocViewFrame, wxFrame)
  EVT_MENU(wxID_EXIT, DocViewFrame::OnExit)
  EVT_ACTIVATE(DocViewFrame::OnActivate)
wxEND_EVENT_TABLE()
// clang-format on

        DocViewFrame::DocViewFrame(wxDocument* doc, wxView* view, wxWindow* parent, wxWindowID id,
                                   const wxString& title, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : wxFrame(parent, id, title, pos, size, style, name),
      document_(doc),
      view_(view),
      title_(title) {
  if (view_ != nullptr) {
    view_->SetFrame(this);
    view_->OnChangeFilename();
  }
}

DocViewFrame::~DocViewFrame() {
  if (view_ != nullptr) view_->SetFrame(nullptr);
}

void DocViewFrame::SetDocument(wxDocument* doc) { document_ = doc; }

void DocViewFrame::SetView(wxView* view) { view_ = view; }

void DocViewFrame::OnUpdate(wxView* /*sender*/, wxObject* /*hint*/) {}

void DocViewFrame::SetFrameTitle(const wxString& title) {
  title_ = title;
  if (view_ != nullptr) view_->OnChangeFilename();
}

void DocViewFrame::SetLabel(const wxString& label) {
  SetTitle(DocumentWindowTitle(label, title_, AppName()));
}

void DocViewFrame::OnExit(wxCommandEvent& /*event*/) {
  if (view_ == nullptr) {
    Close();
  } else {
    view_->Close(true);
  }
}

void DocViewFrame::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (view_ != nullptr) view_->Activate(event.GetActive());
}

wxString DocumentWindowTitle(const wxString& document, const wxString& window, const wxString& program) {
  return document + " - " + window + " : " + program;
}

wxString ProgramTitle(const wxString& program) { return program + " " + GetProgramVersion(); }

void RemoveHistoryFiles(wxFileHistory* history, const std::function<bool(const wxString&)>& remove) {
  if (history == nullptr) return;
  for (size_t i = 0; i < history->GetCount();) {
    if (remove(history->GetHistoryFile(i))) {
      history->RemoveFileFromHistory(i);
    } else {
      ++i;
    }
  }
}

}  // namespace qvx
