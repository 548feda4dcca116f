// ZelmorDocument: construction, the communication thread, the device
// operations and the drive data.

#include "documents/zelmor/zelmordocument.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "documents/documenttexts.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorrequests.h"
#include "link/simulator/zelmorsimulator.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/threads/qvxcommandqueue.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/bars/statusbar.h"

#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(ZelmorDocument, InverterDocument);

// clang-format off
wxBEGIN_EVENT_TABLE(ZelmorDocument, InverterDocument)
  EVT_ZELMOR_REPLY(zelmorEVT_CONNECT_INFO, ZelmorConnectInfoWxEvent, wxID_ANY, ZelmorDocument::OnConnectInfo)
  EVT_ZELMOR_REPLY(zelmorEVT_VALUE, ZelmorValueWxEvent, wxID_ANY, ZelmorDocument::OnValue)
  EVT_ZELMOR_REPLY(zelmorEVT_PARAMETER_SET, ZelmorParameterSetWxEvent, wxID_ANY, ZelmorDocument::OnParameterSet)
  EVT_ZELMOR_REPLY(zelmorEVT_SEND_SETPOINT_REPLY, ZelmorSendSetpointReplyWxEvent, wxID_ANY,
                   ZelmorDocument::OnSendSetpointReply)
  EVT_ZELMOR_REPLY(zelmorEVT_SEND_REMOTE_ON_OFF_REPLY, ZelmorSendRemoteOnOffReplyWxEvent, wxID_ANY,
                   ZelmorDocument::OnSendRemoteOnOffReply)
wxEND_EVENT_TABLE()
// clang-format on

namespace pkey = qvx::pkey;

namespace {

// An id carries its group in the upper 16 bits and its number in the lower 16: 0xD005B is number
// 0x5B of group 13, 0x200BE is number 0xBE of group 2.
constexpr uint32_t kControllerSetpoint = 0xD005B;
constexpr uint32_t kRemoteOnOff = 0xD005E;
constexpr uint32_t kBluetoothPin = 0x200BE;

}  // namespace

// values_ is a typed pointer to the very vector given to the base, not a second one. The cast
// holds because the base is constructed first and receives exactly this type.
ZelmorDocument::ZelmorDocument()
    : FamilyDocument(new ZelmorParameterObjectVector,
                     new ZelmorParameterTemplates(qvx::GetAppServices().GetTopWindow())),
      values_(static_cast<ZelmorParameterObjectVector*>(GetParameterVector())) {
  connectTimer_ = GetDocumentServices().CreateTimer([this] { OnConnectTimer(); });
}

// The thread goes first, so that no command is still at work on the document while the formulas
// are cleared. The timer's callback captures this, so the timer is dropped while the document is
// still whole.
ZelmorDocument::~ZelmorDocument() {
  CloseCommThread(50, 50);
  ClearFormulas();
  connectTimer_.reset();
}

// ---- Thread management ---------------------------------------------------------

bool ZelmorDocument::IsAnyManualOverride() const { return IsManualControlActive(); }

wxString ZelmorDocument::GetEtherCatDataType(uint32_t id) const {
  return values_->GetEtherCatDataTypeText(id, wxString());
}

wxString ZelmorDocument::GetEtherCatDataTypesFile() const { return ZelmorParameterTemplates::GetEtherCatDataTypesFile(); }

// Clears the overrides, queues the released values and then waits on the queue, because the caller
// stops the thread next. Without a running thread or an active override there is nothing to
// release.
void ZelmorDocument::EndManualControl() {
  if (!thread_ || !thread_->IsRunning() || !IsAnyManualOverride()) return;
  SendManualControlValues(nullptr, -1);
  WaitUntilQueueServed(40, 50);
}

// The order matters: manual control can end only while the thread still takes commands, and the
// reply handler is removed before the stop so that late replies do not reach a closing document. A
// second call finds thread_ null and returns.
void ZelmorDocument::CloseCommThread(uint32_t tries, uint32_t waitMs) {
  if (!thread_) return;
  EndManualControl();
  thread_->SetReplyHandler(nullptr);
  identified_ = false;
  StopCommThread(tries, waitMs);
  // The thread is joined even when it did not end in time: it may still be
  // inside a command that uses the document's sample stores.
  thread_.reset();
}

// True means that the request was accepted, not that the drive has answered. The timer starts only
// after that and limits the wait for the answer; Bluetooth and TCP share one timeout, the other
// ports use the serial one.
bool ZelmorDocument::Connect() {
  if (!ZelmorRequestConnect(thread_.get(), port_.ToString(), nullptr)) return false;
  if (connectTimer_) {
    connectTimer_->Start(port_.IsBluetooth() || port_.IsTcp() ? kConnectTimeoutNetworkMs : kConnectTimeoutSerialMs);
  }
  return true;
}

