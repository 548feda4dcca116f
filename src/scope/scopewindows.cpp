#include "scope/scopewindows.h"

#include "app/windowfactories.h"
#include "scope/internaloscilloscopecontrolpanelonline.h"
#include "scope/internaloscilloscopediagrampanel.h"
#include "scope/internaloscilloscopeframe.h"
#include "scope/internaloscilloscopemenu.h"
#include "scope/internalscopedevice.h"

void RegisterScopeWindows(app::WindowFactories& f) {
  using app::CentrePanelKind;
  using app::DocumentMenuKind;
  using app::ScopeControlPanelKind;
  using app::TaskFrameKind;
  f.taskFrames[static_cast<size_t>(TaskFrameKind::kInternalOscilloscopeOnline)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
         const wxString& name) -> InverterDocViewFrame* {
    return new InternalOscilloscopeFrameOnline(document, view, parent, title, name);
  };
  f.taskFrames[static_cast<size_t>(TaskFrameKind::kInternalOscilloscopeOffline)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
         const wxString& name) -> InverterDocViewFrame* {
    return new InternalOscilloscopeFrameOffline(document, view, parent, title, name);
  };
  f.centrePanels[static_cast<size_t>(CentrePanelKind::kInternalOscilloscopeDiagram)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new InternalOscilloscopeDiagramPanel(scope::InternalScopeDevice::ModelFor(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kInternalOnline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new InternalOscilloscopeControlPanelOnline(scope::InternalScopeDevice::ModelFor(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kInternalOffline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new InternalOscilloscopeControlPanelOffline(scope::InternalScopeDevice::ModelFor(document), document, parent, name);
  };
  f.documentMenus[static_cast<size_t>(DocumentMenuKind::kInternalOscilloscope)] = &InternalOscilloscopeMenu::CreateMenu;
}
