#pragma once
// qvx::ParameterObject, one parameter, description record, actual value or
// identification item (a 32-bit id and a property map), and
// qvx::ParameterObjectVector, the owning ordered list of such objects of one
// drive, file or template set with typed access by (id, property key).
//
// Ids are group << 16 | index. A vector holds each id at most once; lookups
// by id go through an id index kept beside the list (and a one-entry cache
// in front of it), so they cost no search however many objects there are.
// Vectors are used on the main thread only and take no lock.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/parameteridlist.h"
#include "qv/numbers/typedvalue.h"
#include "qvx/values/qvxpropertymap.h"

namespace qvx {

class ParameterObjectFilter;
class ParameterObjectObserver;
class ParameterObjectVector;

class ParameterObject {
 public:
  explicit ParameterObject(uint32_t id);
  // The map is copied; every entry starts in state 1.
  ParameterObject(uint32_t id, const PropertyMap& properties);
  // Id and map copied, every entry in state 1; the copy belongs to no vector.
  ParameterObject(const ParameterObject& other);
  // Id and map copied, every entry in state 2; nothing on self-assignment.
  ParameterObject& operator=(const ParameterObject& other);
  virtual ~ParameterObject() = default;

  uint32_t GetId() const { return id_; }
  uint32_t GetGroup() const { return id_ >> 16; }
  uint32_t GetIndex() const { return id_ & 0xFFFF; }
  PropertyMap& GetProperties() { return properties_; }
  const PropertyMap& GetProperties() const { return properties_; }

  // PropertyMap::Set with the mode; the observer (when given) hears
  // OnPropertyChanged when the map added an entry or assigned a new value.
  virtual bool SetProperty(const wxString& key, const qv::TypedValue& value, int mode,
                           ParameterObjectObserver* observer);
  // resultIfMissing when the source lacks srcKey (key when srcKey is empty);
  // else SetProperty of a copy of the source value under key.
  bool CopyPropertyFrom(const wxString& key, const PropertyMap& source, const wxString& srcKey,
                        int mode, bool resultIfMissing, ParameterObjectObserver* observer);
  // SetProperty of every source entry in order; true when all succeeded.
  bool SetProperties(const PropertyMap& source, int mode, ParameterObjectObserver* observer);
  // PropertyMap::ValuesEqual of two own properties.
  bool PropertiesEqual(const wxString& key1, const wxString& key2, double epsRel,
                       double epsAbs) const;
  bool CopyValue(const wxString& toKey, const wxString& fromKey, int mode);
  // Sets the entry's type-change flag; returns the previous flag.
  bool SetTypeChangeAllowed(const wxString& key, bool allowed);

  // Forwarders of the map's getters, tests and markers.
  qv::TypedValue GetValue(const wxString& key, const qv::TypedValue& defaultValue) const {
    return properties_.GetValue(key, defaultValue);
  }
  bool GetBool(const wxString& key, bool defaultValue) const {
    return properties_.GetBool(key, defaultValue);
  }
  int32_t GetLong(const wxString& key, int32_t defaultValue) const {
    return properties_.GetLong(key, defaultValue);
  }
  uint32_t GetULong(const wxString& key, uint32_t defaultValue) const {
    return properties_.GetULong(key, defaultValue);
  }
  double GetDouble(const wxString& key, double defaultValue) const {
    return properties_.GetDouble(key, defaultValue);
  }
  float GetFloat(const wxString& key, float defaultValue) const {
    return properties_.GetFloat(key, defaultValue);
  }
  wxString GetString(const wxString& key, const wxString& defaultValue) const {
    return properties_.GetString(key, defaultValue);
  }
  qv::TypedValue::Type GetType(const wxString& key) const { return properties_.GetType(key); }
  bool HasProperty(const wxString& key) const { return properties_.Has(key); }
  bool IsPropertyModified(const wxString& key) const { return properties_.IsState2(key); }
  bool IsAnyPropertyModified() const { return properties_.IsAnyState2(); }
  bool PropertyTypeIs(const wxString& key, qv::TypedValue::Type type) const {
    return properties_.TypeIs(key, type);
  }
  bool PropertyTypeNameIs(const wxString& key, const wxString& typeName) const {
    return properties_.TypeNameIs(key, typeName);
  }
  bool RemoveProperty(const wxString& key) { return properties_.Remove(key); }
  bool RenameProperty(const wxString& from, const wxString& to) {
    return properties_.RenameKey(from, to);
  }
  // States 2 (modified) and 3 (confirmed); locked entries stay locked. The
  // key "*" marks every entry.
  size_t MarkAllModified() { return properties_.SetAllState2(); }
  size_t MarkAllClean() { return properties_.SetAllState3(); }
  bool MarkPropertyModified(const wxString& keyOrAll) { return properties_.SetState2(keyOrAll); }
  bool MarkPropertyClean(const wxString& keyOrAll) { return properties_.SetState3(keyOrAll); }

