// QuendalDocument: construction, the communication thread, the device
// operations and the drive-state display.

#include "quendal/quendaldocument.h"

#include <atomic>
#include <cmath>
#include <limits>

#include <wx/textctrl.h>

#include "documents/documenttexts.h"
#include "link/threads/lingeringthreads.h"
#include "linktypes/spfmessages.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/threads/qvxcommandqueue.h"
#include "qvx/text/qvxmessage.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"
#include "quendal/quendalrequests.h"
#include "widgets/bars/statusbar.h"

wxIMPLEMENT_DYNAMIC_CLASS(QuendalDocument, InverterDocument);

// clang-format off
wxBEGIN_EVENT_TABLE(QuendalDocument, InverterDocument)
  EVT_QUENDAL_REPLY(quendalEVT_CONNECT_INFO, QuendalConnectInfoWxEvent, wxID_ANY, QuendalDocument::OnConnectInfo)
  EVT_QUENDAL_REPLY(quendalEVT_VALUE, QuendalValueWxEvent, wxID_ANY, QuendalDocument::OnValue)
  EVT_QUENDAL_REPLY(quendalEVT_VALUE_LIST, QuendalValueListWxEvent, wxID_ANY, QuendalDocument::OnValueList)
  EVT_QUENDAL_REPLY(quendalEVT_PARAMETER_SET, QuendalParameterSetWxEvent, wxID_ANY, QuendalDocument::OnParameterSet)
  EVT_QUENDAL_REPLY(quendalEVT_SEND_SETPOINT_REPLY, QuendalSendSetpointReplyWxEvent, wxID_ANY,
                    QuendalDocument::OnSendSetpointReply)
  EVT_QUENDAL_REPLY(quendalEVT_SEND_REMOTE_ON_OFF_REPLY, QuendalSendRemoteOnOffReplyWxEvent, wxID_ANY,
                    QuendalDocument::OnSendRemoteOnOffReply)
  EVT_QUENDAL_REPLY(quendalEVT_RESET_DRIVE_REPLY, QuendalResetDriveReplyWxEvent, wxID_ANY,
                    QuendalDocument::OnResetDriveReply)
wxEND_EVENT_TABLE()
// clang-format on

namespace pkey = qvx::pkey;

namespace {

// The upper 16 bits of an id are its group: 0xD005C >> 16 is 13, the group of manual control
// values, and 0x20034 >> 16 is 2, the drive parameters.
constexpr uint32_t kManualControlOff = 0xD005C;
constexpr uint32_t kRemoteEnable = 0xD005E;
constexpr uint32_t kSelfComKind2 = 0x20034;
constexpr uint32_t kSelfComKind1 = 0x20192;
// How long a closing document waits for its thread before it hands it over
// (an idle thread ends within one wait of its loop, 50 ms).
constexpr uint32_t kStopTries = 4;
// Four tries of 50 ms give about 200 ms, several times the longest idle wait of the thread's loop.
constexpr uint32_t kStopWaitMs = 50;

}  // namespace

QuendalDocument::QuendalDocument()
    : FamilyDocument(new QuendalParameterObjectVector, nullptr),
      values_(static_cast<QuendalParameterObjectVector*>(GetParameterVector())) {
  // values_ points to the vector just handed to the base class, not to a second one. Kind 2 is the
  // starting assumption until SetKind1 is told otherwise.
  values_->SetKind1(false);
  // The callback captures `this`, so the timer must not outlive the document; the destructor
  // resets it explicitly.
  connectTimer_ = GetDocumentServices().CreateTimer([this] { OnConnectTimer(); });
}

QuendalDocument::~QuendalDocument() {
  LetThreadGo();
  connectTimer_.reset();
}

// Ends the thread without holding up the closing document for long. The reply handler goes first,
// so no further reply is addressed to a dying document, then the queues, so that only the work in
// hand remains. A thread that still does not end is handed over with its data. Either way thread_
// is empty afterwards and a second call does nothing.
void QuendalDocument::LetThreadGo() {
  if (!thread_) return;
  thread_->SetReplyHandler(nullptr);
  thread_->ClearQueues();
  if (StopCommThread(kStopTries, kStopWaitMs)) {
    thread_.reset();
    return;
  }
  lingering::HandOver(std::unique_ptr<InverterComThread>(std::move(thread_)), GiveUpThreadData());
}

