// Value changes of InverterDocument: the one road of a user's change into the
// vector and on to the drive, and the bulk operations on the vector.

#include <cmath>

#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxmessage.h"

namespace pkey = qvx::pkey;

namespace {

constexpr uint32_t kDeviceNameText = 0x110401;
constexpr uint32_t kDataSetSwitch = 0x2008A;
constexpr uint32_t kParameterSetName = 0x20101;
constexpr uint32_t kManualControlStop = 0xD005C;
// The machine epsilon and the smallest normal number of a double; OutsideLimits combines them into
// its tolerance.
constexpr double kRelEpsilon = 2.220446049250313e-16;
constexpr double kAbsEpsilon = 2.2250738585072014e-308;

// The characters of the device name lie in two separate id runs: positions 0 to 9 map to 0x20046
// to 0x2004F, and position 10 continues at 0x20090, so position 19 is 0x20099.
uint32_t NameCharacterId(uint32_t position) { return position < 10 ? 0x20046 + position : 0x20086 + position; }

// Groups whose changes mark the document as modified. Group 13 is not among them, so a
// manual-control value leaves the document unmodified.
bool IsModifyingGroup(uint32_t group) {
  return group == 2 || group == 14 || group == 22 || group == 24 || group == 25 || group == 34;
}

// A number outside [limit_lo, limit_hi] by more than the tolerance; a
// "value_tolerable" is always accepted.
bool OutsideLimits(const qvx::ParameterObject& object, const qv::TypedValue& value) {
  bool number = false;
  double v = 0;
  switch (value.GetKind()) {
    case 1:
    case 2:
    case 3:
      number = true;
      v = value.GetDouble(0.0);
      break;
    default:
      break;
  }
  // Values of other kinds and NaN count as inside the limits here; refusing them is left to
  // SetProperty.
  if (!number || std::isnan(v)) return false;
  // The NAN default compares unequal to everything, so an unreadable "value_tolerable" lets
  // nothing through.
  if (object.HasProperty(wxT("value_tolerable")) && object.GetDouble(wxT("value_tolerable"), NAN) == v) return false;
  // The tolerance grows with the limit, so that rounding in a unit conversion does not refuse the
  // limit itself: for 50 it is about 1.1e-14. For a limit of 0 only the tiny absolute part
  // remains.
  const auto tolerance = [](double limit) { return std::fabs(limit) * kRelEpsilon + kAbsEpsilon; };
  // A missing limit leaves its side open instead of counting as 0.
  if (object.HasProperty(pkey::kLimitLo)) {
    const double lo = object.GetDouble(pkey::kLimitLo, 0);
    if (v < lo - tolerance(lo)) return true;
  }
  if (object.HasProperty(pkey::kLimitHi)) {
    const double hi = object.GetDouble(pkey::kLimitHi, 0);
    if (v > hi + tolerance(hi)) return true;
  }
  return false;
}

}  // namespace

