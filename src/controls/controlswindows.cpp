/*
 * Fills the application's table of window factories, so that the application can open this
 * library's frame, panels, dialogs and control items without naming their classes.
 * RegisterControlsWindows registers the item types and then assigns one lambda to each slot it
 * serves. No window is built during registration: the lambdas capture nothing and do their work
 * when called, passing their arguments on to a constructor, a static factory method or a dialog
 * function.
 */
#include "controls/controlswindows.h"

#include "app/startup/windowfactories.h"
#include "controls/manual/controlframe.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controls/manual/controlmainpanel.h"
#include "controls/manual/controlwarningdialog.h"
#include "controls/schematic/schematicdialog.h"
#include "controls/schematic/schematicmainpanel.h"

void RegisterControlsWindows(app::WindowFactories& factories) {
  // The item types come first, so that they are registered before a caller can reach
  // ControlItemFactory through the slots filled below.
  RegisterControlItems();
  // The cast turns the enum value into an array index. Entries for other kinds are left as they
  // are.
  factories.taskFrames[static_cast<size_t>(app::TaskFrameKind::kControl)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title, const wxString& name) {
        return new ControlFrame(document, view, parent, title, name);
      };
  // The explicit return type makes the lambda hand back the MainPanel base pointer instead of the
  // ControlMainPanel pointer that new yields.
  factories.centrePanels[static_cast<size_t>(app::CentrePanelKind::kControl)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
        return new ControlMainPanel(document, parent, wxDefaultPosition, wxDefaultSize, name);
      };
  factories.schematicPanel = [](const wxString& schematicFile, InverterDocument* document, wxWindow* parent,
                                const wxString& name) -> MainPanel* {
    // The slot has no parameters for id, position, size or style, so the panel gets the wxWidgets
    // defaults and a style of 0.
    return new SchematicMainPanel(wxFileName(schematicFile), document, parent, wxID_ANY, wxDefaultPosition,
                                  wxDefaultSize, 0, name);
  };
  // A null result means that no dialog was made, so a caller has to test the pointer before using
  // it.
  factories.schematicDialog = [](InverterDocument* document, const wxString& schematicFile, wxWindow* parent,
                                 int id, const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name) -> wxDialog* {
    // Command texts name pages inside the "schematics" folder only.
    if (SchematicPageName(schematicFile).empty()) return nullptr;
    return new SchematicDialog(document, schematicFile, parent, id, title, pos, size, style, name);
  };
  factories.controlWarningDialog = [](wxWindow* parent) { return ShowControlWarningDialog(parent); };
  // The id is read at the moment of the call, not at registration.
  factories.draggedParameterId = [] { return ControlItem::GetDraggedId(); };
  factories.controlItemCreate = [](const wxString& type, const qvx::PropertyMap& attributes,
                                   InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                   const wxSize& size, long style,
                                   const wxString& name) -> app::ControlItemInterface* {
    return ControlItemFactory::Create(type, attributes, document, parent, id, pos, size, style, name);
  };
  // Here the document comes before the attributes, while controlItemCreate takes the attributes
  // first.
  factories.controlItemForParameter = [](uint32_t parameterId, InverterDocument* document,
                                         const qvx::PropertyMap& attributes, wxWindow* parent, int id,
                                         const wxPoint& pos, const wxSize& size, long style,
                                         const wxString& name) -> app::ControlItemInterface* {
    return ControlItemFactory::CreateForParameter(parameterId, document, attributes, parent, id, pos, size, style,
                                                  name);
  };
  factories.controlItemForParameterOrDummy = [](uint32_t parameterId, InverterDocument* document,
                                                const qvx::PropertyMap& attributes, wxWindow* parent, int id,
                                                const wxPoint& pos, const wxSize& size, long style,
                                                const wxString& name) -> app::ControlItemInterface* {
    return ControlItemFactory::CreateForParameterOrDummy(parameterId, document, attributes, parent, id, pos, size,
                                                         style, name);
  };
}