std::unique_ptr<InverterParameterObjectVector> QuendalDocument::NewEmptyVector() const {
  auto vector = std::make_unique<QuendalParameterObjectVector>();
  // The new vector takes over the document's current kind, since a fresh one knows nothing of it.
  vector->SetKind1(kind1_);
  return vector;
}

void QuendalDocument::SetKind1(bool kind1) {
  // The kind is held twice, here for choosing ids and in the vector for its values; set it only
  // through this method so that both agree.
  kind1_ = kind1;
  values_->SetKind1(kind1);
}

bool QuendalDocument::IsSecretParameterId(uint32_t id) const {
  return id == kAccessCodeKind2 || id == kFullAccessCodeKind1 || id == kPartialAccessCodeKind1;
}

// ---- Thread management ---------------------------------------------------------------

void QuendalDocument::CloseCommThread(uint32_t tries, uint32_t waitMs) {
  // Unlike LetThreadGo this never hands the thread over: it can block until the thread has really
  // ended.
  if (!thread_) return;
  thread_->SetReplyHandler(nullptr);
  identified_ = false;
  StopCommThread(tries, waitMs);
  // Joined even when it did not end in time: its destructor waits, so the
  // thread never outlives the document it reported to.
  thread_.reset();
}

bool QuendalDocument::IsDeviceConnected() const {
  return thread_ && thread_->IsRunning() && thread_->GetConnection()->IsConnected();
}

bool QuendalDocument::StartCommunication() {
  if (!CreateCommThread()) return false;
  // Cleared before the thread runs, so an identification from an earlier connection is not taken
  // for the new drive's.
  identified_ = false;
  if (!StartCommThread()) {
    CloseCommThread(100, 50);
    return false;
  }
  return Connect();
}

bool QuendalDocument::Connect() {
  // True means only that the request was queued; the result arrives later as an event. The timer
  // starts after a successful request and covers the case that no answer comes.
  if (!QuendalRequestConnect(thread_.get(), port_.ToString())) return false;
  if (connectTimer_) connectTimer_->Start(kConnectTimeoutMs);
  return true;
}

bool QuendalDocument::IsConnectTimerRunning() const { return connectTimer_ && connectTimer_->IsRunning(); }

void QuendalDocument::OnConnectTimer() {
  // A timer that fires after the data is complete has nothing to report.
  if (state_ == kStateComplete) return;
  state_ = kStateError;
  UpdateAllViews();
  if (!qvx::GetAppServices().IsQuiet()) {
    qvx::ShowErrorMessage(GetDocumentWindow(), DocumentTexts::DllHanging.GetText());
  } else {
    qvx::GetAppServices().ReportError(GetDocumentWindow(), DocumentTexts::DllHanging.GetText());
  }
  // The outstanding reads are forgotten, since the connection counts as failed from here on.
  readAllOutstanding_.clear();
  SetConnectionState(kStateFailed);
}

// ---- Reads ---------------------------------------------------------------------------

bool QuendalDocument::RequestParameter(uint32_t id) {
  // Refused until the data is complete, and for group 13 at any time: those are the document's own
  // control values, such as 0xD005E, not drive parameters to read.
  if (state_ != kStateComplete || (id >> 16) == 13) return false;
  return QuendalRequestValue(thread_.get(), id);
}

bool QuendalDocument::RequestParameterPriority(uint32_t id) {
  if (state_ != kStateComplete || (id >> 16) == 13) return false;
  return QuendalRequestValueFirst(thread_.get(), id);
}

// Has no check of state_, unlike the single requests, so it also works while the document is still
// connecting.
bool QuendalDocument::RequestAllParameterValues() { return QuendalRequestAllParameters(thread_.get()); }

