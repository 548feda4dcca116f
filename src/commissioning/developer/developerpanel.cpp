/*
 * Shows and edits one drive's lookup table and pulse map in grids and text boxes, with the
 * inverter document as the store behind them. Fill methods copy values from the document to the
 * controls, edit handlers parse what was typed and put it back into the document, and the button
 * handlers exchange the tables with the drive or with binary files. Drive traffic is asynchronous:
 * a read ends in OnParameterNotify, which refills the controls, and the outcome of a write arrives
 * in the two reply handlers. The table grid is filled from snapshot_ rather than from the
 * document, so the snapshot has to be retaken first.
 */
#include "commissioning/developer/developerpanel.h"

#include <algorithm>
#include <cstring>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/valnum.h>
#include <wx/valtext.h>

#include "app/dialogs/filechoice.h"
#include "commissioning/developer/developertexts.h"
#include "commissioning/developer/lutrecords.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorevents.h"
#include "model/parameteridlist.h"
#include "model/parameterkeys.h"
#include "platform/files.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/text/qvxmessage.h"

// Lets wxWidgets create a panel by class name through the private default constructor. Such an
// object has no controls, no bindings and no running timer; the null tests in the fill methods
// cover that state.
wxIMPLEMENT_DYNAMIC_CLASS(DeveloperPanel, wxPanel);

namespace {

namespace pkey = qvx::pkey;
using namespace developer;

// Order here is the order on screen, from left to right. A new id also needs a case in ButtonText
// and a Bind in the constructor.
constexpr int kButtonIds[] = {DeveloperPanel::kReadId,
                              DeveloperPanel::kWriteId,
                              DeveloperPanel::kWriteLutBinId,
                              DeveloperPanel::kReadLutBinId,
                              DeveloperPanel::kWriteParameterBinId,
                              DeveloperPanel::kWriteMotorParameterBinId,
                              DeveloperPanel::kMergeBinFilesId};

const wxString kBinWildcard = wxS("bin files (*.bin)|*.bin");
// The characters that may be typed into the table and pulse-map boxes. Sign, point and letters are
// left out because the entries are unsigned decimal numbers; how many numbers are accepted is left
// to ParseValues.
const wxString kTableChars = wxS(" ,0123456789");

const qvx::ResText* ButtonText(int id) {
  switch (id) {
    case DeveloperPanel::kReadId: return &text::Read;
    case DeveloperPanel::kWriteId: return &text::Write;
    case DeveloperPanel::kWriteLutBinId: return &text::WriteLutBin;
    case DeveloperPanel::kReadLutBinId: return &text::ReadLutBin;
    case DeveloperPanel::kWriteParameterBinId: return &text::WriteParameterBin;
    case DeveloperPanel::kWriteMotorParameterBinId: return &text::WriteMotorParameterBin;
    // kMergeBinFilesId has no case of its own and lands here, so an id added to kButtonIds without
    // a case would get the merge caption too.
    default: return &text::MergeBinFiles;
  }
}

wxString Choose(wxWindow* parent, bool save, const wxString& title, const wxString& name) {
  app::FileChoiceRequest request;
  request.save = save;
  request.title = title;
  request.wildcard = kBinWildcard;
  request.name = name;
  return app::ChooseFile(parent, request);
}

// A file's message and, on its next line, the system's reason (when it gave one).
wxString WithSystemReason(const wxString& message, const wxString& path, uint32_t error) {
  // With error 0 the message stands alone, without a second line.
  if (error == 0) return message;
  return message + wxS("\n") + qvx::FormatFileError(path, qvx::kFileOk, error);
}

// Written whole through a temporary file renamed into place; an error box
// with the system's reason when that fails.
bool WriteWholeFile(wxWindow* parent, const wxString& path, const uint8_t* bytes, size_t size) {
  const qvx::FileResult written = qvx::WriteWholeFile(path, bytes, size);
  if (written.IsOk()) return true;
  qvx::ShowErrorMessage(parent, WithSystemReason(text::CannotSave.Format(path), path, written.systemError));
  return false;
}

// The file's bytes; false after an error box with the system's reason.
bool ReadWholeFile(wxWindow* parent, const wxString& path, std::vector<uint8_t>* bytes) {
  int error = 0;
  if (qv::platform::ReadFileWhole(path.utf8_string(), bytes, &error)) return true;
  qvx::ShowErrorMessage(parent, WithSystemReason(text::CannotOpen.Format(path), path, static_cast<uint32_t>(error)));
  return false;
}

// The row parameter's label up to its last "_" (empty without one).
wxString LabelBeforeLastUnderscore(const wxString& label) {
  // The second argument makes Find search from the end, so "A_1_2" gives "A_1" and "A_1" gives
  // "A".
  const int at = label.Find('_', true);
  return at == wxNOT_FOUND ? wxString() : label.Left(static_cast<size_t>(at));
}

// A grid's decimal text as a double in the C form ("1.5"); false for no number.
bool ParseDouble(wxString text, double* value) {
  text.Trim(true).Trim(false);
  // An emptied cell counts as 0.0 and succeeds, so clearing a scalar or table cell stores zero
  // instead of being vetoed.
  if (text.empty()) {
    *value = 0.0;
    return true;
  }
  // ToCDouble ignores the user's locale and wants the whole string to be a number: "1.5" passes,
  // "1,5" and "1.5x" fail. The fill methods write with FromCDouble, so what they show can be
  // parsed back under any locale.
  return text.ToCDouble(value);
}

wxGrid* MakeGrid(wxWindow* parent, int id, int rows, int columns) {
  auto* grid = new wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, wxS("grid"));
  grid->CreateGrid(rows, columns, wxGrid::wxGridSelectCells);
  // Tab moves on to the next control of the panel instead of the next cell.
  grid->SetTabBehaviour(wxGrid::Tab_Leave);
  grid->DisableDragRowSize();
  grid->DisableDragColSize();
  return grid;
}

