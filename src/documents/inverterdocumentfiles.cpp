// Reading and writing the device, motor and parameter-update files.

#include <wx/filename.h>

#include <memory>

#include "documents/busycursor.h"
#include "documents/documentservices.h"
#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxversion.h"

namespace pkey = qvx::pkey;

namespace {

constexpr uint32_t kIdProgramVersion = 0x1F0001;
constexpr uint32_t kIdCapabilities = 0x230001;
constexpr uint32_t kIdFeatureBits = 0x230002;
constexpr uint32_t kIdAccessLevel = 0xF0001;
constexpr uint32_t kIdDeviceType = 0x5000C;
constexpr uint32_t kIdLutComputed = 0x192710;

// Every object whose "filter_group" is 31 or 63 (the group-name entries).
void AddGroupNameObjects(const InverterParameterObjectVector& vector, qvx::ParameterIdList& ids) {
  const ParameterGroupNameFilter names;
  vector.CollectIds(ids, &names);
}

}  // namespace

bool InverterDocument::OnSaveDocument(const wxString&) { return false; }

// ---- Reading ------------------------------------------------------------------------

bool InverterDocument::OpenParameterFile(const wxString& path, const FileKind& kind) {
  if (!vector_) return false;
  DocumentBusyCursor busy;
  wxWindow* parent = GetDocumentWindow();
  // The file is read beside the document's vector and taken over only when
  // it was read whole: a failed open leaves the document as it was. Its
  // parameter list goes into that vector while the file is parsed.
  std::unique_ptr<InverterParameterObjectVector> read = NewEmptyVector();
  read->SetTemplates(vector_->GetTemplates());
  qvx::EncodedXMLFile file(kind);
  bool listRead = false;
  const qvx::FileResult loaded = read->ReadFromFile(file, path, &listRead);
  if (!loaded.IsOk()) {
    qvx::ShowErrorMessage(parent, qvx::EncodedXMLFile::FormatError(path, loaded));
    return false;
  }
  if (!listRead) {
    qvx::ShowErrorMessage(parent, DocumentTexts::ParameterDataUnreadable.GetText());
    return false;
  }
  ScopeFileData scopes;
  if (!ReadScopeRoots(file.GetRoot(), scopes)) return false;
  // The name (the language of the drive's default names) first: taking the
  // objects derives each label in it.
  vector_->SetName(read->GetName());
  vector_->TakeObjects(*read, nullptr);
  TakeScopeData(file.GetRoot(), scopes);
  vector_->RefreshDerivedTexts(nullptr);

  ChooseSchematic();
  DeriveDeviceTypeCode();
  DetermineFactorySettingsFile();
  if (vector_->HasProperty(kIdCapabilities, pkey::kValue)) ReadCapabilities();
  if (!vector_->HasProperty(kIdDeviceType, pkey::kValue)) {
    vector_->CreateObject(kIdDeviceType, nullptr);
    vector_->SetValueString(kIdDeviceType, wxT("???"), nullptr);
  }
  if (HasGroups24And25()) vector_->CreateObject(kIdLutComputed, nullptr);
  ReadFeatureFlags();
  state_ = kStateComplete;

  SetTitle(wxFileName(path).GetFullName());
  SetFilename(path, true);
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

std::unique_ptr<InverterParameterObjectVector> InverterDocument::NewEmptyVector() const {
  return std::make_unique<InverterParameterObjectVector>();
}

// ---- Writing ------------------------------------------------------------------------

void InverterDocument::StoreAccessLevel() {
  if (!vector_) return;
  vector_->CreateObject(kIdAccessLevel, nullptr);
  vector_->SetProperty(kIdAccessLevel, pkey::kPwlUser, qv::TypedValue(static_cast<int32_t>(GetAccessLevel())),
                       qvx::kSetAssign, nullptr);
  vector_->SetProperty(kIdAccessLevel, pkey::kValue, qv::TypedValue(static_cast<int32_t>(0)), qvx::kSetAssign,
                       nullptr);
}

void InverterDocument::StampFileBookkeeping() {
  vector_->CreateObject(kIdProgramVersion, nullptr);
  vector_->SetValueString(kIdProgramVersion, qvx::GetProgramVersion(), nullptr);
  if (HasFeature(42)) {
    const Capabilities caps = GetCapabilities();
    vector_->CreateObject(kIdCapabilities, nullptr);
    vector_->SetProperty(kIdCapabilities, pkey::kValue2, qv::TypedValue(static_cast<int32_t>(caps.code)),
                         qvx::kSetAssign, nullptr);
    wxString bits;
    bits.reserve(SPF::kPresenceSetSize);
    for (size_t i = SPF::kPresenceSetSize; i-- > 0;) bits += caps.set.test(i) ? wxT('1') : wxT('0');
    vector_->SetValueString(kIdCapabilities, bits, nullptr);
  }
  if (HasFeature(0) && HasFeature(1)) {
    const FeatureFlags flags = GetFeatureFlags();
    wxString bits;
    bits.reserve(flags.size() * 8);
    for (size_t n = 0; n < flags.size() * 8; ++n) bits += (flags[n / 8] >> (n % 8)) & 1 ? wxT('1') : wxT('0');
    vector_->CreateObject(kIdFeatureBits, nullptr);
    vector_->SetValueString(kIdFeatureBits, bits, nullptr);
  }
  ClearCompareValues();
  StoreAccessLevel();
}

bool InverterDocument::ConfirmDifferentDataSets(const qvx::ParameterIdList& candidates) {
  qvx::ParameterIdList changed;
  CollectChangedIds(changed, candidates, pkey::kValue, DifferentPropertyValuesFilter::kDefaultRelative,
                    DifferentPropertyValuesFilter::kDefaultAbsolute);
  // A secret is never saved, so its data sets need no question (and its
  // values are never listed).
  qvx::ParameterIdList shown;
  for (uint32_t id : changed) {
    if (!IsSecretParameter(id)) shown.Add(id);
  }
  if (shown.IsEmpty()) return true;
  qvx::ParameterIdList ordered;
  vector_->SortIdsByGroupOrder(ordered, shown);
  return GetDocumentServices().ShowDifferentValuesDialog(GetDocumentWindow(), *this, ordered) == wxID_OK;
}

bool InverterDocument::SaveParameterList(const wxString& path, const FileKind& kind,
                                         const qvx::ParameterIdList& ids, bool reportThroughApp,
                                         bool withPausedScopes) {
  wxWindow* parent = GetDocumentWindow();
  qvx::ParameterIdList written;
  for (uint32_t id : ids) {
    if (!IsSecretParameterId(id)) written.Add(id);
  }
  qvx::EncodedXMLFile file(kind);
  file.InitRoot();
  // The parameters are only saved: their elements are written as text
  // straight into the file as it is written. A running recording is still
  // being appended to by the thread: only paused ones go with a device file.
  qvx::WriteParameterVectorText(file.GetRoot(), *vector_, &written);
  if (withPausedScopes && !WriteScopeRoots(file.GetRoot(), true, true, true)) {
    qvx::ShowErrorMessage(parent, DocumentTexts::XmlDataUnwritable.GetText());
    return false;
  }
  const qvx::FileResult saved = file.Save(path);
  if (!saved.IsOk()) {
    const wxString text = qvx::EncodedXMLFile::FormatError(path, saved);
    if (reportThroughApp) {
      qvx::GetAppServices().ReportError(parent, text);
    } else {
      qvx::ShowErrorMessage(parent, text);
    }
    return false;
  }
  return true;
}

void InverterDocument::AddLutIdsWithFeature(qvx::ParameterIdList& ids) const {
  if (!HasFeature(11)) return;
  qvx::ParameterIdList lut;
  GetLutIds(lut);
  for (uint32_t id : lut) ids.Add(id);
}

bool InverterDocument::WriteParameterFile(const wxString& path, const FileKind& kind) {
  if (!vector_) return false;
  DocumentBusyCursor busy;
  StampFileBookkeeping();
  NormalizeSmallIntegerTypes();
  qvx::ParameterIdList ids;
  GetParameterFileIds(ids);
  AddLutIdsWithFeature(ids);
  return SaveParameterList(path, kind, ids, true, true);
}

bool InverterDocument::WriteMotorParameterFile(const wxString& path) {
  if (!vector_) return false;
  DocumentBusyCursor busy;
  // Asked before anything is stamped: a refused save leaves the document
  // as it was (the candidates do not depend on the stamped parameters).
  qvx::ParameterIdList ids;
  GetFilteredGroup2Ids(ids);
  if (!ConfirmDifferentDataSets(ids)) return false;
  StampFileBookkeeping();
  AddLutIdsWithFeature(ids);
  ids.Add(kIdDeviceType);
  ids.Add(kIdProgramVersion);
  if (HasFeature(42)) ids.Add(kIdCapabilities);
  if (HasFeature(0) || HasFeature(1)) ids.Add(kIdFeatureBits);
  AddGroupNameObjects(*vector_, ids);
  ids.Add(kIdAccessLevel);
  return SaveParameterList(path, ZelmorFileFormat::MotorParameterFile(), ids, false, false);
}

bool InverterDocument::WriteParameterUpdateFile(const wxString& path) {
  if (!vector_) return false;
  DocumentBusyCursor busy;
  qvx::ParameterIdList ids;
  GetUpdateFileIds(ids);
  if (!qvx::GetAppServices().IsBatchMode() && !ConfirmDifferentDataSets(ids)) return false;
  StoreAccessLevel();
  ids.Add(kIdDeviceType);
  AddGroupNameObjects(*vector_, ids);
  ids.Add(kIdAccessLevel);
  return SaveParameterList(path, ZelmorFileFormat::ParameterUpdateFile(), ids, false, false);
}
