/*
 * Shows the drive's current error above its error history and, for sufficient access levels, its
 * error counters. The constructor settles the columns and pages from the access level and the
 * drive's features, and later refreshes replace only the rows. RequestValues asks the document for
 * data; the report of kMarkerId reaches OnParameterChanged, which collects both lists anew and
 * rebuilds a control if its content differs or is empty. Clearing the history is a separate path:
 * a button press, a confirmation, a command and a reply event that reports failures.
 */
#include "status/errorstatepanel.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "documents/inverterdocument.h"
#include "link/threads/zelmorevents.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "status/statusrows.h"
#include "status/statustexts.h"
#include "widgets/windows/columnpersistence.h"
#include "widgets/windows/listcolumnfit.h"

namespace pkey = qvx::pkey;

namespace {

// The history is a fixed range of 20 parameters, 0xB0000 to 0xB0013, each holding one entry with
// its details as properties.
constexpr uint32_t kHistoryFirst = 0xB0000;
constexpr uint32_t kHistoryLast = 0xB0013;
constexpr uint32_t kCounterPresence = 0x130001;
// The counters occupy 62 ids, up to and including kCounterLast.
constexpr uint32_t kCounterFirst = 0x130002;
constexpr uint32_t kCounterLast = 0x13003F;
constexpr uint32_t kCurrentError = 0x70077;
constexpr uint32_t kOperatingHours = 0x40001;
constexpr unsigned kFeatureActiveTime = 19;
constexpr unsigned kFeatureClearHistory = 20;

int AccessLevel() { return qvx::GetAppServices().GetAccessLevel(); }

// Rows of a wide letter, measured in the panel's font to get column widths that follow the font
// size.
const wxString kW48(wxS("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
const wxString kW10(wxS("MMMMMMMMMM"));

// The main family's error texts for the counters, whatever the document's family.
ZelmorParameterTemplates& MainFamilyTexts(const InverterDocument& document) {
  // A null template pointer also fails the cast and leads to the fallback. That one is built at
  // first use and shared by all panels.
  if (auto* own = dynamic_cast<ZelmorParameterTemplates*>(document.GetTemplates())) return *own;
  static ZelmorParameterTemplates templates;
  return templates;
}

}  // namespace

// The order matters: the active-time flag and the value columns have to be settled before
// CreateControls, which builds the list columns from them.
ErrorStatePanel::ErrorStatePanel(InverterDocument* document, wxWindow* parent, wxWindowID, const wxPoint&,
                                 const wxSize&, long, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name), document_(document) {
  SetBackgroundColour(parent->GetBackgroundColour());
  // Taken once. At a lower level the lists are not filled, and ShowHistory cannot bring the
  // section up.
  historyAllowed_ = AccessLevel() >= 2;
  historyShown_ = true;
  activeTimeColumn_ = Feature(kFeatureActiveTime);
  Bind(wxEVT_COMMAND_ENTER, &ErrorStatePanel::OnParameterChanged, this, kListenerId);
  Bind(zelmorEVT_ERROR_ACK_REPLY, &ErrorStatePanel::OnErrorAckReply, this);
  Bind(zelmorEVT_DELETE_ERROR_HISTORY_REPLY, &ErrorStatePanel::OnDeleteHistoryReply, this);
  Bind(wxEVT_BUTTON, &ErrorStatePanel::OnClearHistory, this, kClearButtonId);
  // CreateValueColumns uses the document without a check of its own, so the null test belongs
  // here.
  if (document_ != nullptr && document_->UsesSchematics()) CreateValueColumns();
  CreateControls();
  for (wxListCtrl* list : {historyList_, counterList_}) {
    if (list == nullptr) continue;
    qvx::RestoreListColumnWidths(list);
    // Column 0 is an empty filler. It is set back to one pixel after the restore, in case a stored
    // width made it visible.
    list->SetColumnWidth(0, 1);
  }
  const int w48 = GetTextExtent(kW48).x;
  // The index is that of the message column: filler, time, number, message gives 3, and the
  // active-time column moves it to 4. The returned function is kept for the destructor.
  unfit_.push_back(qvx::FitMessageColumn(historyList_, activeTimeColumn_ ? 4 : 3, w48));
  if (counterList_ != nullptr) unfit_.push_back(qvx::FitMessageColumn(counterList_, 2, w48));
  // This is the only id listened to. RequestValues asks for it last, and a single report refreshes
  // both lists.
  if (document_ != nullptr) document_->AddListener(this, kListenerId, kMarkerId);
  if (historyAllowed_) {
    UpdateHistory();
    UpdateCounters();
  }
}

// The functions from FitMessageColumn run before the widths are saved. The lists are still valid
// here, since wxWidgets destroys child windows after this body has run.
ErrorStatePanel::~ErrorStatePanel() {
  if (document_ != nullptr) document_->RemoveListener(this);
  for (const auto& unfit : unfit_) unfit();
  for (wxListCtrl* list : {historyList_, counterList_}) {
    if (list != nullptr) qvx::SaveListColumnWidths(list);
  }
}

bool ErrorStatePanel::Feature(unsigned bit) const { return document_ != nullptr && document_->HasFeature(bit); }

void ErrorStatePanel::SetDocument(InverterDocument* document) {
  // Has to happen while document_ still points to the old document.
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
  if (currentError_ != nullptr) currentError_->SetDocument(document_);
}

void ErrorStatePanel::CreateValueColumns() {
  struct Pair {
    const wchar_t* key;
    uint32_t id;
    bool needsActiveTime;
  };
  // The key names the property inside a history entry that AddHistoryRow reads. The id is the
  // ordinary parameter for the same quantity, which lends the column its label, unit and
  // precision. The flag marks columns that need feature 19.
  static constexpr Pair kPairs[] = {
      {L"f_soll", 0x6004E, false},    {L"f_soll_ramp", 0x60068, true}, {L"f_mech_filter", 0x60049, false},
      {L"i_motor", 0x6004B, false},   {L"u_motor", 0x6004A, false},    {L"u_zk", 0x6004D, false},
      {L"p_zk", 0x60061, false},      {L"u_netz", 0x60060, false},     {L"n_act", 0x6009E, true},
      {L"torque", 0x60065, true},     {L"igbt_temp", 0x6004C, false},  {L"innentemp", 0x60066, false},
  };
  for (const Pair& pair : kPairs) {
    if (pair.needsActiveTime && !Feature(kFeatureActiveTime)) continue;
    // A quantity that the drive lacks or that may not be read gets no column, so the number of
    // columns varies from drive to drive.
    if (!document_->HasParameter(pair.id) || !document_->CanReadParameter(pair.id)) continue;
    ValueColumn column;
    column.key = pair.key;
    column.unit = document_->GetParameterUnitText(pair.id, pkey::kValue);
    column.precision = document_->GetParameterPropertyInt(pair.id, pkey::kPrec, -1);
    column.label = document_->GetParameterLabel(pair.id);
    valueColumns_.push_back(column);
  }
}

wxListCtrl* ErrorStatePanel::CreateList(wxWindow* parent, int id, const wxString& name) {
  // At least 50 px, and high enough for the header and three entries; it
  // starts at that height, which a notebook page keeps as its least.
  const int line = GetCharHeight() + 8;
  // With a character height of 16, line is 24 and the least height 4 * 24 + 6 = 102.
  const wxSize least(GetTextExtent(kW48).x, std::max(50, 4 * line + 6));
  auto* list = new wxListCtrl(parent, id, wxDefaultPosition, least, wxLC_REPORT, wxDefaultValidator,
                              wxS("listCtrl"));
  list->SetName(name);
  list->SetMinSize(least);
  return list;
}

void ErrorStatePanel::CreateControls() {
  const int w48 = GetTextExtent(kW48).x;
  const int w10 = GetTextExtent(kW10).x;
  const int wn = GetTextExtent(statustext::ErrorNumber.GetText()).x + 30;
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  auto* current = new wxBoxSizer(wxVERTICAL);
  currentError_ = status::CreateRow(kCurrentError, document_, this);
  // CreateRow may give no row, in which case the upper area stays empty.
  if (currentError_ != nullptr) {
    currentError_->GetItemWindow()->SetMinSize(wxSize(w48, 100));
    current->Add(currentError_->GetItemWindow(), 1, wxEXPAND);
  }
  // Proportion 1 here against 2 for the history gives the current error a third of the spare
  // height.
  sizer->Add(current, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

  // Everything belonging to the history goes under this one sizer, so ShowHistory can hide it with
  // a single call.
  historySizer_ = new wxBoxSizer(wxVERTICAL);
  historySizer_->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                      wxS("staticLine")),
                     0, wxEXPAND);
  auto* header = new wxBoxSizer(wxHORIZONTAL);
  auto* label = new wxBoxSizer(wxVERTICAL);
  // The equal stretch above and below centres the heading against the taller of the two header
  // parts.
  label->AddStretchSpacer();
  label->Add(new wxStaticText(this, wxID_ANY, statustext::HistoryHeader.GetText(), wxDefaultPosition, wxDefaultSize,
                              0, wxS("staticText")));
  label->AddStretchSpacer();
  header->Add(label, 0, wxEXPAND);
  header->AddStretchSpacer();
  if (app::ControlItemInterface* hours = status::CreateRow(kOperatingHours, document_, this)) {
    header->Add(hours->GetItemWindow(), 0, wxEXPAND);
  }
  historySizer_->Add(header, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);

  auto* notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
  historyList_ = CreateList(notebook, kHistoryListId, wxS("ErrorHistoryList"));
  // The widths are the least ones: a heading longer than that (a value's
  // label, a translation) widens its column.
  const auto insert = [](wxListCtrl* list, int at, const wxString& heading, wxListColumnFormat format, int width) {
    list->InsertColumn(at, heading, format, std::max(width, qvx::HeadingWidth(list, heading)));
  };
  int column = 0;
  // The filler column; the real data start at column 1. AddHistoryRow counts through the same
  // order, so a column added or moved here must be changed there too.
  historyList_->InsertColumn(column++, wxS(" "), wxLIST_FORMAT_RIGHT, 1);
  insert(historyList_, column++, statustext::ErrorTime.GetText(), wxLIST_FORMAT_RIGHT, w10);
  if (activeTimeColumn_) insert(historyList_, column++, statustext::ActiveTime.GetText(), wxLIST_FORMAT_RIGHT, w10);
  insert(historyList_, column++, statustext::ErrorNumber.GetText(), wxLIST_FORMAT_RIGHT, wn);
  historyList_->InsertColumn(column++, statustext::ErrorMessage.GetText(), wxLIST_FORMAT_LEFT, w48);
  for (const ValueColumn& value : valueColumns_) {
    insert(historyList_, column++, value.label, wxLIST_FORMAT_RIGHT, w10);
  }
  notebook->AddPage(historyList_, statustext::TabChronology.GetText(), false);
  // Without the presence parameter or below level 3 there is no counter page; counterList_ stays
  // null, and the other methods test for that.
  if (document_ != nullptr && document_->HasParameter(kCounterPresence) && AccessLevel() >= 3) {
    counterList_ = CreateList(notebook, kCounterListId, wxS("ErrorCounterList"));
    counterList_->InsertColumn(0, wxS(" "), wxLIST_FORMAT_RIGHT, 1);
    insert(counterList_, 1, statustext::ErrorNumber.GetText(), wxLIST_FORMAT_RIGHT, wn);
    counterList_->InsertColumn(2, statustext::ErrorMessage.GetText(), wxLIST_FORMAT_LEFT, w48);
    insert(counterList_, 3, statustext::ErrorCount.GetText(), wxLIST_FORMAT_RIGHT, w10);
    notebook->AddPage(counterList_, statustext::TabCounters.GetText(), false);
  }
  historySizer_->Add(notebook, 1, wxEXPAND);
  // The page's least size and the tabs above it.
  historySizer_->SetItemMinSize(notebook, notebook->CalcSizeFromPage(historyList_->GetMinSize()));
  // The button exists only if the drive can clear its history, the level is at least 3 and a
  // communication thread is there to send the command. Otherwise clearButton_ stays null.
  if (Feature(kFeatureClearHistory) && AccessLevel() >= 3 && document_ != nullptr && document_->HasCommThread()) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    clearButton_ = new wxButton(this, kClearButtonId, statustext::ClearHistory.GetText(), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    row->Add(clearButton_, 0, wxALL, 0);
    historySizer_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  }
  sizer->Add(historySizer_, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizer(sizer);
  sizer->SetSizeHints(this);
  Layout();
}

void ErrorStatePanel::ShowHistory(bool show) {
  // A request to show is overruled when the access level was too low at construction.
  // RequestValues reads this flag to leave out the history's values.
  historyShown_ = historyAllowed_ && show;
  GetSizer()->Show(historySizer_, historyShown_, false);
  // The minimum follows the shown parts.
  SetMinSize(wxDefaultSize);
  // Hidden sizer items do not count in GetMinSize, so this has to come after the Show call.
  SetMinSize(GetSizer()->GetMinSize());
  Layout();
}

// 3725 seconds give 1:02:05. The hours are not folded into days, so 360000 seconds give 100:00:00.
wxString ErrorStatePanel::FormatTime(uint32_t seconds) {
  return wxString::Format(wxS("%u:%02u:%02u"), seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

// Keeps the list sorted with the latest time first. UpdateHistory offers the ids in rising order,
// and an equal time inserts ahead of the present entry, so of 0xB0003 and 0xB0004 with the same
// time the latter stands on top. The last slot meeting the first one is the exception: 0xB0013
// goes below 0xB0000, as if the slots formed a ring.
void ErrorStatePanel::InsertByTime(std::vector<HistoryEntry>& list, const HistoryEntry& entry) {
  auto at = list.begin();
  for (; at != list.end(); ++at) {
    if (at->time < entry.time) break;
    if (at->time == entry.time && !(at->id == kHistoryFirst && entry.id == kHistoryLast)) break;
  }
  list.insert(at, entry);
}

bool ErrorStatePanel::IsListed(const HistoryEntry& entry) const {
  // Such an entry is left out at every access level.
  if (entry.number == 0xFFFFFFFFu || entry.time == 0) return false;
  // An entry hidden from customers still appears from level 4 on; below that, only for the vendor
  // text and the device types tested next, both ends of the range included.
  if (entry.visible == 1 || AccessLevel() >= 4) return true;
  const uint32_t type = document_->GetDeviceTypeCode();
  return statustext::VendorText().Lower() == wxS("quistramova") && type >= 0x10017 && type <= 0x1001D;
}

void ErrorStatePanel::UpdateHistory() {
  if (document_ == nullptr || historyList_ == nullptr) return;
  std::vector<HistoryEntry> list;
  for (uint32_t id = kHistoryFirst; id <= kHistoryLast; ++id) {
    if (!document_->HasParameter(id)) continue;
    HistoryEntry entry;
    entry.number = document_->GetParameterPropertyUInt(id, pkey::kValue, 0);
    entry.time = document_->GetParameterPropertyUInt(id, wxS("time_stamp"), 0);
    entry.activeTime = document_->GetParameterPropertyUInt(id, wxS("drive_active"), 0);
    // The default of 1 treats an entry without this property as visible.
    entry.visible = document_->GetParameterPropertyUInt(id, wxS("visible_to_customer"), 1);
    entry.id = id;
    if (IsListed(entry)) InsertByTime(list, entry);
  }
  // An unchanged list leaves the control alone, which keeps its selection and scroll position. An
  // empty list is not skipped: at the first call history_ is empty too, and the row saying that
  // there are no errors must still be written.
  if (!list.empty() && list == history_) return;
  history_ = std::move(list);
  ++historyRebuilds_;
  historyList_->DeleteAllItems();
  // With nothing listed there is nothing to clear.
  if (clearButton_ != nullptr) clearButton_->Enable(!history_.empty());
  if (history_.empty()) {
    const long row = historyList_->InsertItem(0, wxString());
    historyList_->SetItem(row, 2, statustext::AppText(wxS("noErr")));
    return;
  }
  for (const HistoryEntry& entry : history_) AddHistoryRow(entry);
}

void ErrorStatePanel::AddHistoryRow(const HistoryEntry& entry) {
  const long row = historyList_->InsertItem(historyList_->GetItemCount(), wxS(" "));
  int column = 1;
  historyList_->SetItem(row, column++, FormatTime(entry.time));
  // The columns were settled at construction; the rows keep to them.
  if (activeTimeColumn_) historyList_->SetItem(row, column++, FormatTime(entry.activeTime));
  historyList_->SetItem(row, column++, wxString::Format(wxS("%u"), entry.number));
  historyList_->SetItem(row, column++, document_->GetDeviceErrorText(entry.number));
  if (!document_->HasParameter(entry.id)) return;
  for (const ValueColumn& value : valueColumns_) {
    // The value is read from the history entry, so it is the one stored with the error and not the
    // present reading.
    const double v = document_->GetParameterPropertyDouble(entry.id, value.key, 0.0);
    historyList_->SetItem(row, column++,
                          qvx::FormatDouble(value.unit, value.precision, -1, wxString(), wxS(" "), wxS(" "), v));
  }
}

// Works like UpdateHistory, but keeps the order of the ids and drops counters that stand at 0.
void ErrorStatePanel::UpdateCounters() {
  if (document_ == nullptr || counterList_ == nullptr) return;
  std::vector<CounterEntry> list;
  for (uint32_t id = kCounterFirst; id <= kCounterLast; ++id) {
    if (!document_->HasParameter(id)) continue;
    CounterEntry entry;
    entry.number = document_->GetParameterPropertyUInt(id, pkey::kValue, 0);
    entry.count = document_->GetParameterPropertyUInt(id, wxS("count"), 0);
    entry.id = id;
    if (entry.count != 0) list.push_back(entry);
  }
  // As with the history, an empty list goes on to write its placeholder row.
  if (!list.empty() && list == counters_) return;
  counters_ = std::move(list);
  ++counterRebuilds_;
  counterList_->DeleteAllItems();
  if (counters_.empty()) {
    const long row = counterList_->InsertItem(0, wxString());
    counterList_->SetItem(row, 1, statustext::AppText(wxS("noErr")));
    return;
  }
  for (const CounterEntry& entry : counters_) {
    const long row = counterList_->InsertItem(counterList_->GetItemCount(), wxS(" "));
    counterList_->SetItem(row, 1, wxString::Format(wxS("%u"), entry.number));
    // The text comes from the main family's templates, while the history asks the document for its
    // device's own text.
    counterList_->SetItem(row, 2, MainFamilyTexts(*document_).GetErrorText(entry.number));
    counterList_->SetItem(row, 3, wxString::Format(wxS("%u"), entry.count));
  }
}

void ErrorStatePanel::RequestValues() {
  if (document_ == nullptr) return;
  for (uint32_t id : {0x7008Du, 0x70076u, 0x70075u, kCurrentError}) document_->RequestParameter(id);
  // The values of a hidden history are not requested, which spares the link that traffic.
  if (historyShown_) {
    document_->RequestParameter(0x130000);
    document_->RequestGroup11Values();
    document_->RequestParameter(kOperatingHours);
  }
  // Requested after all the others, because its report is what triggers the rebuild of the lists.
  document_->RequestParameter(kMarkerId);
}

void ErrorStatePanel::OnParameterChanged(wxCommandEvent&) {
  // The event is not examined, as the panel registers for one id only.
  if (document_ == nullptr || !historyAllowed_) return;
  UpdateHistory();
  UpdateCounters();
}

void ErrorStatePanel::OnClearHistory(wxCommandEvent&) {
  if (document_ == nullptr) return;
  // Checked again when pressed: the level, the connection and the data may
  // have changed since the panel was built.
  if (AccessLevel() < 3 || !document_->IsDeviceConnected() ||
      document_->GetState() != InverterDocument::kStateComplete) {
    // Any failed condition ends here, before the user is asked to confirm.
    qvx::ShowErrorMessage(this, statustext::AppError(wxS("E261")));
    return;
  }
  if (qvx::ShowMessage(this, statustext::DeleteHistoryWarning.GetText(), statustext::DeleteHistoryName.GetText(),
                       qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgIconWarning) != wxID_YES) {
    return;
  }
  // A false result means the command was not sent, so no reply will come and the failure is shown
  // at once. Otherwise the answer arrives in OnDeleteHistoryReply.
  if (!document_->DeleteErrorHistory(this, 0)) qvx::ShowErrorMessage(this, statustext::AppError(wxS("E261")));
}

void ErrorStatePanel::OnDeleteHistoryReply(ZelmorDeleteErrorHistoryReplyWxEvent& event) {
  // Success shows no message and does not touch the lists; they change with the next report of
  // kMarkerId.
  if (event.GetStatus() != 0) qvx::ShowErrorMessage(this, statustext::AppError(wxS("E261")));
}

// Differs from the delete reply in its error text; status 0 passes silently here too.
void ErrorStatePanel::OnErrorAckReply(ZelmorErrorAckReplyWxEvent& event) {
  if (event.GetStatus() != 0) qvx::ShowErrorMessage(this, statustext::AppError(wxS("E260")));
}