 private:
  friend class ParameterObjectVector;

  uint32_t id_;
  PropertyMap properties_;
  // The vector that holds the object, told when an assignment changes the id.
  ParameterObjectVector* owner_ = nullptr;
};

class ParameterObjectVector {
 public:
  ParameterObjectVector();
  virtual ~ParameterObjectVector();
  ParameterObjectVector(const ParameterObjectVector&) = delete;
  ParameterObjectVector& operator=(const ParameterObjectVector&) = delete;

  // False when the id exists; else appends a new empty object, tells the
  // observer OnObjectCreated and returns true.
  virtual bool CreateObject(uint32_t id, ParameterObjectObserver* observer);
  // Deletes this vector's objects, then moves the source's objects whose id
  // is in the list (every object for a null list) here in source order; the
  // source keeps the others in their order. Both caches are emptied; no
  // observer is told. Taking from itself changes nothing.
  virtual void TakeObjects(ParameterObjectVector& source, const ParameterIdList* ids);

  // Takes ownership; false (and the object deleted) for null or when the id
  // exists.
  bool AddObject(std::unique_ptr<ParameterObject> object);
  // CreateObject, then SetProperty / SetProperties whatever it answered; the
  // result is CreateObject's (false when the object already existed).
  bool CreateObjectAndSetProperty(uint32_t id, const wxString& key, const qv::TypedValue& value,
                                  int mode, ParameterObjectObserver* observer);
  bool CreateObjectAndSetProperties(uint32_t id, const PropertyMap& properties, int mode,
                                    ParameterObjectObserver* observer);

  // The object with the id, or null. Pointers stay valid until the object is
  // deleted (Clear, TakeObjects, RemoveObjects700C2, the vector's end).
  ParameterObject* FindObject(uint32_t id);
  const ParameterObject* FindObject(uint32_t id) const;
  bool HasObject(uint32_t id) const { return FindObject(id) != nullptr; }
  size_t GetObjectCount() const { return objects_.size(); }
  bool IsEmpty() const { return objects_.empty(); }
  // Null outside the list.
  ParameterObject* GetObjectAt(size_t index);
  const ParameterObject* GetObjectAt(size_t index) const;
  // 0 outside the list.
  uint32_t GetIdAt(size_t index) const;

  // The object's map. For a missing id the const form gives one shared empty
  // map and the other form a scratch map of this vector, emptied on every
  // such call, so that a write meant for a missing object reaches nothing.
  PropertyMap& GetPropertyMap(uint32_t id);
  const PropertyMap& GetPropertyMap(uint32_t id) const;

