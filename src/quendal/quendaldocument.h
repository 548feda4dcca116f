#pragma once
// QuendalDocument: the document of one drive of the second family. It owns
// the drive's communication thread, turns the device operations into the
// family's requests, and the family's replies into parameter values,
// connection states and notifications:
//   4 offline -> 5 connecting -> 7 connected, reading -> 10 data complete,
// or 3 -> 1 on a failure, a drive of neither kind or the connect time-out.
// Operations the family does not have answer at once with fixed results
// and send nothing. The kind of drive (kind 1 or kind 2, see
// quendaleparametertemplates.h) is chosen at the first connect or from a
// file's extension (QuendalDeviceDocument); until then there are no
// templates.
//
// The drive's access codes are secrets: they are kept beside the vector,
// never in it, so no view, file, export or log line carries them.
//
// Main thread only; the thread reports through queued reply events.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

#include "documents/inverterdocument.h"
#include "model/parameterfilter.h"
#include "quendal/quendalcomthread.h"
#include "quendal/quendalevents.h"
#include "quendal/quendalparametervector.h"

class QuendalDocument : public InverterDocument {
 public:
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kReadAllCommand = 6003;
  // The access codes stored in the drive: kind 2's code, kind 1's full
  // and partial codes.
  static constexpr uint32_t kAccessCodeKind2 = 0x20025;
  static constexpr uint32_t kFullAccessCodeKind1 = 0x20276;
  static constexpr uint32_t kPartialAccessCodeKind1 = 0x200F0;
  // Kind 2's second access level is opened by the code plus this offset.
  static constexpr int32_t kKind2SecondCodeOffset = kQuendalKind2SecondCodeOffset;

  QuendalDocument();
  ~QuendalDocument() override;

  // ---- Connection ----------------------------------------------------------
  void NotifyStateChanged();
  bool IsConnectTimerRunning() const;
  // The connect time-out: a connect that hangs ends with E100 and state 1.
  void OnConnectTimer();
  bool IsKind1() const { return kind1_; }
  // Sets the kind flag of the document and of its vector together.
  void SetKind1(bool kind1);
  QuendalParameterObjectVector& Values() const { return *values_; }
  QuendalComThread* GetQuendalThread() const { return thread_.get(); }

