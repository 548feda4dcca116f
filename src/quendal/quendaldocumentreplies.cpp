// QuendalDocument: connecting and identifying a drive, and the replies that
// store read values and write answers in the parameter vector.

#include <wx/app.h>
#include <wx/docview.h>

#include "documents/documenttemplates.h"
#include "documents/documenttexts.h"
#include "link/spf/spfconnecterror.h"
#include "link/threads/zelmorevents.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "quendal/quendaldocument.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"
#include "quendal/quendalrequests.h"

namespace pkey = qvx::pkey;

namespace {

// The upper 16 bits of an id are its group, which StoreValue switches on: 0x50006 >> 16 is 5, the
// drive-info group, while the parameters that can be written and that carry rules are in group 2.
constexpr uint32_t kSerialNumber = 0x50006;
constexpr uint32_t kProductName = 0x50020;
constexpr uint32_t kTypeCode = 0x50032;
// The code E906 has among the parameter error texts.
constexpr int kControlFailedCode = 47;

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

// The document template of the kind-1 files, when the application has one.
wxDocTemplate* FindTemplate(wxDocManager* manager, const wxString& documentName) {
  // Without a manager, or without a template of that document name, the result is null and the
  // caller keeps the document template it has.
  if (manager == nullptr) return nullptr;
  for (wxObjectList::compatibility_iterator node = manager->GetTemplates().GetFirst(); node; node = node->GetNext()) {
    auto* candidate = static_cast<wxDocTemplate*>(node->GetData());
    if (candidate->GetDocumentName() == documentName) return candidate;
  }
  return nullptr;
}

}  // namespace

// Runs only while the document has no templates, so a later connect keeps the kind chosen first.
// Kind 2 is tested before kind 1. On false the state and the message are already dealt with, and
// the caller just returns.
bool QuendalDocument::ChooseKindFromDrive(uint32_t driveId) {
  wxWindow* top = qvx::GetAppServices().GetTopWindow();
  if (QuendalEParameterTemplates::IsDriveKind2(driveId)) {
    SetKind1(false);
    SetTemplates(new QuendalParameterTemplates(top));
    values_->SetValueString(kTypeCode, wxString::Format(wxT("0x%04X"), driveId), nullptr);
    values_->SetValueString(kProductName, BrandText(wxT("Device2"), wxString()), nullptr);
  } else if (QuendalEParameterTemplates::IsDriveKind1(driveId)) {
    SetKind1(true);
    if (wxDocTemplate* product3 = FindTemplate(GetDocumentManager(), wxT("Product3"))) SetDocumentTemplate(product3);
    SetTemplates(new QuendalEParameterTemplates(top));
    // Kind 1 shows the id without its low byte: 0x1234 >> 8 gives "0x12". Kind 2 above shows the
    // whole id, padded to four digits.
    values_->SetValueString(kTypeCode, wxString::Format(wxT("0x%02X"), static_cast<int32_t>(driveId) >> 8), nullptr);
    values_->SetValueString(kProductName, BrandText(wxT("Device3"), wxString()), nullptr);
  } else {
    state_ = kStateError;
    qvx::ShowErrorMessage(GetDocumentWindow(),
                          DocumentTexts::InvalidDevice.Format(wxString::Format(wxT("%d"), static_cast<int32_t>(driveId))),
                          nullptr, 0x20400);
    SetConnectionState(kStateFailed);
    return false;
  }
  values_->SetProperty(kProductName, pkey::kLabel, Text(BrandText(wxT("Product"), wxT("Inverter"))), qvx::kSetAssign,
                       nullptr);
  return true;
}

// Only group 2 ids get an object here; other described ids are passed over. Without templates
// nothing is added.
void QuendalDocument::AddTemplateParameters() {
  InverterParameterTemplates* templates = GetTemplates();
  if (templates == nullptr) return;
  qvx::ParameterObjectVector& described = templates->GetTemplateVector();
  for (size_t i = 0; i < described.GetObjectCount(); ++i) {
    const uint32_t id = described.GetIdAt(i);
    // The access codes too: read like the rest, their values are kept beside the vector.
    if ((id >> 16) == 2) values_->CreateObject(id, nullptr);
  }
}

