/*
 * Shows how many seconds the drive has spent in each load and temperature class, as grids and as a
 * pie chart. The document holds the values: the constructor registers as listener, fills
 * everything from what is already there and then requests fresh data, and OnParameterChanged
 * refills the part whose request id is reported. The chart takes a longer way: the Build methods
 * rewrite the slice lists and post a choice event, and OnCategoryChoice copies the selected list
 * into the chart's data. The numbering of the lists ties the choice entries, the id blocks and the
 * slices together, so they must change together.
 */
#include "status/deviceutilizationpanel.h"

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "model/parameterkeys.h"
#include "status/statustexts.h"
#include "widgets/graphs/piechart.h"

namespace pkey = qvx::pkey;

namespace {
// Each value block starts one id after a request id, for example 0x1E000A and 0x1E000B here.
constexpr uint32_t kTemperatureFirst = 0x1E000B;   // 8 classes: internal, then IGBT
// The blocks start 10 ids apart, but only the first 7 ids of each are read: block A uses 0x1E001F
// to 0x1E0025.
constexpr uint32_t kRatedFirst[4] = {0x1E001F, 0x1E0029, 0x1E0033, 0x1E003D};
constexpr uint32_t kExtendedFirst = 0x1E0047;      // 15 counters
}  // namespace

// The position and size arguments are ignored. The handlers are bound before the panel registers
// with the document, so a report finds its handler in place.
DeviceUtilizationPanel::DeviceUtilizationPanel(InverterDocument* document, wxWindow* parent, const wxPoint&,
                                               const wxSize&, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name), document_(document) {
  Bind(wxEVT_COMMAND_ENTER, &DeviceUtilizationPanel::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_CHOICE, &DeviceUtilizationPanel::OnCategoryChoice, this, kChoiceId);
  if (document_ != nullptr) {
    document_->AddListener(this, kListenerId, kTemperatureRequest);
    document_->AddListener(this, kListenerId, kRatedValueRequest);
    document_->AddListener(this, kListenerId, kExtendedRequest);
  }
  SetBackgroundColour(parent->GetBackgroundColour());
  // Asked once, as it decides whether the third grid exists at all; that grid is not added later
  // if the flag changes.
  const bool extended = HasExtendedCounters();
  CreateControls(extended);
  // The fills need the grids from CreateControls. They show what the document already holds, so
  // the page is not blank while the requests below are under way.
  FillTemperatureTable();
  FillRatedValueTable();
  if (extended) FillExtendedTable();
  BuildTemperatureSlices();
  BuildRatedValueSlices();
  if (document_ != nullptr) {
    document_->RequestParameter(kTemperatureRequest);
    // No listener is registered for this id. The rated values are redrawn on the report of
    // kRatedValueRequest, which is requested after it.
    document_->RequestParameter(kRatedValueRequestA);
    document_->RequestParameter(kRatedValueRequest);
    if (extended) document_->RequestParameter(kExtendedRequest);
  }
  pie_->Show();
}

// Deregisters so that the document keeps no pointer to a destroyed panel.
DeviceUtilizationPanel::~DeviceUtilizationPanel() {
  if (document_ != nullptr) document_->RemoveListener(this);
}

void DeviceUtilizationPanel::SetDocument(InverterDocument* document) {
  // The removal must go through the old pointer, so it comes before the assignment. The grids keep
  // their contents until the next fill.
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
}

bool DeviceUtilizationPanel::HasExtendedCounters() const {
  // Bit 53 is byte 53 / 8 = 6 and bit 53 % 8 = 5 within it, hence the mask 0x20.
  return document_ != nullptr && (document_->GetFeatureFlags()[6] & 0x20) != 0;
}

wxColour DeviceUtilizationPanel::SliceColour(size_t k) {
  static const wxColour kColours[7] = {wxColour(247, 70, 74),  wxColour(70, 191, 189), wxColour(245, 242, 66),
                                       wxColour(148, 159, 177), wxColour(77, 83, 96),  wxColour(66, 84, 245),
                                       wxColour(245, 144, 66)};
  // Seven colours suffice for the longest list; the modulo only keeps a larger k inside the array,
  // so k = 7 would repeat the first colour.
  return kColours[k % 7];
}

// Lists 0 to 3 are the rated-value blocks, and lists 4 and 5 are the two halves of the temperature
// block. List 2, slice 3 gives 0x1E0033 + 3 = 0x1E0036; list 5, slice 1 gives 0x1E000B + 4 + 1 =
// 0x1E0010.
uint32_t DeviceUtilizationPanel::SliceValueId(size_t list, size_t k) {
  if (list < 4) return kRatedFirst[list] + static_cast<uint32_t>(k);
  return kTemperatureFirst + static_cast<uint32_t>((list - 4) * 4 + k);
}