  // ---- Device operations ---------------------------------------------------
  bool CreateCommThread() override;
  void CloseCommThread(uint32_t tries, uint32_t waitMs) override;
  InverterComThread* DetachCommThread() override;
  InverterComThread* GetCommThread() const override { return thread_.get(); }
  void AttachCommThread(InverterComThread* thread) override;
  bool StartCommThread() override;
  bool StopCommThread(uint32_t tries, uint32_t waitMs) override;
  bool Connect() override;
  bool IsOnline() const override { return thread_ != nullptr; }
  bool RequestParameter(uint32_t id) override;
  bool RequestParameterPriority(uint32_t id) override;
  bool RequestAllParameterValues() override;
  void RequestFilteredParameters() override;
  // The last id RequestFilteredParameters asks for, 0 when one failed.
  uint32_t RequestFixedParameters();
  bool RequestGroup11Values() override { return false; }
  bool SendLUT(const SPF::LutData&, const SPF::LutHeader&, wxEvtHandler*) override { return false; }
  bool SendPulsMap(const SPF::PulsMapData&, wxEvtHandler*) override { return false; }
  // The family has no simulation, multi-pump or drive-type commands, and
  // a self-commissioning run cannot be continued: each answers "not
  // supported" (false) and sends nothing. A stop of self-commissioning
  // stops the drive.
  bool InitSimulation(wxEvtHandler*) override { return false; }
  bool ResetSimulation(wxEvtHandler*) override { return false; }
  bool AcknowledgeError(wxEvtHandler* handler) override;
  bool DeleteErrorHistory(wxEvtHandler*, uint8_t) override { return false; }
  bool ResetEthernetIPParameters(wxEvtHandler*) override { return false; }
  bool Reboot(wxEvtHandler*, uint32_t) override { return false; }
  bool PutSendTFTPStatus(wxEvtHandler*, uint8_t) override { return false; }
  bool SendTFTPMD5Checksum(wxEvtHandler*, const SPF::Md5Digest&) override { return false; }
  int SendSetpointController(wxEvtHandler*) override { return kErrInvalidValue; }
  int SendPCSetpoint(wxEvtHandler* handler) override;
  int SendRemoteOnOff(wxEvtHandler* handler) override;
  int WriteIOStimulation(wxEvtHandler*) override { return kErrInvalidValue; }
  bool IsDeviceConnected() const override;
  bool HasCommThread() const override { return thread_ != nullptr; }
  Identification GetDeviceIdentification() const override;
  Capabilities GetCapabilities() override;
  FeatureFlags GetFeatureFlags() const override { return FeatureFlags{}; }
  void ReadFeatureFlags() override {}
  bool IsDeviceInfoChanged() const override { return false; }
  void SetDeviceInfoChanged(bool) override {}
  bool ReadCapabilities() override { return false; }
  bool StartCommunication() override;
  bool StartSelfCommissioning(wxEvtHandler* handler) override;
  bool StopSelfCommissioning(wxEvtHandler* handler) override;
  bool ContinueSelfCommissioning(wxEvtHandler*) override { return false; }
  bool AcknowledgeMultipumpErrors(wxEvtHandler*) override { return true; }
  bool RequestDriveTypeFlags(wxEvtHandler*) override { return true; }
  int OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                          bool inputTrigger) override;
  int InternalScopeCommand(int, uint32_t, uint32_t, double, uint32_t) override { return kErrInvalidValue; }
  int ReadInternalScope(uint32_t, uint8_t, uint8_t) override { return kErrInvalidValue; }
  int WriteParameter(uint32_t id, const wxString& key, wxEvtHandler* handler, int cookie) override;
  bool ReadParameterDescriptions() override { return true; }
  bool ExportEtherCatFile(const wxString&) override { return false; }
  qvx::ParameterIdList& GetActualValueListIds(qvx::ParameterIdList& ids) override;
  void OnParameterChanged(uint32_t id) override;
  void ShowActualState(wxTextCtrl* control) override;
  bool IsQuendal() const override { return true; }
  bool IsQuendalBase() const override { return !kind1_; }
  bool IsQuendalE() const override { return kind1_; }
  void SendManualControlValues(wxEvtHandler* handler, int cookie) override;
  void GetCyclicParameterIds(qvx::ParameterIdList& ids) override;
  bool WaitUntilQueueServed(uint32_t rounds, uint32_t ms) override;
  bool IsSecretParameterId(uint32_t id) const override;
  virtual int SendRemoteOff(wxEvtHandler* handler);

  // ---- Dependent values ------------------------------------------------------
  void UpdateDependentValuesKind1(uint32_t id);
  void UpdateDependentValuesKind2(uint32_t id);
  void SetGroupAccessLevel(uint32_t group, int32_t level);
  void AddManualControlParameters();
  // Whether the drive's code of that id has been read (kept apart, never in the vector).
  bool HasAccessCode(uint32_t id) const { return accessCodes_.count(id) != 0; }

  // ---- Replies (bound in the event table) ----------------------------------
  void OnConnectInfo(QuendalConnectInfoWxEvent& event);
  void OnValue(QuendalValueWxEvent& event);
  void OnValueList(QuendalValueListWxEvent& event);
  void OnParameterSet(QuendalParameterSetWxEvent& event);
  void OnSendSetpointReply(QuendalSendSetpointReplyWxEvent& event);
  void OnSendRemoteOnOffReply(QuendalSendRemoteOnOffReplyWxEvent& event);
  void OnResetDriveReply(QuendalResetDriveReplyWxEvent& event);

  // True while the document reads its connect-time ids itself.
  bool IsReadingAll() const { return !readAllOutstanding_.empty(); }

 protected:
  // For a document that goes: stops the thread; one still inside a library
  // call after a short wait (a call that blocks) is not waited for but
  // handed over with the oscilloscope data it may use, and deleted once the
  // call returned. Closing the document returns at once.
  void LetThreadGo();
  std::unique_ptr<InverterParameterObjectVector> NewEmptyVector() const override;
  // The kind, templates and identification values of a drive id at the
  // first connect; false (E414 shown, state 1) for a drive of neither kind.
  virtual bool ChooseKindFromDrive(uint32_t driveId);
  // Every parameter the templates describe gets its object, so the read of
  // all values covers the drive's parameters.
  void AddTemplateParameters();
  // The read of the connect-time ids without the read-all dialog: through
  // the thread's first id queue; the read-complete step follows the last reply.
  void ReadAllThroughQueues();
  void CompleteRead();
  void ApplyAccessRuleKind2();
  void ApplyAccessRuleKind1();
  int32_t AccessCode(uint32_t id) const;

  QuendalParameterObjectVector* values_;
  bool kind1_ = false;
  std::unique_ptr<QuendalComThread> thread_;
  std::unique_ptr<DocumentTimer> connectTimer_;
  std::unordered_set<uint32_t> readAllOutstanding_;
  std::map<uint32_t, int32_t> accessCodes_;
  // Drive states without a text already reported (one box per value).
  std::unordered_set<uint32_t> reportedStates_;

 private:
  void StoreValue(uint32_t id, const QuendalReplyRecord& record, qvx::ModifiedOrCreatedCollector& collector);
  int SendControl(uint32_t id, const wxString& key, int (QuendalDocument::*send)(wxEvtHandler*),
                  wxEvtHandler* handler, int cookie);
  // A rule's write of one property (mode 3) on an existing object.
  void SetRuleProperty(uint32_t id, const wxString& key, const qv::TypedValue& value,
                       qvx::ParameterObjectObserver* observer);
  double RuleValue(uint32_t id) const;

  wxDECLARE_DYNAMIC_CLASS(QuendalDocument);
  wxDECLARE_EVENT_TABLE();
};
