// ZelmorDocument: connecting and identifying a drive, and the replies that
// store read values and write answers in the parameter vector.

#include <algorithm>
#include <array>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/window.h>

#include "documents/documenttexts.h"
#include "documents/zelmor/zelmordocument.h"
#include "link/spf/spfconnecterror.h"
#include "linktypes/spfparameterids.h"
#include "link/threads/zelmorrequests.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"

namespace pkey = qvx::pkey;

namespace {

constexpr uint32_t kSerialNumber = 0x50006;
constexpr uint32_t kProfinetState = 0x700C1;
constexpr uint32_t kBluetoothPin = 0x200BE;
constexpr uint32_t kStatusWord = 0x70075;

// An 8-bit (ISO 8859-1) text, zero-terminated within the data area.
wxString Latin1Text(const SPF::ValueData& data) {
  wxString text;
  for (size_t i = 0; i < SPF::ValueData::kDataSize && data.Data()[i] != 0; ++i) {
    text << static_cast<wxChar>(data.Data()[i]);
  }
  return text;
}

// The lookup table's data behind its header: the decoders take a whole
// 2344-byte area, so the 2312 data bytes go into one, zero filled behind.
struct LutDataArea {
  explicit LutDataArea(const SPF::ValueData& data) {
    std::copy(data.Data() + SPF::kLutHeaderSize, data.Data() + SPF::ValueData::kDataSize, bytes.begin());
  }
  ZelmorRecordView View() const { return ZelmorRecordView(bytes.data(), bytes.size()); }
  std::array<uint8_t, ZelmorRecordView::kSize> bytes{};
};

}  // namespace

// ---- Connection ---------------------------------------------------------------------

void ZelmorDocument::OnConnectTimer() {
  if (state_ != kStateComplete) {
    state_ = kStateError;
    connectFailure_ = DocumentTexts::DllHanging.GetText();
    UpdateAllViews();
  }
  if (state_ != kStateComplete && GetDocumentServices().ReportsConnectFailure(*this)) {
    // The main window's message about the failed connect carries it.
  } else if (!qvx::GetAppServices().IsQuiet()) {
    qvx::ShowErrorMessage(GetDocumentWindow(), DocumentTexts::DllHanging.GetText());
  } else {
    qvx::GetAppServices().ReportError(GetDocumentWindow(), DocumentTexts::DllHanging.GetText());
  }
  if (state_ != kStateComplete) {
    readAllOutstanding_.clear();
    SetConnectionState(kStateFailed);
  }
}

void ZelmorDocument::UpdateFeatureProperties() {
  const bool complete = state_ == kStateComplete;
  const uint32_t profinet = values_->GetULong(kProfinetState, pkey::kValue, 0);
  SetProperty(wxT("FeatureProfiNetName"),
              qv::TypedValue(complete && thread_ && (profinet == 21 || (HasFeatureBit(0, 7) && profinet != 4711))));
  SetProperty(wxT("FeatureWriteProfiNetName"), qv::TypedValue(static_cast<uint8_t>(HasFeatureBit(0, 7) ? 1 : 0)));
  SetProperty(wxT("FeatureProfiNetNameExtended"), qv::TypedValue(static_cast<uint8_t>(HasFeatureBit(1, 1) ? 1 : 0)));
  SetProperty(wxT("FeatureEthercatFile"), qv::TypedValue(complete && IsDeviceDocument() && values_->HasObject(0x20077)));
}

