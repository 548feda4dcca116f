#pragma once
// ZelmorDocument: the document of one drive of the main family. It owns the
// drive's communication thread, turns every device operation into one
// request function, takes the drive's identification at connect, stores the
// replies in the parameter vector (each changed id notified once per reply),
// keeps dependent parameters in step (change rules and formulas) and carries
// the drive from its address to the data-complete state:
//   4 offline -> 5 connecting -> 7 connected, reading -> 10 data complete,
// or 3 -> 1 on a failure or time-out, 2 on a "serial.auto" address.
// Its timers and waits come from DocumentServices, so tests run on a fake clock.
//
// Main thread only; the thread reports through queued reply events.

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "documents/familydocument.h"
#include "link/threads/zelmorcomthread.h"
#include "link/threads/zelmorevents.h"
#include "model/parameterfilter.h"
#include "model/zelmorparametervector.h"

class ZelmorDocument : public FamilyDocument<ZelmorComThread> {
 public:
  static constexpr int kConnectTimerId = 6054;
  static constexpr int kReadAllCommand = 6003;
  static constexpr int kConnectTimeoutSerialMs = 7000;
  static constexpr int kConnectTimeoutNetworkMs = 10000;

  ZelmorDocument();
  ~ZelmorDocument() override;

  // ---- Connection (FamilyDocument::StartConnection) -------------------------
  void UpdateFeatureProperties();
  bool IsConnectTimerRunning() const;
  int GetConnectTimerInterval() const;
  // The connect time-out (the timer calls it).
  void OnConnectTimer();
  // The status of the current thread's last connect reply; false before
  // the first one came.
  bool GetConnectStatus(SPF::ErrorCode* status) const {
    if (connectReplied_ && status != nullptr) *status = connectStatus_;
    return connectReplied_;
  }

