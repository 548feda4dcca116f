#pragma once
// InverterDocument: the document of one connected drive or one opened file,
// and the only way a window reaches a drive. It owns the parameter vector and
// the family's templates, the device address, the connection state, the
// windows that listen for changes, the requesters waiting for a write's
// reply, the oscilloscope stores and the access level; the device families
// implement its device operations (ZelmorDocument for the main family).
//
// Notifications are command events of type wxEVT_COMMAND_ENTER (event id =
// the window id given at registration, or the requester's cookie; integer =
// the parameter id; extra long = a ParameterError code for replies and scope
// events). They are queued, never sent from inside the change: a listener
// runs later on the main thread. Registrations hold weak references, so a
// window destroyed without unregistering is never called; a listener already
// told of an id and not yet reached is not told again (the event it will get
// reads the current value).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "documents/documentservices.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "link/deviceport.h"
#include "link/spf/spfconnection.h"
#include "linktypes/spfdatatypes.h"
#include "model/inverterparametertemplates.h"
#include "model/inverterparametervector.h"
#include "model/parameteridlist.h"
#include "qv/numbers/rpncalc.h"
#include "qv/numbers/spline.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/scope/qvxscopedata.h"

class InverterComThread;
class InverterScopeEventNotifier;
class InverterInternalScopeEventNotifier;
class wxFrame;
class wxTextCtrl;
class wxWindow;

namespace qvx {
class XmlNode;
}