void ZelmorDocument::OnConnectInfo(ZelmorConnectInfoWxEvent& event) {
  if (connectTimer_) connectTimer_->Stop();
  const SPF::ErrorCode status = event.GetStatus();
  connectReplied_ = true;
  connectStatus_ = status;
  // A lost connection, or one that is not yet checked, takes no writes.
  identified_ = false;
  // The reboot the user asked for closes the link itself: the drive is away
  // while it restarts and comes back with the same values, no loss.
  const bool plannedGoing = rebootPlanned_ && status != SPF::kOk;
  if (status != SPF::kOk) rebootPlanned_ = false;
  if (status == SPF::kOk) {
    // The drive as this connect read it; the link may be reading it again by now.
    const SPF::DriveIdentity& drive = event.GetDrive();
    const wxString serial = values_->GetString(kSerialNumber, pkey::kValue, wxString());
    if (thread_ && !serial.empty() && serial != SPF::GetSerialText(drive.identification2) && !IsSimulator()) {
      // Another drive answers on this address: it gets a document of its own.
      const wxString address = port_.ToString();
      CloseCommunication();
      ZelmorPostCommandText(GetDocumentWindow(), wxT("deviceconnect"), address);
      port_.Assign(wxString());
      if (GetFilename().empty()) {
        SetFilename(values_->GetString(kSerialNumber, pkey::kLabel, wxString()) + wxT(" ") + serial, true);
      }
      UpdateAllViews();
      return;
    }
    if (thread_) {
      deviceVersion_ = drive.GetFirmwareVersion();
      applBoardType_ = drive.table179;
      if (!IsSimulator()) {
        if ((features_[0] & 0x3) == 0x3 && drive.features != features_) deviceInfoChanged_ = true;
        features_ = drive.features;
        presence_ = drive.presence;
        boardTypeName_ = SPF::BoardTypeName(drive.GetBoardType());
        // The drive's type number is its firmware version (1.52 names the
        // factory settings 01.52.default...); not BCD means not known.
        deviceTypeCode_ = deviceVersion_;
        DetermineFactorySettingsFile();
      }
      if (deviceVersion_ != 0xFFFFFFFF &&
          ((deviceVersion_ & 1) != 0 || (boardTypeName_ != wxT("RD/SD") && boardTypeName_ != wxT("R")))) {
        values_->SetValueULongStamped(kProfinetState, 4711, nullptr);
      }
    }
    // Every new connection asks before manual control again.
    ResetManualControlConfirmation();
    NoteDriveIdentified();
  }
  if (state_ == kStateConnecting || state_ == kStateConnectingTo) {
    if (status != SPF::kOk) {
      if (status == SPF::kNoAnswer && port_.IsSerialAuto()) {
        SetConnectionState(kStateFailedAuto);
        return;
      }
      state_ = kStateError;
      // The thread waits for its next command after a failed connect.
      const int reason = thread_ ? thread_->GetSpfConnection().GetOpenSystemError() : 0;
      connectFailure_ = SPF::FormatConnectError(status, port_.ToString(), reason);
      // A main window says it with its own message, in one box.
      if (!qvx::GetAppServices().IsQuiet() && !GetDocumentServices().ReportsConnectFailure(*this)) {
        SPF::ShowConnectError(GetDocumentWindow(), status, port_.ToString(), reason);
      }
      SetConnectionState(kStateFailed);
      return;
    }
    state_ = kStateConnected;
    if (!GetDocumentServices().RunReadAll(*this)) ReadAllThroughQueues();
  } else if (state_ == kStateConnected && status != SPF::kOk) {
    // The link was lost while the parameters were read. The thread reports
    // the loss right behind the failed read and connects again at its next
    // request, so by the time the failed read is handled here the link may
    // be up again: the loss is taken from this report, in its place in the
    // queue, not from the link's state at the moment.
    readAllOutstanding_.clear();
    SetConnectionState(kStateFailed);
    return;
  } else if (state_ == kStateComplete && status != SPF::kOk) {
    if (!plannedGoing) NoteLinkGone();
  } else if (state_ == kStateComplete && descriptionIndex_ != -1) {
    ReadParameterDescriptions();
  }
  UpdateAllViews();
  NotifyStateChanged();
}

void ZelmorDocument::ReadAllThroughQueues() {
  qvx::ParameterIdList ids;
  GetIdentificationGroupIds(ids);
  SPF::IdList all;
  SPF::AddAllParameterIds(all);
  ids.AddAll(all);
  qvx::ParameterIdList cyclic;
  GetCyclicParameterIds(cyclic);
  ids.AddAll(cyclic);
  readAllOutstanding_.clear();
  std::vector<uint32_t> requests;
  for (uint32_t id : ids) {
    const uint32_t request = SPF::GetReadRequestId(id);
    if (readAllOutstanding_.insert(request).second) requests.push_back(request);
  }
  if (!thread_ || !thread_->PostValues(requests, qvx::DeviceComThread::kQueueA, 50)) {
    readAllOutstanding_.clear();
    SetConnectionState(kStateFailed);
  }
}

void ZelmorDocument::CompleteRead() {
  readAllOutstanding_.clear();
  if (HasFeatureBit(1, 3)) values_->CreateObject(0x192710, nullptr);
  values_->RefreshDerivedTexts(nullptr);
  if (!HasDataSetSwitch()) values_->RemoveObjects700C2();
  CreateManualControlParameters();
  LoadCustomParameterFile(nullptr, wxT("resources/customParameter.xml"));
  LoadCustomParameterFile(nullptr, wxT("resources/customParameter.online.xml"));
  PrepareFormulas();
  if (state_ != kStateComplete) {
    ChooseSchematic();
    state_ = kStateComplete;
    UpdateFeatureProperties();
    SetDocumentSaved(false);
    Modify(true);
    SetFilename(wxString(), true);
    UpdateAllViews();
    DetermineFactorySettingsFile();
  } else {
    NoteValuesReadAgain();
  }
  ReadParameterDescriptions();
}

