/*
 * Ties the shared ScopeMenu code to kInternalScopeMenu, so that item creation and the menu object
 * use the same menu description.
 */
#include "scope/device/internaloscilloscopemenu.h"

wxIMPLEMENT_CLASS(InternalOscilloscopeMenu, wxEvtHandler);

wxMenu* InternalOscilloscopeMenu::CreateMenu(InverterDocument* document, wxMenu* menu) {
  return CreateItems(scope::kInternalScopeMenu, document, menu);
}

InternalOscilloscopeMenu::InternalOscilloscopeMenu(wxWindow* window, InverterDocument* document)
    : ScopeMenu(scope::kInternalScopeMenu, window, document) {}
