/*
 * Stores parameter objects in list order and routes reads and writes by id to the property map of
 * the object found. Three structures must agree: objects_ owns the objects, while index_ and the
 * one-entry cache hold raw pointers into it. Objects enter through Append; code that removes
 * objects or changes an id must then bring index_ up to date and drop the cache. For a missing
 * object, typed reads give the default and writes through the object give false. Observers are
 * passed per call and never stored.
 */
#include "model/parameterobject.h"

#include <algorithm>
#include <utility>

#include "model/parameterfilter.h"
#include "model/parameterkeys.h"

namespace qvx {

namespace {

// Splits as group 7, index 194 (0xC2).
constexpr uint32_t kDataSetSelectorId = 0x700C2;

}  // namespace

// --- ParameterObject ------------------------------------------------------------

ParameterObject::ParameterObject(uint32_t id) : id_(id) {}

// The states in the given map are not carried over: entries that were modified there count as
// newly created here, so the new object does not report itself as modified.
ParameterObject::ParameterObject(uint32_t id, const PropertyMap& properties)
    : id_(id), properties_(properties) {
  properties_.SetAllStates(Property::kCreated);
}

ParameterObject::ParameterObject(const ParameterObject& other)
    : id_(other.id_), properties_(other.properties_) {
  properties_.SetAllStates(Property::kCreated);
}

// owner_ is left alone, so an object held by a vector stays in it, at the same position, under its
// new id.
ParameterObject& ParameterObject::operator=(const ParameterObject& other) {
  if (this == &other) return *this;
  const uint32_t oldId = id_;
  id_ = other.id_;
  properties_ = other.properties_;
  properties_.SetAllStates(Property::kModified);
  // Must follow the assignment of id_, because the vector rebuilds its index from the ids the
  // objects hold at that moment. An unchanged id skips the rebuild, which walks the whole list.
  if (owner_ && oldId != id_) owner_->OnObjectIdChanged();
  return *this;
}

// The observer is called after the map has taken the value, so it can read the new value from the
// object. The call depends on changed, not on the result: a set that succeeds without changing
// anything notifies nobody.
bool ParameterObject::SetProperty(const wxString& key, const qv::TypedValue& value, int mode,
                                  ParameterObjectObserver* observer) {
  bool changed = false;
  const bool ok = properties_.Set(key, value, mode, &changed);
  if (changed && observer) observer->OnPropertyChanged(id_, this, key);
  return ok;
}

bool ParameterObject::CopyPropertyFrom(const wxString& key, const PropertyMap& source,
                                       const wxString& srcKey, int mode, bool resultIfMissing,
                                       ParameterObjectObserver* observer) {
  const Property* entry = source.Find(srcKey.empty() ? key : srcKey);
  if (!entry) return resultIfMissing;
  // From this object's own map a copy: the set can move its entries.
  if (&source != &properties_) return SetProperty(key, entry->GetValue(), mode, observer);
  const qv::TypedValue value(entry->GetValue());
  return SetProperty(key, value, mode, observer);
}

// Goes through the virtual SetProperty entry by entry, so a derived class sees each write. A
// failing entry does not stop the rest; the result only tells that at least one failed, and
// earlier writes stay.
bool ParameterObject::SetProperties(const PropertyMap& source, int mode,
                                    ParameterObjectObserver* observer) {
  if (&source == &properties_) {
    // Writing while walking the same map could disturb the walk. The copy has another address, so
    // the nested call takes the normal path and recursion ends after one step.
    const PropertyMap copy(source);
    return SetProperties(copy, mode, observer);
  }
  bool all = true;
  for (size_t i = 0; i < source.Count(); ++i) {
    const Property* entry = source.At(i);
    if (!SetProperty(entry->GetKey(), entry->GetValue(), mode, observer)) all = false;
  }
  return all;
}

bool ParameterObject::PropertiesEqual(const wxString& key1, const wxString& key2, double epsRel,
                                      double epsAbs) const {
  return properties_.ValuesEqual(key1, key2, epsRel, epsAbs);
}

// Works directly on the map: no observer is told and an overridden SetProperty is not called.
bool ParameterObject::CopyValue(const wxString& toKey, const wxString& fromKey, int mode) {
  return properties_.CopyValue(toKey, fromKey, mode);
}

// The old flag is read before the new one is written, so a caller can allow a type change for one
// write and then put the returned flag back.
bool ParameterObject::SetTypeChangeAllowed(const wxString& key, bool allowed) {
  const bool previous = properties_.IsTypeChangeAllowed(key);
  properties_.SetTypeChangeAllowed(key, allowed);
  return previous;
}

// --- ParameterObjectVector --------------------------------------------------------

ParameterObjectVector::ParameterObjectVector() = default;

ParameterObjectVector::~ParameterObjectVector() { Clear(); }

// The object must not be null, and duplicates are not checked here: CreateObject and AddObject
// look the id up first. The index entry is made before the move, which leaves object null. The
// cache can stay, since failed lookups are never cached and so no stale "missing" answer exists
// for the new id.
void ParameterObjectVector::Append(std::unique_ptr<ParameterObject> object) {
  object->owner_ = this;
  index_.emplace(object->id_, object.get());
  objects_.push_back(std::move(object));
}

// Leaves the cache alone, so callers follow it with ForgetCache.
void ParameterObjectVector::RebuildIndex() {
  index_.clear();
  index_.reserve(objects_.size());
  // emplace keeps the first object of an id, as a scan in list order finds.
  for (const auto& object : objects_) index_.emplace(object->id_, object.get());
}

// Without dropping the cache, a lookup of the old id could still return the object. If 0x10005 was
// cached and became 0x10006, FindObject(0x10005) would answer from the cache although the index no
// longer has it.
void ParameterObjectVector::OnObjectIdChanged() {
  RebuildIndex();
  ForgetCache();
}

bool ParameterObjectVector::CreateObject(uint32_t id, ParameterObjectObserver* observer) {
  if (FindObject(id)) return false;
  Append(std::make_unique<ParameterObject>(id));
  // The object is already in the list and the index, so the observer can look it up by id.
  if (observer) observer->OnObjectCreated(id, objects_.back().get());
  return true;
}

// Objects change owner but not address, so pointers to the moved ones stay valid, while pointers
// to this vector's former objects do not. With source ids 1, 2, 3 and the list 3, 1, this vector
// ends up with 1, 3 and the source with 2. An empty list is not a null list: it moves nothing, yet
// this vector is still cleared.
void ParameterObjectVector::TakeObjects(ParameterObjectVector& source, const ParameterIdList* ids) {
  if (&source == this) return;
  Clear();
  std::vector<std::unique_ptr<ParameterObject>> kept;
  for (auto& object : source.objects_) {
    if (!ids || ids->Contains(object->id_)) {
      Append(std::move(object));
    } else {
      kept.push_back(std::move(object));
    }
  }
  // Until here the source list has null slots where objects were moved out, and its index still
  // points at objects this vector now owns. Replacing the list, rebuilding and forgetting the
  // cache must all happen before the source is used again.
  source.objects_ = std::move(kept);
  source.RebuildIndex();
  source.ForgetCache();
}

bool ParameterObjectVector::AddObject(std::unique_ptr<ParameterObject> object) {
  if (!object || FindObject(object->id_)) return false;
  Append(std::move(object));
  return true;
}

// The outcome of the write is dropped: false means the object existed before, not that the
// property was refused. A new object is announced to the observer before its property change.
bool ParameterObjectVector::CreateObjectAndSetProperty(uint32_t id, const wxString& key,
                                                       const qv::TypedValue& value, int mode,
                                                       ParameterObjectObserver* observer) {
  const bool created = CreateObject(id, observer);
  SetProperty(id, key, value, mode, observer);
  return created;
}

bool ParameterObjectVector::CreateObjectAndSetProperties(uint32_t id, const PropertyMap& properties,
                                                         int mode,
                                                         ParameterObjectObserver* observer) {
  const bool created = CreateObject(id, observer);
  SetProperties(id, properties, mode, observer);
  return created;
}

// Only hits are cached; a miss leaves the previous entry in place. cacheValid_ alone decides
// whether the entry counts, so the initial cachedId_ is no reserved id.
ParameterObject* ParameterObjectVector::FindObject(uint32_t id) {
  if (cacheValid_ && cachedId_ == id) return cachedObject_;
  const auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  cacheValid_ = true;
  cachedId_ = id;
  cachedObject_ = it->second;
  return it->second;
}

const ParameterObject* ParameterObjectVector::FindObject(uint32_t id) const {
  // The cast is permitted on a const vector because the lookup writes nothing but the mutable
  // cache members.
  return const_cast<ParameterObjectVector*>(this)->FindObject(id);
}

ParameterObject* ParameterObjectVector::GetObjectAt(size_t index) {
  return index < objects_.size() ? objects_[index].get() : nullptr;
}

const ParameterObject* ParameterObjectVector::GetObjectAt(size_t index) const {
  return index < objects_.size() ? objects_[index].get() : nullptr;
}

// An object may itself have id 0, so bound the index with GetObjectCount rather than testing the
// result.
uint32_t ParameterObjectVector::GetIdAt(size_t index) const {
  return index < objects_.size() ? objects_[index]->id_ : 0;
}

PropertyMap& ParameterObjectVector::GetPropertyMap(uint32_t id) {
  if (ParameterObject* object = FindObject(id)) return object->properties_;
  // Calls for two missing ids return the same map, so the second call wipes what was written
  // through the first reference.
  scratchMap_.Clear();
  return scratchMap_;
}

const PropertyMap& ParameterObjectVector::GetPropertyMap(uint32_t id) const {
  static const PropertyMap kEmpty;
  const ParameterObject* object = FindObject(id);
  return object ? object->properties_ : kEmpty;
}

// The default covers two cases, here the missing object and in the object's getter the missing
// key. The typed getters below work the same way.
qv::TypedValue ParameterObjectVector::GetValue(uint32_t id, const wxString& key,
                                               const qv::TypedValue& defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetValue(key, defaultValue) : defaultValue;
}

bool ParameterObjectVector::GetBool(uint32_t id, const wxString& key, bool defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetBool(key, defaultValue) : defaultValue;
}

int32_t ParameterObjectVector::GetLong(uint32_t id, const wxString& key,
                                       int32_t defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetLong(key, defaultValue) : defaultValue;
}

uint32_t ParameterObjectVector::GetULong(uint32_t id, const wxString& key,
                                         uint32_t defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetULong(key, defaultValue) : defaultValue;
}

double ParameterObjectVector::GetDouble(uint32_t id, const wxString& key,
                                        double defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetDouble(key, defaultValue) : defaultValue;
}

float ParameterObjectVector::GetFloat(uint32_t id, const wxString& key, float defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetFloat(key, defaultValue) : defaultValue;
}

wxString ParameterObjectVector::GetString(uint32_t id, const wxString& key,
                                          const wxString& defaultValue) const {
  const ParameterObject* object = FindObject(id);
  return object ? object->GetString(key, defaultValue) : defaultValue;
}

uint32_t ParameterObjectVector::GetULongOrZero(uint32_t id, const wxString& key) const {
  return GetULong(id, key, 0);
}

uint8_t ParameterObjectVector::GetByte(uint32_t id, const wxString& key) const {
  // Higher bits are cut off, not clamped: 0x123 gives 0x23.
  return static_cast<uint8_t>(GetULong(id, key, 0) & 0xFF);
}

bool ParameterObjectVector::HasProperty(uint32_t id, const wxString& key) const {
  const ParameterObject* object = FindObject(id);
  return object && object->HasProperty(key);
}

bool ParameterObjectVector::IsPropertyModified(uint32_t id, const wxString& key) const {
  const ParameterObject* object = FindObject(id);
  return object && object->IsPropertyModified(key);
}

bool ParameterObjectVector::IsObjectModified(uint32_t id) const {
  const ParameterObject* object = FindObject(id);
  return object && object->IsAnyPropertyModified();
}

bool ParameterObjectVector::PropertyTypeIs(uint32_t id, const wxString& key,
                                           qv::TypedValue::Type type) const {
  const ParameterObject* object = FindObject(id);
  return object && object->PropertyTypeIs(key, type);
}

bool ParameterObjectVector::PropertyTypeNameIs(uint32_t id, const wxString& key,
                                               const wxString& typeName) const {
  const ParameterObject* object = FindObject(id);
  return object && object->PropertyTypeNameIs(key, typeName);
}

bool ParameterObjectVector::SetProperty(uint32_t id, const wxString& key,
                                        const qv::TypedValue& value, int mode,
                                        ParameterObjectObserver* observer) {
  ParameterObject* object = FindObject(id);
  return object && object->SetProperty(key, value, mode, observer);
}

bool ParameterObjectVector::SetProperties(uint32_t id, const PropertyMap& properties, int mode,
                                          ParameterObjectObserver* observer) {
  ParameterObject* object = FindObject(id);
  return object && object->SetProperties(properties, mode, observer);
}

// A key absent from the source counts as success and leaves the property as it was; a missing
// object still gives false.
bool ParameterObjectVector::SetPropertyFromMap(uint32_t id, const wxString& key,
                                               const PropertyMap& source) {
  return CopyPropertyFrom(id, key, source, key, kSetAssign, true, nullptr);
}

bool ParameterObjectVector::CopyPropertyFrom(uint32_t id, const wxString& key,
                                             const PropertyMap& source, const wxString& srcKey,
                                             int mode, bool resultIfMissing,
                                             ParameterObjectObserver* observer) {
  ParameterObject* object = FindObject(id);
  return object && object->CopyPropertyFrom(key, source, srcKey, mode, resultIfMissing, observer);
}

// Having nothing to copy is success here, even when the object is missing, unlike
// CopyPropertyFrom. False can only come from the target refusing the value.
bool ParameterObjectVector::CopyPropertyTo(PropertyMap& target, const wxString& key, uint32_t id,
                                           const wxString& srcKey) const {
  const ParameterObject* object = FindObject(id);
  if (!object) return true;
  const Property* entry = object->properties_.Find(srcKey.empty() ? key : srcKey);
  if (!entry) return true;
  // The target may be this object's own map, whose entries Set can move, so the value is copied
  // out first.
  const qv::TypedValue value(entry->GetValue());
  return target.Set(key, value, kSetAssign);
}

bool ParameterObjectVector::CopyPropertyToSameKey(PropertyMap& target, const wxString& key,
                                                  uint32_t id) const {
  return CopyPropertyTo(target, key, id, key);
}

bool ParameterObjectVector::CopyValue(uint32_t id, const wxString& toKey, const wxString& fromKey,
                                      int mode) {
  ParameterObject* object = FindObject(id);
  return object && object->CopyValue(toKey, fromKey, mode);
}

bool ParameterObjectVector::RemoveProperty(uint32_t id, const wxString& key) {
  ParameterObject* object = FindObject(id);
  return object && object->RemoveProperty(key);
}

void ParameterObjectVector::MarkClean(uint32_t id) {
  if (ParameterObject* object = FindObject(id)) object->MarkAllClean();
}

void ParameterObjectVector::MarkObjectModified(uint32_t id) {
  if (ParameterObject* object = FindObject(id)) object->MarkAllModified();
}

void ParameterObjectVector::MarkPropertyClean(uint32_t id, const wxString& keyOrAll) {
  if (ParameterObject* object = FindObject(id)) object->MarkPropertyClean(keyOrAll);
}

void ParameterObjectVector::MarkPropertyModified(uint32_t id, const wxString& keyOrAll) {
  if (ParameterObject* object = FindObject(id)) object->MarkPropertyModified(keyOrAll);
}

// A null list walks the objects directly; an empty one marks nothing. Listed ids without an object
// are skipped silently.
void ParameterObjectVector::MarkCleanList(const ParameterIdList* ids) {
  if (!ids) {
    for (const auto& object : objects_) object->MarkAllClean();
    return;
  }
  for (uint32_t id : *ids) MarkClean(id);
}

void ParameterObjectVector::MarkModifiedList(const ParameterIdList* ids) {
  if (!ids) {
    for (const auto& object : objects_) object->MarkAllModified();
    return;
  }
  for (uint32_t id : *ids) MarkObjectModified(id);
}

// The ids are added to what the caller's list already holds, so several vectors or filters can be
// collected into one list by repeated calls.
void ParameterObjectVector::CollectIds(ParameterIdList& ids,
                                       const ParameterObjectFilter* filter) const {
  for (const auto& object : objects_) {
    if (!filter || filter->Match(*object)) ids.Add(object->id_);
  }
}

void ParameterObjectVector::Clear() {
  objects_.clear();
  index_.clear();
  ForgetCache();
}

// Removes by scanning the list rather than by one index lookup, so it catches each object with
// that id, including one the index does not point to. The others keep their order.
void ParameterObjectVector::RemoveObjects700C2() {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<ParameterObject>& object) {
                                  return object->id_ == kDataSetSelectorId;
                                }),
                 objects_.end());
  // Needed even when nothing else changed: the index and the cache may still point at a deleted
  // object.
  RebuildIndex();
  ForgetCache();
}

bool ParameterObjectVector::RenameDefaultLabel(uint32_t id, const wxString& key) {
  ParameterObject* object = FindObject(id);
  // A label already stored under key wins, and the default label then stays under its own key.
  if (!object || !object->HasProperty(pkey::kIptvDefaultLabel) || object->HasProperty(key)) {
    return false;
  }
  return object->RenameProperty(pkey::kIptvDefaultLabel, key);
}

size_t ParameterObjectVector::RenameDefaultValues(const ParameterObjectFilter* filter) {
  size_t renamed = 0;
  for (const auto& object : objects_) {
    if (filter && !filter->Match(*object)) continue;
    // An object with only "value_def" = 5 ends with "value_2" = 5 and is counted. One that has
    // both keys keeps both unchanged and is not counted, so a second run does not count the same
    // objects again.
    if (object->HasProperty(pkey::kValueDef) && !object->HasProperty(pkey::kValue2) &&
        object->RenameProperty(pkey::kValueDef, pkey::kValue2)) {
      ++renamed;
    }
  }
  return renamed;
}

}  // namespace qvx