// ---- Value replies ------------------------------------------------------------------

void ZelmorDocument::OnValue(ZelmorValueWxEvent& event) {
  if (!IsDevice()) return;
  const uint32_t id = event.GetId();
  if (id == kIdReadComplete) {
    CompleteRead();
    return;
  }
  const bool reading = !readAllOutstanding_.empty();
  const SPF::ErrorCode status = event.GetStatus();
  if (id == kIdSync) {
    // No value: only the answer's place in the queue counts.
    if (status == SPF::kOk) NotifyParameterChanged(kIdSync);
    return;
  }
  if (status != SPF::kOk) {
    if (!IsDeviceConnected()) {
      if (state_ != kStateComplete) {
        readAllOutstanding_.clear();
        SetConnectionState(kStateFailed);
        return;
      }
      NotifyStateChanged();
    }
    if ((id >> 16) == 14 && descriptionIndex_ != -1) {
      if (status == SPF::kReservedIndex) {
        ++descriptionIndex_;
        ZelmorRequestValue(thread_.get(), SPF::Type14Id(static_cast<uint32_t>(descriptionIndex_)));
      } else if (status == SPF::kEmptyRecord) {
        descriptionIndex_ = -1;
        SetProgress(progressPosition_, 0);
        UpdateAllViews();
        NotifyParameterChanged(kIdNewValues);
      }
    }
    if (id == kBluetoothPin) NotifyError(kBluetoothPin, status);
  } else {
    qvx::ModifiedOrCreatedCollector collector;
    StoreValue(event, collector);
    values_->MarkCleanList(&collector.GetIds());
    NotifyParametersChanged(collector.GetIds());
  }
  if (reading && readAllOutstanding_.erase(id) > 0 && readAllOutstanding_.empty() && state_ == kStateConnected) {
    // The read-all road's end signal, as the read-all dialog queues it.
    ZelmorValueWxEvent done;
    done.GetValueData().SetId(kIdReadComplete);
    done.GetValueData().SetStatus(SPF::kOk);
    wxPostEvent(this, done);
  }
}

void ZelmorDocument::StoreValue(ZelmorValueWxEvent& event, qvx::ModifiedOrCreatedCollector& collector) {
  const uint32_t id = event.GetId();
  const uint32_t group = id >> 16;
  const SPF::ValueData& data = event.GetValueData();
  const ZelmorRecordView view(data.Data(), SPF::ValueData::kDataSize);
  const uint16_t kind = data.GetKind();
  const auto record = [&data] {
    SPF::ParameterRecord r;
    r.Assign(data.Data(), SPF::ParameterRecord::kSize);
    return r;
  };
  switch (group) {
    case 1:
      collector.OnValueUpdated(id, nullptr);
      break;
    case 2: StoreParameterRecord(id, record(), collector); break;
    case 3: values_->ApplyInputRecord(view, id, features_, applBoardType_, &collector); break;
    case 4: values_->ApplyOperatingDataRecord(view, kind, &collector); break;
    case 5: values_->ApplyEolDataRecord(view, &collector); break;
    case 6: StoreActualValue(id, data.GetDouble(0), collector); break;
    case 7: StoreStateValue(id, data, collector); break;
    case 8: values_->ApplyOutputRecord(view, features_, applBoardType_, &collector); break;
    case 9:
      values_->ApplyAnalogInfoRecord(view, kind, applBoardType_, &collector);
      RunChangeRules(collector.GetIds());
      break;
    case 10: values_->ApplyVoltageRecord(view, &collector); break;
    case 11: values_->ApplyOperatingPointRecord(id, view, &collector); break;
    case 12: values_->ApplyVersionRecord(view, &collector); break;
    case 14:
      values_->ApplyMmiInfoRecord(record(), &collector);
      AfterRecord(id, collector);
      break;
    case 19: values_->ApplyCountersRecord(view, &collector); break;
    case 20: values_->SetValueULongStamped(id, data.GetU32(0), &collector); break;
    case 21: values_->ApplySTORecord(view, applBoardType_, &collector); break;
    case 22:
    case 29: StoreText(id, Latin1Text(data), collector); break;
    case 24:
      values_->ApplyLutHeaderRecord(view, &collector);
      NotifyParameterChanged(id);
      break;
    case 25: StoreLutData(id, data, collector); break;
    case 27: values_->ApplyGroup27Record(id, view, &collector); NotifyParameterChanged(id); break;
    case 28: values_->ApplyPulsMapRecord(id, view, &collector); NotifyParameterChanged(id); break;
    case 30: values_->ApplyIotDataRecord(id, view, &collector); NotifyParameterChanged(id); break;
    case 32: values_->ApplyGroup32Record(id, view, &collector); NotifyParameterChanged(id); break;
    case 33: values_->ApplyGroup33Record(id, view, &collector); NotifyParameterChanged(id); break;
    case 34: values_->SetValueDoubleStamped(id, data.GetDouble(0), &collector); break;
    case 36: values_->SetValueLongStamped(id, static_cast<int32_t>(data.GetU32(0)), &collector); break;
    default: break;
  }
}