bool ZelmorDocument::IsConnectTimerRunning() const { return connectTimer_ && connectTimer_->IsRunning(); }

int ZelmorDocument::GetConnectTimerInterval() const { return connectTimer_ ? connectTimer_->GetInterval() : 0; }

// The thread is tested before its connection is asked, so the question may also be put when no
// thread exists.
bool ZelmorDocument::IsDeviceConnected() const {
  return thread_ && thread_->IsRunning() && thread_->GetConnection()->IsConnected();
}

bool ZelmorDocument::StartCommunication() {
  if (!CreateCommThread()) return false;
  // Both flags are cleared before the thread starts, so that they describe this connection and not
  // an earlier one.
  identified_ = false;
  connectReplied_ = false;
  if (!StartCommThread()) {
    CloseCommThread(100, 50);
    return false;
  }
  // The stores are handed over before Connect queues its request, and only together with their
  // notifier. The thread gets plain pointers while the document keeps the ownership, so the thread
  // must be joined before the stores go.
  if (scopeRaw_ && scopeNotifier_) thread_->SetScopeData(scopeRaw_.get(), scopeNotifier_.get());
  if (internalScopeRaw_ && internalScopeNotifier_) {
    thread_->SetInternalScopeData(internalScopeRaw_.get(), internalScopeNotifier_.get());
  }
  return Connect();
}

// ---- Reads ---------------------------------------------------------------------------

bool ZelmorDocument::RequestParameter(uint32_t id) {
  if (state_ != kStateComplete) return false;
  // A parameter may name other parameters to be read in its place, separated by '|':
  // "0x60090|393361" reads 0x60090 and 0x60091. The sources pass through this method again, so a
  // source may have a list of its own.
  const wxString requestIds = values_->GetString(id, pkey::kRequestIds, wxString());
  if (!requestIds.empty()) {
    // Stays true unless a source fails. The request stands to the left of && so that the remaining
    // sources are still asked for after a failure; empty, unreadable or too large entries are
    // skipped and do not count as one.
    bool result = true;
    for (const wxString& part : wxSplit(requestIds, wxT('|'), 0)) {
      unsigned long number = 0;
      // Base 0: decimal, "0x" hexadecimal, a leading 0 octal.
      if (!part.empty() && part.ToULong(&number, 0) && number <= 0xFFFFFFFFul) {
        // The range test above matters where unsigned long has 64 bits: a larger number would lose
        // its upper bits in this cast and name another parameter.
        const uint32_t source = static_cast<uint32_t>(number);
        // A formula reading its own parameter must not read it for ever.
        if (source != id) result = RequestParameter(source) && result;
      }
    }
    return result;
  }
  const uint32_t group = id >> 16;
  // These two groups are not read from the drive by this method. The test comes after the source
  // list, so a parameter of group 13 that names sources still has those read.
  if (group == 13 || group == 17) return false;
  // Three parameters of group 9 are replaced by one of group 6: a request for 0x90005 asks for
  // 0x700C2, if the document has it, and then for 0x60090. Only the second request decides the
  // result.
  uint32_t raw = 0;
  if (id == 0x90005) raw = 0x60090;
  if (id == 0x90006) raw = 0x60091;
  if (id == 0x90009) raw = 0x600EB;
  if (raw != 0) {
    if (values_->HasObject(0x700C2)) ZelmorRequestValue(thread_.get(), 0x700C2);
    return ZelmorRequestValue(thread_.get(), raw);
  }
  return ZelmorRequestValue(thread_.get(), id);
}

bool ZelmorDocument::RequestParameterPriority(uint32_t id) {
  // The id is requested as it stands, without the source list and the replacements that
  // RequestParameter applies, and only group 13 is refused.
  if (state_ != kStateComplete || (id >> 16) == 13) return false;
  return ZelmorRequestValueFirst(thread_.get(), id);
}

bool ZelmorDocument::RequestAllParameterValues() { return ZelmorRequestAllParameters(thread_.get()); }

bool ZelmorDocument::RequestGroup11Values() { return ZelmorRequestGroup11Values(thread_.get()); }

int ZelmorDocument::ReadBluetoothPin(wxEvtHandler* handler, int cookie) {
  if (!ZelmorRequestReadBluetoothPin(thread_.get())) return kErrThread;
  // Registered only after the request was accepted, so a failed one leaves no entry waiting for a
  // reply that cannot come. The other users of AddPendingReply keep the same order.
  AddPendingReply(handler, cookie, kBluetoothPin);
  return kErrNone;
}