  // Typed reads: the default when the object or the key is missing or the
  // value does not convert ("long" and "ulong" are 32 bits; texts: any type
  // formatted).
  qv::TypedValue GetValue(uint32_t id, const wxString& key,
                          const qv::TypedValue& defaultValue) const;
  bool GetBool(uint32_t id, const wxString& key, bool defaultValue) const;
  int32_t GetLong(uint32_t id, const wxString& key, int32_t defaultValue) const;
  uint32_t GetULong(uint32_t id, const wxString& key, uint32_t defaultValue) const;
  double GetDouble(uint32_t id, const wxString& key, double defaultValue) const;
  float GetFloat(uint32_t id, const wxString& key, float defaultValue) const;
  wxString GetString(uint32_t id, const wxString& key, const wxString& defaultValue) const;
  uint32_t GetULongOrZero(uint32_t id, const wxString& key) const;
  // The property as unsigned 32 bits, low 8 bits; 0 when missing.
  uint8_t GetByte(uint32_t id, const wxString& key) const;

  bool HasProperty(uint32_t id, const wxString& key) const;
  bool IsPropertyModified(uint32_t id, const wxString& key) const;
  bool IsObjectModified(uint32_t id) const;
  bool PropertyTypeIs(uint32_t id, const wxString& key, qv::TypedValue::Type type) const;
  bool PropertyTypeNameIs(uint32_t id, const wxString& key, const wxString& typeName) const;

  // Writes through the object; false when it is missing.
  bool SetProperty(uint32_t id, const wxString& key, const qv::TypedValue& value, int mode,
                   ParameterObjectObserver* observer);
  bool SetProperties(uint32_t id, const PropertyMap& properties, int mode,
                     ParameterObjectObserver* observer);
  // CopyPropertyFrom(key, source, key, mode 3, true, no observer).
  bool SetPropertyFromMap(uint32_t id, const wxString& key, const PropertyMap& source);
  bool CopyPropertyFrom(uint32_t id, const wxString& key, const PropertyMap& source,
                        const wxString& srcKey, int mode, bool resultIfMissing,
                        ParameterObjectObserver* observer);
  // Property srcKey (key when empty) of the object into the target under key
  // (mode 3); true when the object is missing or lacks srcKey.
  bool CopyPropertyTo(PropertyMap& target, const wxString& key, uint32_t id,
                      const wxString& srcKey) const;
  bool CopyPropertyToSameKey(PropertyMap& target, const wxString& key, uint32_t id) const;
  bool CopyValue(uint32_t id, const wxString& toKey, const wxString& fromKey, int mode);
  bool RemoveProperty(uint32_t id, const wxString& key);

  // Markings (state 4 is never changed). The key "*" means every property;
  // a null list means every object.
  void MarkClean(uint32_t id);
  void MarkObjectModified(uint32_t id);
  void MarkPropertyClean(uint32_t id, const wxString& keyOrAll);
  void MarkPropertyModified(uint32_t id, const wxString& keyOrAll);
  void MarkCleanList(const ParameterIdList* ids);
  void MarkModifiedList(const ParameterIdList* ids);

  // Appends, in list order, the id of every object the filter matches (a
  // null filter matches all); ids already in the list stay where they are.
  void CollectIds(ParameterIdList& ids, const ParameterObjectFilter* filter) const;

  // Deletes every object.
  void Clear();
  // Deletes the objects with id 0x700C2.
  void RemoveObjects700C2();
  // Renames "iptv default label" to key; false when the object is missing,
  // lacks that property or already has key.
  bool RenameDefaultLabel(uint32_t id, const wxString& key);
  // For every object the filter matches (null: all): "value_def" becomes
  // "value_2" unless "value_2" is present; the number renamed.
  size_t RenameDefaultValues(const ParameterObjectFilter* filter);

 private:
  friend class ParameterObject;

  void Append(std::unique_ptr<ParameterObject> object);
  void RebuildIndex();
  void ForgetCache() const { cacheValid_ = false; }
  // An object's id changed by assignment.
  void OnObjectIdChanged();

  std::vector<std::unique_ptr<ParameterObject>> objects_;
  // Id -> the first object of the list with that id.
  std::unordered_map<uint32_t, ParameterObject*> index_;
  mutable bool cacheValid_ = false;
  mutable uint32_t cachedId_ = 0xFFFFFFFF;
  mutable ParameterObject* cachedObject_ = nullptr;
  PropertyMap scratchMap_;
};

}  // namespace qvx