// Returns the last id requested, or 0 when there are no descriptions or a request was refused. For
// kind 2, if 0x20038 is refused, 0x20037 has already been requested although the result is 0.
uint32_t QuendalDocument::RequestFixedParameters() {
  if (GetTemplates() == nullptr) return 0;
  if (kind1_) return RequestParameter(0x60011) ? 0x60011 : 0;
  for (uint32_t id : {0x20037u, 0x20038u, 0x20039u}) {
    if (!RequestParameter(id)) return 0;
  }
  return 0x20039;
}

void QuendalDocument::RequestFilteredParameters() { RequestFixedParameters(); }

// Joins three sources: the fixed cyclic ids, the vector's group 2 parameters and the actual values
// of the descriptions, if there are any. Ids are turned into device ids only at the end, because
// the vector is asked with the document's own ids.
void QuendalDocument::GetCyclicParameterIds(qvx::ParameterIdList& ids) {
  std::vector<uint32_t> list;
  QuendalEParameterTemplates::AddCyclicIds(list);
  qvx::ParameterIdList parameters;
  values_->CollectIdsOfGroup(2, parameters);
  list.insert(list.end(), parameters.begin(), parameters.end());
  if (InverterParameterTemplates* templates = GetTemplates()) {
    qvx::ParameterIdList actual;
    templates->CollectActualValueIds(actual, 0);
    list.insert(list.end(), actual.begin(), actual.end());
  }
  for (uint32_t id : list) {
    // While connecting, only values still missing from the vector are collected; in other states
    // all are read again.
    if (state_ == kStateConnectingTo && values_->HasObject(id)) continue;
    // Equal device ids are read once.
    ids.Add(QuendalEParameterTemplates::ToDeviceId(id));
  }
}

qvx::ParameterIdList& QuendalDocument::GetActualValueListIds(qvx::ParameterIdList& ids) {
  qvx::ParameterIdList all;
  GetActualValueIds(all);
  for (uint32_t id : all) {
    // Text values are left out of the list.
    if (values_->PropertyTypeIs(id, pkey::kValue, qv::TypedValue::kString)) continue;
    // The per-set copies (index set x 1000 + number) are not listed.
    if (static_cast<int16_t>(id & 0xFFFF) / 1000 != 0) continue;
    // Numbers below 1000 get here: 999 / 1000 is 0 and is listed, 1005 / 1000 is 1 and was
    // skipped.
    ids.Add(id);
  }
  return ids;
}

// ---- Commands ------------------------------------------------------------------------

bool QuendalDocument::AcknowledgeError(wxEvtHandler* handler) { return QuendalRequestResetDrive(thread_.get(), handler); }

int QuendalDocument::SendPCSetpoint(wxEvtHandler* handler) {
  if (!values_->HasObject(kIdPcSetpoint)) return kErrUnknownParameter;
  // With manual control off nothing is sent, and that counts as success.
  if (!values_->GetBool(kIdPcSetpoint, pkey::kManualOverride, false)) return kErrNone;
  const double shown = values_->GetDouble(kIdPcSetpoint, pkey::kValue, 0.0);
  // Converts the displayed speed into the drive's unit and rounds to the nearest whole number,
  // halves upwards: 2.5 gives 3, -2.5 gives -2. With a factor of 0.1, 150 becomes 1500. A factor
  // of zero gives an infinity or NaN, which the check below rejects.
  const double raw = std::floor(shown / values_->GetSpeedFactor() + 0.5);
  // Never a NaN, an infinity or a number beyond 32 bits to the drive.
  if (!std::isfinite(raw) || raw < std::numeric_limits<int32_t>::min() || raw > std::numeric_limits<int32_t>::max()) {
    return kErrInvalidValue;
  }
  const int32_t n = static_cast<int32_t>(raw);
  if (QuendalRequestSendSetpoint(thread_.get(), handler, n)) return kErrNone;
  // The request was not taken, so the value is marked as modified again and still counts as
  // unsent.
  values_->MarkPropertyModified(kIdPcSetpoint, pkey::kValue);
  return kErrThread;
}