// ---- Commands ------------------------------------------------------------------------

bool ZelmorDocument::SendLUT(const SPF::LutData& table, const SPF::LutHeader& header, wxEvtHandler* handler) {
  // The commands of this kind pass the handler along with the request instead of registering a
  // pending reply. Their result tells only whether the request was taken.
  return ZelmorRequestSendLUT(thread_.get(), table, header, handler);
}
bool ZelmorDocument::SendPulsMap(const SPF::PulsMapData& map, wxEvtHandler* handler) {
  return ZelmorRequestSendPulsMap(thread_.get(), map, handler);
}
bool ZelmorDocument::InitSimulation(wxEvtHandler* handler) {
  return ZelmorRequestInitSimulation(thread_.get(), handler);
}
bool ZelmorDocument::ResetSimulation(wxEvtHandler* handler) {
  return ZelmorRequestResetSimulation(thread_.get(), handler);
}
bool ZelmorDocument::AcknowledgeError(wxEvtHandler* handler) { return ZelmorRequestErrorAck(thread_.get(), handler); }
bool ZelmorDocument::DeleteErrorHistory(wxEvtHandler* handler, uint8_t option) {
  return ZelmorRequestDeleteErrorHistory(thread_.get(), handler, option);
}
bool ZelmorDocument::ResetEthernetIPParameters(wxEvtHandler* handler) {
  return ZelmorRequestResetEthernetipParameter(thread_.get(), handler);
}
bool ZelmorDocument::Reboot(wxEvtHandler* handler, uint32_t option) {
  if (!ZelmorRequestReboot(thread_.get(), option, handler)) return false;
  // Set only for an accepted request, so a failed one does not leave the document expecting a
  // reboot.
  rebootPlanned_ = true;
  return true;
}
bool ZelmorDocument::PutSendTFTPStatus(wxEvtHandler* handler, uint8_t status) {
  return ZelmorRequestPutTFTPStatus(thread_.get(), handler, status);
}
bool ZelmorDocument::SendTFTPMD5Checksum(wxEvtHandler* handler, const SPF::Md5Digest& digest) {
  return ZelmorRequestSendTFTPMD5Checksum(thread_.get(), handler, digest);
}
bool ZelmorDocument::StartSelfCommissioning(wxEvtHandler* handler) {
  return ZelmorRequestStartSelfCom(thread_.get(), handler);
}
bool ZelmorDocument::StopSelfCommissioning(wxEvtHandler* handler) {
  return ZelmorRequestStopSelfCom(thread_.get(), handler);
}
bool ZelmorDocument::ContinueSelfCommissioning(wxEvtHandler* handler) {
  return ZelmorRequestContinueSelfCom(thread_.get(), handler);
}
bool ZelmorDocument::AcknowledgeMultipumpErrors(wxEvtHandler* handler) {
  return ZelmorRequestAckMultipumpErrors(thread_.get(), handler);
}
bool ZelmorDocument::RequestDriveTypeFlags(wxEvtHandler* handler) {
  return ZelmorRequestDriveTypFlags(thread_.get(), handler);
}

// Sends the value as a percentage of the parameter's upper limit: with a limit of 3000, a value of
// 1500 gives 50, -1500 gives -50, and 4500 gives 150, which is cut to 100. Without manual override
// the setpoint is 0; the controller setpoint also needs the started flag.
int ZelmorDocument::SendSetpoint(uint32_t id, bool controller, wxEvtHandler* handler) {
  if (!values_->HasObject(id)) return kErrUnknownParameter;
  const bool started = values_->GetBool(id, pkey::kSpcIsStarted, false);
  const bool manual = values_->GetBool(id, pkey::kManualOverride, false);
  double setpoint = 0.0;
  if (controller ? (started && manual) : manual) {
    const double hi = values_->GetDouble(id, pkey::kLimitHi, 0.0);
    const double value = values_->GetDouble(id, pkey::kValue, 0.0);
    // A missing or zero limit keeps the setpoint at 0 instead of dividing by it.
    if (hi != 0.0) setpoint = value * 100.0 / hi;
  }
  // Must come before the clamp, which lets a NaN through because comparisons with it are false. An
  // infinite value becomes 0 this way, not 100.
  if (!std::isfinite(setpoint)) setpoint = 0.0;
  setpoint = std::clamp(setpoint, -100.0, 100.0);
  if (controller && IsSimulator()) {
    ZelmorSimulator::Get().SetEnabled(manual);
    ZelmorSimulator::Get().SetRunning(started);
  }
  if (ZelmorRequestSendSetpoint(thread_.get(), handler, setpoint)) return kErrNone;
  // The value did not get as far as the thread, so it is marked as modified again.
  values_->MarkPropertyModified(id, pkey::kValue);
  return kErrThread;
}

