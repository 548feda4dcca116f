/*
 * Fills the application's registry of window factories with the parameter windows, so that callers
 * can open frames, panels, dialogs and transfers through function slots without knowing the
 * classes behind them. Most entries are thin lambdas that convert plain integers to the types the
 * constructors or Execute functions expect; others point straight at a static function. One hook
 * goes the other way: the write dialog receives a function for choosing a port. A slot has to be
 * filled before it is called, so registration comes first.
 */
#include "parameters/parameterswindows.h"

#include "app/dialogs/selectcomportdialog.h"
#include "app/startup/windowfactories.h"
#include "parameters/dialogs/differentvaluesdialog.h"
#include "parameters/grid/parameterdataobjects.h"
#include "parameters/dialogs/parameterdialog.h"
#include "parameters/grid/parametergrid.h"
#include "parameters/grid/parameterframe.h"
#include "parameters/grid/parametermainpanel.h"
#include "parameters/grid/parametermenu.h"
#include "parameters/transfers/readmmidatadialog.h"
#include "parameters/transfers/readparameterlistdialog.h"
#include "parameters/transfers/readparametersdialog.h"
#include "parameters/transfers/resetparametersetdialog.h"
#include "parameters/transfers/writelanguagetextdialog.h"
#include "parameters/transfers/writeparametersdialog.h"

void RegisterParametersWindows(app::WindowFactories& factories) {
  factories.parameterFrame = [](int mode, int second, InverterDocument* document, wxView* view, wxWindow* parent,
                                const wxString& title, const wxString& name) -> InverterDocViewFrame* {
    // The mode is cast without a check, so the caller must pass a value that is a valid FrameType.
    return new ParameterFrame(static_cast<ParameterFrame::FrameType>(mode), second, document, view, parent, title,
                              name);
  };
  factories.parameterPanel = [](int filterGroup, InverterDocument* document, wxWindow* parent,
                                const wxString& name) -> MainPanel* {
    return new ParameterMainPanel(filterGroup, document, parent, name);
  };
  // The menu slots are indexed by the enumerator's value; only the parameter slot is set here.
  factories.documentMenus[static_cast<size_t>(app::DocumentMenuKind::kParameter)] =
      [](InverterDocument* document, wxMenu* menu) { return ParameterMenu::CreateMenu(document, menu); };
  factories.differentValuesDialog = &DifferentParameterValuesDialog::Ask;
  factories.parameterDialog = [](InverterDocument* document, uint32_t filterGroup, wxWindow* parent,
                                 const wxString& name) -> wxDialog* {
    return new ParameterDialog(document, static_cast<int>(filterGroup), parent, wxID_ANY, wxString(),
                               wxDefaultPosition, wxDefaultSize, 0, name);
  };
  factories.draggedParameterId = &DataObjectSPFNativeID::GetDragged;

  using Run = app::DocumentRunKind;
  // Returns a reference to the slot, so the assignments below write into the registry itself. The
  // lambda is used only inside this function, which makes capturing the registry by reference
  // sufficient.
  auto run = [&factories](Run kind) -> app::WindowFactories::DocumentRun& {
    return factories.documentRuns[static_cast<size_t>(kind)];
  };
  run(Run::kReadAll) = &ReadParametersDialog::ExecuteReadAll;
  run(Run::kReadListed) = &ReadParametersDialog::ExecuteReadListed;
  run(Run::kReadParameterList) = &ReadParameterListDialog::Execute;
  run(Run::kReadMmiData) = &ReadMMIDataDialog::Execute;
  run(Run::kResetParameterSet) = &ResetParameterSetDialog::Execute;
  run(Run::kReadSelfCommissioning) = &ReadParametersDialog::ExecuteReadSelfCommissioning;
  factories.parameterListGrid = [](wxWindow* parent, const wxString& name) -> wxWindow* {
    // The grid is handed out as a plain wxWindow; showParameterList below turns it back into a
    // ParameterGrid.
    return new ParameterGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  factories.showParameterList = [](wxWindow* grid, InverterDocument* document, const std::vector<uint32_t>& ids,
                                   bool comparison) {
    // The cast yields null for a null pointer or a window of another class, and the call then does
    // nothing.
    if (auto* table = dynamic_cast<ParameterGrid*>(grid)) table->ShowParameters(document, ids, comparison);
  };
  // The selector is stored in the dialog class and not in the registry. An empty string tells the
  // dialog that no port was chosen, as the address is returned only after wxID_OK.
  WriteParametersDialog::SetPortSelector([](wxWindow* parent, const wxString& title, const wxString& prompt,
                                             int option) {
    wxString address;
    if (app::SelectComPortDialog::SelectPort(parent, title, prompt, address, option, wxString(), false) != wxID_OK) {
      return wxString();
    }
    return address;
  });
  // The level class is the write mode of the records; the transfer mode
  // chooses the port dialog's option.
  factories.writeParameters = [](wxWindow* parent, InverterDocument* document, InverterParameterObjectVector& vector,
                                 const qvx::ParameterIdList& ids, int accessLevel, int levelClass,
                                 qvx::ParameterIdList* written, int transferMode, const wxString& address) {
    // The cast to uint8_t keeps only the low eight bits, so access levels must lie within 0 to
    // 255; 256 would arrive as 0. The vector is taken by reference and passed on as a pointer,
    // which is therefore never null.
    return WriteParametersDialog::Execute(parent, document, &vector, ids, static_cast<uint8_t>(accessLevel),
                                          static_cast<uint32_t>(levelClass), written, transferMode, address);
  };
  factories.writeLanguageText = [](wxWindow* parent, InverterDocument* document, InverterParameterObjectVector& vector,
                                   const qvx::ParameterIdList& ids, int accessLevel, int option,
                                   const wxString& address) {
    // Unlike the parameter write, this call has no list of written ids and no transfer mode; the
    // same eight-bit limit applies to the access level.
    return WriteLanguageTextDialog::Execute(parent, document, &vector, ids, static_cast<uint8_t>(accessLevel),
                                            static_cast<uint32_t>(option), address);
  };
}