uint32_t DeviceUtilizationPanel::SliceLabelId(size_t list, size_t k) {
  // The rated-value blocks share the captions of block A.
  return list < 4 ? kRatedFirst[0] + static_cast<uint32_t>(k) : SliceValueId(list, k);
}

uint32_t DeviceUtilizationPanel::Seconds(uint32_t id) const {
  return document_ != nullptr ? document_->GetParameterPropertyUInt(id, pkey::kValue, 0) : 0;
}

wxString DeviceUtilizationPanel::Caption(uint32_t id) const {
  return document_ != nullptr ? document_->GetParameterPropertyString(id, pkey::kLabel, wxString()) : wxString();
}

wxGrid* DeviceUtilizationPanel::CreateTable(wxWindow* page, int id, int rows, int cols, bool columnLabels) {
  auto* grid = new wxGrid(page, id);
  grid->CreateGrid(rows, cols, wxGrid::wxGridSelectCells);
  grid->SetTabBehaviour(wxGrid::Tab_Leave);
  // A label height of 0 hides the header row, which the one-column tables do not need.
  if (!columnLabels) grid->SetColLabelSize(0);
  grid->EnableEditing(false);
  return grid;
}

void DeviceUtilizationPanel::CreateControls(bool extended) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  notebook_ = new wxNotebook(this, kNotebookId);
  sizer->Add(notebook_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  auto* tabular = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  auto* tabularSizer = new wxBoxSizer(wxVERTICAL);
  temperatureTable_ = CreateTable(tabular, kTemperatureTableId, 8, 1, false);
  // These captions may still be empty; UpdateCaptions replaces them at each fill.
  for (int r = 0; r < 8; ++r) temperatureTable_->SetRowLabelValue(r, Caption(kTemperatureFirst + r));
  ratedValueTable_ = CreateTable(tabular, kRatedValueTableId, 7, 4, true);
  const qvx::ResText* heads[4] = {&statustext::ColMotorCurrent, &statustext::ColInverterCurrent,
                                  &statustext::ColNominalPower, &statustext::ColNominalFrequency};
  for (int c = 0; c < 4; ++c) {
    ratedValueTable_->SetColLabelValue(c, heads[c]->GetText());
    ratedValueTable_->AutoSizeColLabelSize(c);
  }
  for (int r = 0; r < 7; ++r) ratedValueTable_->SetRowLabelValue(r, Caption(kRatedFirst[0] + r));
  tabularSizer->AddSpacer(20);
  tabularSizer->Add(temperatureTable_, 0, wxLEFT | wxRIGHT, 10);
  tabularSizer->AddSpacer(20);
  tabularSizer->Add(ratedValueTable_, 0, wxLEFT | wxRIGHT, 10);
  if (extended) {
    extendedTable_ = CreateTable(tabular, kExtendedTableId, 15, 1, false);
    for (int r = 0; r < 15; ++r) extendedTable_->SetRowLabelValue(r, Caption(kExtendedFirst + r));
    tabularSizer->AddSpacer(20);
    tabularSizer->Add(extendedTable_, 0, wxLEFT | wxRIGHT, 10);
  }
  // The row labels are measured when this is called, so it has to follow the loops that set them.
  // The extended table is null on a drive without those counters.
  for (wxGrid* grid : {temperatureTable_, ratedValueTable_, extendedTable_}) {
    if (grid != nullptr) grid->SetRowLabelSize(wxGRID_AUTOSIZE);
  }
  tabular->SetSizer(tabularSizer);
  // The tables at their places and sizes before the page first shows: the
  // toolkit lays the page out once at the frame's first showing, before the
  // page learns its size, and tables still at their first size have no room
  // for their scroll bars there.
  tabular->Layout();

  auto* graphic = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  auto* graphicSizer = new wxBoxSizer(wxVERTICAL);
  choice_ = new wxChoice(graphic, kChoiceId);
  // The order of the entries is the index into lists_, which OnCategoryChoice uses directly: four
  // rated values, then internal and IGBT temperature.
  for (const qvx::ResText* entry :
       {&statustext::ChoiceMotorCurrent, &statustext::ChoiceInverterCurrent, &statustext::ChoiceMotorPower,
        &statustext::ChoiceMotorFrequency, &statustext::ChoiceInternalTemp, &statustext::ChoiceIgbtTemp}) {
    choice_->Append(entry->GetText());
  }
  choice_->SetSelection(0);
  // The chart needs data that matches the preselected entry when it is created, so list 0 is
  // filled ahead of the other lists.
  FillList(0);
  pieData_ = qvx::ChartData::Create();
  for (const qvx::ChartSlice& slice : lists_[0]) pieData_->AddSlice(slice);
  pie_ = new qvx::PieChartCtrl(graphic, wxID_ANY, pieData_, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  graphicSizer->AddSpacer(20);
  graphicSizer->Add(choice_, 0, wxLEFT | wxRIGHT, 10);
  graphicSizer->AddSpacer(20);
  graphicSizer->Add(pie_, 1, wxEXPAND);
  graphic->SetSizer(graphicSizer);

  notebook_->AddPage(tabular, statustext::Tabular.GetText());
  notebook_->AddPage(graphic, statustext::Graphically.GetText());
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Layout();
}

// The classes' parameters may come into being with the drive's first
// answer: their captions are taken again with their values.
void DeviceUtilizationPanel::UpdateCaptions(wxGrid* table, uint32_t first, int rows) {
  bool changed = false;
  for (int r = 0; r < rows; ++r) {
    const wxString caption = Caption(first + static_cast<uint32_t>(r));
    // Unchanged captions are skipped, so an ordinary refresh of values causes no new layout.
    if (table->GetRowLabelValue(r) == caption) continue;
    table->SetRowLabelValue(r, caption);
    changed = true;
  }
  if (!changed) return;
  table->SetRowLabelSize(wxGRID_AUTOSIZE);
  // The wider or narrower label column alters the grid's best size; without this the sizer would
  // lay out with the cached one.
  table->InvalidateBestSize();
  Layout();
}

void DeviceUtilizationPanel::FillTemperatureTable() {
  UpdateCaptions(temperatureTable_, kTemperatureFirst, 8);
  for (int r = 0; r < 8; ++r) temperatureTable_->SetCellValue(r, 0, SPF::FormatSeconds(Seconds(kTemperatureFirst + r)));
}

void DeviceUtilizationPanel::FillRatedValueTable() {
  UpdateCaptions(ratedValueTable_, kRatedFirst[0], 7);
  for (int r = 0; r < 7; ++r) {
    // Column c shows block c, in the order of the heads set in CreateControls.
    for (int c = 0; c < 4; ++c) ratedValueTable_->SetCellValue(r, c, SPF::FormatSeconds(Seconds(kRatedFirst[c] + r)));
  }
}

void DeviceUtilizationPanel::FillExtendedTable() {
  if (extendedTable_ == nullptr) return;
  UpdateCaptions(extendedTable_, kExtendedFirst, 15);
  for (int r = 0; r < 15; ++r) extendedTable_->SetCellValue(r, 0, SPF::FormatSeconds(Seconds(kExtendedFirst + r)));
}

// The list number must be below kListCount, as the array access is unchecked. Classes with 0
// seconds keep their slice, so slice k always stands for class k and keeps its colour.
void DeviceUtilizationPanel::FillList(size_t list) {
  std::vector<qvx::ChartSlice>& slices = lists_[list];
  slices.clear();
  for (size_t k = 0; k < SliceCount(list); ++k) {
    slices.emplace_back(static_cast<double>(Seconds(SliceValueId(list, k))), SliceColour(k),
                        Caption(SliceLabelId(list, k)));
  }
}

// Sends the panel the same event that a user's choice causes, so the chart is updated in one
// place. It is queued, not handled at once, and wxPostEvent copies it, so the local event may go
// out of scope. Two posts in a row only repeat the same update.
void DeviceUtilizationPanel::PostChoice() {
  wxCommandEvent event(wxEVT_CHOICE, kChoiceId);
  event.SetEventObject(this);
  wxPostEvent(this, event);
}

void DeviceUtilizationPanel::BuildTemperatureSlices() {
  FillList(4);
  FillList(5);
  PostChoice();
}

void DeviceUtilizationPanel::BuildRatedValueSlices() {
  for (size_t list = 0; list < 4; ++list) FillList(list);
  PostChoice();
}

void DeviceUtilizationPanel::OnParameterChanged(wxCommandEvent& event) {
  // The event's integer is the id of the request being reported.
  switch (static_cast<uint32_t>(event.GetInt())) {
    case kTemperatureRequest:
      FillTemperatureTable();
      BuildTemperatureSlices();
      break;
    case kRatedValueRequest:
      FillRatedValueTable();
      BuildRatedValueSlices();
      break;
    case kExtendedRequest:
      if (HasExtendedCounters() && extendedTable_ != nullptr) FillExtendedTable();
      break;
    default:
      break;
  }
}

void DeviceUtilizationPanel::OnCategoryChoice(wxCommandEvent&) {
  // The selection is read from the control because the event from PostChoice carries none. With
  // nothing selected it is -1, which the check below keeps from being used as an index.
  const int selection = choice_->GetSelection();
  if (selection >= 0 && static_cast<size_t>(selection) < kListCount) pieData_->SetSlices(lists_[selection]);
  pie_->Show();
}