int ZelmorDocument::SendSetpointController(wxEvtHandler* handler) {
  return SendSetpoint(kControllerSetpoint, true, handler);
}

int ZelmorDocument::SendPCSetpoint(wxEvtHandler* handler) { return SendSetpoint(kIdPcSetpoint, false, handler); }

int ZelmorDocument::SendRemoteOnOff(wxEvtHandler* handler) {
  if (!values_->HasObject(kRemoteOnOff)) return kErrUnknownParameter;
  const bool on = values_->GetBool(kRemoteOnOff, pkey::kValue, false);
  const bool manual = values_->GetBool(kRemoteOnOff, pkey::kManualOverride, false);
  if (IsSimulator()) {
    ZelmorSimulator::Get().SetEnabled(manual);
    ZelmorSimulator::Get().SetRunning(on);
  }
  // Override and on state travel separately: with the override off, the on state is still sent as
  // it stands, next to a 0 for the override.
  if (ZelmorRequestSendRemoteOnOff(thread_.get(), manual ? 1 : 0, on, handler)) return kErrNone;
  values_->MarkPropertyModified(kRemoteOnOff, pkey::kValue);
  return kErrThread;
}

int ZelmorDocument::WriteIOStimulation(wxEvtHandler* handler) {
  uint32_t mask = 0;
  ZelmorParameterObjectVector::StimulationValues block;
  ZelmorParameterObjectVector::StimulationExtra extra;
  values_->BuildControlOverrideRecord(mask, block, extra);
  SPF::StimulationBlock24 first;
  SPF::StimulationBlock12 second;
  // The lengths come from the destination blocks, so the byte views of block and extra must hold
  // at least first.size() and second.size() bytes.
  std::copy(block.Bytes(), block.Bytes() + first.size(), first.begin());
  std::copy(extra.Bytes(), extra.Bytes() + second.size(), second.begin());
  return ZelmorRequestWriteIOStimulation(thread_.get(), mask, first, second, handler) ? kErrNone : kErrThread;
}

// Releases manual control as a whole. The override flags of group 13 are cleared first and the
// commands sent afterwards, so that the senders read the cleared flags: both setpoints go out as 0
// and the remote command with override 0.
void ZelmorDocument::SendManualControlValues(wxEvtHandler* handler, int cookie) {
  qvx::ParameterIdList control;
  values_->CollectIdsOfGroup(13, control);
  for (uint32_t id : control) {
    values_->SetProperty(id, pkey::kManualOverride, qv::TypedValue(false), qvx::kSetConvertExisting, nullptr);
    // Where the flag counts as modified after the clearing, the value is marked along with it.
    if (values_->IsPropertyModified(id, pkey::kManualOverride)) values_->MarkPropertyModified(id, pkey::kValue);
    NotifyParameterChanged(id);
  }
  // Without this confirmation the flags are still cleared in the document, but nothing is sent to
  // the drive.
  if (manualControlConfirmed_) {
    const std::pair<uint32_t, int (ZelmorDocument::*)(wxEvtHandler*)> sends[] = {
        {kControllerSetpoint, &ZelmorDocument::SendSetpointController},
        {kIdPcSetpoint, &ZelmorDocument::SendPCSetpoint},
        {kRemoteOnOff, &ZelmorDocument::SendRemoteOnOff}};
    // The senders get no handler, because the replies are tracked by id with the caller's handler
    // and cookie. Together with the stimulation record, one call can register up to four replies
    // under the same cookie.
    for (const auto& send : sends) {
      if (values_->HasObject(send.first) && (this->*send.second)(nullptr) == kErrNone) {
        AddPendingReply(handler, cookie, send.first);
      }
    }
    if (WriteIOStimulation(nullptr) == kErrNone) AddPendingReply(handler, cookie, 0xD0001);
  }
  UpdateAllViews();
}

int ZelmorDocument::WriteBluetoothPin(uint32_t pin, wxEvtHandler* handler, int cookie) {
  if (!ZelmorRequestWriteBluetoothPin(thread_.get(), pin)) return kErrThread;
  AddPendingReply(handler, cookie, kBluetoothPin);
  return kErrNone;
}

