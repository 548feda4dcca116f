/*
 * Carries the family-independent half of a document: who is told of a change, how a connection
 * starts and ends, what a lost link does to the values, and how closing asks to save. A change
 * looks up the registrations of its parameter id, and Post hands each one to the relay, which
 * sends the event later from the event loop. The connection methods work on port_ and state_ and
 * leave the thread itself to the family's virtual methods. Loss of the link is kept as a time that
 * value stamps are compared with, so no value has to be marked singly.
 */
#include "documents/inverterdocument.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include "documents/documenttexts.h"
#include "link/threads/invertercomthread.h"
#include "link/spf/spfqz.h"
#include "linktypes/spfmessages.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/bars/statusbar.h"

wxIMPLEMENT_ABSTRACT_CLASS(InverterDocument, qvx::Document);

namespace pkey = qvx::pkey;

namespace {
// The closing question: Yes saves, No discards, Cancel aborts; question icon.
// The status-bar field of the manual-control text.
constexpr int kManualFieldId = 6045;
constexpr long kSaveQuestionStyle = qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgCancel | 0x40000;
}  // namespace

// Delivers queued notifications: the weak reference is looked at when the
// event is handled, and a merged notification is forgotten once delivered.
class InverterDocument::Relay : public wxEvtHandler {
 public:
  using Key = std::tuple<const wxEvtHandler*, int, uint32_t>;

  // With merge, a second request for the same handler, event id and parameter id is dropped while
  // the first is still queued. Without it every call yields its own event, which replies and scope
  // codes need because each carries its own code in extra.
  void Queue(const wxWeakRef<wxEvtHandler>& handler, int eventId, uint32_t id, long extra, bool merge) {
    const Key key(handler.get(), eventId, id);
    if (merge && !merged_.insert(key).second) return;
    // Everything is captured by value because the caller's registration may be gone when this
    // runs. The call is queued on the relay itself, and wxEvtHandler drops its pending events on
    // destruction, so the captured this does not outlive the document's relay.
    CallAfter([this, handler, eventId, id, extra, merge, key] {
      // Forgotten before the event is delivered, not after: a change made while the listener runs
      // must queue a new event. It is also done for a destroyed target, or its key would stay in
      // the set.
      if (merge) merged_.erase(key);
      wxEvtHandler* target = handler.get();
      if (target == nullptr) return;
      wxCommandEvent event(wxEVT_COMMAND_ENTER, eventId);
      event.SetInt(static_cast<int>(id));
      event.SetExtraLong(extra);
      target->SafelyProcessEvent(event);
    });
  }

 private:
  // Keys of merged notifications still queued. The handler pointer in a key serves for comparison
  // and is not dereferenced; delivery goes through the weak reference.
  std::set<Key> merged_;
};

InverterDocument::InverterDocument(InverterParameterObjectVector* vector, InverterParameterTemplates* templates)
    : vector_(vector), templates_(templates), relay_(std::make_unique<Relay>()) {
  // The vector gets a plain pointer while templates_ keeps ownership, so both must be changed
  // together, as SetTemplates does.
  if (vector_) vector_->SetTemplates(templates_.get());
}

InverterDocument::~InverterDocument() {
  // Only the pointers are cleared. Several pairs may share one calculator, so deleting through
  // them here could free the same object twice.
  for (Formula& f : formulas_) f.calculator = nullptr;
}

void InverterDocument::SetTemplates(InverterParameterTemplates* templates) {
  // Destroys the previous templates, which is why the vector must be given the new pointer right
  // afterwards.
  templates_.reset(templates);
  if (vector_) vector_->SetTemplates(templates);
}

// ---- Listeners ---------------------------------------------------------------

void InverterDocument::AddListener(wxEvtHandler* handler, int windowId, uint32_t id) {
  std::vector<Listener>& list = listeners_[id];
  for (const Listener& l : list) {
    // The same window may listen to one parameter under several window ids; only an exact repeat
    // is ignored.
    if (l.handler.get() == handler && l.windowId == windowId) return;
  }
  list.push_back({handler, windowId, id});
}

