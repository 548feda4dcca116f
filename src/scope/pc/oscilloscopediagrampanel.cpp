/*
 * Sets up the shared scope picture for the PC side; the menu is attached in the constructor body
 * because it takes the panel itself.
 */
#include "scope/pc/oscilloscopediagrampanel.h"

#include "scope/pc/oscilloscopemenu.h"

wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeDiagramPanel, ScopeDiagramPanel);

OscilloscopeDiagramPanel::OscilloscopeDiagramPanel(qvx::ScopeData* model, InverterDocument* document,
                                                   wxWindow* parent, const wxString& name)
    : ScopeDiagramPanel(scope::kPcScopeMenu, model, document, parent, name) {
  SetMenu(std::make_unique<OscilloscopeMenu>(this, document));
}