// Checks come first, then the vector is changed, then listeners are told, and the drive is written
// last. A refusal by the checks therefore leaves the vector untouched, while an error from
// WriteParameter is returned with the new value already in the vector.
int InverterDocument::SetParameterValue(uint32_t id, const wxString& key, const qv::TypedValue& value, bool send,
                                        wxEvtHandler* handler, int cookie) {
  if (!vector_) return kErrUnknownParameter;
  const qvx::ParameterObject* object = vector_->FindObject(id);
  if (object == nullptr) return kErrUnknownParameter;
  // Ending manual control (an override switched off, the stop button) is
  // never refused: it only makes the drive safer.
  const bool endsManualControl = (key == pkey::kManualOverride && !value.GetBool(true)) || id == kManualControlStop;
  if (!CanWriteParameter(id) && !endsManualControl) return kErrNotWritable;
  // The warning is shown before the first override is switched on; after consent
  // manualControlConfirmed_ suppresses it. Switching an override off does not ask. On refusal
  // nothing has been stored, and the notification lets views return to the stored state.
  if (key == pkey::kManualOverride && !manualControlConfirmed_ && value.GetBool(false)) {
    if (GetDocumentServices().ShowControlWarningDialog(GetCurrentViewFrame()) != wxID_FORWARD) {
      NotifyParameterChanged(id);
      return kErrDeclined;
    }
    manualControlConfirmed_ = true;
  }
  // Only the two values are held against the limits; other properties, the limits themselves
  // included, pass unchecked.
  if ((key == pkey::kValue || key == pkey::kValue2) && OutsideLimits(*object, value)) return kErrInvalidValue;
  if (!vector_->SetProperty(id, key, value, qvx::kSetConvertExisting, nullptr)) return kErrInvalidValue;
  // Where the data set makes no difference, because the parameter has none or the drive has no
  // switch for it, both values must stay equal, so the second follows the first.
  if (key == pkey::kValue && (vector_->GetBool(id, pkey::kNoDataSet, false) || !HasDataSetSwitch()) &&
      vector_->HasProperty(id, pkey::kValue2)) {
    if (!vector_->SetProperty(id, pkey::kValue2, value, qvx::kSetConvertExisting, nullptr)) return kErrInvalidValue;
  }
  if (key == pkey::kUnit && wxString(value.ToString()) == wxT("ipv4")) {
    vector_->SetProperty(id, pkey::kLimitLo, qv::TypedValue(0.0), qvx::kSetAssign, nullptr);
    vector_->SetProperty(id, pkey::kLimitHi, qv::TypedValue(4294967295.0), qvx::kSetAssign, nullptr);
  }
  if (vector_->IsPropertyModified(id, key)) {
    // The upper 16 bits of an id are its group: 0x2008A belongs to group 2, 0x110401 to group 17.
    const uint32_t group = id >> 16;
    if (!IsSimulator() && IsModifyingGroup(group)) Modify(true);
    if (key == pkey::kManualOverride || key == pkey::kSpcIsStarted) vector_->MarkPropertyModified(id, pkey::kValue);
    if (UsesSchematics()) vector_->UpdateDerivedProperties(id);
    if (id == kParameterSetName && key == pkey::kDefName) {
      vector_->SetName(vector_->GetString(id, pkey::kDefName, wxString()));
      ReloadTemplates();
      NotifyGroup2Listeners();
      NotifyParameterChanged(kIdNames);
    }
    // Must be asked before the label is marked clean below, otherwise a changed label would go
    // unnoticed.
    if (vector_->GetLong(id, pkey::kGroup, -1) == 31 && vector_->IsPropertyModified(id, pkey::kLabel)) {
      NotifyParameterChanged(kIdNames);
    }
    vector_->MarkPropertyClean(id, pkey::kLabel);
    // The value of a group 17 text does not stay marked as modified. For the device name the
    // change moves on to the character parameters, which lie in group 2 and so do not enter this
    // branch again.
    if (group == 17) {
      vector_->MarkPropertyClean(id, pkey::kValue);
      if (id == kDeviceNameText) SplitDeviceName(send, handler, cookie);
    }
    if (key == pkey::kValue) {
      OnParameterChanged(id);
      if (id == kDataSetSwitch) NotifyParameterChanged(kIdCompareValues);
    }
    NotifyParameterChanged(id);
  }
  // Outside the block above on purpose of order: a value equal to the stored one is still sent
  // when the caller asks for it.
  if (send && IsDevice()) return WriteParameter(id, key, handler, cookie);
  return kErrNone;
}

// Goes straight to the vector, without the write permission, limit check, notification and sending
// of SetParameterValue; callers needing those must take that way.
bool InverterDocument::SetParameterProperties(uint32_t id, const qvx::PropertyMap& properties, int mode,
                                              qvx::ParameterObjectObserver* observer) {
  return vector_ && vector_->SetProperties(id, properties, mode, observer);
}

bool InverterDocument::IsParameterPropertyModified(uint32_t id, const wxString& key) const {
  return vector_ && vector_->IsPropertyModified(id, key);
}

bool InverterDocument::HasModifiedGroup2Or14() const {
  return vector_ && (vector_->HasModifiedObjectsOfGroup(2) || vector_->HasModifiedObjectsOfGroup(14));
}

