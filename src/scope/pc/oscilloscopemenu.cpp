/*
 * Hands one description, kPcScopeMenu, both to the builder of the menu items and to the ScopeMenu
 * base.
 */
#include "scope/pc/oscilloscopemenu.h"

wxIMPLEMENT_CLASS(OscilloscopeMenu, wxEvtHandler);

wxMenu* OscilloscopeMenu::CreateMenu(InverterDocument* document, wxMenu* menu) {
  return CreateItems(scope::kPcScopeMenu, document, menu);
}

OscilloscopeMenu::OscilloscopeMenu(wxWindow* window, InverterDocument* document)
    : ScopeMenu(scope::kPcScopeMenu, window, document) {}
