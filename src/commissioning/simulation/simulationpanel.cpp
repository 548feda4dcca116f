/*
 * Builds the simulation pane: a title, a small panel with two buttons, and columns of parameter
 * items taken from the document. SimulationMainPanel lays everything out once in its constructor
 * and counts the columns as it fills them; a count of zero brings up a note instead.
 * SimulationPanel hands button clicks to the document and names itself as the receiver. A
 * repeating timer polls the document for its communication thread and enables or disables both
 * buttons to match.
 */
#include "commissioning/simulation/simulationpanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "documents/inverterdocument.h"
#include "model/parameteridlist.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/tipwindow.h"

wxIMPLEMENT_CLASS(SimulationPanel, wxPanel);
// Dynamic creation needs the default constructor, which builds no layout; controls come only from
// the constructor that takes a parent and a document.
wxIMPLEMENT_DYNAMIC_CLASS(SimulationMainPanel, MainPanelWithControlItems);

// The ids here must match those given to the two buttons and to timer_, otherwise the handlers are
// never reached.
wxBEGIN_EVENT_TABLE(SimulationPanel, wxPanel)
  EVT_BUTTON(SimulationPanel::kInitId, SimulationPanel::OnInit)
  EVT_BUTTON(SimulationPanel::kResetId, SimulationPanel::OnReset)
  EVT_TIMER(SimulationPanel::kTimerId, SimulationPanel::OnTimer)
wxEND_EVENT_TABLE()

namespace {
const qvx::ResTextButton InitText(wxT("Simulation"), wxT("&Init"));
const qvx::ResTextButton ResetText(wxT("Simulation"), wxT("&Reset"));
// What the pane shows in place of values when the document has none.
const qvx::ResText NoValuesText(wxT("Simulation"), wxT("no values"), wxT("This drive reports no simulation values."));
const qvx::ResText NoValuesSimulatedText(wxT("Simulation"), wxT("no values simulated"),
                                         wxT("The simulated drive reports no simulation values.\nInit and Reset "
                                             "are accepted and change nothing."));
// The pane's title is the tool's name.
const qvx::ResTextMenu TitleText(wxT("Application"), wxT("tool.simulation"), wxT("Simulation"));
}  // namespace

// CreateControls has to run before the Enable calls because it creates init_ and reset_. The
// enabled state is set here as well as in OnTimer, since the first timer event comes only after
// kRefreshMs, 200 ms later.
SimulationPanel::SimulationPanel(InverterDocument* document, wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name), document_(document), timer_(this, kTimerId) {
  SetBackgroundColour(parent->GetBackgroundColour());
  CreateControls();
  const bool connected = document_ != nullptr && document_->HasCommThread();
  init_->Enable(connected);
  reset_->Enable(connected);
  timer_.Start(kRefreshMs, wxTIMER_CONTINUOUS);
}

// The timer stops first so that no further tick is raised for a panel being destroyed. The
// document outlives the panel and was given this pointer as a receiver by InitSimulation or
// ResetSimulation, so the panel must be taken off its listeners.
SimulationPanel::~SimulationPanel() {
  timer_.Stop();
  if (document_ != nullptr) document_->RemoveListener(this);
}

void SimulationPanel::CreateControls() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  main->Add(row, 0, wxTOP | wxLEFT, 10);
  init_ = new wxButton(this, kInitId, InitText.GetText(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                       wxT("button"));
  reset_ = new wxButton(this, kResetId, ResetText.GetText(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                        wxT("button"));
  row->Add(init_, 0, wxLEFT | wxBOTTOM, 10);
  row->Add(reset_, 0, wxLEFT | wxBOTTOM, 10);
  SetSizer(main);
  Layout();
}

void SimulationPanel::SetDocument(InverterDocument* document) {
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
}

// The null check covers a panel whose document was taken away through SetDocument.
void SimulationPanel::OnInit(wxCommandEvent& /*event*/) {
  if (document_ != nullptr) document_->InitSimulation(this);
}

void SimulationPanel::OnReset(wxCommandEvent& /*event*/) {
  if (document_ != nullptr) document_->ResetSimulation(this);
}

// Polling replaces a notification: a link that comes or goes shows on the buttons within about one
// 200 ms period.
void SimulationPanel::OnTimer(wxTimerEvent& /*event*/) {
  if (document_ == nullptr) return;
  const bool connected = document_->HasCommThread();
  init_->Enable(connected);
  reset_->Enable(connected);
}

SimulationMainPanel::SimulationMainPanel(wxWindow* parent, InverterDocument* document, const wxPoint& /*pos*/,
                                         const wxSize& /*size*/, const wxString& name)
    : MainPanelWithControlItems(document, parent, name) {
  CreateLayout();
}

void SimulationMainPanel::CreateLayout() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  wxWindow* title = CreateTitle(TitleText.GetText());
  const int line = GetTextExtent(wxT("M")).y;
  main->AddSpacer(40);
  main->Add(title, 0, wxLEFT | wxRIGHT, 40);
  main->AddSpacer(line);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The row is filled before the button panel is made because columns_ must be final when the note
  // is decided on. It joins the main sizer last, so it still appears below the panel and the note.
  CreateItems(row);
  if (GetDocument() != nullptr) {
    simulation_ = new SimulationPanel(GetDocument(), this, wxT("panel"));
    main->Add(simulation_, 1, wxEXPAND | wxALL, 2);
    if (columns_ == 0) {
      // A document that is a simulator gets its own wording; any other gets the text about the
      // drive.
      const qvx::ResText& text = GetDocument()->IsSimulator() ? NoValuesSimulatedText : NoValuesText;
      note_ = new wxStaticText(this, wxID_ANY, text.GetText(), wxDefaultPosition, wxDefaultSize, 0, wxT("note"));
      main->Add(note_, 0, wxLEFT | wxRIGHT, 50);
    }
  }
  main->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT, 40);
  SetSizer(main);
  Layout();
}

// Splits the ids into columns of at most kIdsPerColumn. With 1200 ids, first takes the values 0,
// 500 and 1000, which gives columns of 500, 500 and 200 items and columns_ = 3. Without ids the
// loop body does not run and columns_ stays 0, which is what CreateLayout tests.
void SimulationMainPanel::CreateItems(wxBoxSizer* row) {
  InverterDocument* document = GetDocument();
  if (document == nullptr) return;
  qvx::ParameterIdList ids;
  document->GetGroup34Ids(ids);
  const size_t count = ids.Count();
  for (size_t first = 0; first < count; first += kIdsPerColumn) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const size_t end = std::min(count, first + kIdsPerColumn);
    for (size_t i = first; i < end; ++i) AddParameterItem(column, ids[i]);
    row->Add(column, 0, wxALL, 10);
    ++columns_;
  }
}