// Clears the marks of the objects only; the document's own modified flag is not touched here.
// Listeners are notified after the last object is clean, so none sees a half-cleared vector.
void InverterDocument::ClearModified() {
  if (!vector_) return;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) vector_->GetObjectAt(i)->MarkAllClean();
  qvx::ParameterIdList ids;
  vector_->CollectIdsForWrite(ids, 5, InverterParameterObjectVector::kAllGroups, 0);
  NotifyParametersChanged(ids);
}

// Returns the new id, or 0 on failure. An id that already exists is a failure too, and its object
// is left as it is.
uint32_t InverterDocument::AddParameter(uint32_t group, uint32_t index, bool mark) {
  const uint32_t id = SPF::MakeId(group, index);
  if (id == 0 || !vector_ || vector_->HasObject(id)) return 0;
  if (!vector_->CreateDefaultObject(group, index, mark)) return 0;
  vector_->UpdateDerivedProperties(id);
  return id;
}

// A requiredId of 0 means no condition; otherwise the parameter is added only if the required one
// exists.
void InverterDocument::AddManualControlParameter(uint32_t requiredId, uint32_t newId, const qv::TypedValue& value) {
  if (!vector_ || (requiredId != 0 && !vector_->HasObject(requiredId))) return;
  vector_->CreateObject(newId, nullptr);
  vector_->SetProperty(newId, pkey::kValue, value, qvx::kSetAddOrKeep, nullptr);
  vector_->SetProperty(newId, pkey::kManualOverride, qv::TypedValue(false), qvx::kSetAddOrKeep, nullptr);
}

// Gathers the ids that the choice in what calls for and hands them to the write dialog. Without a
// device, or with nothing to write, the result is wxID_CANCEL and no dialog opens.
int InverterDocument::WriteToDevice(wxWindow* parent, int what, qvx::ParameterIdList* written) {
  if (!IsDevice() || !vector_) return wxID_CANCEL;
  const int level = GetAccessLevel();
  // Levels below 3 give class 0, levels 3 and 4 class 1, higher ones class 2. Choices 2 to 4 are
  // then forced to class 0 whatever the level.
  int accessClass = level < 3 ? 0 : (level < 5 ? 1 : 2);
  if (what >= 2 && what <= 4) accessClass = 0;
  qvx::ParameterIdList ids;
  // Collects into a list of its own and appends it, so that successive calls for several groups
  // add up in ids.
  const auto collect = [&](uint32_t group, int mode) {
    qvx::ParameterIdList part;
    vector_->CollectIdsForWrite(part, static_cast<uint8_t>(level), group, mode);
    ids.AddAll(part);
  };
  const auto addTables = [&] {
    // Without a write level the default of 255 keeps the tables out for any application level
    // below 255.
    if (GetParameterPropertyInt(0x2016E, pkey::kPwlWr, 255) > GetApplicationLevel()) return;
    for (uint32_t id : {0x180001u, 0x1C0001u}) {
      if (HasParameter(id)) ids.Add(id);
    }
  };
  const auto ask = [&](const qvx::ResText& title, const qvx::ResText& question) {
    return qvx::ShowMessage(parent, question.GetText(), title.GetText(), qvx::kMsgYes | qvx::kMsgNo);
  };
  // The link writes operator-panel records only for access class 1 and up
  // (level 3): below, every one of them would be refused.
  const bool mmiWritable = accessClass > 0;
  switch (what) {
    case 0:
      collect(2, 0);
      if (mmiWritable) collect(14, 0);
      if (!HasParameter(0x20000)) addTables();
      break;
    case 1:
      collect(2, 1);
      if (mmiWritable) collect(14, 1);
      break;
    case 2: {
      collect(2, 0);
      addTables();
      qvx::ParameterIdList kept;
      for (uint32_t id : ids) {
        if (!IsParameterSetGuard(id)) kept.Add(id);
      }
      ids = kept;
      break;
    }
    case 3:
      collect(2, 3);
      break;
    case 4:
    case 5:
    case 6: {
      // The narrow selection is tried first: choice 5, for example, collects group 2 with mode 1.
      // If it finds something, the dialog follows without a question; if not, the user is asked
      // whether to write the wider selection instead.
      collect(what == 6 ? 14 : 2, what == 4 ? 3 : 1);
      if (!ids.IsEmpty()) break;
      const int answer = what == 4   ? ask(DocumentTexts::WriteValuesTitle, DocumentTexts::WriteValuesQuestion)
                         : what == 5 ? ask(DocumentTexts::WriteParameterTitle, DocumentTexts::WriteParameterQuestion)
                                     : ask(DocumentTexts::WriteMmiTitle, DocumentTexts::WriteMmiQuestion);
      // The answer itself is returned, so the caller can tell a No from the wxID_CANCEL used
      // elsewhere.
      if (answer != wxID_YES) return answer;
      if (what == 6) {
        GetMMIParameterIds(ids, -1, 0);
      } else {
        collect(2, 0);
      }
      break;
    }
    default:
      ShowDefaultCase(what, __LINE__);
      return wxID_CANCEL;
  }
  if (ids.IsEmpty()) return wxID_CANCEL;
  return GetDocumentServices().RunWriteParametersDialog(parent, *this, ids, level, accessClass, written,
                                                        port_.ToString());
}