int QuendalDocument::SendRemoteOnOff(wxEvtHandler* handler) {
  if (!values_->HasObject(kRemoteEnable)) return kErrUnknownParameter;
  const bool on = values_->GetBool(kRemoteEnable, pkey::kValue, false);
  if (!values_->GetBool(kRemoteEnable, pkey::kManualOverride, false)) return kErrNone;
  if (!QuendalRequestSendRemoteOnOff(thread_.get(), on, handler)) {
    values_->MarkPropertyModified(kRemoteEnable, pkey::kValue);
    return kErrThread;
  }
  // The setpoint follows the switch-on, so the drive gets both in this order. It goes out only if
  // its own manual override is set, and its status does not change the result here.
  if (on) SendPCSetpoint(handler);
  return kErrNone;
}

// Sends off whatever value is stored, where SendRemoteOnOff sends the stored one.
int QuendalDocument::SendRemoteOff(wxEvtHandler* handler) {
  if (!values_->HasObject(kRemoteEnable)) return kErrUnknownParameter;
  if (!values_->GetBool(kRemoteEnable, pkey::kManualOverride, false)) return kErrNone;
  if (QuendalRequestSendRemoteOnOff(thread_.get(), false, handler)) return kErrNone;
  values_->MarkPropertyModified(kRemoteEnable, pkey::kValue);
  return kErrThread;
}

void QuendalDocument::SendManualControlValues(wxEvtHandler* handler, int cookie) {
  qvx::ParameterIdList control;
  values_->CollectIdsOfGroup(13, control);
  // Must come before the loop: SendRemoteOff sends only while the override of kRemoteEnable is
  // still set, and the loop clears it for the whole group.
  if (manualControlConfirmed_ && values_->HasObject(kRemoteEnable) && SendRemoteOff(nullptr) == kErrNone && handler) {
    AddPendingReply(handler, cookie, kRemoteEnable);
  }
  for (uint32_t id : control) {
    values_->SetProperty(id, pkey::kManualOverride, qv::TypedValue(false), qvx::kSetConvertExisting, nullptr);
    // If clearing the override changed it, the value is marked as well, so that both count as
    // modified.
    if (values_->IsPropertyModified(id, pkey::kManualOverride)) values_->MarkPropertyModified(id, pkey::kValue);
    NotifyParameterChanged(id);
  }
  UpdateAllViews();
}

bool QuendalDocument::StartSelfCommissioning(wxEvtHandler* handler) {
  if (GetTemplates() == nullptr) return false;
  const uint16_t start = 1;
  // Commissioning is started by writing 1 to a parameter whose id depends on the drive kind.
  return QuendalRequestSetParameter(thread_.get(), kind1_ ? kSelfComKind1 : kSelfComKind2, &start, handler);
}

bool QuendalDocument::StopSelfCommissioning(wxEvtHandler* handler) {
  // The family has no command that ends the measurement alone: the drive is stopped.
  return QuendalRequestSendRemoteOnOff(thread_.get(), false, handler);
}

int QuendalDocument::OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless,
                                         bool stateTrigger, bool inputTrigger) {
  switch (command) {
    case kScopeNone:
      return kErrNone;
    case kScopeStart:
      if (!thread_) return kErrThread;
      if (!QuendalRequestStartOscilloscope(thread_.get(), durationMs, periodMs, endless, stateTrigger, inputTrigger)) {
        return kErrThread;
      }
      // Set only once the request is queued, so a refused start leaves the display state as it
      // was. Stop sets no state here, and reset works without a thread because it only changes the
      // state.
      SetScopeState(qvx::ScopeData::eScopeWaitForTrigger);
      return kErrNone;
    case kScopeStop:
      if (!thread_) return kErrThread;
      return QuendalRequestStopOscilloscope(thread_.get()) ? kErrNone : kErrThread;
    case kScopeReset:
      SetScopeState(qvx::ScopeData::eScopeWaitForMotor);
      return kErrNone;
    default:
      SPF::ShowDefaultCaseError(wxString::Format(wxT("%d"), command), wxT("quendaldocument"), __LINE__);
      return kErrNone;
  }
}