void InverterDocument::AddScopeListener(wxEvtHandler* handler, int windowId) {
  // Unlike AddListener this does not look for duplicates: a handler registered twice gets each
  // scope event twice.
  scopeListeners_.push_back({handler, windowId, 0});
}

void InverterDocument::AddListenersByIndex(wxEvtHandler* handler, const qv::RPNCalc& calculator) {
  if (!vector_) return;
  std::vector<uint32_t> variables;
  calculator.CollectReadVariables(variables);
  for (uint32_t v : variables) {
    // The calculator knows its variables by index; the vector's table turns an index into a
    // parameter id, with 0 meaning that there is none to listen to. An index that occurs twice is
    // harmless, since AddListener ignores the repeat.
    const uint32_t id = vector_->GetCalcVar().GetVariableId(v);
    if (id != 0) AddListener(handler, 6001, id);
  }
}

void InverterDocument::AddPendingReply(wxEvtHandler* handler, int cookie, uint32_t id) {
  // Repeated requests are kept, so each cookie gets its own answer. A null handler means that
  // nobody waits, and nothing is stored.
  if (handler != nullptr) pending_[id].push_back({handler, cookie, id});
}

void InverterDocument::RemoveListener(wxEvtHandler* handler) {
  // Works for both maps: drops the handler's records and, on the way, those of windows already
  // destroyed. An id whose list becomes empty leaves the map, so the map does not fill up with
  // empty lists.
  auto prune = [handler](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      auto& list = it->second;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [handler](const auto& r) { return !r.handler || r.handler.get() == handler; }),
                 list.end());
      it = list.empty() ? map.erase(it) : std::next(it);
    }
  };
  prune(listeners_);
  prune(pending_);
  scopeListeners_.erase(std::remove_if(scopeListeners_.begin(), scopeListeners_.end(),
                                       [handler](const ScopeListener& r) { return r.handler.get() == handler; }),
                        scopeListeners_.end());
}

size_t InverterDocument::GetListenerCount() const {
  size_t n = 0;
  // Counts registrations, not live windows: one whose window was destroyed counts until its list
  // is next pruned.
  for (const auto& entry : listeners_) n += entry.second.size();
  return n;
}

size_t InverterDocument::GetPendingReplyCount() const {
  size_t n = 0;
  for (const auto& entry : pending_) n += entry.second.size();
  return n;
}

void InverterDocument::Post(const wxWeakRef<wxEvtHandler>& handler, int eventId, uint32_t id, long extra,
                            bool merge) {
  if (handler) relay_->Queue(handler, eventId, id, extra, merge);
}

void InverterDocument::NotifyParameterChanged(uint32_t id) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  std::vector<Listener>& list = it->second;
  // Registrations of destroyed windows go here.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Listener& l) { return !l.handler; }), list.end());
  // Merged, so ten quick changes of one value give a listener one event as long as the first is
  // undelivered. The event carries only the id, and the listener reads the value itself.
  for (const Listener& l : list) Post(l.handler, l.windowId, id, 0, true);
  // Must come last, because list refers into the entry erased here.
  if (list.empty()) listeners_.erase(it);
}

void InverterDocument::NotifyParametersChanged(const qvx::ParameterIdList& ids) {
  for (uint32_t id : ids) NotifyParameterChanged(id);
}

void InverterDocument::NotifyGroup2Listeners() {
  // The ids are copied first because NotifyParameterChanged may erase entries of the map being
  // walked. Sorting replaces the map's unspecified order with ascending ids.
  std::vector<uint32_t> ids;
  for (const auto& entry : listeners_) {
    // The upper 16 bits of an id are its group and the lower 16 its index: 0x20019 is group 2,
    // index 0x19.
    if ((entry.first >> 16) == 2) ids.push_back(entry.first);
  }
  std::sort(ids.begin(), ids.end());
  for (uint32_t id : ids) NotifyParameterChanged(id);
}