bool InverterDocument::CopyParametersFrom(InverterDocument* other, const qvx::ParameterIdList* ids) {
  if (other == nullptr || !vector_ || !other->vector_) return false;
  qvx::ParameterIdList collected;
  // Read before TakeObjects, so the loop below does not depend on what that call leaves in the
  // source. It covers the source's whole list, even when ids names only a part.
  other->vector_->CollectIds(collected, nullptr);
  vector_->TakeObjects(*other->vector_, ids);
  for (uint32_t id : collected) OnParameterChanged(id);
  return true;
}

// Passes the named objects through a temporary vector and back into this one. The change handling
// then runs over the ids present after the exchange, not just over those passed in.
void InverterDocument::ReplaceParameters(const qvx::ParameterIdList& ids) {
  if (!vector_) return;
  InverterParameterObjectVector temporary;
  temporary.TakeObjects(*vector_, &ids);
  vector_->TakeObjects(temporary, nullptr);
  qvx::ParameterIdList all;
  vector_->CollectIds(all, nullptr);
  for (uint32_t id : all) OnParameterChanged(id);
}

void InverterDocument::CompareWith(const InverterParameterObjectVector& other) {
  // Old comparison values go first; otherwise a parameter that the other vector lacks would keep
  // showing the previous comparison.
  ClearCompareValues();
  if (!vector_) return;
  for (size_t i = 0; i < other.GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = other.GetObjectAt(i);
    // A secret a foreign file may hold is not shown beside the drive's value.
    if (o->GetGroup() != 2 || IsSecretParameter(o->GetId()) || !vector_->HasObject(o->GetId())) continue;
    // Comparison values are separate properties, so the parameter's own value stays as it was. A
    // value missing on the other side arrives as an empty TypedValue.
    vector_->SetProperty(o->GetId(), pkey::kCompareValue, o->GetValue(pkey::kValue, qv::TypedValue()),
                         qvx::kSetAssign, nullptr);
    vector_->SetProperty(o->GetId(), pkey::kCompareValue2, o->GetValue(pkey::kValue2, qv::TypedValue()),
                         qvx::kSetAssign, nullptr);
  }
  NotifyParameterChanged(kIdCompareValues);
}

void InverterDocument::ClearCompareValues() {
  if (vector_) {
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      qvx::ParameterObject* o = vector_->GetObjectAt(i);
      if (o->GetGroup() != 2) continue;
      o->RemoveProperty(pkey::kCompareValue);
      o->RemoveProperty(pkey::kCompareValue2);
    }
  }
  NotifyParameterChanged(kIdCompareValues);
}

// Acts only when id is one of the key parameters. The collector picks up what the refresh touched,
// and listeners hear of those ids alone.
void InverterDocument::RefreshDerivedTexts(uint32_t id) {
  SPF::IdList keys;
  SPF::AddKeyParameterIds(keys);
  if (!vector_ || !SPF::ContainsId(keys, id)) return;
  qvx::ModifiedOrCreatedCollector collector;
  vector_->RefreshDerivedTexts(&collector);
  NotifyParametersChanged(collector.GetIds());
}