int QuendalDocument::SendControl(uint32_t id, const wxString& key, int (QuendalDocument::*send)(wxEvtHandler*),
                                 wxEvtHandler* handler, int cookie) {
  // A changed value matters only under manual control. A change of the override itself always
  // passes, and the send method then checks the override on its own.
  if (key != pkey::kManualOverride && !values_->GetBool(id, pkey::kManualOverride, false)) return kErrNone;
  // The send method gets no handler; the caller's handler and cookie are kept in the list of
  // pending replies instead.
  const int status = (this->*send)(nullptr);
  if (status == kErrNone && handler) AddPendingReply(handler, cookie, id);
  if (key == pkey::kManualOverride) UpdateAllViews();
  return status;
}

// Routes one changed property by its id. Values of group 2 are written as parameters, control
// values go to their own send methods, and anything else reports success without being sent.
int QuendalDocument::WriteParameter(uint32_t id, const wxString& key, wxEvtHandler* handler, int cookie) {
  const uint32_t group = id >> 16;
  if (group == 2 && key == pkey::kValue) {
    // Without automatic writing the change stays in the document, and this is no error.
    if (!autoWrite_) return kErrNone;
    if (!thread_) return kErrThread;
    // The codes are never held here, so they are never written from here.
    if (IsSecretParameterId(id)) return kErrNotWritable;
    uint16_t word = 0;
    // The vector converts the value into the 16-bit word for the drive; if it cannot, nothing is
    // sent.
    if (!values_->GetDriveValue(QuendalEParameterTemplates::ToDeviceId(id), &word)) return kErrInvalidValue;
    if (!QuendalRequestSetParameter(thread_.get(), id, &word, nullptr)) return kErrThread;
    if (handler) AddPendingReply(handler, cookie, id);
    return kErrNone;
  }
  if (!thread_) return kErrThread;
  // The special ids are tested before the group: kRemoteEnable also lies in group 13 and would
  // otherwise end up in WriteIOStimulation.
  if (id == kIdPcSetpoint) return SendControl(id, key, &QuendalDocument::SendPCSetpoint, handler, cookie);
  if (id == kRemoteEnable) return SendControl(id, key, &QuendalDocument::SendRemoteOnOff, handler, cookie);
  if (id == kManualControlOff) {
    SendManualControlValues(nullptr, -1);
    return kErrNone;
  }
  if (group == 13) return SendControl(id, key, &QuendalDocument::WriteIOStimulation, handler, cookie);
  return kErrNone;
}

// ---- Fixed answers -------------------------------------------------------------------

InverterDocument::Identification QuendalDocument::GetDeviceIdentification() const {
  Identification presence{};
  // Every bit is set, so nothing is reported as absent; the drive is not asked.
  for (auto& set : presence) set.set();
  return presence;
}

InverterDocument::Capabilities QuendalDocument::GetCapabilities() {
  Capabilities capabilities;
  capabilities.code = 0;
  capabilities.set.set();
  return capabilities;
}

// ---- Drive state ---------------------------------------------------------------------

void QuendalDocument::ShowActualState(wxTextCtrl* control) {
  if (control == nullptr) return;
  // Without a stored value the state reads as 0 and is shown like a real state 0.
  const uint32_t state = values_->GetULong(kIdDriveState, pkey::kValue, 0);
  static const wxColour kColours[] = {{244, 197, 66}, {0, 255, 0},   {255, 0, 0},  {152, 255, 152}, {128, 255, 255},
                                      {0, 255, 255},  {128, 255, 255}, {255, 64, 0}, {255, 128, 0}};
  // The colour table has nine entries, 0 to 8; this check and the return below keep the index
  // inside it.
  if (state > 8) {
    control->SetValue(wxString());
    control->SetBackgroundColour(*wxWHITE);
    control->SetForegroundColour(*wxBLACK);
    control->UnsetToolTip();
    // Every refresh passes here: one box per value, not one per refresh.
    if (reportedStates_.insert(state).second) {
      SPF::ShowDefaultCaseError(wxString::Format(wxT("%u"), state), wxT("quendaldocument"), __LINE__);
    }
    return;
  }
  InverterParameterTemplates* templates = GetTemplates();
  control->SetValue(templates ? templates->GetStateText(state) : wxString());
  // The connection state is passed along with the colour, so the display can depend on both.
  qvx::ShowDriveStateColours(control, IsDeviceConnected(), kColours[state]);
}