// Handles the answer to a connect as well as later changes of the link; state_ tells them apart
// further down. The timer stops first, so an attempt that has been answered can no longer time
// out. identified_ is cleared up front, so the early returns for an unknown kind or a different
// drive leave it false.
void QuendalDocument::OnConnectInfo(QuendalConnectInfoWxEvent& event) {
  if (connectTimer_) connectTimer_->Stop();
  const SPF::ErrorCode status = event.GetStatus();
  // A lost connection, or one not yet checked, takes no writes.
  identified_ = false;
  if (status == SPF::kOk && thread_) {
    if (GetTemplates() == nullptr && !ChooseKindFromDrive(thread_->GetDriveId())) return;
    const wxString stored = values_->GetString(kSerialNumber, pkey::kValue, wxString());
    const wxString serial = thread_->GetSerialNumber();
    // An empty stored serial number means no drive has been read yet, so the first one is
    // accepted. A simulator is exempt from the comparison.
    if (!stored.empty() && stored != serial && !IsSimulator()) {
      // Another drive answers on this address: it gets a document of its
      // own, and this one keeps the old drive's data offline.
      const wxString address = port_.ToString();
      // The address was copied beforehand because port_ is emptied below, and the posted command
      // still needs it.
      CloseCommThread(100, 50);
      ZelmorPostCommandText(GetDocumentWindow(), wxT("deviceconnect"), address);
      port_.Assign(wxString());
      // A document that already has a file name keeps it; otherwise the name is made from the
      // serial number's label, a space and the old serial number.
      if (GetFilename().empty()) {
        SetFilename(values_->GetString(kSerialNumber, pkey::kLabel, wxString()) + wxT(" ") + stored, true);
      }
      UpdateAllViews();
      return;
    }
    values_->SetValueString(kSerialNumber, serial, nullptr);
    ResetManualControlConfirmation();
    NoteDriveIdentified();
  }
  if (state_ == kStateConnecting || state_ == kStateConnectingTo) {
    if (status != SPF::kOk) {
      state_ = kStateError;
      if (!qvx::GetAppServices().IsQuiet()) SPF::ShowConnectError(GetDocumentWindow(), status, port_.ToString());
      SetConnectionState(kStateFailed);
      return;
    }
    state_ = kStateConnected;
    AddTemplateParameters();
    UpdateAllViews();
    NotifyStateChanged();
    // When RunReadAll returns false, the document reads the ids itself, and OnValue finishes that
    // read.
    if (!GetDocumentServices().RunReadAll(*this)) ReadAllThroughQueues();
    return;
  }
  // Reached when no connect was under way: a failure is noted as a lost link, a success only
  // refreshes the views and the state.
  if (status != SPF::kOk) NoteLinkGone();
  UpdateAllViews();
  NotifyStateChanged();
}

// The set is filled before posting, so each reply finds its id there. Being a set, it counts a
// repeated id once: for ids A, B, A the read is over after the first replies for A and B.
void QuendalDocument::ReadAllThroughQueues() {
  qvx::ParameterIdList ids;
  GetCyclicParameterIds(ids);
  readAllOutstanding_.clear();
  readAllOutstanding_.insert(ids.begin(), ids.end());
  // Into the first queue as device ids already (the thread answers with them).
  if (!thread_ || !thread_->PostValues(ids.Ids(), qvx::DeviceComThread::kQueueA, 50)) {
    readAllOutstanding_.clear();
    SetConnectionState(kStateFailed);
  }
}

// Entered from the read-complete id or from the last outstanding reply. Clearing the set first
// keeps late replies from completing the same read again.
void QuendalDocument::CompleteRead() {
  readAllOutstanding_.clear();
  values_->RefreshDerivedTexts(nullptr);
  AddManualControlParameters();
  // A repeated read stops here, so the schematic, file name and modified flag stay as they are.
  if (state_ == kStateComplete) {
    NoteValuesReadAgain();
    return;
  }
  ChooseSchematic();
  state_ = kStateComplete;
  // With the values in, these ids lead to the access rule, which does nothing while a code it
  // needs is missing.
  if (kind1_) {
    UpdateDependentValuesKind1(0x20072);
  } else {
    UpdateDependentValuesKind2(0x2000E);
  }
  SetDocumentSaved(false);
  Modify(true);
  SetFilename(wxString(), true);
  UpdateAllViews();
  SetProperty(wxT("FactorySettings"), qv::TypedValue(true));
  NotifyStateChanged();
}

// The group picks the record type, so id and record must belong together. Everything changed goes
// into the collector, from which OnValue runs the rules and notifies. Groups not listed are
// ignored.
void QuendalDocument::StoreValue(uint32_t id, const QuendalReplyRecord& record,
                                 qvx::ModifiedOrCreatedCollector& collector) {
  switch (id >> 16) {
    case 1:
      collector.OnValueUpdated(id, nullptr);
      break;
    case 2:
    case 6:
      if (IsSecretParameterId(id) && (id >> 16) == 2) {
        // Kept beside the vector: the object carries the description only.
        accessCodes_[id] = record.As<QuendalValueRecord>().value;
        values_->CreateObject(id, &collector);
        // Reported by hand, since the vector never sees the code; this makes OnValue run the
        // access rule for it.
        collector.OnValueUpdated(id, nullptr);
        break;
      }
      values_->ApplyValueRecord(id, record.As<QuendalValueRecord>(), &collector);
      // A parameter read from the drive is current from now on; one read
      // before the link was lost is not confirmed until it is read again.
      if ((id >> 16) == 2) values_->StampNow(id);
      break;
    case 5:
      values_->ApplyDriveInfoRecord(record.As<QuendalDriveInfoRecord>(), &collector);
      break;
    case 7:
      if (id == kIdDriveState) collector.OnValueUpdated(id, nullptr);
      values_->ApplyDriveStatusRecord(record.As<QuendalDriveStatusRecord>(), &collector);
      break;
    case 23:
      values_->ApplyDriveVariablesRecord(record.As<QuendalDriveVariablesRecord>(), &collector);
      break;
    default:
      break;
  }
}

