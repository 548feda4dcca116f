/*
 * Builds the task windows that put a control column beside the device-side scope diagram, both
 * working on the one ScopeData model taken from the document. The base constructor fetches the
 * model and sets the menu bar; each derived constructor then creates its own column and hands it
 * to Place, which adds the diagram and lays both out. The online frame also forwards document
 * changes and settings requests to its live panel and refreshes its menu items on each view
 * update.
 */
#include "scope/device/internaloscilloscopeframe.h"

#include "documents/inverterdocument.h"
#include "scope/device/internaloscilloscopecontrolpanelonline.h"
#include "app/mainframe/maintexts.h"
#include "scope/device/internaloscilloscopediagrampanel.h"
#include "scope/device/internaloscilloscopemenu.h"
#include "scope/scopeframes.h"
#include "scope/scopewindows.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeFrame, InverterDocViewFrame);
wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeFrameOffline, InternalOscilloscopeFrame);
wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeFrameOnline, InternalOscilloscopeFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(InternalOscilloscopeFrame, InverterDocViewFrame)
  EVT_MENU(wxID_COPY, InternalOscilloscopeFrame::OnCopy)
  EVT_MENU(wxID_EXIT, InternalOscilloscopeFrame::OnExit)
wxEND_EVENT_TABLE()
// clang-format on

InternalOscilloscopeFrame::InternalOscilloscopeFrame(InverterDocument* document, wxView* view, wxWindow* parent,
                                                     const wxString& title, const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_FRAME_STYLE, name),
      model_(InternalScopeModelOf(document)) {
  qvx::SetAppIcon(this);
  scope::SetScopeMenuBar(this, InternalOscilloscopeMenu::CreateMenu(document, nullptr),
                         app::texts::Menu(wxS("Application"), wxS("tasks.internal oscilloscope"),
                                          wxS("&Internal Oscilloscope")));
}

// Runs from the derived constructors, as each has a different column to supply. Until then
// controls_ and diagram_ are null, which is why the other methods test them.
void InternalOscilloscopeFrame::Place(InternalOscilloscopeControlPanel* controls, bool online) {
  controls_ = controls;
  diagram_ = new InternalOscilloscopeDiagramPanel(model_, GetInverterDocument(), this,
                                                  wxS("InternalOscilloscopeDiagramPanel"));
  scope::PlaceScopePanels(this, controls_, diagram_, online);
}

void InternalOscilloscopeFrame::SetFocus() {
  if (controls_ != nullptr) {
    controls_->SetFocus();
  } else {
    InverterDocViewFrame::SetFocus();
  }
}

void InternalOscilloscopeFrame::SetDocument(wxDocument* document) {
  // The diagram drops its model pointer first, before the base class lets go of the document that
  // the model came from.
  if (document == nullptr && diagram_ != nullptr) diagram_->SetScopeData(nullptr);
  InverterDocViewFrame::SetDocument(document);
}

void InternalOscilloscopeFrame::OnCopy(wxCommandEvent&) {
  if (diagram_ != nullptr) diagram_->CopyToClipboard();
}

// False leaves a close handler free to veto, as with the window's own close button.
void InternalOscilloscopeFrame::OnExit(wxCommandEvent&) { Close(false); }

InternalOscilloscopeFrameOffline::InternalOscilloscopeFrameOffline(InverterDocument* document, wxView* view,
                                                                   wxWindow* parent, const wxString& title,
                                                                   const wxString& name)
    : InternalOscilloscopeFrame(document, view, parent, title, name) {
  Place(new InternalOscilloscopeControlPanelOffline(model_, document, this,
                                                    wxS("InternalOscilloscopeControlPanelOffline")),
        false);
}

// Saved in the derived destructor: by the time the base destructor runs, the object's dynamic type
// is the base class, and the two frames could no longer be told apart by class name.
InternalOscilloscopeFrameOffline::~InternalOscilloscopeFrameOffline() { qvx::SaveWindowGeometry(this); }

InternalOscilloscopeFrameOnline::InternalOscilloscopeFrameOnline(InverterDocument* document, wxView* view,
                                                                 wxWindow* parent, const wxString& title,
                                                                 const wxString& name)
    : InternalOscilloscopeFrame(document, view, parent, title, name) {
  // The same panel that Place stores in controls_, kept here with its full type for SetDocument
  // and SaveSettings.
  online_ = new InternalOscilloscopeControlPanelOnline(model_, document, this,
                                                       wxS("InternalOscilloscopeControlPanelOnline"));
  Place(online_, true);
  UpdateFrame();
}

InternalOscilloscopeFrameOnline::~InternalOscilloscopeFrameOnline() { qvx::SaveWindowGeometry(this); }

void InternalOscilloscopeFrameOnline::OnUpdate(wxView*, wxObject*) { UpdateFrame(); }

void InternalOscilloscopeFrameOnline::UpdateFrame() {
  scope::EnablePausedItems(GetMenuBar(), model_, InternalOscilloscopeMenu::kSaveScopeData,
                           InternalOscilloscopeMenu::kExportData);
}

void InternalOscilloscopeFrameOnline::SetDocument(wxDocument* document) {
  // The cast yields null for a null document and for one of another type; either way the panel
  // stops polling and forgets the model, before the base class detaches the diagram.
  if (online_ != nullptr) online_->SetDocument(dynamic_cast<InverterDocument*>(document));
  InternalOscilloscopeFrame::SetDocument(document);
}

void InternalOscilloscopeFrameOnline::SaveSettings() {
  if (online_ != nullptr) online_->SaveSettings();
}