void InverterDocument::PostPendingReply(uint32_t id, int errorCode) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  // The list is taken out before anything is posted, so a request added afterwards starts a new
  // list and waits for the next reply. One reply answers everybody waiting for the id at that
  // time.
  std::vector<PendingReply> list = std::move(it->second);
  pending_.erase(it);
  for (const PendingReply& r : list) Post(r.handler, r.cookie, id, errorCode, false);
}

void InverterDocument::NotifyError(uint32_t id, SPF::ErrorCode status) { PostPendingReply(id, GetErrorCodeFromSPF(status)); }

void InverterDocument::NotifyScopeListeners(int code) {
  // Scope events belong to no parameter and carry id 0. They are not merged, so a start and a
  // following error both arrive.
  for (const ScopeListener& l : scopeListeners_) Post(l.handler, l.windowId, 0, code, false);
}

void InverterDocument::NotifyScopeError(SPF::ErrorCode status) { NotifyScopeListeners(GetErrorCodeFromSPF(status)); }

// ---- Connection --------------------------------------------------------------

void InverterDocument::RefreshTitles() { SetFilename(GetFilename(), true); }

bool InverterDocument::ConnectTo(const wxString& address) {
  if (IsDeviceConnected()) return false;
  // An empty address keeps the port already set, which allows connecting again to the same device.
  if (!address.empty()) port_.Assign(address);
  if (!port_.IsValid()) return false;
  if (!StartCommunication()) {
    // Also clears the port, so after a failed start the document no longer counts as a device and
    // a retry needs an address.
    ResetConnection();
    return false;
  }
  RefreshTitles();
  UpdateAllViews();
  state_ = kStateConnectingTo;
  UpdateAllViews();
  return true;
}

void InverterDocument::ResetConnection() {
  // The thread is closed while the port is still set; clearing the port then makes IsDevice false,
  // which changes the title and the save rules.
  CloseCommThread(100, 50);
  port_.Clear();
  RefreshTitles();
  UpdateAllViews();
}

void InverterDocument::CloseCommunication() {
  // Must precede closing the thread, because the thread is what carries out the stop command. The
  // port stays set here, unlike in ResetConnection.
  StopOscilloscope();
  CloseCommThread(100, 50);
}

bool InverterDocument::SetConnectionState(int32_t state) {
  // A document whose data is complete keeps that state, and its thread is not stopped from here.
  if (state_ == kStateComplete) return false;
  StopCommThread(100, 50);
  state_ = state;
  Modify(false);
  UpdateAllViews();
  return true;
}

void InverterDocument::SetDataComplete() { state_ = kStateComplete; }

void InverterDocument::SetAutoWrite(bool on) {
  autoWrite_ = on;
  UpdateAllViews();
}

bool InverterDocument::IsAnyDriverAvailable() {
  // The second family registers a thread factory of its own; whether a copy
  // of its library is free shows only when one is made.
  return SPF::SPF_QZ::IsLibraryAvailable() || static_cast<bool>(GetSecondFamily().createIfAvailable);
}

bool InverterDocument::HasGroup(uint32_t group) const {
  if (!vector_) return false;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    if ((vector_->GetIdAt(i) >> 16) == group) return true;
  }
  return false;
}

bool InverterDocument::HasFeature(unsigned flag) const {
  // The flags are 64 bytes, hence 512 bits; a larger number would index past the array. Flag 21,
  // for example, is bit 5 of byte 2.
  if (flag >= 512) return false;
  const FeatureFlags flags = GetFeatureFlags();
  return (flags[flag / 8] >> (flag % 8)) & 1;
}

// ---- Views and windows ---------------------------------------------------------

wxView* InverterDocument::FindView(const wxString& viewTypeName) const {
  for (wxView* view : GetViewsVector()) {
    if (view && view->GetViewName() == viewTypeName) return view;
  }
  return nullptr;
}

wxWindow* InverterDocument::GetDocumentWindow() const {
  wxView* view = GetFirstView();
  return view ? view->GetFrame() : nullptr;
}

wxWindow* InverterDocument::GetCurrentViewFrame() const {
  wxDocManager* manager = GetDocumentManager();
  wxView* current = manager ? manager->GetCurrentView() : nullptr;
  if (current && current->GetFrame()) return current->GetFrame();
  return GetDocumentWindow();
}

