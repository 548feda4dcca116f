/*
 * Extends the general parameter-object vector with template properties, typed value access,
 * display texts, selections of ids and reading from XML. A new object takes its properties from
 * the template with the same id, if templates are set. The setters all end in one call that
 * creates the object when needed, and the selections walk the objects in vector order. Both ways
 * of reading a file finish in CompleteRead, which puts the operating counters into text form and
 * sets the vector's name, so it must run after the objects are in place.
 */
#include "model/inverterparametervector.h"

#include <algorithm>

#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/inverterparametertemplates.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "model/parameterxml.h"
#include "qvx/files/qvxencodedfile.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/values/qvxvaluetable.h"

const qvx::ResText ParameterDisplayNameText(wxS("Application"), wxS("Parameter"),
                                            wxS("Parameter $1 $2:"));
const qvx::ResText MmiDataDisplayNameText(wxS("Application"), wxS("MMI data"),
                                          wxS("MMI data $1:"));

namespace {

// An id has 16 bits for its group. The limit also bounds the list that SetGroupName may allocate.
constexpr uint32_t kLargestGroup = 0xFFFF;
// The operating counters of group 4, held in seconds.
constexpr uint32_t kOperatingCounterIds[] = {0x40001, 0x40002};
// The parameter whose default name names the vector.
constexpr uint32_t kDeviceNameId = 0x20101;
// Stands in for a missing write level. A caller's level is 8 bits wide, so such an object is
// selected only at level 255.
constexpr int32_t kNoWriteLevel = 255;

}  // namespace

InverterParameterObjectVector::InverterParameterObjectVector() : calcVar_(*this) {}

InverterParameterObjectVector::~InverterParameterObjectVector() = default;

bool InverterParameterObjectVector::CreateObject(uint32_t id,
                                                 qvx::ParameterObjectObserver* observer) {
  // When the base class returns false, the template is not applied and the object's present
  // properties are left alone.
  if (!ParameterObjectVector::CreateObject(id, observer)) return false;
  if (templates_) {
    // GetTemplateVector may load the templates at this point. An id without a template is no
    // failure: the object then starts without template properties.
    const qvx::ParameterObject* tmpl = templates_->GetTemplateVector().FindObject(id);
    if (tmpl) SetProperties(id, tmpl->GetProperties(), qvx::kSetAssign, nullptr);
  }
  return true;
}

void InverterParameterObjectVector::RefreshDerivedTexts(qvx::ParameterObjectObserver*) {}

void InverterParameterObjectVector::UpdateDerivedProperties(uint32_t) {}

bool InverterParameterObjectVector::CreateDefaultObject(uint32_t, uint32_t, bool) {
  return false;
}

size_t InverterParameterObjectVector::ListMissingTexts(wxArrayString&) { return 0; }

// CompleteRead calls this as its last step, when the objects are read and the name is set. It does
// nothing in this class.
void InverterParameterObjectVector::ReloadTemplateTexts() {}

wxString InverterParameterObjectVector::GetGroupName(uint32_t group) const {
  // Numbers within the vector's own list are answered from it. The templates are asked only for
  // numbers behind its end, and without templates the name is empty.
  if (group < groupNames_.size()) return groupNames_[group];
  return templates_ ? templates_->GetGroupName(group) : wxString();
}

bool InverterParameterObjectVector::SetGroupName(uint32_t group, const wxString& name) {
  if (group > kLargestGroup) return false;
  // The list grows just far enough to hold the number: group 5 needs six entries, and those in
  // between are created empty. The check above keeps it at 65536 entries or fewer.
  if (groupNames_.size() <= group) groupNames_.resize(size_t{group} + 1);
  groupNames_[group] = name;
  return true;
}

void InverterParameterObjectVector::SetValue(uint32_t id, const qv::TypedValue& value,
                                             qvx::ParameterObjectObserver* observer) {
  // The typed setters below all pass through here, so they share the creation of a missing object
  // and the kSetConvert mode. CompleteRead assigns directly instead, because it changes the type
  // of the value.
  CreateObjectAndSetProperty(id, qvx::pkey::kValue, value, qvx::kSetConvert, observer);
}

void InverterParameterObjectVector::SetValueBool(uint32_t id, bool value,
                                                 qvx::ParameterObjectObserver* observer) {
  SetValue(id, qv::TypedValue(value), observer);
}

void InverterParameterObjectVector::SetValueDouble(uint32_t id, double value,
                                                   qvx::ParameterObjectObserver* observer) {
  SetValue(id, qv::TypedValue(value), observer);
}