// Wraps a grid in a sizer of its own, so that each Create method can hand CreateControls a sizer,
// as CreateTableTextBox does with its box.
wxSizer* Own(wxWindow* window) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(window, 1, wxEXPAND, 0);
  return sizer;
}

}  // namespace

DeveloperPanel::DeveloperPanel(InverterDocument* document, wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name), document_(document), timer_(this, kTimerId) {
  if (document != nullptr) {
    // These are the ids OnParameterNotify tests for; another id handled there must be registered
    // here as well, or its notification won't arrive.
    for (uint32_t id : {kLutHeaderRecordId, kLutValue1Id, kLutFlagsId}) document->AddListener(this, kListenerId, id);
  }
  SetBackgroundColour(parent->GetBackgroundColour());
  // Must come before CreateControls, because CreateTableGrid fills its cells from snapshot_ and
  // sizes the columns to them.
  snapshot_ = TakeTableSnapshot(document);
  CreateControls();
  // Finds its buttons through buttons_, which CreateControls has just filled.
  UpdateButtons();

  // The document's notifications arrive as wxEVT_COMMAND_ENTER under kListenerId, the id passed to
  // AddListener above.
  Bind(wxEVT_COMMAND_ENTER, &DeveloperPanel::OnParameterNotify, this, kListenerId);
  // The CHANGING event comes before the grid takes the new text: GetString returns what was typed,
  // and Veto in a handler keeps the old cell value.
  Bind(wxEVT_GRID_CELL_CHANGING, &DeveloperPanel::OnHeaderCellChanged, this, kHeaderGridId);
  Bind(wxEVT_GRID_CELL_CHANGING, &DeveloperPanel::OnScalarCellChanged, this, kScalarGridId);
  Bind(wxEVT_GRID_CELL_CHANGING, &DeveloperPanel::OnTableCellChanged, this, kTableGridId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnReadButton, this, kReadId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnWriteButton, this, kWriteId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnWriteLutBinFileButton, this, kWriteLutBinId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnReadLutBinFileButton, this, kReadLutBinId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnWriteParameterBinFileButton, this, kWriteParameterBinId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnWriteMotorParameterBinFileButton, this, kWriteMotorParameterBinId);
  Bind(wxEVT_BUTTON, &DeveloperPanel::OnMergeBinFileButton, this, kMergeBinFilesId);
  Bind(wxEVT_TEXT_ENTER, &DeveloperPanel::OnTable1Enter, this, kTable1TextId);
  Bind(wxEVT_TEXT_ENTER, &DeveloperPanel::OnTable2Enter, this, kTable2TextId);
  Bind(wxEVT_TEXT_ENTER, &DeveloperPanel::OnPulsMapEnter, this, kPulseMapTextId);
  Bind(wxEVT_TIMER, &DeveloperPanel::OnTimer, this, kTimerId);
  Bind(zelmorEVT_SEND_LUT_DATA_REPLY, &DeveloperPanel::OnLutReply, this);
  Bind(zelmorEVT_SEND_PULS_MAP_DATA_REPLY, &DeveloperPanel::OnPulsMapReply, this);
  // Started last, since OnTimer uses activity_ without a null test and so needs the finished
  // controls.
  timer_.Start(kTimerMs);
}