void QuendalDocument::OnValue(QuendalValueWxEvent& event) {
  if (!IsDevice()) return;
  const uint32_t id = event.GetId();
  if (id == kIdReadComplete) {
    CompleteRead();
    return;
  }
  // Erased before the status is looked at: a parameter that fails to read counts as answered and
  // cannot hold up the end of the read.
  const bool reading = readAllOutstanding_.erase(id) != 0;
  const SPF::ErrorCode status = event.GetStatus();
  if (status != SPF::kOk) {
    // With the link gone, a complete document keeps its data and only reports the state; an
    // unfinished read is given up.
    if (!IsDeviceConnected()) {
      if (state_ == kStateComplete) {
        NotifyStateChanged();
      } else {
        readAllOutstanding_.clear();
        SetConnectionState(kStateFailed);
        return;
      }
    }
  } else {
    qvx::ModifiedOrCreatedCollector collector;
    StoreValue(id, event.GetRecord(), collector);
    // Marked clean before the rules run, because a rule returns at once for a value still marked
    // modified.
    values_->MarkCleanList(&collector.GetIds());
    for (uint32_t changed : collector.GetIds()) OnParameterChanged(changed);
    NotifyParametersChanged(collector.GetIds());
  }
  if (reading && readAllOutstanding_.empty()) CompleteRead();
}

// Unlike OnValue, this runs no dependent-value rules and takes nothing off the outstanding ids.
void QuendalDocument::OnValueList(QuendalValueListWxEvent& event) {
  if (!IsDevice()) return;
  if (event.GetStatus() != SPF::kOk) {
    if (!IsDeviceConnected()) {
      if (state_ == kStateComplete) {
        NotifyStateChanged();
      } else {
        SetConnectionState(kStateFailed);
      }
    }
    return;
  }
  qvx::ModifiedOrCreatedCollector collector;
  values_->ApplyParameterAccessList(event.GetValues(), &collector);
  values_->MarkCleanList(&collector.GetIds());
  NotifyParametersChanged(collector.GetIds());
}

void QuendalDocument::OnParameterSet(QuendalParameterSetWxEvent& event) {
  const uint32_t id = event.GetId();
  const SPF::ErrorCode status = event.GetStatus();
  // Only a confirmed write gets here; after a failure the value stays marked as modified and no
  // rule runs. The marks go first, as the rules skip modified values.
  if (status == SPF::kOk && (id >> 16) == 2) {
    values_->MarkPropertyClean(id, pkey::kValue);
    values_->MarkClean(id);
    OnParameterChanged(id);
  }
  // An answer for this id ends here, without a notification or an error report.
  if (id == 0xD0000) return;
  if (status == SPF::kOk) {
    values_->MarkClean(id);
    NotifyParameterChanged(id);
  }
  // Called for success too; the status tells the outcome.
  NotifyError(id, status);
}

void QuendalDocument::OnSendSetpointReply(QuendalSendSetpointReplyWxEvent& event) {
  if (event.GetStatus() == SPF::kOk) {
    values_->MarkClean(0xD005D);
    NotifyParameterChanged(0xD005D);
  }
  NotifyError(0xD005D, event.GetStatus());
}

void QuendalDocument::OnSendRemoteOnOffReply(QuendalSendRemoteOnOffReplyWxEvent& event) {
  if (event.GetStatus() == SPF::kOk) {
    values_->MarkClean(0xD005E);
    NotifyParameterChanged(0xD005E);
  }
  NotifyError(0xD005E, event.GetStatus());
}

// Success is silent. A failure belongs to no parameter, so it is shown as a message instead of
// going through NotifyError.
void QuendalDocument::OnResetDriveReply(QuendalResetDriveReplyWxEvent& event) {
  if (event.GetStatus() == SPF::kOk) return;
  qvx::ShowErrorMessage(GetDocumentWindow(), GetParameterErrorText(kControlFailedCode, wxString()), nullptr, 0x20400);
}
