/*
 * Sets up the shared diagram panel for the device-side scope, passing the same menu constant and
 * document on to both panel and menu.
 */
#include "scope/device/internaloscilloscopediagrampanel.h"

#include "scope/device/internaloscilloscopemenu.h"

wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeDiagramPanel, ScopeDiagramPanel);

InternalOscilloscopeDiagramPanel::InternalOscilloscopeDiagramPanel(qvx::ScopeData* model,
                                                                   InverterDocument* document, wxWindow* parent,
                                                                   const wxString& name)
    : ScopeDiagramPanel(scope::kInternalScopeMenu, model, document, parent, name) {
  // Set in the body because the menu takes this panel as its window.
  SetMenu(std::make_unique<InternalOscilloscopeMenu>(this, document));
}