void ZelmorDocument::StoreParameterRecord(uint32_t id, const SPF::ParameterRecord& record,
                                          qvx::ModifiedOrCreatedCollector& collector) {
  values_->ApplyParameterInfoRecord(record, &collector);
  AfterRecord(id, collector);
  // Stamped after the record's own bookkeeping, which decides whether the
  // document changed: the time of arrival changes nothing of the drive's
  // data, but a value read again unchanged is current again for its
  // listeners (the edit items grey values older than 2 s).
  values_->StampValue(id, &collector);
}

void ZelmorDocument::StoreActualValue(uint32_t id, double value, qvx::ModifiedOrCreatedCollector& collector) {
  if (id == 0x60090 || id == 0x60091 || id == 0x600EB) {
    // The analog inputs' raw values: their scaled values follow.
    values_->SetRawValue(id, &collector, value);
    RunChangeRules(collector.GetIds());
  } else {
    values_->SetValueDoubleStamped(id, value, &collector);
    OnParameterChanged(id);
  }
}

void ZelmorDocument::StoreStateValue(uint32_t id, const SPF::ValueData& data,
                                     qvx::ModifiedOrCreatedCollector& collector) {
  if (id == kIdDriveState) {
    // The drive state is one byte; state 5 asks for the status word.
    collector.OnValueUpdated(id, nullptr);
    values_->SetValueULongStamped(id, data.Data()[0], &collector);
    if (data.Data()[0] == 5) RequestParameter(kStatusWord);
    return;
  }
  values_->SetValueULongStamped(id, data.GetU32(0), &collector);
  if (id == 0x700C2 && values_->IsPropertyModified(id, pkey::kValue)) {
    // Another data set active: the analog input rules run again.
    for (uint32_t rule : {0x20067u, 0x2006Au, 0x200F5u}) OnParameterChanged(rule);
  }
  if (id == kStatusWord && (values_->GetULong(id, pkey::kValue, 0) & 0x100000) != 0) {
    // Status bit 20 takes the manual override off the three control values.
    for (uint32_t control : {0xD005Bu, 0xD005Du, 0xD005Eu}) {
      SetParameterValue(control, pkey::kManualOverride, qv::TypedValue(false), false, nullptr, -1);
    }
  }
}

void ZelmorDocument::StoreText(uint32_t id, const wxString& text, qvx::ModifiedOrCreatedCollector& collector) {
  if (!values_->HasObject(id)) values_->CreateObject(id, &collector);
  values_->SetValueString(id, text, &collector);
  NotifyParameterChanged(id);
}

void ZelmorDocument::StoreLutData(uint32_t id, const SPF::ValueData& data,
                                  qvx::ModifiedOrCreatedCollector& collector) {
  const LutDataArea lut(data);
  values_->ApplyLutDataRecord(id, lut.View(), &collector);
  // Two of the tables run the rules of a parameter of their own.
  if (id == 0x190000) OnParameterChanged(0x190008);
  if (id == 0x19000A) OnParameterChanged(0x190012);
}

