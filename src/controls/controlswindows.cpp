#include "controls/controlswindows.h"

#include "app/windowfactories.h"
#include "controls/controlframe.h"
#include "controls/controlitem.h"
#include "controls/controlitemfactory.h"

void RegisterControlsWindows(app::WindowFactories& factories) {
  RegisterControlItems();
  factories.taskFrames[static_cast<size_t>(app::TaskFrameKind::kControl)] =
      [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title, const wxString& name) {
        return new ControlFrame(document, view, parent, title, name);
      };
  factories.controlItemCreate = [](const wxString& type, const qvx::PropertyMap& attributes,
                                   InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                   const wxSize& size, long style,
                                   const wxString& name) -> app::ControlItemInterface* {
    return ControlItemFactory::Create(type, attributes, document, parent, id, pos, size, style, name);
  };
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