int ZelmorDocument::WriteSimulationValue(uint32_t id, wxEvtHandler* handler) {
  const float value = values_->GetFloat(id, pkey::kValue, 0.0f);
  // The request takes only the number within the group: 0x220005 is sent as 5.
  return ZelmorRequestWriteSimulation(thread_.get(), static_cast<uint16_t>(id & 0xFFFF), handler, value) ? kErrNone
                                                                                                       : kErrThread;
}

int ZelmorDocument::OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless,
                                        bool stateTrigger, bool inputTrigger) {
  switch (command) {
    case kScopeNone:
      return kErrNone;
    case kScopeStart:
      if (!ZelmorRequestStartOscilloscope(thread_.get(), durationMs, periodMs, endless, stateTrigger, inputTrigger)) {
        return kErrThread;
      }
      // The state changes only once the start was accepted, so after a failure the previous state
      // stays. Stopping sets no state at this point, and a reset changes only the document's state
      // without asking the thread.
      SetScopeState(qvx::ScopeData::eScopeWaitForTrigger);
      return kErrNone;
    case kScopeStop:
      return ZelmorRequestStopOscilloscope(thread_.get()) ? kErrNone : kErrThread;
    case kScopeReset:
      SetScopeState(qvx::ScopeData::eScopeWaitForMotor);
      return kErrNone;
    default:
      ShowDefaultCase(command, __LINE__);
      return kErrNone;
  }
}

int ZelmorDocument::InternalScopeCommand(int command, uint32_t triggerMode, uint32_t triggerValue, double threshold,
                                         uint32_t prescaler) {
  switch (command) {
    case 0:
      return kErrNone;
    // Commands 1 and 4 configure with 1 and command 2 with 0; the trigger settings and the
    // prescaler go along in each case.
    case 1:
    case 4:
    case 2:
      return ZelmorRequestInternalScopeConfigure(thread_.get(), command == 2 ? 0 : 1, triggerMode, triggerValue,
                                                 threshold, prescaler)
                 ? kErrNone
                 : kErrThread;
    case 3:
      SetScopeState(qvx::ScopeData::eScopeWaitForMotor);
      return kErrNone;
    case 6:
      return ZelmorRequestInternalScopeMode2(thread_.get(), triggerMode, triggerValue, threshold, prescaler)
                 ? kErrNone
                 : kErrThread;
    case 7:
      return ZelmorRequestInternalScopeState(thread_.get()) ? kErrNone : kErrThread;
    default:
      ShowDefaultCase(command, __LINE__);
      return kErrNone;
  }
}

int ZelmorDocument::ReadInternalScope(uint32_t block, uint8_t selectorA, uint8_t selectorB) {
  return ZelmorRequestInternalScopeData(thread_.get(), block, selectorA, selectorB) ? kErrNone : kErrThread;
}