void ZelmorDocument::AfterRecord(uint32_t id, qvx::ModifiedOrCreatedCollector& collector) {
  if ((id >> 16) == 2) {
    if (id == 0x200BD || id == kBluetoothPin) NotifyParameterChanged(id);
    if (id == kBluetoothPin) NotifyError(id, SPF::kOk);
    if (id == 0x2008A) NotifyParameterChanged(kIdCompareValues);
    if (id == 0x20101 && values_->IsPropertyModified(id, pkey::kDefName)) {
      NotifyGroup2Listeners();
      NotifyParameterChanged(kIdNames);
    }
    if (values_->GetLong(id, pkey::kGroup, -1) == 31 && values_->IsPropertyModified(id, pkey::kLabel)) {
      NotifyParameterChanged(kIdNames);
    }
    values_->MarkPropertyClean(id, pkey::kLabel);
    values_->MarkClean(id);
    OnParameterChanged(id);
  }
  if (collector.GetIds().IsEmpty()) {
    if (values_->IsObjectModified(id)) collector.OnValueUpdated(id, nullptr);
  } else {
    Modify(true);
  }
  if ((id >> 16) == 14 && descriptionIndex_ != -1) {
    ++descriptionIndex_;
    ZelmorRequestValue(thread_.get(), SPF::Type14Id(static_cast<uint32_t>(descriptionIndex_)));
    ++progressPosition_;
    if (progressPosition_ % 10 == 0) UpdateAllViews();
  }
}

void ZelmorDocument::RunChangeRules(const qvx::ParameterIdList& ids) {
  const qvx::ParameterIdList copy = ids;
  for (uint32_t id : copy) OnParameterChanged(id);
}

// ---- Write replies --------------------------------------------------------------------

void ZelmorDocument::OnParameterSet(ZelmorParameterSetWxEvent& event) {
  const uint32_t id = event.GetId();
  const SPF::ErrorCode status = event.GetStatus();
  SPF::IdList answered;
  if (id == 0xD0000) {
    SPF::AddIOStimulationIds(answered);
  } else if (id == 0x220000) {
    SPF::AddSimulationIds(answered);
  } else {
    answered.push_back(id);
  }
  if (status == SPF::kOk) {
    const SPF::ValueData& data = event.GetValueData();
    SPF::ParameterRecord record;
    record.Assign(data.Data(), SPF::ParameterRecord::kSize);
    switch (id >> 16) {
      case 2:
        values_->ApplyParameterInfoRecord(record, nullptr);
        if (id == 0x2016E && HasFeatureBit(5, 2) && IsDeviceConnected()) {
          GetDocumentServices().Sleep(100);
          RequestDriveTypeFlags(nullptr);
        }
        if (id == 0x20101 && values_->IsPropertyModified(id, pkey::kDefName)) {
          NotifyGroup2Listeners();
          NotifyParameterChanged(kIdNames);
          Modify(true);
        }
        if (values_->GetLong(id, pkey::kGroup, -1) == 31 && values_->IsPropertyModified(id, pkey::kLabel)) {
          NotifyParameterChanged(kIdNames);
          Modify(true);
        }
        // The drive's answer holds the value it now has.
        values_->StampValue(id, nullptr);
        values_->MarkPropertyClean(id, pkey::kLabel);
        values_->MarkClean(id);
        OnParameterChanged(id);
        break;
      case 14:
        values_->ApplyMmiInfoRecord(record, nullptr);
        break;
      case 24: {
        const ZelmorRecordView view(data.Data(), SPF::ValueData::kDataSize);
        values_->ApplyLutHeaderRecord(view, nullptr);
        const LutDataArea lut(data);
        for (uint32_t part : {0x190051u, 0x190052u, 0x190000u, 0x19000Au, 0x190014u, 0x19001Eu, 0x190028u, 0x190032u,
                              0x19003Cu, 0x190046u, 0x190064u, 0x190190u}) {
          values_->ApplyLutDataRecord(part, lut.View(), nullptr);
        }
        break;
      }
      default:
        break;
    }
  }
  for (uint32_t answeredId : answered) {
    if (status == SPF::kOk) {
      values_->MarkClean(answeredId);
      NotifyParameterChanged(answeredId);
    }
    NotifyError(answeredId, status);
  }
}

void ZelmorDocument::OnSendSetpointReply(ZelmorSendSetpointReplyWxEvent& event) {
  const uint32_t id = GetSetpointParameterId();
  if (event.GetStatus() == SPF::kOk) {
    values_->MarkClean(id);
    NotifyParameterChanged(id);
  }
  NotifyError(id, event.GetStatus());
}

void ZelmorDocument::OnSendRemoteOnOffReply(ZelmorSendRemoteOnOffReplyWxEvent& event) {
  constexpr uint32_t id = 0xD005E;
  if (event.GetStatus() == SPF::kOk) {
    values_->MarkClean(id);
    NotifyParameterChanged(id);
  }
  NotifyError(id, event.GetStatus());
}