DeveloperPanel::~DeveloperPanel() {
  timer_.Stop();
  // document_ is a weak reference and reads as null once the document is gone, so a panel that
  // outlives its document skips the removal.
  if (InverterDocument* document = document_.get()) document->RemoveListener(this);
}

void DeveloperPanel::SetDocument(InverterDocument* document) {
  if (InverterDocument* old = document_.get()) old->RemoveListener(this);
  document_ = document;
}

wxButton* DeveloperPanel::GetButton(int id) const {
  for (wxButton* button : buttons_) {
    if (button->GetId() == id) return button;
  }
  return nullptr;
}

// --- Layout --------------------------------------------------------------------------

void DeveloperPanel::CreateControls() {
  InverterDocument* document = document_.get();
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(CreateHeaderGrid(), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  main->Add(CreateScalarGrid(), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  main->Add(CreateTableGrid(), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  main->Add(CreateTableTextBox(text::Table1Box.GetText(), kTable1TextId, &table1Text_), 0,
            wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  main->Add(CreateTableTextBox(text::Table2Box.GetText(), kTable2TextId, &table2Text_), 0,
            wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  // Without the group no box is made and pulseMapText_ stays null; FillPulsMapText and
  // OnPulsMapEnter return early on that.
  if (document != nullptr && document->HasGroup(kPulseMapGroup)) {
    main->Add(CreateTableTextBox(text::PulseMapBox.GetText(), kPulseMapTextId, &pulseMapText_), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  }
  // Needs both the scalar and the table grid, because it labels rows in each and returns without
  // effect while either is missing.
  UpdateRowLabels();

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (int id : kButtonIds) {
    auto* button = new wxButton(this, id, ButtonText(id)->GetText(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("button"));
    // The first button gets no left gap, since the row itself is added with a left border.
    row->Add(button, 0, id == kReadId ? wxBOTTOM : wxBOTTOM | wxLEFT, 10);
    buttons_.push_back(button);
  }
  activity_ = new wxActivityIndicator(this, kActivityId);
  // Hidden until OnTimer sees it running.
  activity_->Hide();
  row->Add(activity_, 0, wxLEFT, 10);
  main->Add(row, 0, wxLEFT | wxTOP, 10);
  SetSizer(main);
  main->SetSizeHints(this);
  Layout();
}

wxSizer* DeveloperPanel::CreateHeaderGrid() {
  headerGrid_ = MakeGrid(this, kHeaderGridId, 6, 1);
  headerGrid_->SetColLabelSize(0);
  for (int r = 0; r < 6; ++r) {
    // Rows 0 to 4 map to consecutive ids from kLutValue1Id, 0x180001 to 0x180005, so row 4 is the
    // flags value. Row 5 is text and is filled from kLutTextId.
    const uint32_t id = kLutValue1Id + static_cast<uint32_t>(r);
    const InverterDocument* document = document_.get();
    headerGrid_->SetRowLabelValue(
        r, document != nullptr ? document->GetParameterPropertyString(id, pkey::kLabel, wxString()) : wxString());
    if (r == 5) {
      // Limits the text to 16 characters, the length of the sample used below to size the column.
      headerGrid_->SetCellEditor(r, 0, new wxGridCellTextEditor(16));
      continue;
    }
    auto* editor = new wxGridCellTextEditor;
    // Rows 1 and 2 are the two table lengths and take at most 65535; the other numeric rows accept
    // the full 32-bit range.
    const bool narrow = r == 1 || r == 2;
    // A null pointer binds no variable: the validator only restricts what can be typed, and
    // OnHeaderCellChanged does the storing.
    wxIntegerValidator<uint32_t> validator(nullptr);
    validator.SetRange(0, narrow ? 0xFFFFu : 0xFFFFFFFFu);
    editor->SetValidator(validator);
    headerGrid_->SetCellEditor(r, 0, editor);
  }
  // A sample of full length that makes AutoSizeColumns reserve room for 16 characters.
  // FillHeaderGrid then replaces it with the document's text, so it has to run after the sizing.
  headerGrid_->SetCellValue(5, 0, wxS("0123456789abcdef"));
  headerGrid_->SetRowLabelSize(wxGRID_AUTOSIZE);
  headerGrid_->AutoSizeColumns();
  FillHeaderGrid();
  return Own(headerGrid_);
}

wxSizer* DeveloperPanel::CreateScalarGrid() {
  scalarGrid_ = MakeGrid(this, kScalarGridId, 2, 1);
  scalarGrid_->SetColLabelSize(0);
  const InverterDocument* document = document_.get();
  for (int r = 0; r < 2; ++r) {
    const uint32_t id = r == 0 ? kScalar1Id : kScalar2Id;
    scalarGrid_->SetRowLabelValue(
        r, document != nullptr ? document->GetParameterPropertyString(id, pkey::kLabel, wxString()) : wxString());
  }
  scalarGrid_->SetColFormatFloat(0);
  scalarGrid_->SetRowLabelSize(wxGRID_AUTOSIZE);
  // Filled before AutoSizeColumns, so the column width is taken from real values.
  FillScalarGrid();
  scalarGrid_->AutoSizeColumns();
  return Own(scalarGrid_);
}

wxSizer* DeveloperPanel::CreateTableGrid() {
  tableGrid_ = MakeGrid(this, kTableGridId, static_cast<int>(kGridSize), static_cast<int>(kGridSize));
  for (int c = 0; c < static_cast<int>(kGridSize); ++c) {
    tableGrid_->SetColLabelValue(c, text::ColumnLabel(c + 1));
    tableGrid_->SetColFormatFloat(c);
  }
  FillTableGrid();
  tableGrid_->SetRowLabelSize(wxGRID_AUTOSIZE);
  tableGrid_->AutoSizeColumns();
  return Own(tableGrid_);
}

wxSizer* DeveloperPanel::CreateTableTextBox(const wxString& label, int id, wxTextCtrl** box) {
  auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, label);
  wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
  // The same character set serves all three boxes.
  validator.SetCharIncludes(kTableChars);
  *box = new wxTextCtrl(sizer->GetStaticBox(), id, wxString(), wxDefaultPosition, wxSize(-1, 60),
                        wxTE_MULTILINE | wxTE_PROCESS_ENTER, validator, wxS("text"));
  sizer->Add(*box, 1, wxEXPAND, 0);
  (*box)->Bind(wxEVT_KILL_FOCUS, &DeveloperPanel::OnTextKillFocus, this);
  // The caller passes the address of the member itself, so table1Text_, table2Text_ or
  // pulseMapText_ is already set when the matching fill method reads it.
  if (id == kTable1TextId) FillTable1Text();
  if (id == kTable2TextId) FillTable2Text();
  if (id == kPulseMapTextId) FillPulsMapText();
  return sizer;
}

// --- Filling ---------------------------------------------------------------------------

void DeveloperPanel::RefreshAll() {
  // The snapshot goes first because FillTableGrid reads only snapshot_. The fills below overwrite
  // whatever stands in the controls, including text typed but not yet entered.
  snapshot_ = TakeTableSnapshot(document_.get());
  FillHeaderGrid();
  FillScalarGrid();
  FillTableGrid();
  FillTable1Text();
  FillTable2Text();
  FillPulsMapText();
}

void DeveloperPanel::FillHeaderGrid() {
  const InverterDocument* document = document_.get();
  // Without a document the cells keep what they show.
  if (headerGrid_ == nullptr || document == nullptr) return;
  for (int r = 0; r < 5; ++r) {
    const uint32_t id = kLutValue1Id + static_cast<uint32_t>(r);
    headerGrid_->SetCellValue(r, 0, wxString::Format(wxS("%u"), document->GetParameterPropertyUInt(id, pkey::kValue, 0)));
  }
  headerGrid_->SetCellValue(5, 0, document->GetParameterPropertyString(kLutTextId, pkey::kValue, wxString()));
  // Takes back the yellow that EnterTable leaves on a length row, so a caller that wants the mark
  // must set it after this call.
  headerGrid_->SetCellBackgroundColour(1, 0, *wxWHITE);
  headerGrid_->SetCellBackgroundColour(2, 0, *wxWHITE);
  headerGrid_->ForceRefresh();
}

void DeveloperPanel::FillScalarGrid() {
  const InverterDocument* document = document_.get();
  if (scalarGrid_ == nullptr || document == nullptr) return;
  for (int r = 0; r < 2; ++r) {
    const uint32_t id = r == 0 ? kScalar1Id : kScalar2Id;
    scalarGrid_->SetCellValue(r, 0, wxString::FromCDouble(document->GetParameterPropertyDouble(id, pkey::kValue, 0.0), 6));
  }
}

void DeveloperPanel::FillTableGrid() {
  if (tableGrid_ == nullptr) return;
  // Holds back repainting until all cells are set.
  wxGridUpdateLocker lock(tableGrid_);
  for (size_t slot = 0; slot < kGridSlots; ++slot) {
    // Slots run row by row: with a grid size of 8, slot 10 is row 1, column 2.
    const int r = static_cast<int>(slot / kGridSize);
    const int c = static_cast<int>(slot % kGridSize);
    // Fewer candidates than slots leave the last cells empty.
    tableGrid_->SetCellValue(r, c, slot < snapshot_.size() ? wxString::FromCDouble(snapshot_[slot], 6) : wxString());
  }
}

void DeveloperPanel::FillTable1Text() {
  if (table1Text_ == nullptr) return;
  table1Text_->SetValue(FormatValues(document_.get(), kTable1FirstId, kTableEntries));
  // Marks the text as unedited, so that merely passing through the box does not make EnterTable
  // store the table again.
  table1Text_->DiscardEdits();
}

void DeveloperPanel::FillTable2Text() {
  if (table2Text_ == nullptr) return;
  table2Text_->SetValue(FormatValues(document_.get(), kTable2FirstId, kTableEntries));
  table2Text_->DiscardEdits();
}

void DeveloperPanel::FillPulsMapText() {
  if (pulseMapText_ == nullptr) return;
  pulseMapText_->SetValue(FormatValues(document_.get(), kPulseMapFirstId, kPulseMapEntries));
}

void DeveloperPanel::UpdateRowLabels() {
  const InverterDocument* document = document_.get();
  if (tableGrid_ == nullptr || scalarGrid_ == nullptr || document == nullptr) return;
  // The kind taken from the flags decides the labelling: 0 and 2 use fixed texts, any other value
  // derives the row names from the parameters' own labels. Kind 2 also renames the second scalar
  // row.
  const int kind = TableKind(document->GetParameterPropertyUInt(kLutFlagsId, pkey::kValue, 0));
  for (int r = 0; r < static_cast<int>(kGridSize); ++r) {
    wxString label;
    if (kind == 0) {
      label = text::RowLabel(r + 1);
    } else if (kind == 2) {
      label = text::AsmRowLabel(r + 1);
    } else {
      // The first cell of the row stands for the whole row. Row ids are 10 apart, so row 2 asks
      // for kGridFirstId + 21 and drops the last part of that label.
      const uint32_t id = kGridFirstId + 10 * static_cast<uint32_t>(r) + 1;
      label = LabelBeforeLastUnderscore(document->GetParameterPropertyString(id, pkey::kLabel, wxString()));
    }
    tableGrid_->SetRowLabelValue(r, label);
  }
  scalarGrid_->SetRowLabelValue(1, kind == 2 ? text::AsmSls.GetText()
                                             : document->GetParameterPropertyString(kScalar2Id, pkey::kLabel, wxString()));
  // The new labels may be longer than the old ones, so both label columns are measured again.
  tableGrid_->SetRowLabelSize(wxGRID_AUTOSIZE);
  scalarGrid_->SetRowLabelSize(wxGRID_AUTOSIZE);
}

// --- Drive -------------------------------------------------------------------------------

bool DeveloperPanel::CanWriteToDrive() const {
  const InverterDocument* document = document_.get();
  return document != nullptr && document->HasCommThread() && document->GetAccessLevel() >= kWriteLevel;
}

void DeveloperPanel::UpdateButtons() {
  const InverterDocument* document = document_.get();
  const bool thread = document != nullptr && document->HasCommThread();
  // Reading needs only the communication thread; writing needs the access level on top.
  if (wxButton* read = GetButton(kReadId)) read->Enable(thread);
  if (wxButton* write = GetButton(kWriteId)) write->Enable(CanWriteToDrive());
}

void DeveloperPanel::OnTimer(wxTimerEvent&) {
  if (document_.get() == nullptr) return;
  // The other handlers only start and stop the indicator. Its visibility follows here, up to one
  // timer period later, and the layout is redone only when that changes.
  const bool running = activity_->IsRunning();
  if (activity_->IsShown() != running) {
    activity_->Show(running);
    Layout();
  }
  // Polled, because the panel listens to no event for the thread or the access level.
  UpdateButtons();
}

void DeveloperPanel::OnReadButton(wxCommandEvent&) {
  InverterDocument* document = document_.get();
  if (document == nullptr) return;
  activity_->Start();
  SPF::IdList ids;
  SPF::AddGroup25Ids(ids);
  for (uint32_t id : ids) document->RequestParameter(id);
  if (document->HasGroup(kPulseMapGroup)) document->RequestParameter(kPulseMapRecordId);
  // Requested last: the notification for this record makes OnParameterNotify stop the indicator
  // and refill the controls.
  document->RequestParameter(kLutHeaderRecordId);
}

void DeveloperPanel::OnWriteButton(wxCommandEvent&) {
  InverterDocument* document = document_.get();
  if (document == nullptr) return;
  // The drive's tables shape its output: only a developer replaces them,
  // and only after saying so.
  if (document->GetAccessLevel() < kWriteLevel) {
    qvx::ShowErrorMessage(this, text::WriteNeedsDeveloper.GetText());
    return;
  }
  // Read once, so that the question the user answers and the data sent below agree on whether the
  // pulse map is included.
  const bool pulses = document->HasGroup(kPulseMapGroup);
  const wxString question = (pulses ? text::ConfirmWriteWithPulses : text::ConfirmWrite).GetText();
  // The focus starts on No, and anything except an explicit Yes, such as closing the box, ends
  // without sending.
  if (qvx::ShowMessage(this, question, text::WriteCaption.GetText(),
                       qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgIconQuestion | qvx::kMsgFocusNo) != wxID_YES) {
    return;
  }
  activity_->Start();
  // Data and header are built from the document, not from the controls, so text still waiting in a
  // box is not part of them. The panel is passed along because the reply events are bound on it.
  document->SendLUT(BuildLutData(document), BuildLutHeader(document), this);
  if (pulses) document->SendPulsMap(BuildPulsMapData(document), this);
}

void DeveloperPanel::OnParameterNotify(wxCommandEvent& event) {
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  if (id == kLutHeaderRecordId || id == kLutValue1Id) {
    // Either id counts as the arrival of a new header: everything is refilled, and the row labels
    // follow because the flags may have changed. A notification for the flags alone touches only
    // the labels.
    activity_->Stop();
    RefreshAll();
    UpdateRowLabels();
  } else if (id == kLutFlagsId) {
    UpdateRowLabels();
  }
}

void DeveloperPanel::OnLutReply(ZelmorSendLUTDataReplyWxEvent& event) {
  if (event.GetStatus() != 0) qvx::ShowErrorMessage(this, text::SendLutFailed.GetText());
}

void DeveloperPanel::OnPulsMapReply(ZelmorSendPulsMapDataReplyWxEvent& event) {
  activity_->Stop();
  if (event.GetStatus() != 0) qvx::ShowErrorMessage(this, text::SendPulseMapFailed.GetText());
}

// --- Editing -------------------------------------------------------------------------------

void DeveloperPanel::OnHeaderCellChanged(wxGridEvent& event) {
  InverterDocument* document = document_.get();
  if (document == nullptr) return;
  const int row = event.GetRow();
  const wxString value = event.GetString();
  // The text row takes any string and skips the number parsing below.
  if (row == 5) {
    document->SetParameterValue(kLutTextId, pkey::kValue, qv::TypedValue(value.ToStdWstring()), true, nullptr, -1);
    return;
  }
  uint32_t number = 0;
  if (row < 0 || row > 4 || !ParseToken(value, &number)) {
    // The old number stays in the cell. The position in the message is fixed at 1, because a cell
    // holds a single value.
    event.Veto();
    qvx::ShowMessage(this, text::NotANumber.Format(value, wxS("1")), text::FrameName.GetText(), qvx::kMsgNotice);
    return;
  }
  const uint32_t id = kLutValue1Id + static_cast<uint32_t>(row);
  if (row == 1 || row == 2) {
    // The two lengths are stored as signed values and the other rows as unsigned ones. The
    // validator's limit of 65535 keeps the cast from changing the number.
    document->SetParameterValue(id, pkey::kValue, qv::TypedValue(static_cast<int32_t>(number)), true, nullptr, -1);
    // A length typed by hand replaces the one EnterTable filled in, so its yellow mark goes.
    headerGrid_->SetCellBackgroundColour(row, 0, *wxWHITE);
  } else {
    document->SetParameterValue(id, pkey::kValue, qv::TypedValue(number), true, nullptr, -1);
  }
}

void DeveloperPanel::OnScalarCellChanged(wxGridEvent& event) {
  InverterDocument* document = document_.get();
  double value = 0.0;
  if (document == nullptr || !ParseDouble(event.GetString(), &value)) {
    event.Veto();
    return;
  }
  document->SetParameterValue(event.GetRow() == 0 ? kScalar1Id : kScalar2Id, pkey::kValue, qv::TypedValue(value), true,
                              nullptr, -1);
}

void DeveloperPanel::OnTableCellChanged(wxGridEvent& event) {
  InverterDocument* document = document_.get();
  double value = 0.0;
  if (document == nullptr || !ParseDouble(event.GetString(), &value)) {
    event.Veto();
    return;
  }
  // Inverse of the grid's layout: ids step by 10 per row and by 1 per column, starting at 1. Row
  // 2, column 3 is kGridFirstId + 24.
  const uint32_t id = kGridFirstId + 10 * static_cast<uint32_t>(event.GetRow()) + static_cast<uint32_t>(event.GetCol()) + 1;
  document->SetParameterValue(id, pkey::kValue, qv::TypedValue(value), true, nullptr, -1);
}

void DeveloperPanel::OnTextKillFocus(wxFocusEvent& event) {
  // Lets the text control do its own focus handling as well.
  event.Skip();
  // Leaving a box acts like Enter in it.
  if (auto* box = dynamic_cast<wxTextCtrl*>(event.GetEventObject())) {
    // Posted rather than called, so the entry is processed after the focus change has finished and
    // a message box can't open in the middle of it. The box's id selects the same handler that
    // Enter reaches.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    enter.SetEventObject(box);
    wxPostEvent(this, enter);
  }
}

// Shared by tables 1 and 2: parses the box, stores the table, sets its length and shows the
// result. An unmodified box is ignored, which matters because every loss of focus ends up here. On
// a parse error the document stays untouched and the box keeps its text and its modified state, so
// it can be corrected and entered again.
void DeveloperPanel::EnterTable(wxTextCtrl* box, uint32_t first, uint32_t lengthId, int headerRow,
                                const wxString& caption) {
  InverterDocument* document = document_.get();
  if (box == nullptr || document == nullptr || !box->IsModified()) return;
  std::vector<uint32_t> values;
  wxString message;
  if (!ParseValues(box->GetValue(), 0, kTableEntries, &values, &message)) {
    qvx::ShowMessage(this, message, caption, qvx::kMsgNotice);
    return;
  }
  // A scratch image, zero except for this table. The store functions take a whole image, so the
  // values go to the offset the table has in a file, 4 bytes each and little-endian: entry 3 lands
  // at offset + 12. Entries not typed stay zero.
  LutBinImage image{};
  const size_t offset = SPF::kLutHeaderSize + (first == kTable1FirstId ? kTable1Offset : kTable2Offset);
  for (size_t i = 0; i < values.size(); ++i) SPF::PutLE32(image.data() + offset + 4 * i, values[i]);
  if (first == kTable1FirstId) {
    StoreTable1(*document, image);
  } else {
    StoreTable2(*document, image);
  }
  // The length becomes the full table size, however few numbers were typed.
  document->SetParameterValue(lengthId, pkey::kValue, qv::TypedValue(static_cast<uint32_t>(kTableEntries)), true,
                              nullptr, -1);
  // Resets both length rows to white, so it must precede the yellow below. Only the table entered
  // last keeps its mark, a hint that its length was set automatically.
  FillHeaderGrid();
  if (first == kTable1FirstId) {
    FillTable1Text();
  } else {
    FillTable2Text();
  }
  headerGrid_->SetCellBackgroundColour(headerRow, 0, *wxYELLOW);
  headerGrid_->ForceRefresh();
  box->DiscardEdits();
}

void DeveloperPanel::OnTable1Enter(wxCommandEvent&) {
  EnterTable(table1Text_, kTable1FirstId, kLutLength1Id, 1, text::Table1Caption.GetText());
}

void DeveloperPanel::OnTable2Enter(wxCommandEvent&) {
  EnterTable(table2Text_, kTable2FirstId, kLutLength2Id, 2, text::Table2Caption.GetText());
}

void DeveloperPanel::OnPulsMapEnter(wxCommandEvent&) {
  InverterDocument* document = document_.get();
  if (pulseMapText_ == nullptr || document == nullptr || !pulseMapText_->IsModified()) return;
  std::vector<uint32_t> values;
  wxString message;
  // The entry count is passed as both limits here, where the tables pass 0 as the first. The loop
  // below relies on at most that many values, since each takes 4 bytes of the map.
  if (!ParseValues(pulseMapText_->GetValue(), kPulseMapEntries, kPulseMapEntries, &values, &message)) {
    qvx::ShowMessage(this, message, text::PulseMapCaption.GetText(), qvx::kMsgNotice);
    return;
  }
  SPF::PulsMapData map{};
  for (size_t i = 0; i < values.size(); ++i) SPF::PutLE32(map.data() + 4 * i, values[i]);
  StorePulsMap(*document, map);
  pulseMapText_->DiscardEdits();
}

// --- Files -----------------------------------------------------------------------------------

void DeveloperPanel::OnWriteLutBinFileButton(wxCommandEvent&) {
  const InverterDocument* document = document_.get();
  // Header and image are built before the dialog opens, so the file holds the values from the
  // moment the button was pressed.
  const SPF::LutHeader header = BuildLutHeader(document);
  const LutBinImage image = MakeLutBinImage(header, BuildLutData(document));
  const wxString path = Choose(this, true, text::WriteLutBin.GetText(), DefaultImageName(header, wxS(".bin")));
  if (path.empty()) return;
  WriteWholeFile(this, path, image.data(), image.size());
}

void DeveloperPanel::OnReadLutBinFileButton(wxCommandEvent&) {
  const wxString path = Choose(this, false, text::ReadLutBin.GetText(), wxString());
  if (path.empty()) return;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(this, path, &bytes)) return;
  // Anything but a whole image would leave a half-read table in the document.
  if (bytes.size() != kLutImageSize) {
    qvx::ShowErrorMessage(this, text::NotAnImage.Format(path, wxString::Format(wxS("%zu"), bytes.size())));
    return;
  }
  InverterDocument* document = document_.get();
  if (document == nullptr) return;
  LutBinImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  // The image goes into the document and the controls; sending it to the drive remains a separate
  // step through OnWriteButton.
  StoreLutImage(*document, image);
  RefreshAll();
}

void DeveloperPanel::WriteParameterImage(bool motorOnly) {
  const InverterDocument* document = document_.get();
  const SPF::LutHeader header = BuildLutHeader(document);
  // One flag picks the suffix, the dialog title and the id list, which have to stay matched.
  const wxString suffix = motorOnly ? wxS("-Motor-Parameter.bin") : wxS("-Parameter.bin");
  const wxString path = Choose(this, true, (motorOnly ? text::WriteMotorParameterBin : text::WriteParameterBin).GetText(),
                               DefaultImageName(header, suffix));
  if (path.empty()) return;
  std::vector<uint8_t> image;
  if (document != nullptr) {
    qvx::ParameterIdList ids;
    if (motorOnly) {
      document->GetFilteredGroup2Ids(ids);
    } else {
      document->GetGroup2Ids(ids);
    }
    image = BuildParameterImage(*document, ids);
  }
  WriteWholeFile(this, path, image.data(), image.size());
}

void DeveloperPanel::OnWriteParameterBinFileButton(wxCommandEvent&) { WriteParameterImage(false); }

void DeveloperPanel::OnWriteMotorParameterBinFileButton(wxCommandEvent&) { WriteParameterImage(true); }

void DeveloperPanel::OnMergeBinFileButton(wxCommandEvent&) {
  // Three dialogs in a row; cancelling any of them ends the merge with nothing read or written.
  const wxString lutPath = Choose(this, false, text::ChooseLut.GetText(), wxString());
  if (lutPath.empty()) return;
  const wxString parameterPath = Choose(this, false, text::ChooseParameter.GetText(), wxString());
  if (parameterPath.empty()) return;
  const wxString outPath = Choose(this, true, text::ChooseMerge.GetText(), DefaultMergeName(lutPath, parameterPath));
  if (outPath.empty()) return;
  std::vector<uint8_t> lut;
  std::vector<uint8_t> parameters;
  // Each pair joins a path with the buffer it fills. The first failed read ends the merge, after
  // ReadWholeFile has shown its error.
  for (const auto& [path, bytes] : {std::pair{&lutPath, &lut}, std::pair{&parameterPath, &parameters}}) {
    if (!ReadWholeFile(this, *path, bytes)) return;
  }
  // Both parts are read before the output is replaced, so it may be one of them.
  const std::vector<uint8_t> merged = BuildMergedImage(lut, parameters);
  WriteWholeFile(this, outPath, merged.data(), merged.size());
}
