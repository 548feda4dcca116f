#include "parameters/parameterswindows.h"

#include "app/windowfactories.h"
#include "parameters/differentvaluesdialog.h"
#include "parameters/parameterframe.h"
#include "parameters/parametermainpanel.h"
#include "parameters/parametermenu.h"

void RegisterParametersWindows(app::WindowFactories& factories) {
  factories.parameterFrame = [](int mode, int second, InverterDocument* document, wxView* view, wxWindow* parent,
                                const wxString& title, const wxString& name) -> InverterDocViewFrame* {
    return new ParameterFrame(static_cast<ParameterFrame::FrameType>(mode), second, document, view, parent, title,
                              name);
  };
  factories.parameterPanel = [](int filterGroup, InverterDocument* document, wxWindow* parent,
                                const wxString& name) -> MainPanel* {
    return new ParameterMainPanel(filterGroup, document, parent, name);
  };
  factories.documentMenus[static_cast<size_t>(app::DocumentMenuKind::kParameter)] =
      [](InverterDocument* document, wxMenu* menu) { return ParameterMenu::CreateMenu(document, menu); };
  factories.differentValuesDialog = &DifferentParameterValuesDialog::Ask;
}
