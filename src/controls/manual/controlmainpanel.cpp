/*
 * Lays the manual-control items out in a grid once, in the constructor, and asks the drive to end
 * manual control when the pane leaves its document. Which items appear depends on the parameters
 * the document has and on its drive family at that moment. Destruction and replacement of the
 * document both go through EndManualControl, which reads the base class's current document and so
 * has to run before that changes.
 */
#include "controls/manual/controlmainpanel.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/startup/windowfactories.h"
#include "controls/controltexts.h"
#include "controls/values/valueitemparts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "widgets/windows/tipwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlMainPanel, MainPanelWithControlItems);

namespace {

constexpr uint32_t kController = 0xD005B;
constexpr uint32_t kPcSetpoint = InverterDocument::kIdPcSetpoint;
constexpr uint32_t kPcEnable = 0xD005E;
constexpr uint32_t kPushButton = 0xD005C;
constexpr uint32_t kDigitalInputs[] = {0xD000B, 0xD000C, 0xD000D, 0xD000E, 0xD000F, 0xD0010};
constexpr uint32_t kAnalogInputs[] = {0xD0001, 0xD0002, 0xD0003};
constexpr uint32_t kAnalogOutput = 0xD0015;
constexpr uint32_t kOutputs[] = {0xD001F, 0xD0020, 0xD0021, 0xD0029, 0xD002A};

}  // namespace

ControlMainPanel::ControlMainPanel(InverterDocument* document, wxWindow* parent, const wxPoint&, const wxSize&,
                                   const wxString& name)
    : MainPanelWithControlItems(document, parent, name) {
  CreateControls();
}

ControlMainPanel::~ControlMainPanel() { EndManualControl(); }

void ControlMainPanel::EndManualControl() {
  InverterDocument* document = GetDocument();
  // Only an actual device with manual control active gets the call; for a null document, or one
  // that is no device, nothing is sent.
  if (document && document->IsDevice() && document->IsManualControlActive()) {
    document->SendManualControlValues(nullptr, -1);
  }
}

void ControlMainPanel::SetDocument(InverterDocument* document) {
  if (document != GetDocument()) {
    EndManualControl();
    // The items leave the old document's listener lists.
    for (app::ControlItemInterface* item : GetItems()) item->SetDocument(document);
  }
  // The base class switches last, because EndManualControl above still needs GetDocument() to give
  // the document being left.
  MainPanelWithControlItems::SetDocument(document);
}

void ControlMainPanel::CreateControls() {
  InverterDocument* document = GetDocument();
  auto* top = new wxBoxSizer(wxVERTICAL);
  qvx::TransparentStaticText* title = CreateTitle(ControlTexts::ControlTitle.GetText());
  top->AddSpacer(40);
  top->Add(title, 0, wxLEFT | wxRIGHT, 40);
  top->AddSpacer(GetTextExtent(wxS("M")).GetHeight());

  // Two columns filled row by row: cells 0 and 1 share the first row, 2 and 3 the second, and cell
  // 4 stands alone in the third.
  grid_ = new wxFlexGridSizer(2, 0, 0);
  wxBoxSizer* cells[5];
  for (wxBoxSizer*& cell : cells) {
    cell = new wxBoxSizer(wxVERTICAL);
    grid_->Add(cell, 0, wxEXPAND | wxALL, 10);
  }

  AddParameterItem(cells[0], kController);
  if (document && document->HasParameter(kPcSetpoint)) {
    if (document->UsesSchematics()) {
      AddParameterItem(cells[0], 0x20005);
    } else if (document->IsQuendalBase()) {
      AddParameterItem(cells[0], 0x2000C);
    } else if (document->IsQuendalE()) {
      AddParameterItem(cells[0], 0x20070);
    } else {
      // A document of none of the three kinds reports the error here and still gets the PC
      // setpoint item below.
      SPF::ShowDefaultCaseError(wxS("-1"), wxS("controlmainpanel"), __LINE__);
    }
    AddParameterItem(cells[0], kPcSetpoint);
    cells[0]->AddSpacer(20);
  }
  if (document && document->HasParameter(kPcEnable)) {
    if (document->UsesSchematics()) AddParameterItem(cells[0], 0x20007);
    AddParameterItem(cells[0], kPcEnable);
  }
  for (uint32_t id : kDigitalInputs) AddParameterItem(cells[1], id);
  for (uint32_t id : kAnalogInputs) AddParameterItem(cells[2], id);
  cells[2]->AddSpacer(EmptyTextFieldHeight(this) + 10);
  AddParameterItem(cells[2], kAnalogOutput);
  for (uint32_t id : kOutputs) AddParameterItem(cells[3], id);
  AddParameterItem(cells[4], kPushButton);

  top->Add(grid_, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
  top->SetSizeHints(this);
  SetSizer(top);
  Layout();
}
