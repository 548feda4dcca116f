/*
 * Turns the multi-pump values cached in the document into a grid with one column per pump, or into
 * one line of text when the drive is not a master. The listener drives every later redraw: a
 * reported id refills the cells and the button, and the ids that decide the role also choose
 * between grid and text. The timer draws nothing itself; it only requests values, whose arrival
 * then reaches the listener. Which column belongs to the connected drive, 0 for the master or 1
 * for the second master, decides where its own speed and pressures go.
 */
#include "status/multipumppanel.h"

#include <bitset>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "link/threads/zelmorevents.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxmessage.h"
#include "status/statustexts.h"
#include "widgets/windows/columnpersistence.h"

namespace pkey = qvx::pkey;

namespace {

constexpr int kPumps = 6;
constexpr int kRows = 8;
// The order is also the index into the row labels in CreateGrid, and MarkInactive loops from
// kTargetSpeed to kActualPressure, so a new row has to fit both.
enum Row { kFunction = 0, kAddress, kStatus, kTargetSpeed, kActualSpeed, kHours, kTargetPressure, kActualPressure };

constexpr uint32_t kPressureSource = 0x20006;
constexpr uint32_t kOperatingMode = 0x20008;
constexpr uint32_t kRole = 0x20063;
constexpr uint32_t kPumpCount = 0x200D5;
constexpr uint32_t kSecondMaster = 0x200D9;
constexpr uint32_t kOwnSpeed = 0x6004B;
constexpr uint32_t kTargetSpeedId = 0x6004E;
constexpr uint32_t kPressurePercent = 0x6008A;
constexpr uint32_t kSetpointPercent = 0x6008B;
// Ids ending in First belong to pump 0 and get the column index added: the speed of the third pump
// is 0x200051 + 2 = 0x200053.
constexpr uint32_t kHoursFirst = 0x200001;
constexpr uint32_t kStateFirst = 0x20000B;
constexpr uint32_t kMarkingMaster = 0x200029;
constexpr uint32_t kMarkingSecond = 0x20002A;
constexpr uint32_t kFaultFirst = 0x200033;
constexpr uint32_t kWord1First = 0x20003D;
constexpr uint32_t kWord2First = 0x200047;
constexpr uint32_t kSpeedFirst = 0x200051;

const wxColour kOrange(255, 128, 0);
const wxColour kPaleGreen(152, 255, 152);
const wxColour kGreen(0, 255, 0);
const wxColour kDarkGreen(0, 176, 80);
const wxColour kCyan(0, 255, 255);
const wxColour kRed(255, 64, 64);
const wxColour kWhite(255, 255, 255);
const wxColour kLightGrey(192, 192, 192);

bool HasSecondMaster(uint32_t value) { return value == 1 || value == 3; }

}  // namespace

// Id, position, size and style are ignored; only the name reaches wxPanel. The stored column
// widths are restored after CreateControls, because CreateGrid sets a default width on each column
// that would overwrite them.
MultiPumpPanel::MultiPumpPanel(InverterDocument* document, wxWindow* parent, wxWindowID, const wxPoint&,
                               const wxSize&, long, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name), document_(document), timer_(this, kTimerId) {
  SetBackgroundColour(parent->GetBackgroundColour());
  Bind(zelmorEVT_ACK_MULTIPUMP_ERRORS_REPLY, &MultiPumpPanel::OnAcknowledgeReply, this);
  Bind(wxEVT_BUTTON, &MultiPumpPanel::OnAcknowledge, this, kButtonId);
  Bind(wxEVT_COMMAND_ENTER, &MultiPumpPanel::OnParameterChanged, this, kListenerId);
  Bind(wxEVT_TIMER, &MultiPumpPanel::OnTimer, this, kTimerId);
  CreateControls();
  if (grid_ != nullptr) qvx::RestoreGridColumnWidths(grid_);
  if (document_ != nullptr) {
    for (uint32_t id : {kRecordId, kOperatingMode, kRole, kSecondMaster, kPumpCount}) {
      document_->AddListener(this, kListenerId, id);
    }
  }
}

// The widths are saved here because the grid, a child window, is still alive until the base class
// destructor runs.
MultiPumpPanel::~MultiPumpPanel() {
  timer_.Stop();
  if (document_ != nullptr) document_->RemoveListener(this);
  if (grid_ != nullptr) qvx::SaveGridColumnWidths(grid_);
}

