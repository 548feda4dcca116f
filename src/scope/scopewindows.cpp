/*
 * Supplies the model getters of both oscilloscope families and enters their frames, panels and
 * menus in the application's factory tables. Registering creates no window: each table slot
 * receives a function that builds its window when called. The diagram and control panel factories
 * of a family ask the document for the model through the same getter, so it does not matter which
 * panel is created first.
 */
#include "scope/scopewindows.h"

#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "documents/scopechannelids.h"
#include "scope/device/internaloscilloscopecontrolpanelonline.h"
#include "scope/device/internaloscilloscopediagrampanel.h"
#include "scope/device/internaloscilloscopeframe.h"
#include "scope/device/internaloscilloscopemenu.h"
#include "scope/device/internalscopesignals.h"
#include "scope/pc/oscilloscopecontrolpanelonline.h"
#include "scope/pc/oscilloscopediagrampanel.h"
#include "scope/pc/oscilloscopeframe.h"
#include "scope/pc/oscilloscopemenu.h"

// The model is made on first use, so every caller should come through here: the row and channel
// counts are then the same whoever asks first. A null document gives a null model, which the scope
// menu, for one, checks for.
qvx::ScopeData* PcScopeModelOf(InverterDocument* document) {
  return document != nullptr ? document->GetOscilloscope(kPcScopeRows, kScopeChannels) : nullptr;
}

qvx::ScopeData* InternalScopeModelOf(InverterDocument* document) {
  return document != nullptr ? document->GetInternalOscilloscope(scope::kInternalScopeRows, scope::kInternalScopeChannels)
                             : nullptr;
}

// Slots are indexed by the enum value, and the casts are needed because a scoped enum does not
// convert to an index by itself. The functions capture nothing, so they are not tied to a document
// or to the lifetime of f. Calling this again just stores the same entries once more.
void RegisterScopeWindows(app::WindowFactories& f) {
  using app::CentrePanelKind;
  using app::DocumentMenuKind;
  using app::ScopeControlPanelKind;
  using app::TaskFrameKind;
  f.taskFrames[static_cast<size_t>(TaskFrameKind::kOscilloscopeOnline)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
         const wxString& name) -> InverterDocViewFrame* {
    return new OscilloscopeFrameOnline(document, view, parent, title, name);
  };
  f.taskFrames[static_cast<size_t>(TaskFrameKind::kOscilloscopeOffline)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
         const wxString& name) -> InverterDocViewFrame* {
    return new OscilloscopeFrameOffline(document, view, parent, title, name);
  };
  // A family has one diagram slot but separate online and offline slots for frames and control
  // panels.
  f.centrePanels[static_cast<size_t>(CentrePanelKind::kOscilloscopeDiagram)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new OscilloscopeDiagramPanel(PcScopeModelOf(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kOnline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new OscilloscopeControlPanelOnline(PcScopeModelOf(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kOffline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new OscilloscopeControlPanelOffline(PcScopeModelOf(document), document, parent, name);
  };
  // The menu class's own function is entered directly, as no model has to be looked up for it
  // first.
  f.documentMenus[static_cast<size_t>(DocumentMenuKind::kOscilloscope)] = &OscilloscopeMenu::CreateMenu;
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
  // The device-side entries must use InternalScopeModelOf. Both getters return qvx::ScopeData*, so
  // a mix-up would compile and the panel would be given the other family's recording.
  f.centrePanels[static_cast<size_t>(CentrePanelKind::kInternalOscilloscopeDiagram)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new InternalOscilloscopeDiagramPanel(InternalScopeModelOf(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kInternalOnline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new InternalOscilloscopeControlPanelOnline(InternalScopeModelOf(document), document, parent, name);
  };
  f.scopeControlPanels[static_cast<size_t>(ScopeControlPanelKind::kInternalOffline)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> wxWindow* {
    return new InternalOscilloscopeControlPanelOffline(InternalScopeModelOf(document), document, parent, name);
  };
  f.documentMenus[static_cast<size_t>(DocumentMenuKind::kInternalOscilloscope)] = &InternalOscilloscopeMenu::CreateMenu;
}