DocumentStatusFields InverterDocument::GetStatusFields() const {
  DocumentStatusFields fields;
  if (vector_) {
    qvx::ParameterIdList control;
    vector_->CollectIdsOfGroup(13, control);
    for (uint32_t id : control) {
      // One overridden parameter of group 13 is enough for the manual-control text, so the search
      // stops at the first.
      if (vector_->GetBool(id, pkey::kManualOverride, false)) {
        fields.manualControl = true;
        break;
      }
    }
  }
  fields.progressRange = progressRange_;
  fields.progressPosition = progressPosition_;
  return fields;
}

void InverterDocument::UpdateStatusBar(wxFrame* frame) const {
  // Frames without a status bar, or with one of another class, are left alone.
  auto* bar = frame ? dynamic_cast<qvx::StatusBar*>(frame->GetStatusBar()) : nullptr;
  if (bar == nullptr) return;
  const DocumentStatusFields fields = GetStatusFields();
  if (fields.manualControl) {
    if (wxTextCtrl* text = bar->AddTextField(kManualFieldId)) {
      text->SetValue(DocumentTexts::ManualState.GetText());
      text->SetBackgroundColour(wxColour(255, 255, 0));
    }
  } else {
    bar->RemoveField(kManualFieldId);
  }
  if (fields.progressRange > 0) {
    if (wxGauge* gauge = bar->AddGaugeField()) {
      gauge->SetRange(fields.progressRange);
      // The position is stored unchecked by SetProgress, so it is limited here: 120 in a range of
      // 100 shows as 100. The range is above 0 in this branch, which keeps the clamp bounds in
      // order.
      gauge->SetValue(std::clamp(fields.progressPosition, 0, fields.progressRange));
    }
  } else {
    bar->RemoveField(qvx::StatusBar::kGaugeId);
  }
}

bool InverterDocument::IsSaveAllowed() const {
  return qvx::Document::IsSaveAllowed() && (!IsDevice() || state_ == kStateComplete);
}

// ---- A lost link ---------------------------------------------------------------

namespace {
// The clock of the values' time stamps: ms since 1970 (the time stamp of
// qv counts 100 ns from 1601).
int64_t StampClockMs() {
  constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
  // 10000 ticks of 100 ns make one millisecond: a time stamp 10000 ticks after the epoch constant
  // gives 1.
  return (qv::GetTimeStamp() - kUnixEpochTicks) / 10000;
}
}  // namespace

void InverterDocument::MarkLinkLost(bool tell) {
  // A second report during the same loss keeps the first loss time and does not restart the timer.
  if (linkDown_) return;
  linkDown_ = true;
  linkRestored_ = false;
  // From now on IsValueConfirmed rejects values stamped at or before this moment.
  linkLostAtMs_ = StampClockMs();
  SetLinkNotice(DocumentTexts::LinkLostNotice.GetText());
  if (tell) {
    // The box waits a moment: a link that dropped and is made again at the
    // thread's next request (the values are then read again) gets the
    // status line only. The box runs an event loop of its own, so it is
    // never shown inside the handler that met the loss.
    if (!linkLostTimer_) {
      linkLostTimer_ = GetDocumentServices().CreateTimer([this] {
        // The link may have come back during the delay; then no box appears. The timer object is
        // made once and started again for later losses.
        if (!linkDown_) return;
        const wxString where = port_.IsTcp() ? port_.GetOptions() : port_.GetDisplayName();
        qvx::GetAppServices().ReportError(GetDocumentWindow(), DocumentTexts::LinkLost.Format(where));
      });
    }
    if (linkLostTimer_) linkLostTimer_->Start(kLinkLostBoxDelayMs);
  }
  // Every view shows its values as not confirmed now.
  UpdateAllViews();
  NotifyParameterChanged(kIdConnectionState);
}

void InverterDocument::MarkLinkRestored() {
  if (!linkDown_) return;
  // linkLostAtMs_ is deliberately not reset: values read before the loss must stay unconfirmed
  // although the link is up again.
  linkDown_ = false;
  linkRestored_ = true;
}