// Chooses the command for a changed property by group, id and key. Single ids are tested before
// their group, and kErrNone also covers changes that need no sending, so it does not prove that
// the drive was told.
int ZelmorDocument::WriteParameter(uint32_t id, const wxString& key, wxEvtHandler* handler, int cookie) {
  const bool valueKey = key == pkey::kValue || key == pkey::kValue2;
  const uint32_t group = id >> 16;
  // Sends the complete record of the parameter, not just the changed property. An id for which no
  // record can be built fails before anything is queued.
  const auto postRecord = [&](uint32_t mode) {
    SPF::ParameterRecord record;
    if (!values_->BuildParameterInfoRecord(id, record)) return static_cast<int>(kErrUnknownParameter);
    // The record carries the level in one byte; the clamp keeps a level of 300 at 255 instead of
    // letting it wrap to 44.
    const uint8_t level = static_cast<uint8_t>(std::clamp(qvx::GetAppServices().GetAccessLevel(), 0, 255));
    if (!ZelmorRequestSetParameter(thread_.get(), record, level, mode)) return static_cast<int>(kErrThread);
    AddPendingReply(handler, cookie, id);
    return static_cast<int>(kErrNone);
  };
  if (group == 2 && valueKey) {
    // Tested before the thread, so that editing with automatic writing off is no error in a
    // document without a connection.
    if (!autoWrite_) return kErrNone;
    if (!thread_) return kErrThread;
    return postRecord(0);
  }
  if (!thread_) return kErrThread;
  if (id == 0x200BD && key == pkey::kUsrName) return postRecord(2);
  // A control value reaches the drive only under manual override; otherwise the edit stays in the
  // document. A change of the override flag itself is sent in both directions, because switching
  // it off must release the drive.
  const auto sendControl = [&](int (ZelmorDocument::*send)(wxEvtHandler*)) {
    const bool manual = values_->GetBool(id, pkey::kManualOverride, false);
    if (key != pkey::kManualOverride && !manual) return static_cast<int>(kErrNone);
    const int status = (this->*send)(nullptr);
    if (status == kErrNone) AddPendingReply(handler, cookie, id);
    if (key == pkey::kManualOverride) UpdateAllViews();
    return status;
  };
  // The controller setpoint and the remote switch belong to group 13 as well, so their tests must
  // stand before the group's, which would send them as a stimulation record.
  if (id == kControllerSetpoint) return sendControl(&ZelmorDocument::SendSetpointController);
  if (id == kIdPcSetpoint) return sendControl(&ZelmorDocument::SendPCSetpoint);
  if (id == kRemoteOnOff) return sendControl(&ZelmorDocument::SendRemoteOnOff);
  // Any change of this parameter releases manual control altogether. The caller's handler is not
  // passed on, so it gets no reply.
  if (id == 0xD005C) {
    SendManualControlValues(nullptr, -1);
    return kErrNone;
  }
  // The remaining parameters of the group share one record, so changing one of them sends the
  // state of all that the record holds.
  if (group == 13) return sendControl(&ZelmorDocument::WriteIOStimulation);
  if (group == 34) {
    const int status = WriteSimulationValue(id, nullptr);
    if (status == kErrNone) AddPendingReply(handler, cookie, id);
    return status;
  }
  if (group == 22 && valueKey) {
    // The text comes from the given parameter and the reply is booked under its id, but the
    // request names 0x160001 whatever the number in the group is.
    if (!ZelmorRequestSetName(thread_.get(), 0x160001, values_->GetString(id, key, wxString()))) return kErrThread;
    AddPendingReply(handler, cookie, id);
    return kErrNone;
  }
  return kErrNone;
}

bool ZelmorDocument::ReadParameterDescriptions() {
  // The simulated drive is not asked for descriptions: the index goes to -1 and the call succeeds
  // at once. Otherwise only description 0 is requested, with the index set beforehand so that it
  // fits the reply.
  if (IsSimulator()) {
    descriptionIndex_ = -1;
    return true;
  }
  SetProgress(20, 300);
  UpdateAllViews();
  descriptionIndex_ = 0;
  return ZelmorRequestValue(thread_.get(), SPF::Type14Id(0));
}

// ---- Drive data ------------------------------------------------------------------------

InverterDocument::Capabilities ZelmorDocument::GetCapabilities() {
  // While a thread exists, its connection supplies the values. Without one the last values stay,
  // which may also be those that ReadCapabilities took from the parameters.
  if (thread_) {
    capabilities_.code = thread_->GetSpfConnection().GetDriveTypWord();
    capabilities_.set = thread_->GetSpfConnection().GetDriveTypFlags();
  }
  return capabilities_;
}

bool ZelmorDocument::ReadCapabilities() {
  const wxString text = values_->GetString(0x230001, pkey::kValue, wxString());
  SPF::PresenceSet set;
  const size_t n = std::min<size_t>(text.length(), SPF::kPresenceSetSize);
  // The whole text is checked before anything is stored, so a wrong character leaves the previous
  // capabilities untouched, even one beyond the part that is used. An empty text passes and gives
  // an empty set.
  for (size_t i = 0; i < text.length(); ++i) {
    if (text[i] != wxT('0') && text[i] != wxT('1')) return false;
  }
  for (size_t i = 0; i < n; ++i) {
    // The first character is the highest bit: in "100", n is 3 and character 0 sets bit 2.
    if (text[i] == wxT('1')) set.set(n - 1 - i);
  }
  capabilities_.set = set;
  capabilities_.code = values_->GetULong(0x230001, pkey::kValue2, 0);
  return true;
}

wxString ZelmorDocument::DeviceTypeName() const { return values_->GetString(0x5000C, pkey::kValue, wxString()); }

bool ZelmorDocument::IsTypeRDSD() const {
  const wxString t = DeviceTypeName();
  return t == wxT("RD/SD") || t == wxT("R");
}
bool ZelmorDocument::IsTypeRS() const { return DeviceTypeName() == wxT("RS"); }
bool ZelmorDocument::IsTypeRSR() const { return DeviceTypeName() == wxT("RSR"); }
bool ZelmorDocument::IsTypeRSS() const { return DeviceTypeName() == wxT("RSS"); }
bool ZelmorDocument::IsTypeRD1() const { return DeviceTypeName() == wxT("RD1"); }