void MultiPumpPanel::SetDocument(InverterDocument* document) {
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
}

// Without a document each value reads as 0, which is not operating mode 4, so the panel falls back
// to its text.
uint32_t MultiPumpPanel::UInt(uint32_t id) const {
  return document_ != nullptr ? document_->GetParameterPropertyUInt(id, pkey::kValue, 0) : 0;
}

double MultiPumpPanel::Double(uint32_t id) const {
  return document_ != nullptr ? document_->GetParameterPropertyDouble(id, pkey::kValue, 0.0) : 0.0;
}

wxString MultiPumpPanel::Unit(uint32_t id) const {
  return document_ != nullptr ? document_->GetParameterPropertyString(id, pkey::kUnit, wxString()) : wxString();
}

int MultiPumpPanel::GetTextWidth(const wxString& text) const { return GetTextExtent(text).x; }

void MultiPumpPanel::CreateControls() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  modeText_ = new wxStaticText(this, wxID_ANY, statustext::MultipumpNotInMode.GetText(), wxDefaultPosition,
                               wxDefaultSize, 0, wxS("staticText"));
  sizer->Add(modeText_, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(CreateGrid(), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  button_ = new wxButton(this, kButtonId, statustext::MultipumpAcknowledge.GetText(), wxDefaultPosition,
                         wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
  sizer->Add(button_, 0, wxALL, 10);
  // UpdateMode shows and hides the text, the grid and the button, so all three must exist before
  // this call. It may already start the timer.
  UpdateMode();
  UpdateAcknowledgeButton();
  SetSizer(sizer, true);
  sizer->SetSizeHints(this);
  Layout();
}

wxSizer* MultiPumpPanel::CreateGrid() {
  // Twenty wide letters set the default column width, so it follows the panel's font.
  const int width = GetTextWidth(wxS("MMMMMMMMMMMMMMMMMMMM"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  grid_ = new wxGrid(this, kGridId, wxPoint(0, 0), wxDefaultSize, wxWANTS_CHARS, wxS("grid"));
  grid_->BeginBatch();
  grid_->CreateGrid(kRows, kPumps, wxGrid::wxGridSelectCells);
  grid_->SetTabBehaviour(wxGrid::Tab_Leave);
  grid_->SetColLabelSize(0);
  grid_->EnableEditing(false);
  const qvx::ResText* labels[kRows] = {&statustext::MultipumpFunction,       &statustext::MultipumpAddress,
                                       &statustext::MultipumpStatus,         &statustext::MultipumpTargetSpeed,
                                       &statustext::MultipumpActualSpeed,    &statustext::MultipumpOperatingHours,
                                       &statustext::MultipumpTargetPressure, &statustext::MultipumpActualPressure};
  for (int r = 0; r < kRows; ++r) grid_->SetRowLabelValue(r, labels[r]->GetText());
  for (int c = 0; c < kPumps; ++c) {
    grid_->SetCellValue(kFunction, c,
                        c == 0 ? statustext::MultipumpMaster.GetText() : statustext::MultipumpSlaveName.GetText());
    grid_->SetCellValue(kAddress, c, wxString::Format(wxS("%d"), c + 1));
    // Only columns 0 and 1 can belong to a master, so the others never show a pressure.
    if (c >= 2) {
      grid_->SetCellValue(kTargetPressure, c, wxS("-"));
      grid_->SetCellValue(kActualPressure, c, wxS("-"));
    }
    grid_->SetColSize(c, width);
  }
  // The automatic width is measured from the labels, so they have to be set first.
  grid_->SetRowLabelSize(wxGRID_AUTOSIZE);
  grid_->SetRowSize(kStatus, 100);
  grid_->EndBatch();
  sizer->Add(grid_, 1, wxEXPAND, 0);
  return sizer;
}

bool MultiPumpPanel::IsGridShown() const { return grid_->IsShown(); }

// Ties polling to visibility: the timer runs while the grid shows and stops with the text. The
// IsRunning test keeps a repeated call from restarting the interval and delaying the next poll.
void MultiPumpPanel::ShowGrid(bool shown, const wxString& text) {
  if (shown) {
    modeText_->Hide();
    grid_->Show();
    button_->Show();
    if (!timer_.IsRunning()) timer_.Start(kPollMs);
  } else {
    modeText_->SetLabel(text);
    modeText_->Show();
    grid_->Hide();
    button_->Hide();
    if (timer_.IsRunning()) timer_.Stop();
  }
  Layout();
}

void MultiPumpPanel::UpdateMode() {
  if (UInt(kOperatingMode) != 4) return ShowGrid(false, statustext::MultipumpNotInMode.GetText());
  const uint32_t role = UInt(kRole);
  const uint32_t second = UInt(kSecondMaster);
  // Role 1 gets the grid outright, role 2 only with a second master configured (1 or 3). Role 2
  // with value 2 gets the emergency slave text, with value 0 the plain slave text.
  if (role == 1 || (role == 2 && HasSecondMaster(second))) return ShowGrid(true, wxString());
  ShowGrid(false, second == 2 || second == 3 ? statustext::MultipumpSlaveEmergency.GetText()
                                             : statustext::MultipumpSlave.GetText());
}

void MultiPumpPanel::UpdateAcknowledgeButton() {
  // Read as signed, so a count such as 0xFFFFFFFF becomes -1 and the loop does not run, which
  // leaves the button disabled.
  const int32_t count = static_cast<int32_t>(UInt(kPumpCount));
  for (int p = 0; p < count && p < kPumps; ++p) {
    // Only the error words count here. A fault flag without bits, shown as a timeout, does not
    // enable the button.
    if (UInt(kWord1First + p) != 0 || UInt(kWord2First + p) != 0) {
      button_->Enable();
      return;
    }
  }
  button_->Disable();
}

void MultiPumpPanel::UpdatePressureTexts() {
  struct Source {
    uint32_t source, minimum, maximum, input;
  };
  static constexpr Source kSources[] = {
      {0, 0x20068, 0x20069, 0x90005}, {1, 0x2006B, 0x2006C, 0x90006}, {4, 0x200F6, 0x200F7, 0x90009}};
  const uint32_t source = UInt(kPressureSource);
  for (const Source& s : kSources) {
    if (s.source != source) continue;
    const double minimum = Double(s.minimum);
    const double a = Double(kSetpointPercent);
    // The drive's own scaling constant is a single-precision 0.01.
    const double target = ((Double(s.maximum) - minimum) * a) * static_cast<double>(0.01f) + minimum;
    const wxString unit = Unit(s.input);
    targetPressure_ = wxString::Format(wxS("%.2f "), target) + unit;
    actualPressure_ = wxString::Format(wxS("%.2f "), Double(s.input)) + unit;
    return;
  }
  targetPressure_ = wxString::Format(wxS("%.2f %%"), Double(kSetpointPercent));
  actualPressure_ = wxString::Format(wxS("%.2f %%"), Double(kPressurePercent));
}

wxString MultiPumpPanel::GetPumpErrorText(int pump) const {
  if (UInt(kFaultFirst + pump) == 0) return wxString();
  const uint32_t w1 = UInt(kWord1First + pump);
  const uint32_t w2 = UInt(kWord2First + pump);
  if (w1 == 0 && w2 == 0) return wxS(" (1):\n") + statustext::MultipumpTimeout.GetText();
  const int count = static_cast<int>(std::bitset<32>(w1).count() + std::bitset<32>(w2).count());
  wxString text = wxString::Format(wxS(" (%d):"), count);
  const uint32_t words[2] = {w1, w2};
  // Numbers run on across the words: bit 0 of the first word is error 1 and bit 30 is 31, then bit
  // 0 of the second is 32. Words 5 and 1 give " (3):" and lines for 1, 3 and 32.
  const uint32_t first[2] = {1, 32};
  for (int w = 0; w < 2; ++w) {
    for (uint32_t b = 0; b <= 30; ++b) {
      if ((words[w] >> b) & 1) {
        const uint32_t number = first[w] + b;
        text << wxString::Format(wxS("\n%u: "), number)
             << (document_ != nullptr ? document_->GetDeviceErrorText(number) : wxString());
      }
    }
  }
  return text;
}

bool MultiPumpPanel::StatusCellLook(uint32_t state, double speed, wxColour* colour, uint32_t* shownState) {
  *shownState = state;
  switch (state) {
    case 0: case 1: case 6: case 9: case 10: case 11: *colour = kOrange; return true;
    case 2: *colour = kPaleGreen; return true;
    // State 3 has two looks: at speed exactly 0 it keeps its own text in bright green, otherwise
    // it borrows the text of 7 in dark green. A reported 7 is itself treated as unknown.
    case 3:
      *colour = speed == 0.0 ? kGreen : kDarkGreen;
      *shownState = speed == 0.0 ? 3 : 7;
      return true;
    case 4: *colour = kCyan; return true;
    case 5: case 8: *colour = kRed; return true;
    default: *colour = kWhite; return false;
  }
}

bool MultiPumpPanel::UpdateStatusCell(int column, bool ownColumn) {
  uint32_t state = UInt(kStateFirst + column);
  // For another pump a fault flag overrides the reported state, so its cell turns red whatever the
  // state says. The drive's own column keeps its state and takes its speed from kOwnSpeed.
  if (!ownColumn && UInt(kFaultFirst + column) != 0) state = 5;
  const double speed = Double(ownColumn ? kOwnSpeed : kSpeedFirst + column);
  wxColour colour;
  uint32_t shown = 0;
  const bool known = StatusCellLook(state, speed, &colour, &shown);
  grid_->SetCellBackgroundColour(kStatus, column, colour);
  // An unknown state has whitened the cell by now, but the previous text stays in it.
  if (!known) return false;
  wxString text;
  if (document_ != nullptr && document_->GetTemplates() != nullptr) text = document_->GetTemplates()->GetStateText(shown);
  grid_->SetCellValue(kStatus, column, text + GetPumpErrorText(column));
  return true;
}

// Target and actual speeds both take the unit of the target speed parameter.
wxString MultiPumpPanel::SpeedText(double value) const {
  return wxString::Format(wxS("%.2f "), value) + Unit(kTargetSpeedId);
}

// Uses the same role test as UpdateMode but not the operating mode, so cells are also filled while
// the grid is hidden. On a plain slave nothing is written.
void MultiPumpPanel::UpdateGrid() {
  const uint32_t role = UInt(kRole);
  if (role == 1) {
    UpdateGridAsMaster();
  } else if (role == 2 && HasSecondMaster(UInt(kSecondMaster))) {
    UpdateGridAsSecondMaster();
  }
}

void MultiPumpPanel::UpdateSlaveColumn(int pump) {
  // An unknown state whitens its cell; the pump's other cells and the other
  // pumps are still written.
  UpdateStatusCell(pump, false);
  // The target speed is one value shared by the whole group; the speed and hours below are read
  // per pump.
  grid_->SetCellValue(kTargetSpeed, pump, SpeedText(Double(kTargetSpeedId)));
  grid_->SetCellValue(kActualSpeed, pump, SpeedText(Double(kSpeedFirst + pump)));
  grid_->SetCellValue(kHours, pump, SPF::FormatSeconds(UInt(kHoursFirst + pump)));
  // Dashes are written again because this column may have held the drive's own pressures under an
  // earlier role.
  grid_->SetCellValue(kTargetPressure, pump, wxS("-"));
  grid_->SetCellValue(kActualPressure, pump, wxS("-"));
}

// Function and address stay readable; the rows from the status down are overwritten.
void MultiPumpPanel::MarkInactive(int column) {
  grid_->SetCellValue(kStatus, column, statustext::MultipumpInactive.GetText());
  grid_->SetCellBackgroundColour(kStatus, column, kLightGrey);
  for (int r = kTargetSpeed; r <= kActualPressure; ++r) grid_->SetCellValue(r, column, wxS("-"));
}

void MultiPumpPanel::UpdateGridAsMaster() {
  const int32_t count = static_cast<int32_t>(UInt(kPumpCount));
  UpdatePressureTexts();
  // Holds back repainting until the function returns, so the many cell changes appear at once.
  wxGridUpdateLocker batch(grid_);
  UpdateStatusCell(0, true);
  grid_->SetCellValue(kTargetSpeed, 0, SpeedText(Double(kTargetSpeedId)));
  grid_->SetCellValue(kActualSpeed, 0, SpeedText(Double(kSpeedFirst)));
  grid_->SetCellValue(kHours, 0, SPF::FormatSeconds(UInt(kHoursFirst)));
  grid_->SetCellValue(kTargetPressure, 0, targetPressure_);
  grid_->SetCellValue(kActualPressure, 0, actualPressure_);
  if (HasSecondMaster(UInt(kSecondMaster))) {
    grid_->SetCellValue(kFunction, 1, statustext::MultipumpSecondMaster.GetText());
    const bool masterActive = UInt(kMarkingMaster) == 1;
    grid_->SetCellBackgroundColour(kFunction, 0, masterActive ? kDarkGreen : kOrange);
    grid_->SetCellBackgroundColour(kFunction, 1, masterActive ? kOrange : kDarkGreen);
  } else {
    // Undoes the name and colours left over from a time when a second master was configured.
    grid_->SetCellValue(kFunction, 1, statustext::MultipumpSlaveName.GetText());
    grid_->SetCellBackgroundColour(kFunction, 0, kWhite);
    grid_->SetCellBackgroundColour(kFunction, 1, kWhite);
  }
  for (int p = 1; p < count && p < kPumps; ++p) UpdateSlaveColumn(p);
  // With a count of 3 this greys columns 5, 4 and 3. A count of 0 or less also greys column 0,
  // replacing what was written above.
  for (int c = kPumps - 1; c >= 0 && c >= count; --c) MarkInactive(c);
}

// Mirrors UpdateGridAsMaster with column 1 as the drive's own. The master in column 0 is filled
// like any other pump, and kMarkingSecond decides which of the two is marked active.
void MultiPumpPanel::UpdateGridAsSecondMaster() {
  grid_->SetCellValue(kFunction, 1, statustext::MultipumpSecondMaster.GetText());
  const int32_t count = static_cast<int32_t>(UInt(kPumpCount));
  UpdatePressureTexts();
  wxGridUpdateLocker batch(grid_);
  UpdateStatusCell(1, true);
  grid_->SetCellValue(kTargetSpeed, 1, SpeedText(Double(kTargetSpeedId)));
  grid_->SetCellValue(kActualSpeed, 1, SpeedText(Double(kSpeedFirst + 1)));
  grid_->SetCellValue(kHours, 1, SPF::FormatSeconds(UInt(kHoursFirst + 1)));
  grid_->SetCellValue(kTargetPressure, 1, targetPressure_);
  grid_->SetCellValue(kActualPressure, 1, actualPressure_);
  const bool secondActive = UInt(kMarkingSecond) == 1;
  grid_->SetCellBackgroundColour(kFunction, 1, secondActive ? kDarkGreen : kOrange);
  grid_->SetCellBackgroundColour(kFunction, 0, secondActive ? kOrange : kDarkGreen);
  for (int p = 0; p < count && p < kPumps; ++p) {
    if (p != 1) UpdateSlaveColumn(p);
  }
  for (int c = kPumps - 1; c >= 0 && c >= count; --c) {
    // Column 1 is the connected drive itself, so it stays filled even when the count is 1 or less.
    if (c != 1) MarkInactive(c);
  }
}

void MultiPumpPanel::OnParameterChanged(wxCommandEvent& event) {
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  UpdateGrid();
  UpdateAcknowledgeButton();
  // The mode is switched last, so a grid that now appears already holds current cells. A changed
  // pump count affects cells and button only.
  if (id == kOperatingMode || id == kRole || id == kSecondMaster) UpdateMode();
}

void MultiPumpPanel::OnTimer(wxTimerEvent&) {
  if (document_ == nullptr) return;
  // The first five ids have no listener here; their new values are drawn when a listened id, such
  // as the record requested last, is reported.
  for (uint32_t id : {0x90005u, 0x90006u, kSetpointPercent, kPressurePercent, kTargetSpeedId, kRecordId}) {
    document_->RequestParameter(id);
  }
}

void MultiPumpPanel::OnAcknowledge(wxCommandEvent&) {
  // Passing the panel lets the reply come back to OnAcknowledgeReply, which is bound in the
  // constructor.
  if (document_ != nullptr) document_->AcknowledgeMultipumpErrors(this);
}

void MultiPumpPanel::OnAcknowledgeReply(ZelmorAckMultipumpErrorsReplyWxEvent& event) {
  // Success needs no action here: the button and the error texts change once the drive's error
  // words are reported anew.
  if (event.GetStatus() != 0) qvx::ShowErrorMessage(this, statustext::AppError(wxS("E262")));
}