bool InverterDocument::TakeLinkRestored() {
  const bool restored = linkRestored_;
  linkRestored_ = false;
  return restored;
}

void InverterDocument::NoteValuesReadAgain() {
  // (A notice of values written on the way keeps its place.)
  if (!linkDown_ && linkNotice_ == DocumentTexts::LinkBackReading.GetText()) {
    SetLinkNotice(DocumentTexts::LinkBackRead.GetText());
    // (The main window puts the notice into its status line.)
    UpdateAllViews();
  }
}

bool InverterDocument::IsValueConfirmed(uint32_t id) const {
  if (linkLostAtMs_ == 0 || !vector_) return true;
  const qv::TypedValue stamp = vector_->GetValue(id, pkey::kTimestamp, qv::TypedValue());
  // A stamp equal to the loss time is not confirmed: with a loss at 5000, a value stamped 5000
  // fails and one stamped 5001 passes.
  return stamp.IsNull() || stamp.GetInt64(0) > linkLostAtMs_;
}

void InverterDocument::SetLinkNotice(const wxString& text) {
  // Setting the same text again writes no second log line.
  if (text == linkNotice_) return;
  linkNotice_ = text;
  qvx::Log::Write(text);
}

void InverterDocument::SetProgress(int position, int range) {
  progressPosition_ = position;
  progressRange_ = range;
}

wxString InverterDocument::GetUserReadableName() const {
  const wxString file = wxFileName(GetFilename()).GetFullName();
  if (IsDevice()) {
    wxString name = port_.IsTcp() ? port_.GetOptions() : port_.GetDisplayName();
    if (!file.empty()) name << wxT("|") << file;
    return name;
  }
  if (!file.empty()) return file;
  return DocumentTexts::NewFile.GetText();
}

bool InverterDocument::OnNewDocument() {
  state_ = kStateComplete;
  UpdateAllViews();
  return true;
}

bool InverterDocument::OnOpenDocument(const wxString&) { return false; }

bool InverterDocument::OnSaveModified() {
  // Data not completely read is nothing to save, so closing goes on without a question.
  if (state_ != kStateComplete) return true;
  if (!IsModified()) {
    ClearModified();
    return true;
  }
  const wxString verb = DocumentTexts::SaveClose.GetText();
  const wxString caption = DocumentTexts::SaveTitle.Format(verb, qvx::GetAppDisplayName());
  const wxString file = wxFileName(GetFilename()).GetFullName();
  const wxString message =
      GetFilename().empty() ? DocumentTexts::SaveQuestionNew.GetText() : DocumentTexts::SaveQuestion.Format(file);
  const int answer = qvx::ShowMessage(GetDocumentWindow(), message, caption, kSaveQuestionStyle);
  // Both the save and yes ids, and below both the close and no ids, are accepted as the box's
  // answer. A save that fails returns false and keeps the document open.
  if (answer == wxID_SAVE || answer == wxID_YES) {
    if (!Save()) return false;
  } else if (answer != wxID_CLOSE && answer != wxID_NO) {
    // Any other answer, such as Cancel, aborts the closing and leaves the modified marks in place.
    return false;
  }
  ClearModified();
  return true;
}

void InverterDocument::SetProperty(const wxString& key, const qv::TypedValue& value) {
  properties_.Set(key, value, qvx::kSetAssign);
}

int InverterDocument::GetApplicationLevel() { return qvx::GetAppServices().GetAccessLevel(); }

int InverterDocument::GetDocumentAccessLevel() const { return GetApplicationLevel(); }

void InverterDocument::ShowDefaultCase(long value, int line) const {
  SPF::ShowDefaultCaseError(wxString::Format(wxT("%ld"), value), wxT("inverterdocument"), line);
}

void InverterDocument::RequestFilteredParameters() {
  qvx::ParameterIdList ids;
  GetRequestGroup2Ids(ids);
  // The result is ignored, so one refused request does not keep the remaining parameters from
  // being asked for.
  for (uint32_t id : ids) RequestParameter(id);
}