void InverterParameterObjectVector::SetValueString(uint32_t id, const wxString& value,
                                                   qvx::ParameterObjectObserver* observer) {
  SetValue(id, qv::TypedValue(value.ToStdWstring()), observer);
}

void InverterParameterObjectVector::SetValueULong(uint32_t id, uint32_t value,
                                                  qvx::ParameterObjectObserver* observer) {
  SetValue(id, qv::TypedValue(value), observer);
}

void InverterParameterObjectVector::SetValueLong(uint32_t id, int32_t value,
                                                 qvx::ParameterObjectObserver* observer) {
  SetValue(id, qv::TypedValue(value), observer);
}

wxString InverterParameterObjectVector::GetDisplayName(uint32_t id) const {
  switch (SPF::GetIdGroup(id)) {
    case SPF::kGroupParameter: {
      // The lower 16 bits are read as a signed number, so index 0xFFFF is shown as -1. Id 0x20064
      // gives "100 :", followed by the object's kZelmorId text if it has one.
      const int index = static_cast<int16_t>(id & 0xFFFF);
      const wxString number =
          wxString::Format(wxS("%d :"), index) + GetString(id, qvx::pkey::kZelmorId, wxString());
      return ParameterDisplayNameText.Format(number,
                                             GetString(id, qvx::pkey::kLabel, wxS("???")));
    }
    case SPF::kGroupMmi:
      return MmiDataDisplayNameText.Format(
          wxString::Format(wxS("%u"), static_cast<unsigned>(id & 0xFFFF)));
    // Other groups have no display text, so the raw id is shown in eight hexadecimal digits:
    // 0x60001 becomes "#00060001".
    default:
      return wxString::Format(wxS("#%08X"), static_cast<unsigned>(id));
  }
}

wxString InverterParameterObjectVector::GetValueText(uint32_t id, const wxString& key,
                                                     const wxString& defaultText) const {
  const qvx::ParameterObject* object = FindObject(id);
  if (!object || !object->HasProperty(qvx::pkey::kValueTable)) return defaultText;
  // The key chooses which property is looked up, so one value table serves several of them. A
  // missing property counts as 0 and gets the label of 0, if the table has one.
  const double value = object->GetDouble(key, 0.0);
  // Truncation toward zero of a value outside the 32-bit range (or NaN) has
  // no result: such a value has no label.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return defaultText;
  const qvx::ValueTable table(object->GetString(qvx::pkey::kValueTable, wxString()));
  // The fraction is dropped, so 2.9 looks up 2. The pointer leads into the local table; the label
  // must be copied into the result before the function returns.
  const wxString* label = table.FindLabel(static_cast<int32_t>(value), nullptr);
  return label ? *label : defaultText;
}

bool InverterParameterObjectVector::HasObjectsOfGroup(uint32_t group) const {
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    if (GetObjectAt(i)->GetGroup() == group) return true;
  }
  return false;
}

// Both conditions must hold for the same object; a modified object of another group does not
// count.
bool InverterParameterObjectVector::HasModifiedObjectsOfGroup(uint32_t group) const {
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = GetObjectAt(i);
    if (object->GetGroup() == group && object->IsAnyPropertyModified()) return true;
  }
  return false;
}

// The property looked for is kCompareValue, and only objects of the parameter group are examined.
bool InverterParameterObjectVector::HasParameterWithKey() const {
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = GetObjectAt(i);
    if (object->GetGroup() == SPF::kGroupParameter && object->HasProperty(qvx::pkey::kCompareValue)) {
      return true;
    }
  }
  return false;
}

void InverterParameterObjectVector::CollectIdsOfGroup(uint32_t group,
                                                      qvx::ParameterIdList& ids) const {
  const ZelmorSPFGroupFilter filter(group);
  CollectIds(ids, &filter);
}

// Appends to ids without clearing it. An object must pass the group, the write level and then the
// mode. A mode other than the two tested here adds no condition, so unmodified objects are listed
// too.
void InverterParameterObjectVector::CollectIdsForWrite(qvx::ParameterIdList& ids, uint8_t level,
                                                       uint32_t group, uint32_t mode) const {
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = GetObjectAt(i);
    if (group != kAllGroups && object->GetGroup() != group) continue;
    if (object->GetLong(qvx::pkey::kPwlWr, kNoWriteLevel) > level) continue;
    if (mode == kWriteModified && !object->IsAnyPropertyModified()) continue;
    // Narrower than kWriteModified: a change to a property other than the two values does not
    // select the object.
    if (mode == kWriteModifiedValues && !object->IsPropertyModified(qvx::pkey::kValue) &&
        !object->IsPropertyModified(qvx::pkey::kValue2)) {
      continue;
    }
    ids.Add(object->GetId());
  }
}

