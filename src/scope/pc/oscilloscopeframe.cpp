/*
 * Windows that show one document's PC scope as a control column beside a diagram, both working on
 * the same model. The base constructor fetches the model and sets the menu bar; each derived
 * constructor then creates its own kind of control panel and hands it to Place, which adds the
 * diagram. Later document changes pass down through SetDocument, and view updates refresh the
 * online frame's menu items.
 */
#include "scope/pc/oscilloscopeframe.h"

#include "app/mainframe/maintexts.h"
#include "documents/inverterdocument.h"
#include "scope/pc/oscilloscopecontrolpanelonline.h"
#include "scope/pc/oscilloscopediagrampanel.h"
#include "scope/pc/oscilloscopemenu.h"
#include "scope/scopeframes.h"
#include "scope/scopewindows.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeFrame, InverterDocViewFrame);
wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeFrameOffline, OscilloscopeFrame);
wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeFrameOnline, OscilloscopeFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(OscilloscopeFrame, InverterDocViewFrame)
  EVT_MENU(wxID_COPY, OscilloscopeFrame::OnCopy)
  EVT_MENU(wxID_EXIT, OscilloscopeFrame::OnExit)
wxEND_EVENT_TABLE()
// clang-format on

OscilloscopeFrame::OscilloscopeFrame(InverterDocument* document, wxView* view, wxWindow* parent,
                                     const wxString& title, const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_FRAME_STYLE, name),
      model_(PcScopeModelOf(document)) {
  qvx::SetAppIcon(this);
  scope::SetScopeMenuBar(this, OscilloscopeMenu::CreateMenu(document, nullptr),
                         app::texts::Menu(wxS("Application"), wxS("tasks.oscilloscope"), wxS("&Oscilloscope")));
}

// Call once from a derived constructor, with controls already created as a child of this frame.
void OscilloscopeFrame::Place(OscilloscopeControlPanel* controls, bool online) {
  controls_ = controls;
  diagram_ = new OscilloscopeDiagramPanel(model_, GetInverterDocument(), this, wxS("OscilloscopeDiagramPanel"));
  scope::PlaceScopePanels(this, controls_, diagram_, online);
}

// Only a null document detaches the diagram from its model; with another document the diagram
// keeps the model it was built with.
void OscilloscopeFrame::SetDocument(wxDocument* document) {
  InverterDocViewFrame::SetDocument(document);
  if (document == nullptr && diagram_ != nullptr) diagram_->SetScopeData(nullptr);
}

void OscilloscopeFrame::SetFocus() {
  if (controls_ != nullptr) {
    controls_->SetFocus();
  } else {
    InverterDocViewFrame::SetFocus();
  }
}

void OscilloscopeFrame::OnCopy(wxCommandEvent&) {
  if (diagram_ != nullptr) diagram_->CopyToClipboard();
}

// Passing false lets a close handler veto the closing.
void OscilloscopeFrame::OnExit(wxCommandEvent&) { Close(false); }

OscilloscopeFrameOffline::OscilloscopeFrameOffline(InverterDocument* document, wxView* view, wxWindow* parent,
                                                   const wxString& title, const wxString& name)
    : OscilloscopeFrame(document, view, parent, title, name) {
  Place(new OscilloscopeControlPanelOffline(model_, document, this, wxS("OscilloscopeControlPanelOffline")), false);
}

// Runs before the base window is destroyed, so the geometry can still be read.
OscilloscopeFrameOffline::~OscilloscopeFrameOffline() { qvx::SaveWindowGeometry(this); }

OscilloscopeFrameOnline::OscilloscopeFrameOnline(InverterDocument* document, wxView* view, wxWindow* parent,
                                                 const wxString& title, const wxString& name)
    : OscilloscopeFrame(document, view, parent, title, name) {
  // Kept under its own type as well, since SetDocument and SaveSettings here call the online
  // panel's own methods.
  online_ = new OscilloscopeControlPanelOnline(model_, document, this, wxS("OscilloscopeControlPanelOnline"));
  Place(online_, true);
  // Sets the menu items once at the start, without waiting for a first OnUpdate.
  UpdateFrame();
}

OscilloscopeFrameOnline::~OscilloscopeFrameOnline() { qvx::SaveWindowGeometry(this); }

void OscilloscopeFrameOnline::SetDocument(wxDocument* document) {
  OscilloscopeFrame::SetDocument(document);
  // The cast gives null for a null document, which makes the panel stop its timer and forget the
  // model.
  if (online_ != nullptr) online_->SetDocument(dynamic_cast<InverterDocument*>(document));
}

// View and hint are ignored: each update works out the menu items afresh from the model.
void OscilloscopeFrameOnline::OnUpdate(wxView*, wxObject*) { UpdateFrame(); }

void OscilloscopeFrameOnline::UpdateFrame() {
  scope::EnablePausedItems(GetMenuBar(), model_, OscilloscopeMenu::kSaveScopeData, OscilloscopeMenu::kExportData);
}

void OscilloscopeFrameOnline::SaveSettings() {
  if (online_ != nullptr) online_->SaveSettings();
}