// A text as a typed value ("string").
inline qv::TypedValue TextValue(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

class InverterDocument : public qvx::Document {
 public:
  enum ConnectionState : int32_t {
    kStateNew = 0,
    kStateFailed = 1,
    kStateFailedAuto = 2,
    kStateError = 3,
    kStateOffline = 4,
    kStateConnecting = 5,
    kStateConnectingTo = 6,
    kStateConnected = 7,
    kStateComplete = 10,
  };

  // Results of device operations and the codes pending replies receive.
  enum ParameterError : int {
    kErrNone = 0,
    kErrInvalidValue = 1,
    kErrNotWritable = 2,
    kErrUnknownParameter = 3,
    kErrThread = 4,
    kErrOffline = 5,
    kErrUnknownCommunication = 7,
    // The user declined the manual-control warning (no message of its own).
    kErrDeclined = 102,
    kErrLast = 106,
  };

  enum ScopeCommand : int { kScopeNone = 0, kScopeStart = 1, kScopeStop = 2, kScopeReset = 3 };

  // Selections of GetParameterIds.
  static constexpr int kFilterAll = -1;
  static constexpr int kFilterCompareDifferent = -2;
  static constexpr int kFilterDataSetsDifferent = -3;

  // Pseudo ids of document-level changes.
  static constexpr uint32_t kIdReadComplete = 0x10001;
  // Read without a transfer, in queue order: its notification tells that
  // the reads queued before it have been answered.
  static constexpr uint32_t kIdSync = 0x10013;
  static constexpr uint32_t kIdNewValues = 0x10006;
  static constexpr uint32_t kIdConnectionState = 0x10007;
  static constexpr uint32_t kIdRecomputed = 0x10008;
  static constexpr uint32_t kIdCompareValues = 0x10009;
  static constexpr uint32_t kIdNames = 0x1000A;
  static constexpr uint32_t kIdInternalScopeState = 0x1000C;
  static constexpr uint32_t kIdInternalScopeData = 0x1000D;
  static constexpr uint32_t kIdDriveState = 0x70058;
  // The setpoint the PC sends while it runs the drive (both families).
  static constexpr uint32_t kIdPcSetpoint = 0xD005D;

  struct Listener {
    wxWeakRef<wxEvtHandler> handler;
    int windowId;
    uint32_t id;
  };
  struct PendingReply {
    wxWeakRef<wxEvtHandler> handler;
    int cookie;
    uint32_t id;
  };
  using ScopeListener = Listener;

  // Device identification: four presence sets; capabilities: a code and one
  // set; feature flags: 64 bytes, flag n is bit n % 8 of byte n / 8.
  using Identification = SPF::PresenceSets;
  struct Capabilities {
    uint32_t code = 0;
    SPF::PresenceSet set;
  };
  using FeatureFlags = SPF::FeatureFlags;

  // Takes ownership of both (either may be null) and hands the templates to
  // the vector.
  InverterDocument(InverterParameterObjectVector* vector, InverterParameterTemplates* templates);
  // The family's destructor has closed the thread already.
  ~InverterDocument() override;

  // ---- Listeners and notifications ----------------------------------------
  // Appends {handler, window id, id} unless the same record exists.
  void AddListener(wxEvtHandler* handler, int windowId, uint32_t id);
  void AddScopeListener(wxEvtHandler* handler, int windowId);
  // Registers {handler, 6001, id} for every parameter the calculator reads.
  void AddListenersByIndex(wxEvtHandler* handler, const qv::RPNCalc& calculator);
  void AddPendingReply(wxEvtHandler* handler, int cookie, uint32_t id);
  // Removes every listener, scope listener and pending reply of the handler.
  void RemoveListener(wxEvtHandler* handler);
  size_t GetListenerCount() const;
  size_t GetPendingReplyCount() const;
  size_t GetScopeListenerCount() const { return scopeListeners_.size(); }

  void NotifyParameterChanged(uint32_t id);
  void NotifyParametersChanged(const qvx::ParameterIdList& ids);
  void NotifyGroup2Listeners();
  // Answers (and removes) every pending reply of the id once.
  void PostPendingReply(uint32_t id, int errorCode);
  void NotifyError(uint32_t id, SPF::ErrorCode status);
  void NotifyScopeListeners(int code);
  void NotifyScopeError(SPF::ErrorCode status);

  // ---- Connection ----------------------------------------------------------
  bool ConnectTo(const wxString& address);
  void ResetConnection();
  void CloseCommunication();
  bool SetConnectionState(int32_t state);
  int32_t GetState() const { return state_; }
  void SetDataComplete();
  const DevicePort& GetDevicePort() const { return port_; }
  void SetDevicePort(const DevicePort& port) { port_ = port; }
  bool IsDevice() const { return port_.IsValid(); }
  bool IsSimulator() const { return port_.IsSimulator(); }
  uint32_t GetDeviceTypeCode() const { return deviceTypeCode_; }
  void SetAutoWrite(bool on);
  bool GetAutoWrite() const { return autoWrite_; }
  static bool IsAnyDriverAvailable();
  // Stops a running PC-side recording: sends the stop and waits (at most
  // 40 x 50 ms, no events handled) until the thread has run it, then takes
  // the remaining samples and sets the state as the stop event would.
  void StopOscilloscope();

  bool HasGroup(uint32_t group) const;
  bool HasGroup2() const { return HasGroup(2); }
  bool HasGroup5() const { return HasGroup(5); }
  bool HasGroup6() const { return HasGroup(6); }
  bool HasGroups24And25() const { return HasGroup(24) && HasGroup(25); }
  bool HasGroup30Feature() const { return HasGroup(30) && HasFeature(13); }
  bool HasParameterB0000() const { return HasParameter(0xB0000); }
  bool HasOscilloscope() const { return IsDevice() || scopeRaw_ != nullptr; }
  bool HasInternalScope() const { return (IsDevice() && HasFeature(21)) || internalScopeRaw_ != nullptr; }

  // ---- Oscilloscopes -------------------------------------------------------
  // The PC-side (device-side) model, made on the first call with its store
  // (an acquisition ring only for a device) and notifier, which a running
  // thread receives at once; later calls ignore the sizes.
  qvx::ScopeData* GetOscilloscope(uint32_t maxNoOfSamples, uint32_t noOfChannels);
  qvx::ScopeData* GetInternalOscilloscope(uint32_t maxNoOfSamples, uint32_t noOfChannels);
  // The models when they exist, else null.
  qvx::ScopeData* FindOscilloscope() const { return scope_.get(); }
  qvx::ScopeData* FindInternalOscilloscope() const { return internalScope_.get(); }
  // Set the model's state and update the views when it changes; nothing
  // without the model.
  void SetScopeState(qvx::ScopeData::ScopeState state);
  void SetInternalScopeState(qvx::ScopeData::ScopeState state);
  // eScopeOff without the model.
  qvx::ScopeData::ScopeState GetScopeState() const;
  qvx::ScopeData::ScopeState GetInternalScopeState() const;
  bool HasFeature(unsigned flag) const;

  // ---- Views and windows ---------------------------------------------------
  wxView* FindView(const wxString& viewTypeName) const;
  wxWindow* GetDocumentWindow() const override;
  wxWindow* GetCurrentViewFrame() const;
  void UpdateStatusBar(wxFrame* frame) const;
  DocumentStatusFields GetStatusFields() const;

  wxString GetUserReadableName() const override;
  bool OnNewDocument() override;
  bool OnOpenDocument(const wxString& file) override;
  bool OnSaveModified() override;
  // The plain document cannot be saved; the file kinds' documents can.
  bool OnSaveDocument(const wxString& file) override;

  // ---- Document properties -------------------------------------------------
  bool GetPropertyBool(const wxString& key) const { return properties_.GetBool(key, false); }
  void SetProperty(const wxString& key, const qv::TypedValue& value);

  // ---- Device operations (the families implement them) ---------------------
  virtual bool CreateCommThread() = 0;
  virtual void CloseCommThread(uint32_t tries, uint32_t waitMs) = 0;
  virtual InverterComThread* DetachCommThread() = 0;
  virtual InverterComThread* GetCommThread() const = 0;
  virtual void AttachCommThread(InverterComThread* thread) = 0;
  virtual bool StartCommThread() = 0;
  virtual bool StopCommThread(uint32_t tries, uint32_t waitMs) = 0;
  virtual bool Connect() = 0;
  virtual bool IsOnline() const = 0;
  virtual bool RequestParameter(uint32_t id) = 0;
  virtual bool RequestParameterPriority(uint32_t id) = 0;
  virtual bool RequestAllParameterValues() = 0;
  virtual void RequestFilteredParameters();
  virtual bool RequestGroup11Values() = 0;
  virtual bool SendLUT(const SPF::LutData& table, const SPF::LutHeader& header, wxEvtHandler* handler) = 0;
  virtual bool SendPulsMap(const SPF::PulsMapData& map, wxEvtHandler* handler) = 0;
  virtual bool InitSimulation(wxEvtHandler* handler) = 0;
  virtual bool ResetSimulation(wxEvtHandler* handler) = 0;
  virtual bool AcknowledgeError(wxEvtHandler* handler) = 0;
  virtual bool DeleteErrorHistory(wxEvtHandler* handler, uint8_t option) = 0;
  virtual bool ResetEthernetIPParameters(wxEvtHandler* handler) = 0;
  virtual bool Reboot(wxEvtHandler* handler, uint32_t option) = 0;
  virtual bool PutSendTFTPStatus(wxEvtHandler* handler, uint8_t status) = 0;
  virtual bool SendTFTPMD5Checksum(wxEvtHandler* handler, const SPF::Md5Digest& digest) = 0;
  virtual int SendSetpointController(wxEvtHandler* handler) = 0;
  virtual int SendPCSetpoint(wxEvtHandler* handler) = 0;
  virtual int SendRemoteOnOff(wxEvtHandler* handler) = 0;
  virtual int WriteIOStimulation(wxEvtHandler* handler) = 0;
  virtual bool IsDeviceConnected() const = 0;
  // Connected, and the drive that answers passed the identification check of
  // its connect (it is the drive the document was read from). Until then no
  // value of the document may be written to it.
  virtual bool IsDeviceIdentified() const { return IsDeviceConnected(); }
  // True while the document, having taken its communication thread back,
  // updates its views.
  bool IsAttachingCommThread() const { return attaching_; }

  // Why the last connect failed (the connect error, or the time-out's
  // message), for the window that reports it; empty before a failure.
  const wxString& GetConnectFailureText() const { return connectFailure_; }
  // A device document holds nothing to save before its data is complete.
  bool IsSaveAllowed() const override;

  // ---- A lost link -----------------------------------------------------------
  // The link to the drive went while the document held the drive's data:
  // from then on every value read before that moment (its time stamp is not
  // later) is not confirmed until it is read again. With `tell` the user
  // hears of it once per loss: a log line, the status line and a message
  // box (not in quiet runs) when the link is still down a second later (a
  // link the thread makes again at once gets the status line only);
  // without, only the status line (the window that met the loss showed its
  // own message). A loss already marked and not yet over changes nothing.
  void MarkLinkLost(bool tell);
  // The loss is marked and the drive has not passed a new identification.
  bool IsLinkDown() const { return linkDown_; }
  // Called when the same drive passed its identification again after a
  // loss: the link is up, the values stay unconfirmed until read again.
  void MarkLinkRestored();
  // True once after MarkLinkRestored: who takes it decides how the values
  // are confirmed (read again, or the status line says they were not).
  bool TakeLinkRestored();
  // A read of everything ended: when it was the read after the link came
  // back, the status line says the values were read again.
  void NoteValuesReadAgain();
  // A value read before the last loss of the link is not confirmed; a value
  // without a time stamp (never read from the drive) always is.
  bool IsValueConfirmed(uint32_t id) const;
  // The status line about the link (empty: nothing to say); the main window
  // shows it when it changes.
  const wxString& GetLinkNotice() const { return linkNotice_; }
  void SetLinkNotice(const wxString& text);
  virtual bool HasCommThread() const = 0;
  virtual Identification GetDeviceIdentification() const = 0;
  virtual Capabilities GetCapabilities() = 0;
  virtual FeatureFlags GetFeatureFlags() const = 0;
  virtual void ReadFeatureFlags() = 0;
  virtual bool IsDeviceInfoChanged() const = 0;
  virtual void SetDeviceInfoChanged(bool) {}
  virtual bool ReadCapabilities() = 0;
  virtual bool StartCommunication() = 0;
  virtual bool StartSelfCommissioning(wxEvtHandler* handler) = 0;
  virtual bool StopSelfCommissioning(wxEvtHandler* handler) = 0;
  virtual bool ContinueSelfCommissioning(wxEvtHandler* handler) = 0;
  virtual bool AcknowledgeMultipumpErrors(wxEvtHandler* handler) = 0;
  virtual bool RequestDriveTypeFlags(wxEvtHandler* handler) = 0;
  virtual int OscilloscopeCommand(int command, uint32_t durationMs, uint32_t periodMs, bool endless,
                                  bool stateTrigger, bool inputTrigger) = 0;
  virtual int InternalScopeCommand(int command, uint32_t triggerMode, uint32_t triggerValue, double threshold,
                                   uint32_t prescaler) = 0;
  virtual int ReadInternalScope(uint32_t block, uint8_t selectorA, uint8_t selectorB) = 0;
  virtual int WriteParameter(uint32_t id, const wxString& key, wxEvtHandler* handler, int cookie) = 0;
  virtual bool ReadParameterDescriptions() = 0;
  virtual qvx::ParameterIdList& GetActualValueListIds(qvx::ParameterIdList& ids) = 0;
  virtual void OnParameterChanged(uint32_t id) = 0;
  virtual void ShowActualState(wxTextCtrl* control) = 0;
  virtual bool IsDeviceDocument() const { return false; }
  virtual bool UsesSchematics() const { return false; }
  virtual bool IsTypeRDSD() const { return false; }
  virtual bool IsTypeRS() const { return false; }
  virtual bool IsTypeRSR() const { return false; }
  virtual bool IsTypeRSS() const { return false; }
  virtual bool IsTypeRD1() const { return false; }
  virtual bool IsQuendal() const { return false; }
  virtual bool IsQuendalBase() const { return false; }
  virtual bool IsQuendalE() const { return false; }
  // The values that decide which parameter sets a second-family drive takes
  // (of its E variant or of its base variant), in the order a write reads
  // them first: they are the drive's own, never written from a file.
  static const std::vector<uint32_t>& GetParameterSetGuardIds(bool quendalE);
  // True for one of them on a second-family document.
  bool IsParameterSetGuard(uint32_t id) const;
  virtual int GetDocumentAccessLevel() const;
  virtual bool CopyParametersFrom(InverterDocument* other, const qvx::ParameterIdList* ids);
  virtual void SendManualControlValues(wxEvtHandler* handler, int cookie) = 0;
  virtual void GetCyclicParameterIds(qvx::ParameterIdList& ids) = 0;
  // Waits (at most rounds x ms, through DocumentServices) until the thread
  // has worked through everything queued before this call; true when it has.
  virtual bool WaitUntilQueueServed(uint32_t rounds, uint32_t ms) = 0;

  // ---- Parameter access (forwarded to the vector) --------------------------
  InverterParameterObjectVector* GetParameterVector() const { return vector_.get(); }
  InverterParameterTemplates* GetTemplates() const { return templates_.get(); }
  void SetTemplates(InverterParameterTemplates* templates);
  bool HasParameter(uint32_t id) const;
  bool HasParameterProperty(uint32_t id, const wxString& key) const;
  qv::TypedValue GetParameterProperty(uint32_t id, const wxString& key, const qv::TypedValue& def) const;
  bool GetParameterPropertyBool(uint32_t id, const wxString& key, bool def) const;
  int32_t GetParameterPropertyInt(uint32_t id, const wxString& key, int32_t def) const;
  uint32_t GetParameterPropertyUInt(uint32_t id, const wxString& key, uint32_t def) const;
  double GetParameterPropertyDouble(uint32_t id, const wxString& key, double def) const;
  wxString GetParameterPropertyString(uint32_t id, const wxString& key, const wxString& def) const;
  bool IsParameterPropertyTypeName(uint32_t id, const wxString& key, const wxString& typeName) const;
  bool IsParameterPropertyKind(uint32_t id, const wxString& key, qv::TypedValue::Type type) const;
  bool CopyParameterPropertyAs(uint32_t id, const wxString& key, qvx::PropertyMap& target,
                               const wxString& targetKey) const;
  bool CopyParameterProperty(uint32_t id, const wxString& key, qvx::PropertyMap& target) const;
  bool ParameterPropertiesEqual(uint32_t id, const wxString& key1, const wxString& key2) const;
  bool HasDataSetSwitch() const;
  bool HasCompareValues() const;
  int GetActiveDataSet() const;
  qvx::ParameterObjectRPNCalcVar* GetIndexedIdTable() const;

  // ---- Rights and access levels --------------------------------------------
  bool CanReadParameter(uint32_t id) const;
  bool CanWriteParameter(uint32_t id) const;
  // The effective level: 5 in a batch run whose interface text carries the
  // service access code, else the higher of the application's and the
  // document's own level.
  int GetAccessLevel() const;

  // ---- Filter groups and id lists ------------------------------------------
  wxString GetFilterGroupName(int group) const;
  static wxString GetFilterGroupIcon(int group);
  std::vector<int> GetUsedFilterGroups(bool all) const;
  wxString GetFilterGroupTableText(bool numbered, bool withoutExtras) const;
  std::vector<int> GetUsedMMIGroups() const;
  wxString GetMMIGroupTableText() const;
  void GetParameterIds(qvx::ParameterIdList& ids, int filterGroup, bool all, int sortCriteria);
  void GetMMIParameterIds(qvx::ParameterIdList& ids, int group, int sortCriteria) const;
  void GetActualValueIds(qvx::ParameterIdList& ids) const;
  void GetGroup34Ids(qvx::ParameterIdList& ids) const;
  void GetGroup2Ids(qvx::ParameterIdList& ids) const;
  void GetFilteredGroup2Ids(qvx::ParameterIdList& ids) const;
  void GetRequestGroup2Ids(qvx::ParameterIdList& ids) const;
  void GetLutIds(qvx::ParameterIdList& ids) const;
  void GetParameterFileIds(qvx::ParameterIdList& ids) const;
  void GetUpdateFileIds(qvx::ParameterIdList& ids) const;
  void GetIdentificationGroupIds(qvx::ParameterIdList& ids) const;
  void CollectChangedIds(qvx::ParameterIdList& out, const qvx::ParameterIdList& ids, const wxString& key,
                         double relative, double absolute) const;
  // Inserts (id, key) before the first element with a greater key.
  static void InsertSorted(std::vector<uint32_t>& ids, std::vector<double>& keys, uint32_t id, double key);

  // ---- Texts ---------------------------------------------------------------
  wxString GetParameterLabel(uint32_t id) const;
  wxString GetParameterUnit(uint32_t id) const;
  wxString GetParameterUnitText(uint32_t id, const wxString& valueKey) const;
  int32_t GetParameterPrecision(uint32_t id) const;
  wxString GetParameterDisplayName(uint32_t id) const;
  wxString GetParameterErrorMessage(uint32_t id, int errorCode) const;
  static wxString GetParameterErrorText(int errorCode, const wxString& prefix);
  // Parameters that hold a secret (the Bluetooth PIN, 0x200BE): kept out of
  // every file and export the document writes, of the compare values and of
  // the differing data-set question.
  static bool IsSecretParameter(uint32_t id) { return id == 0x200BE; }
  // The family's secrets: the Bluetooth PIN for the main family.
  virtual bool IsSecretParameterId(uint32_t id) const { return IsSecretParameter(id); }
  // The ParameterError of a status; an unexpected status is reported once
  // per value (the internal error box, or the log in quiet runs) and gives 7.
  static int GetErrorCodeFromSPF(SPF::ErrorCode status);
  wxString GetDeviceErrorText(uint32_t number) const;
  size_t CheckDeviceTexts(wxArrayString& texts) const;
  int CheckLanguageTexts(const wxString& languageName) const;

  // ---- Value changes and writing -------------------------------------------
  // Stores, keeps dependent properties in step, notifies and, with `send` on
  // a device document, writes through. 0 success, 1 refused by the vector,
  // 2 (not writable) when the access level does not allow the change, else
  // WriteParameter's code.
  int SetParameterValue(uint32_t id, const wxString& key, const qv::TypedValue& value, bool send,
                        wxEvtHandler* handler, int cookie);
  bool SetParameterProperties(uint32_t id, const qvx::PropertyMap& properties, int mode,
                              qvx::ParameterObjectObserver* observer);
  bool IsParameterPropertyModified(uint32_t id, const wxString& key) const;
  bool HasModifiedGroup2Or14() const;
  void ClearModified();
  uint32_t AddParameter(uint32_t group, uint32_t index, bool mark);
  void AddManualControlParameter(uint32_t requiredId, uint32_t newId, const qv::TypedValue& value);
  int WriteToDevice(wxWindow* parent, int whatToWrite, qvx::ParameterIdList* written);
  void ReplaceParameters(const qvx::ParameterIdList& ids);
  void CompareWith(const InverterParameterObjectVector& other);
  void ClearCompareValues();
  void RefreshDerivedTexts(uint32_t id);
  void SplitDeviceName(bool send, wxEvtHandler* handler, int cookie);
  void JoinDeviceName();
  void NormalizeSmallIntegerTypes();
  void ReloadTemplates();
  // The analog input type rule for a changed type parameter (0x20019,
  // 0x20022, 0x200E7): false for any other id. Runs once per change of type.
  bool ApplyAnalogInputType(uint32_t id, qvx::ParameterObjectObserver* observer);
  // True when any parameter of group 13 is under manual override.
  bool IsManualControlActive() const;
  bool IsManualControlConfirmed() const { return manualControlConfirmed_; }
  // A new connection asks the manual-control warning again.
  void ResetManualControlConfirmation() { manualControlConfirmed_ = false; }

  // ---- Document files ------------------------------------------------------
  // Reads a parameter file of the kind; on success the document holds its
  // parameters and oscilloscope data, state 10, the file's name and title. A
  // failure shows its error box and leaves the document as it was.
  bool OpenParameterFile(const wxString& path, const FileKind& kind);
  // The writers stamp the bookkeeping parameters into the document (after
  // the data-set question, so a refusal changes nothing; they stay when the
  // write fails); the file is replaced atomically or left untouched.
  bool WriteParameterFile(const wxString& path, const FileKind& kind);
  // The save of a device document: the parameter file of the kind; a
  // drive's parameters stay marked as changed (the file does not write them
  // to the drive), a file's marks are cleared.
  bool SaveDeviceParameterFile(const wxString& path, const FileKind& kind);
  // The close questions of a device document: for complete data that is
  // not the simulator, a drive's changed parameters may be written first
  // (or the closing aborted), then the file's save question; manual control
  // ends before it closes. False when the closing is aborted.
  bool AskDeviceCloseQuestions();
  bool WriteMotorParameterFile(const wxString& path);
  bool WriteParameterUpdateFile(const wxString& path);
  // Oscilloscope files: both models that exist (in any state), or the
  // device-side one only; without data just the root element.
  bool WriteScopeFile(const wxString& path);
  bool WriteInternalScopeFile(const wxString& path);
  // 0xF0001: "pwl_user" the effective level, "value" 0.
  void StoreAccessLevel();
  // Open exports, each replacing the file whole (a failure leaves the old
  // one): XML of groups 2 and 14 or of every object (UTF-8, CR LF, C0
  // controls as their control pictures; shows its errors); the group-2
  // parameters the application's level may read as a ";" table (quoted
  // where needed, formulas made inert); the device information lines.
  bool ExportXml(const wxString& path, bool wholeDocument);
  // These two show no message; a caller that reports the failure itself
  // gets its reason (the file result with the system error) in *failure.
  bool ExportCsv(const wxString& path, qvx::FileResult* failure = nullptr);
  bool ExportInfoFile(const wxString& path, qvx::FileResult* failure = nullptr);
  // The EtherCAT device description: resources/EtherCatTemplate.xml with
  // one <Entry> per process-data slot that carries a value in place of its
  // marker line; written whole (UTF-8, CR LF), so a failed export leaves
  // the previous file. False after its error box (E1402, E1403, E10202).
  virtual bool ExportEtherCatFile(const wxString& path);
  // The family's EtherCAT data type of a slot parameter's value (empty when
  // unknown) and the table it comes from; the base knows none.
  virtual wxString GetEtherCatDataType(uint32_t id) const;
  virtual wxString GetEtherCatDataTypesFile() const;

  // ---- Overlays, factory settings, schematic -------------------------------
  // Merges an overlay (root "CustomParameterVector", path relative to the
  // program folder); a missing file changes nothing, a malformed one shows
  // E1001 and changes nothing.
  void LoadCustomParameterFile(wxWindow* parent, const wxString& relativeName);
  void DetermineFactorySettingsFile();
  const wxString& GetFactorySettingsFile() const { return factorySettingsFile_; }
  void DeriveDeviceTypeCode();
  void ChooseSchematic();
  void SetSchematic(const wxString& relativeName);

  // ---- Progress, schematic, formulas, scope -------------------------------
  void SetProgress(int position, int range);
  int GetProgressPosition() const { return progressPosition_; }
  int GetProgressRange() const { return progressRange_; }
  const wxFileName& GetSchematic() const { return schematic_; }
  qv::SplineCurveSet& GetCurves() { return curves_; }

 protected:
  // {source id, calculator}; calculators may be shared by several pairs.
  struct Formula {
    uint32_t id;
    qv::RPNCalc* calculator;
  };

  // What a communication thread handed over while it still runs may use:
  // the oscilloscope notifiers (detached: they post nothing more), models
  // and stores, each model before its store. The document holds none of
  // them afterwards; for a document that goes.
  std::vector<std::shared_ptr<void>> GiveUpThreadData();

  // An empty vector of the family's type, into which a file is read.
  virtual std::unique_ptr<InverterParameterObjectVector> NewEmptyVector() const;
  // Refreshes the views' titles from GetUserReadableName.
  void RefreshTitles();
  // Sets the access level seen by the rights; tests and file documents.
  InverterParameterObjectVector* Vector() const { return vector_.get(); }
  void ShowDefaultCase(long value, int line) const;
  // The application's access level.
  static int GetApplicationLevel();

  DevicePort port_;
  int32_t state_ = kStateNew;
  bool autoWrite_ = true;
  bool manualControlConfirmed_ = false;
  int progressPosition_ = 0;
  int progressRange_ = 0;
  wxString factorySettingsFile_;
  uint32_t deviceTypeCode_ = 0;
  uint32_t deviceVersion_ = 0;
  std::vector<Formula> formulas_;
  wxFileName schematic_;
  qv::SplineCurveSet curves_;
  qvx::PropertyMap properties_;
  bool attaching_ = false;
  // The link's loss: when (ms since 1970, the clock of the values' time
  // stamps; 0 never), whether it is still down, and whether its end waits
  // to be taken.
  wxString connectFailure_;
  int64_t linkLostAtMs_ = 0;
  bool linkDown_ = false;
  bool linkRestored_ = false;
  wxString linkNotice_;
  // The box about a lost link, shown when the link is still down this long
  // after the loss.
  static constexpr int kLinkLostBoxDelayMs = 1000;
  std::unique_ptr<DocumentTimer> linkLostTimer_;
  // Store before model: the model reads the store until it goes.
  std::unique_ptr<qv::ScopeRawData> scopeRaw_;
  std::unique_ptr<qvx::ScopeData> scope_;
  std::unique_ptr<InverterScopeEventNotifier> scopeNotifier_;
  std::unique_ptr<qv::ScopeRawData> internalScopeRaw_;
  std::unique_ptr<qvx::ScopeData> internalScope_;
  std::unique_ptr<InverterInternalScopeEventNotifier> internalScopeNotifier_;

  // Oscilloscope data read from a file beside the document's, taken over
  // only when the whole file was read.
  struct ScopeFileData {
    std::unique_ptr<qv::ScopeRawData> raw;
    std::unique_ptr<qvx::ScopeData> model;
    std::unique_ptr<qv::ScopeRawData> internalRaw;
    std::unique_ptr<qvx::ScopeData> internalModel;
  };
  // Reads the roots that `root` has; false (E1302 shown) when one is bad.
  bool ReadScopeRoots(const qvx::XmlNode& root, ScopeFileData& data);
  // Makes the read data the document's: a model the document lacks is taken
  // over with its store; into one it has, the root is read again.
  void TakeScopeData(const qvx::XmlNode& root, ScopeFileData& data);
  // The notifier events (ids 6050-6053 and 6055-6060).
  void OnOscilloscopeStarted(wxCommandEvent& event);
  void OnOscilloscopeStopped(wxCommandEvent& event);
  void OnOscilloscopeError(wxCommandEvent& event);
  void OnOscilloscopeConnectionChanged(wxCommandEvent& event);
  void OnInternalScopeStarted(wxCommandEvent& event);
  void OnInternalScopeStopped(wxCommandEvent& event);
  void OnInternalScopeError(wxCommandEvent& event);
  void OnInternalScopeConnectionChanged(wxCommandEvent& event);
  void OnInternalScopeStateRead(wxCommandEvent& event);
  void OnInternalScopeDataRead(wxCommandEvent& event);

 private:
  // Program version, capability and feature bits, no compare values, the
  // access level: what the device and motor writers store first.
  void StampFileBookkeeping();
  // True when no candidate's data sets differ or the user chose to save.
  // Groups 24, 25 and 28 when the drive has look-up tables (feature 11).
  void AddLutIdsWithFeature(qvx::ParameterIdList& ids) const;
  bool ConfirmDifferentDataSets(const qvx::ParameterIdList& candidates);
  // The paused oscilloscopes go with a device file and a whole export.
  bool SaveParameterList(const wxString& path, const FileKind& kind, const qvx::ParameterIdList& ids,
                         bool reportThroughApp, bool withPausedScopes);
  // Writes the roots of the models that exist (only paused ones with the
  // flag); false when one cannot be written.
  bool WriteScopeRoots(qvx::XmlNode& root, bool pc, bool internal, bool pausedOnly) const;
  // An oscilloscope file with the device-side root and, with the flag, the PC-side one.
  bool SaveScopeFile(const wxString& path, bool withPcSide);
  // Running after a successful start, else the status reported and idle.
  void FinishStart(bool internal, int status);
  // The remaining samples taken; paused with samples, else idle.
  void FinishStop(qvx::ScopeData& model, bool internal, int status);
  // The model, its store and notifier, made or taken over.
  qvx::ScopeData* InstallOscilloscope(bool internal, std::unique_ptr<qv::ScopeRawData> raw,
                                      std::unique_ptr<qvx::ScopeData> model);

  // Queued notifications pass through this relay, which checks the weak
  // reference when the event is handled and forgets what it delivered.
  class Relay;
  void Post(const wxWeakRef<wxEvtHandler>& handler, int eventId, uint32_t id, long extra, bool merge);

  std::unique_ptr<InverterParameterObjectVector> vector_;
  std::unique_ptr<InverterParameterTemplates> templates_;
  // Listeners by parameter id, each list in registration order.
  std::unordered_map<uint32_t, std::vector<Listener>> listeners_;
  std::unordered_map<uint32_t, std::vector<PendingReply>> pending_;
  std::vector<ScopeListener> scopeListeners_;
  std::unique_ptr<Relay> relay_;

  wxDECLARE_ABSTRACT_CLASS(InverterDocument);
  wxDECLARE_EVENT_TABLE();
};