// Turns the text into one character code per parameter, up to 20, ending with a 0 if there is
// room. "AB" gives 65, 66, 0 and stops there; later positions keep their old codes, which
// JoinDeviceName does not read because it ends at the first 0.
void InverterDocument::SplitDeviceName(bool send, wxEvtHandler* handler, int cookie) {
  if (!vector_) return;
  wxString text = vector_->GetString(kDeviceNameText, pkey::kValue, wxString());
  std::vector<int32_t> codes;
  for (uint32_t i = 0; i < 20; ++i) {
    int32_t c = i < text.length() ? static_cast<int32_t>(text[i].GetValue()) : 0;
    // Codes outside 32 to 125 become '?', so é (233) is stored as 63. The length test spares the
    // terminating 0, which would otherwise be replaced as well.
    if (i < text.length() && (c > 125 || c < 32)) {
      c = '?';
      text[i] = wxT('?');
    }
    codes.push_back(c);
    if (c == 0) break;
  }
  // Set directly in the vector: SetParameterValue would call this method again for the same id.
  vector_->SetProperty(kDeviceNameText, pkey::kValue, TextValue(text), qvx::kSetAssign, nullptr);
  for (uint32_t i = 0; i < codes.size(); ++i) {
    SetParameterValue(NameCharacterId(i), pkey::kValue, qv::TypedValue(codes[i]), send, handler, cookie);
  }
}

// The reverse of SplitDeviceName: codes 65, 66, 0 give "AB". A missing character parameter reads
// as 0 and so also ends the name.
void InverterDocument::JoinDeviceName() {
  if (!vector_ || !vector_->HasObject(kDeviceNameText)) return;
  wxString text;
  bool modified = false;
  for (uint32_t i = 0; i < 20; ++i) {
    const uint32_t id = NameCharacterId(i);
    const int32_t c = vector_->GetLong(id, pkey::kValue, 0);
    if (c == 0) break;
    modified = modified || vector_->IsPropertyModified(id, pkey::kValue);
    text << static_cast<wxChar>(c & 0xFFFF);
  }
  if (vector_->SetProperty(kDeviceNameText, pkey::kValue, TextValue(text), qvx::kSetAssign, nullptr)) {
    // The text is derived, so it may count as modified only if one of the characters read was
    // modified.
    if (!modified) vector_->MarkPropertyClean(kDeviceNameText, pkey::kValue);
    NotifyParameterChanged(kDeviceNameText);
  }
}

void InverterDocument::NormalizeSmallIntegerTypes() {
  if (!vector_) return;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    qvx::ParameterObject* o = vector_->GetObjectAt(i);
    // Asked of the value's type directly: most objects hold none of these,
    // and then nothing is copied.
    std::vector<wxString> keys;
    // Keys are only noted in this pass, because removing and adding properties while walking them
    // by index could skip some.
    for (size_t p = 0; p < o->GetProperties().Count(); ++p) {
      const qvx::Property* property = o->GetProperties().At(p);
      const qv::TypedValue::Type type = property->GetValue().GetType();
      if (type == qv::TypedValue::kInt8 || type == qv::TypedValue::kUInt8 || type == qv::TypedValue::kInt16 ||
          type == qv::TypedValue::kUInt16) {
        keys.push_back(property->GetKey());
      }
    }
    for (const wxString& key : keys) {
      // Must be read before the property is removed, or the default 0 would replace it. An int32_t
      // holds the full range of the four small types, so nothing is lost.
      const int32_t v = o->GetLong(key, 0);
      o->RemoveProperty(key);
      o->SetProperty(key, qv::TypedValue(v), qvx::kSetAssign, nullptr);
    }
  }
}

void InverterDocument::ReloadTemplates() {
  // Without a view nothing is reloaded. Otherwise the templates come first, since the vector's
  // texts are refreshed from them.
  if (GetFirstView() == nullptr || !templates_ || !vector_) return;
  templates_->Reload(GetDocumentWindow());
  vector_->ReloadTemplateTexts();
}
