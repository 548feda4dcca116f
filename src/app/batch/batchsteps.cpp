// The batch run's file and device steps: download a parameter file, write a
// language's texts, export a drive's data, write the end-of-line file and
// acknowledge a drive's error. The steps reach the drive only through a
// progress dialog of the parameter views (through the registry) or through
// a device document of their own.

#include "app/batch/batchsteps.h"

#include <wx/app.h>
#include <wx/arrstr.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/batch/batchplan.h"
#include "app/batch/batchrun.h"
#include "app/batch/batchtexts.h"
#include "app/mainframe/maintexts.h"
#include "app/dialogs/selectcomportdialog.h"
#include "app/startup/windowfactories.h"
#include "app/startup/zelmorpc.h"
#include "documents/documentservices.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "link/spf/spfconnecterror.h"
#include "link/threads/zelmorevents.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "model/zelmorparametervector.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"

namespace pkey = qvx::pkey;

namespace app {

namespace batch {

bool PollUntil(const std::function<bool()>& done, uint32_t rounds, uint32_t ms) {
  return GetDocumentServices().WaitUntil(
      [&done] {
        if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
        return done();
      },
      rounds, ms);
}

void CatchUp(wxWindow* window) {
  if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
  window->Update();
}

bool AskForAddress(wxWindow* parent, wxString& address, bool firmware) {
  if (!address.empty()) return true;
  if (qvx::IsUnattendedRun()) {
    qvx::Log::WriteError(texts::NoAddressUnattended.GetText());
    return false;
  }
  wxString chosen;
  if (firmware) {
    // The firmware road starts from, and keeps, the address last chosen.
    if (!SelectComPortDialog::ChooseAddress(parent, 0, &chosen, true) || chosen.empty()) return false;
    SelectComPortDialog::RememberAddress(parent, chosen);
  } else if (SelectComPortDialog::SelectPort(parent, app::texts::ConnectDialogTitle(),
                                             app::texts::ConnectDialogMessage(), chosen, 0, wxString(),
                                             false) != wxID_OK ||
             chosen.empty()) {
    return false;
  }
  address = chosen;
  return true;
}

StepDevice::StepDevice() : document_(std::make_unique<ZelmorDeviceDocument>()) { document_->SetDataComplete(); }

StepDevice::~StepDevice() = default;

bool StepDevice::Connect(const wxString& address) {
  document_->SetDevicePort(DevicePort::Parse(address));
  if (!document_->StartCommunication()) return false;
  // A port that cannot be opened answers at once: that ends the step with
  // its reason (nothing would follow but failures without one). A drive
  // that has not answered yet shows in the steps that follow.
  SPF::ErrorCode status = SPF::kOk;
  const auto failed = [this, &status] { return document_->GetConnectStatus(&status) && status != SPF::kOk; };
  PollUntil([this, &failed] { return GetFirmwareVersion() != 0 || failed(); });
  if (GetFirmwareVersion() == 0 && failed()) {
    qvx::Log::WriteError(SPF::FormatConnectError(status, document_->GetDevicePort().ToString()));
    return false;
  }
  return true;
}

uint32_t StepDevice::GetFirmwareVersion() const { return document_->GetDeviceVersion(); }

}  // namespace batch

namespace {

using batch::kStepFailed;
using batch::kStepOk;

// Tags of the download files, in the order of the kinds.
enum DownloadFileKind { kMotorFile = 0, kDeviceFile = 1, kUpdateFile = 2, kSecondFamilyFile = 3 };

constexpr uint32_t kIdFileKind = 0xF0002;
constexpr uint32_t kIdFileAccessLevel = 0xF0001;
constexpr uint32_t kIdMotorRightsGuard = 0x2016E;
constexpr uint32_t kIdMotorExtras[] = {0x180001, 0x1C0001};

int LevelClass(int level) { return level < 3 ? 0 : (level < 5 ? 1 : 2); }

// The step's device, connected, or null after the step's failure.
std::unique_ptr<batch::StepDevice> ConnectStepDevice(wxWindow* parent, wxString address) {
  if (!batch::AskForAddress(parent, address, false)) return nullptr;
  auto device = std::make_unique<batch::StepDevice>();
  if (!device->Connect(address)) return nullptr;
  return device;
}

int Run(DocumentRunKind kind, wxWindow* parent, InverterDocument& document) {
  return HasDocumentRun(kind) ? RunDocumentRun(kind, parent, &document) : kStepFailed;
}

}  // namespace

int batch::BatchRun::FileDownload(const wxString& file, const wxString& address) {
  wxArrayString markers;
  for (const wxChar* marker : {wxT("*TM*"), wxT("*TZ*"), wxT("*U2*"), wxT("*TQ*")}) markers.push_back(marker);
  int kind = -1;
  const qvx::FileResult identified = qvx::IdentifyFileTag(file, markers, &kind);
  if (identified.code != qvx::kFileOk && identified.code != qvx::kFileInvalidType) {
    ZELMORpc::ReportError(window_, qvx::FormatFileError(file, identified));
    return kStepFailed;
  }
  if (!identified.IsOk() || kind < 0) {
    ZELMORpc::ReportError(window_, qvx::stock::ErrorFileType.Format(file));
    return kStepFailed;
  }
  const bool secondFamily = kind == kSecondFamilyFile;
  InverterDocument* current = document_();
  // Nothing is read or connected for a drive of the other family: its
  // records and values mean something else there.
  const batch::DownloadTarget target =
      batch::ClassifyDownloadTarget(current != nullptr && current->HasCommThread(),
                                    current != nullptr && current->IsQuendal(), address);
  if (target == (secondFamily ? batch::DownloadTarget::kMainFamily : batch::DownloadTarget::kSecondFamily)) {
    ZELMORpc::ReportError(window_, (secondFamily ? batch::texts::SecondFamilyFileToMainDrive
                                              : batch::texts::MainFamilyFileToSecondDrive)
                                    .Format(file));
    return kStepFailed;
  }

  const WindowFactories& factories = GetWindowFactories();
  if (secondFamily && !factories.secondFamilyFileVector) {
    ZELMORpc::ReportError(window_, batch::texts::SecondFamilyFile.Format(file));
    return kStepFailed;
  }
  // The main family's descriptions outlive the vector that uses them; the
  // second family's vector owns its own.
  std::unique_ptr<ZelmorParameterTemplates> templates;
  std::unique_ptr<InverterParameterObjectVector> vector;
  if (secondFamily) {
    vector = factories.secondFamilyFileVector(file, window_);
  } else {
    templates = std::make_unique<ZelmorParameterTemplates>(window_);
    vector = std::make_unique<ZelmorParameterObjectVector>();
    vector->SetTemplates(templates.get());
  }
  const FileKind descriptor = kind == kMotorFile    ? ZelmorFileFormat::MotorParameterFile()
                              : kind == kDeviceFile ? ZelmorFileFormat::ParameterFile()
                              : kind == kUpdateFile ? ZelmorFileFormat::ParameterUpdateFile()
                                                    : QuendalFileKind();
  qvx::EncodedXMLFile xml(descriptor);
  bool listRead = false;
  const qvx::FileResult loaded = vector->ReadFromFile(xml, file, &listRead);
  if (!loaded.IsOk()) {
    ZELMORpc::ReportError(window_, qvx::EncodedXMLFile::FormatError(file, loaded));
    return kStepFailed;
  }
  if (!listRead) {
    ZELMORpc::ReportError(window_, DocumentTexts::XmlDataUnwritable.GetText());
    return kStepFailed;
  }
  // A connected drive's kind is known before anything is sent (a connection
  // of the dialog's own checks it after connecting).
  if (secondFamily && target == batch::DownloadTarget::kSecondFamily && current != nullptr &&
      current->HasCommThread() && current->IsQuendalE() != vector->IsQuendalE()) {
    ZELMORpc::ReportError(window_, batch::texts::OtherDriveKindFile.Format(file));
    return kStepFailed;
  }

  int level = ZELMORpc::GetAccessLevel();
  int levelClass = 0;
  int transferMode = 1;
  vector->CreateObjectAndSetProperty(kIdFileKind, pkey::kValue, qv::TypedValue(kind), qvx::kSetAssign, nullptr);

  qvx::ParameterIdList ids;
  const auto collect = [&vector, &ids](int atLevel, uint32_t group) {
    qvx::ParameterIdList part;
    vector->CollectIdsForWrite(part, static_cast<uint8_t>(std::clamp(atLevel, 0, 255)), group, 0);
    ids.AddAll(part);
  };
  if (kind == kUpdateFile) {
    // The file carries its own level; the drive is written at it.
    level = std::clamp(vector->GetLong(kIdFileAccessLevel, pkey::kPwlUser, 5), 0, 255);
    levelClass = LevelClass(level);
    collect(level, 2);
    // Operator-panel records are written only from level class 1 on (the
    // link refuses them below): listed below it they could only fail.
    if (levelClass >= 1) collect(level, 14);
  } else if (secondFamily) {
    collect(level, 2);
    const std::vector<uint32_t>& guarded = InverterDocument::GetParameterSetGuardIds(vector->IsQuendalE());
    qvx::ParameterIdList kept;
    for (uint32_t id : ids) {
      if (std::find(guarded.begin(), guarded.end(), id) == guarded.end()) kept.Add(id);
    }
    ids = kept;
    transferMode = 2;
  } else {
    collect(level, 2);
    if (vector->GetLong(kIdMotorRightsGuard, pkey::kPwlWr, 255) <= level) {
      for (uint32_t id : kIdMotorExtras) {
        if (vector->HasObject(id) && !ids.Contains(id)) ids.Add(id);
      }
    }
  }
  const WindowFactories::WriteParameters& write = factories.writeParameters;
  if (!write) return kStepFailed;
  // The dialog asks for an address itself when it has neither thread nor
  // address; nobody may be asked in an unattended run.
  if (target == batch::DownloadTarget::kAsked && qvx::IsUnattendedRun()) {
    qvx::Log::WriteError(batch::texts::NoAddressUnattended.GetText());
    return kStepFailed;
  }
  return write(window_, current, *vector, ids, level, levelClass, nullptr, transferMode, address);
}

int batch::BatchRun::LanguageDownload(const wxString& language, const wxString& languageName,
                                     const wxString& address) {
  ZelmorParameterTemplates templates(window_);
  ZelmorParameterObjectVector vector;
  if (!templates.ReloadTexts(window_, vector, language)) return kStepFailed;
  InverterDocument* current = document_();
  if (current != nullptr && current->IsDevice() && current->CheckLanguageTexts(languageName) != kStepOk) {
    return kStepFailed;
  }
  qvx::ParameterIdList ids;
  for (size_t i = 0; i < vector.GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = vector.GetObjectAt(i);
    const uint32_t group = object->GetGroup();
    // Indexes 31 and 32 hold the drive's name, not a language's text: the
    // link refuses to write them as such.
    const uint32_t index = object->GetId() & 0xFFFF;
    if ((group == 2 || group == 14) && index != 31 && index != 32 &&
        !object->GetString(pkey::kLabel, wxString()).empty()) {
      ids.Add(object->GetId());
    }
  }
  const WindowFactories::WriteLanguageText& write = GetWindowFactories().writeLanguageText;
  if (!write) return kStepFailed;
  if (address.empty() && (current == nullptr || !current->HasCommThread()) && qvx::IsUnattendedRun()) {
    qvx::Log::WriteError(batch::texts::NoAddressUnattended.GetText());
    return kStepFailed;
  }
  return write(window_, current, vector, ids, ZELMORpc::GetAccessLevel(), 0, address);
}

int batch::BatchRun::Export(const wxString& file, const wxString& address) {
  std::unique_ptr<batch::StepDevice> device = ConnectStepDevice(window_, address);
  if (!device) return kStepFailed;
  InverterDocument& document = device->Get();
  if (Run(DocumentRunKind::kReadAll, window_, document) != kStepOk) return kStepFailed;
  wxString path;
  const batch::ExportTarget target = batch::ClassifyExport(file, &path);
  if (target != batch::ExportTarget::kCsv && Run(DocumentRunKind::kReadMmiData, window_, document) != kStepOk) {
    return kStepFailed;
  }
  bool written = false;
  switch (target) {
    case batch::ExportTarget::kXmlAll:
      written = document.ExportXml(path, true);
      break;
    case batch::ExportTarget::kXmlParameters:
      written = document.ExportXml(path, false);
      break;
    case batch::ExportTarget::kUpdateFile:
      written = document.WriteParameterUpdateFile(path);
      break;
    case batch::ExportTarget::kCsv: {
      // The export itself is silent; the run's log gets its reason.
      qvx::FileResult failure;
      written = document.ExportCsv(path, &failure);
      if (!written) ZELMORpc::ReportError(window_, qvx::FormatFileError(path, failure));
      break;
    }
    case batch::ExportTarget::kDeviceFile:
      written = device->Get().OnSaveDocument(path);
      break;
  }
  return written ? kStepOk : kStepFailed;
}

int batch::BatchRun::SaveEolFile(const wxString& file, const wxString& address) {
  std::unique_ptr<batch::StepDevice> device = ConnectStepDevice(window_, address);
  if (!device) return kStepFailed;
  if (Run(DocumentRunKind::kReadListed, window_, device->Get()) != kStepOk) return kStepFailed;
  qvx::FileResult failure;
  if (device->Get().ExportInfoFile(file, &failure)) return kStepOk;
  ZELMORpc::ReportError(window_, qvx::FormatFileError(file, failure));
  return kStepFailed;
}

namespace {

// Takes the drive's answer to the error acknowledgement.
class AcknowledgeReply : public wxEvtHandler {
 public:
  AcknowledgeReply() { Bind(zelmorEVT_ERROR_ACK_REPLY, &AcknowledgeReply::OnReply, this); }
  bool answered = false;
  SPF::ErrorCode status = SPF::kUndefinedError;

 private:
  void OnReply(ZelmorErrorAckReplyWxEvent& event) {
    answered = true;
    status = event.GetStatus();
  }
};

// A drive that does not answer ends the request after the link's own
// repeats: the wait is longer than the connect's.
constexpr uint32_t kAcknowledgeRounds = 100;

}  // namespace

int batch::BatchRun::ResetError(const wxString& address) {
  std::unique_ptr<batch::StepDevice> device = ConnectStepDevice(window_, address);
  if (!device) return kStepFailed;
  AcknowledgeReply reply;
  if (!device->Get().AcknowledgeError(&reply)) return kStepFailed;
  batch::PollUntil([&reply] { return reply.answered; }, kAcknowledgeRounds);
  if (reply.answered && reply.status == SPF::kOk) return kStepOk;
  qvx::Log::WriteError(batch::texts::ResetAnswer.Format(
      reply.answered ? wxString::Format(wxT("%d"), static_cast<int>(reply.status)) : wxString(wxT("-"))));
  return kStepFailed;
}

}  // namespace app