// Takes the features from the drive's own bit text if it has exactly 512 characters, and otherwise
// derives them from the type name and the version.
void ZelmorDocument::ReadFeatureFlags() {
  features_.fill(0);
  const wxString bits = values_->GetString(0x230002, pkey::kValue, wxString());
  if (values_->HasProperty(0x230002, pkey::kValue) && bits.length() == 512) {
    for (size_t c = 0; c < 512; ++c) {
      // The lowest bit comes first: character 13 is bit 5 of byte 1. ReadCapabilities reads its
      // text the other way round.
      if (bits[c] == wxT('1')) features_[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    }
    return;
  }
  // Each rule below joins a type group with a version limit. An "RS" at 0x10014 gets bits 3 and 4
  // of byte 1 but not bit 5, which needs 0x1001E. Bit 6 of byte 0 also asks the first group for an
  // even number: 0x30058 has it, 0x30059 does not. A type name outside the groups gets only bits 4
  // and 5 of byte 3.
  const uint32_t v = deviceVersion_;
  const wxString t = DeviceTypeName();
  const bool a = t == wxT("RD/SD") || t == wxT("R") || t == wxT("???");
  const bool b = t == wxT("RS");
  const bool c = t == wxT("RSR") || t == wxT("RSS");
  const bool s = b || c;
  // Only switches bits on, so it relies on the clearing at the start. Bits without a rule stay 0,
  // among them bit 0 of byte 5 and bit 5 of byte 6, which GetCyclicParameterIds asks for; in this
  // method they can come only from the bit text.
  const auto set = [this](size_t byte, unsigned bit, bool on) {
    if (on) features_[byte] |= static_cast<uint8_t>(1u << bit);
  };
  set(0, 2, (a && v >= 0x30005) || s);
  set(0, 3, (a && v >= 0x30043) || s);
  set(0, 4, a && v >= 0x30043);
  set(0, 5, (a && v >= 0x30046) || s);
  set(0, 6, (a && v >= 0x30056 && v % 2 == 0) || s);
  set(0, 7, (a && v >= 0x30056) || s);
  set(1, 0, (a && v >= 0x30058) || s);
  set(1, 1, (a && v >= 0x3005A) || s);
  set(1, 2, (a && v >= 0x3005A) || s);
  set(1, 3, s && v >= 0x1000A);
  set(1, 4, s && v >= 0x10014);
  for (unsigned bit : {5u, 6u, 7u}) set(1, bit, s && v >= 0x1001E);
  set(2, 0, b && v >= 0x1000A);
  set(2, 1, (b && v >= 0x1001E) || (s && v >= 0x10028));
  for (unsigned bit : {2u, 3u, 4u, 5u}) set(2, bit, s);
  set(2, 6, s && v >= 0x1001E);
  set(2, 7, s && v >= 0x10014);
  set(3, 0, b);
  set(3, 1, s && v >= 0x1001E);
  set(3, 2, s && v >= 0x1000A);
  set(3, 3, s && v >= 0x1001E);
  set(3, 4, true);
  set(3, 5, true);
  set(3, 6, b && v >= 0x1001E);
  set(3, 7, s);
  set(4, 0, s && v >= 0x1000A);
  set(4, 1, s && v <= 0x10014);
  set(4, 2, s && v >= 0x1000A);
  set(4, 3, s && v >= 0x10014);
  set(4, 4, s && v >= 0x10014);
  set(4, 5, s && v == 0x1001F);
  set(4, 6, s && v >= 0x10028);
  set(4, 7, s && v >= 0x10028);
  set(5, 1, s && v >= 0x10032);
  set(5, 2, s && v >= 0x10028);
  set(5, 3, s && v >= 0x10014);
  set(5, 4, (a && v >= 0x30046) || s);
  set(5, 5, (a && v >= 0x30046) || s);
  set(5, 6, s);
  set(5, 7, b && v >= 0x10017);
  set(6, 0, s && v >= 0x10014);
}

qvx::ParameterIdList& ZelmorDocument::GetActualValueListIds(qvx::ParameterIdList& ids) {
  GetActualValueIds(ids);
  // The second id of a pair is added right behind the first, and 0 means that there is none. The
  // order of the table is the order in the list, after the ids that GetActualValueIds supplies.
  const std::pair<uint32_t, uint32_t> table[] = {
      {0x90001, 0x60090}, {0x90002, 0x60091}, {0x90007, 0x600EB}, {0x90005, 0}, {0x90006, 0}, {0x90009, 0},
      {0x90003, 0},       {0x30001, 0},       {0x30002, 0},       {0x30003, 0}, {0x30004, 0}, {0x3000F, 0},
      {0x30010, 0},       {0x30005, 0},       {0x150015, 0},      {0x80001, 0}, {0x80002, 0}, {0x80007, 0},
      {0x80003, 0},       {0x80004, 0},       {0x80005, 0}};
  for (const auto& entry : table) {
    // Only the first id is looked up; its partner is added without a test of its own.
    if (!HasParameter(entry.first)) continue;
    ids.Add(entry.first);
    if (entry.second != 0) ids.Add(entry.second);
  }
  return ids;
}

void ZelmorDocument::GetCyclicParameterIds(qvx::ParameterIdList& ids) {
  // Without templates of this type the list still gets the standard ids and those that depend on
  // the feature bits.
  ZelmorParameterTemplates* templates = dynamic_cast<ZelmorParameterTemplates*>(GetTemplates());
  if (templates) templates->CollectActualValueIds(ids, deviceVersion_);
  if (templates && HasFeatureBit(5, 0)) templates->CollectSimulationValueIds(ids, deviceVersion_);
  SPF::IdList standard;
  SPF::AddStandardReadIds(standard);
  // Ids that depend on the drive are added only when its feature bit is set, so ReadFeatureFlags
  // must have run for this drive before the list is built.
  if (HasFeatureBit(0, 6)) {
    standard.push_back(0x700C1);
    standard.push_back(0x1D0001);
  }
  if (HasFeatureBit(1, 3)) {
    SPF::AddGroup25Ids(standard);
    standard.push_back(0x180000);
  }
  if (HasFeatureBit(1, 4)) standard.push_back(0x1C0000);
  if (HasFeatureBit(1, 5)) {
    for (uint32_t id : {0x1E000Au, 0x1E001Eu, 0x1E0032u}) standard.push_back(id);
  }
  if (HasFeatureBit(6, 5)) standard.push_back(0x1E0046);
  ids.AddAll(standard);
  // During connecting only parameters without an object yet are kept: if 0x700C1 already exists
  // and 0x1C0000 does not, just the latter remains. The filter covers the complete list, including
  // ids that the caller had put in, and builds a new one so that nothing is removed while
  // iterating.
  if (state_ == kStateConnectingTo) {
    qvx::ParameterIdList kept;
    for (uint32_t id : ids) {
      if (!values_->HasObject(id)) kept.Add(id);
    }
    ids = kept;
  }
}

void ZelmorDocument::ShowActualState(wxTextCtrl* control) {
  if (control == nullptr) return;
  const uint32_t state = values_->GetULong(kIdDriveState, pkey::kValue, 0);
  InverterParameterTemplates* templates = GetTemplates();
  const auto stateText = [templates](uint32_t s) { return templates ? templates->GetStateText(s) : wxString(); };
  // Set before the connection is tested, so a document without a connection still shows the text
  // of its last state. A missing state value counts as 0.
  control->SetValue(stateText(state));
  const bool connected = IsDeviceConnected();
  if (connected) {
    // States above 11 have no display of their own: text, colours and tooltip are taken back so
    // that nothing from the previous state remains.
    if (state > 11) {
      control->SetValue(wxString());
      control->SetBackgroundColour(*wxWHITE);
      control->SetForegroundColour(*wxBLACK);
      control->UnsetToolTip();
      // Every refresh passes here: one box per value, not one per refresh.
      if (reportedStates_.insert(state).second) ShowDefaultCase(state, __LINE__);
      return;
    }
    // The colour for connected states without a rule below, which are 0, 1, 6, 9, 10 and 11.
    wxColour background(255, 128, 0);
    // The motor runs (the simulated drive under PC control reports it so):
    // shown like a running enabled drive.
    if (state == 7) background = wxColour(0, 176, 80);
    if (state == 2) background = wxColour(152, 255, 152);
    if (state == 3) {
      // State 3 is shown in two ways, depending on 0x6004B: exactly 0 keeps its own text on bright
      // green, while 12.5 or -12.5 gives the text and the darker green of state 7.
      if (values_->GetDouble(0x6004B, pkey::kValue, 0.0) == 0.0) {
        background = wxColour(0, 255, 0);
      } else {
        background = wxColour(0, 176, 80);
        control->SetValue(stateText(7));
      }
    }
    if (state == 4) background = wxColour(0, 255, 255);
    if (state == 5 || state == 8) background = wxColour(255, 64, 64);
    qvx::ShowDriveStateColours(control, true, background);
  } else {
    qvx::ShowDriveStateColours(control, false, wxColour());
  }
}
