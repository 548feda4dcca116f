/*
 * Builds the oscilloscope window from a control panel and a diagram that work on one model,
 * fetched once from the document when the frame is constructed. The base constructor creates
 * neither child; each derived constructor makes its own control panel and hands it to Place, which
 * adds the diagram. Until then the child pointers are null, which is why the handlers test them.
 * On detaching, the news travels from the children to the base class.
 */
#include "scope/internaloscilloscopeframe.h"

#include <wx/sizer.h>

#include "documents/inverterdocument.h"
#include "scope/internaloscilloscopecontrolpanelonline.h"
#include "scope/internaloscilloscopediagrampanel.h"
#include "scope/internalscopedevice.h"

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
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1180, 900),
                           wxDEFAULT_FRAME_STYLE, name),
      model_(scope::InternalScopeDevice::ModelFor(document)) {}

// Call once, from a derived constructor, with a panel already created as a child of this frame.
// The frame keeps plain pointers, as wxWidgets destroys child windows with their parent.
void InternalOscilloscopeFrame::Place(InternalOscilloscopeControlPanel* controls) {
  controls_ = controls;
  diagram_ = new InternalOscilloscopeDiagramPanel(model_, GetInverterDocument(), this,
                                                  wxS("InternalOscilloscopeDiagramPanel"));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 0 keeps the controls at their own width; the diagram's 1 gives it all remaining
  // width.
  sizer->Add(controls_, 0, wxEXPAND);
  sizer->Add(diagram_, 1, wxEXPAND);
  SetSizer(sizer);
  // Both panes start hidden, so they are shown before Layout, which passes over hidden windows.
  controls_->Show();
  diagram_->Show();
  Layout();
}

void InternalOscilloscopeFrame::SetDocument(wxDocument* document) {
  // Done before the base class lets go of the document, so the diagram's timer stops reading the
  // model first. A non-null document does not change the model.
  if (document == nullptr && diagram_ != nullptr) diagram_->SetScopeData(nullptr);
  InverterDocViewFrame::SetDocument(document);
}

void InternalOscilloscopeFrame::OnCopy(wxCommandEvent&) {
  if (diagram_ != nullptr) diagram_->CopyToClipboard();
}

// False means the close is not forced, so a close handler may still veto it.
void InternalOscilloscopeFrame::OnExit(wxCommandEvent&) { Close(false); }

InternalOscilloscopeFrameOffline::InternalOscilloscopeFrameOffline(InverterDocument* document, wxView* view,
                                                                   wxWindow* parent, const wxString& title,
                                                                   const wxString& name)
    : InternalOscilloscopeFrame(document, view, parent, title, name) {
  Place(new InternalOscilloscopeControlPanelOffline(model_, document, this,
                                                    wxS("InternalOscilloscopeControlPanelOffline")));
}

InternalOscilloscopeFrameOnline::InternalOscilloscopeFrameOnline(InverterDocument* document, wxView* view,
                                                                 wxWindow* parent, const wxString& title,
                                                                 const wxString& name)
    : InternalOscilloscopeFrame(document, view, parent, title, name) {
  online_ = new InternalOscilloscopeControlPanelOnline(model_, document, this,
                                                       wxS("InternalOscilloscopeControlPanelOnline"));
  // The same panel is kept twice: as online_ with its full type, and by Place as the general
  // control panel.
  Place(online_);
}

void InternalOscilloscopeFrameOnline::SetDocument(wxDocument* document) {
  // The cast yields null for a null document or one of another type, and the panel is then
  // detached.
  if (online_ != nullptr) online_->SetDocument(dynamic_cast<InverterDocument*>(document));
  InternalOscilloscopeFrame::SetDocument(document);
}

void InternalOscilloscopeFrameOnline::SaveSettings() {
  if (online_ != nullptr) online_->SaveSettings();
}