  // ---- Device operations ---------------------------------------------------
  void CloseCommThread(uint32_t tries, uint32_t waitMs) override;
  bool Connect() override;
  bool RequestParameter(uint32_t id) override;
  bool RequestParameterPriority(uint32_t id) override;
  bool RequestAllParameterValues() override;
  bool RequestGroup11Values() override;
  bool SendLUT(const SPF::LutData& table, const SPF::LutHeader& header, wxEvtHandler* handler) override;
  bool SendPulsMap(const SPF::PulsMapData& map, wxEvtHandler* handler) override;
  bool InitSimulation(wxEvtHandler* handler) override;
  bool ResetSimulation(wxEvtHandler* handler) override;
  bool AcknowledgeError(wxEvtHandler* handler) override;
  bool DeleteErrorHistory(wxEvtHandler* handler, uint8_t option) override;
  bool ResetEthernetIPParameters(wxEvtHandler* handler) override;
  bool Reboot(wxEvtHandler* handler, uint32_t option) override;
  bool PutSendTFTPStatus(wxEvtHandler* handler, uint8_t status) override;
  bool SendTFTPMD5Checksum(wxEvtHandler* handler, const SPF::Md5Digest& digest) override;
  int SendSetpointController(wxEvtHandler* handler) override;
  int SendPCSetpoint(wxEvtHandler* handler) override;
  int SendRemoteOnOff(wxEvtHandler* handler) override;
  int WriteIOStimulation(wxEvtHandler* handler) override;
  bool IsDeviceConnected() const override;
  Identification GetDeviceIdentification() const override { return presence_; }
  Capabilities GetCapabilities() override;
  FeatureFlags GetFeatureFlags() const override { return features_; }
  void ReadFeatureFlags() override;
  bool IsDeviceInfoChanged() const override { return deviceInfoChanged_; }
  void SetDeviceInfoChanged(bool changed) override { deviceInfoChanged_ = changed; }
  bool ReadCapabilities() override;
  bool StartCommunication() override;
  bool StartSelfCommissioning(wxEvtHandler* handler) override;
  bool StopSelfCommissioning(wxEvtHandler* handler) override;
  bool ContinueSelfCommissioning(wxEvtHandler* handler) override;
  bool AcknowledgeMultipumpErrors(wxEvtHandler* handler) override;
  bool RequestDriveTypeFlags(wxEvtHandler* handler) override;
  int OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless, bool stateTrigger,
                          bool inputTrigger) override;
  int InternalScopeCommand(int command, uint32_t triggerMode, uint32_t triggerValue, double threshold,
                           uint32_t prescaler) override;
  int ReadInternalScope(uint32_t block, uint8_t selectorA, uint8_t selectorB) override;
  int WriteParameter(uint32_t id, const wxString& key, wxEvtHandler* handler, int cookie) override;
  bool ReadParameterDescriptions() override;
  qvx::ParameterIdList& GetActualValueListIds(qvx::ParameterIdList& ids) override;
  void OnParameterChanged(uint32_t id) override;
  // The drive state's text on its colour (light grey on white and the
  // tool tip "Device disconnected" without a connection). A state the
  // program has no text for (above 11) leaves the field empty and is
  // reported once per document and value, not on every refresh.
  void ShowActualState(wxTextCtrl* control) override;
  bool UsesSchematics() const override { return true; }
  bool IsTypeRDSD() const override;
  bool IsTypeRS() const override;
  bool IsTypeRSR() const override;
  bool IsTypeRSS() const override;
  bool IsTypeRD1() const override;
  void SendManualControlValues(wxEvtHandler* handler, int cookie) override;
  void GetCyclicParameterIds(qvx::ParameterIdList& ids) override;

  wxString GetEtherCatDataType(uint32_t id) const override;
  wxString GetEtherCatDataTypesFile() const override;

  virtual int ReadBluetoothPin(wxEvtHandler* handler, int cookie);
  virtual int WriteBluetoothPin(uint32_t pin, wxEvtHandler* handler, int cookie);
  virtual int WriteSimulationValue(uint32_t id, wxEvtHandler* handler);

  // ---- Change rules and formulas --------------------------------------------
  uint32_t GetSetpointParameterId() const;
  bool UpdateAnalogInputScaling(uint32_t scaledId, qvx::ParameterObjectObserver* observer);
  void CreateManualControlParameters();
  // The analog input type rule (InverterDocument::ApplyAnalogInputType).
  virtual void UpdateAnalogInputType(uint32_t changedId, qvx::ParameterObjectObserver* observer);
  void PrepareFormulas();
  void RegisterFormula(const wxString& text, uint32_t formulaId);
  void ClearFormulas();
  size_t GetFormulaCount() const { return formulas_.size(); }

  // ---- Replies (bound in the event table) ----------------------------------
  void OnConnectInfo(ZelmorConnectInfoWxEvent& event);
  void OnValue(ZelmorValueWxEvent& event);
  void OnParameterSet(ZelmorParameterSetWxEvent& event);
  void OnSendSetpointReply(ZelmorSendSetpointReplyWxEvent& event);
  void OnSendRemoteOnOffReply(ZelmorSendRemoteOnOffReplyWxEvent& event);

  uint32_t GetApplBoardType() const { return applBoardType_; }
  const wxString& GetBoardTypeName() const { return boardTypeName_; }
  uint32_t GetDeviceVersion() const { return deviceVersion_; }
  int GetDescriptionIndex() const { return descriptionIndex_; }
  // True while the document reads its connect-time ids itself.
  bool IsReadingAll() const { return !readAllOutstanding_.empty(); }
  ZelmorParameterObjectVector& Values() const { return *values_; }

 protected:
  std::unique_ptr<InverterParameterObjectVector> NewEmptyVector() const override {
    return std::make_unique<ZelmorParameterObjectVector>();
  }
  // Ends manual control on the drive (override off, setpoint 0, stop) and
  // waits until the thread has sent it, before the thread is stopped.
  void EndManualControl();
  // The connect-time read without the read-all dialog: every id of the
  // read-all list through the thread's first id queue; the read-complete
  // signal follows the last reply.
  void ReadAllThroughQueues();
  void CompleteRead();
  bool IsAnyManualOverride() const;

 private:
  // Stores a value reply by its id's group; the groups that do more than
  // apply their record have a step each.
  void StoreValue(ZelmorValueWxEvent& event, qvx::ModifiedOrCreatedCollector& collector);
  void StoreParameterRecord(uint32_t id, const SPF::ParameterRecord& record,
                            qvx::ModifiedOrCreatedCollector& collector);
  void StoreActualValue(uint32_t id, double value, qvx::ModifiedOrCreatedCollector& collector);
  void StoreStateValue(uint32_t id, const SPF::ValueData& data, qvx::ModifiedOrCreatedCollector& collector);
  void StoreText(uint32_t id, const wxString& text, qvx::ModifiedOrCreatedCollector& collector);
  void StoreLutData(uint32_t id, const SPF::ValueData& data, qvx::ModifiedOrCreatedCollector& collector);
  void AfterRecord(uint32_t id, qvx::ModifiedOrCreatedCollector& collector);
  void RunChangeRules(const qvx::ParameterIdList& ids);
  void Follow(uint32_t id);
  // The rules OnParameterChanged runs for a parameter that bounds or scales
  // others, each for one parameter (the analog inputs' for their rows).
  void RunDependentValueRule(uint32_t id);
  void AnalogInputRule(int row);
  void SetpointMinimumRule();
  void MaximumFrequencyRule();
  void MotorKindRule();
  void RatedPowerRule();
  void SpeedScaleRule();
  void RatedCurrentRule();
  void RatedVoltageRule();
  void DataSetSwitchRule();
  double RuleValue(uint32_t id, double fallback) const;
  void SetRuleValue(uint32_t id, const wxString& key, double value);
  // Sets the display range and lets the parameter's own rules follow.
  void SetRuleScale(uint32_t id, double lo, double hi);
  void RunFormulas(uint32_t id, int depth);
  int SendSetpoint(uint32_t id, bool controller, wxEvtHandler* handler);
  bool HasFeatureBit(size_t byte, unsigned bit) const { return (features_[byte] >> bit) & 1; }
  wxString DeviceTypeName() const;

  ZelmorParameterObjectVector* values_;
  uint32_t applBoardType_ = 0;
  Identification presence_{};
  Capabilities capabilities_;
  FeatureFlags features_{};
  bool deviceInfoChanged_ = false;
  bool connectReplied_ = false;
  // A reboot was asked for: the drive's going that follows is planned, no
  // loss of the link (its values stay as they are).
  bool rebootPlanned_ = false;
  SPF::ErrorCode connectStatus_ = SPF::kOk;
  wxString boardTypeName_ = wxT("R");
  int descriptionIndex_ = -1;
  std::unique_ptr<DocumentTimer> connectTimer_;
  std::unordered_set<uint32_t> readAllOutstanding_;
  // Drive states already reported as unknown (ShowActualState).
  std::unordered_set<uint32_t> reportedStates_;
  // Guards the change rules against formulas that feed each other.
  int ruleDepth_ = 0;

  wxDECLARE_DYNAMIC_CLASS(ZelmorDocument);
  wxDECLARE_EVENT_TABLE();
};