void InverterParameterObjectVector::SortIdsByGroupOrder(qvx::ParameterIdList& output,
                                                        const qvx::ParameterIdList& input) const {
  struct Entry {
    uint64_t key;
    uint32_t id;
  };
  std::vector<Entry> entries;
  entries.reserve(input.Count());
  for (uint32_t id : input) {
    const qvx::ParameterObject* object = FindObject(id);
    // An id without an object, or without both sorting properties, keeps key 0 and moves to the
    // front.
    uint64_t key = 0;
    if (object && object->HasProperty(qvx::pkey::kFilterGroup) &&
        object->HasProperty(qvx::pkey::kGroupIndex)) {
      // Filter group 3 with group index 25 gives 3025. Groups stay apart as long as the group
      // index is below 1000. The product is formed in 64 bits because a 32-bit group number times
      // 1000 may not fit in 32.
      key = uint64_t{object->GetULong(qvx::pkey::kFilterGroup, 0)} * 1000 +
            object->GetULong(qvx::pkey::kGroupIndex, 0);
    }
    entries.push_back({key, id});
  }
  // Equal keys keep the input order, as insertion before the first greater
  // key does.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Cleared only after the input has been copied into entries, so the same list may be passed as
  // input and output.
  output.Clear();
  for (const Entry& entry : entries) output.Add(entry.id);
}

qvx::FileResult InverterParameterObjectVector::ReadFromFile(qvx::EncodedXMLFile& file, const wxString& path,
                                                            bool* listRead) {
  // The stream forgets what it read by emptying the vector.
  qvx::ParameterListStream list(*this);
  // The stream is used only for an empty vector, because discarding a partial read would otherwise
  // remove objects that were there before. Without it, the list is read from the document tree
  // below.
  const qvx::FileResult loaded = file.Load(path, IsEmpty() ? &list : nullptr);
  // After a failed load, listRead is not written, so the caller must test the result first.
  if (!loaded.IsOk()) return loaded;
  // Each path runs CompleteRead once: here directly after the stream, in the other branch inside
  // ReadFromXML.
  if (list.HasRead()) {
    CompleteRead();
    *listRead = true;
  } else {
    *listRead = ReadFromXML(file.GetRoot());
  }
  return loaded;
}

bool InverterParameterObjectVector::ReadFromXML(const qvx::XmlNode& parent) {
  // A failed read returns before CompleteRead, so counters and name are not touched.
  if (!qvx::ReadParameterVectorXml(parent, *this)) return false;
  CompleteRead();
  return true;
}

void InverterParameterObjectVector::CompleteRead() {
  for (uint32_t id : kOperatingCounterIds) {
    qvx::ParameterObject* object = FindObject(id);
    // A counter that already holds text was converted before or stored that way; formatting it
    // again would read the text as a number of seconds.
    if (!object || object->PropertyTypeIs(qvx::pkey::kValue, qv::TypedValue::kString)) continue;
    // Recorded before the assignment, since the change of form may itself mark the value as
    // modified.
    const bool wasModified = object->IsPropertyModified(qvx::pkey::kValue);
    const wxString text = SPF::FormatSeconds(object->GetULong(qvx::pkey::kValue, 0));
    // The value changes from a number to a string, which needs this permission. The earlier
    // setting is put back afterwards, so later assignments follow the old rule again.
    const bool typeMayChange = object->SetTypeChangeAllowed(qvx::pkey::kValue, true);
    object->SetProperty(qvx::pkey::kValue, qv::TypedValue(text.ToStdWstring()), qvx::kSetAssign,
                        nullptr);
    object->SetTypeChangeAllowed(qvx::pkey::kValue, typeMayChange);
    // The new form is no edit by the user, so an unmodified counter stays unmodified and is not
    // picked up by CollectIdsForWrite. A counter that was modified before keeps its mark.
    if (!wasModified) object->MarkPropertyClean(qvx::pkey::kValue);
  }

  const ZelmorSPFParameterFilter parameters;
  RenameDefaultValues(&parameters);
  // Without this object or its default name, the vector's name becomes empty.
  SetName(GetString(kDeviceNameId, qvx::pkey::kDefName, wxString()));
  ReloadTemplateTexts();
}
