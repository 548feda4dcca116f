#pragma once
// qvx::PropertyMap, the ordered keyed list of typed values that carries the
// attributes of every parameter, control item, widget and view: reads with a
// default, one write operation whose mode decides about existing and missing
// entries, states that mark entries as new, modified, confirmed or locked,
// and the "property-map" XML form that parameter files embed. Also the
// readers of sizes, points and colours of graphical items.
//
// Keys compare exactly, code unit by code unit. Lookups take the first entry
// whose cached key hash (qvx::HashString) and key match, in map order. A map
// takes no lock: a map shared between threads is guarded by its holder.

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qv/numbers/typedvalue.h"

namespace qvx {

class XmlMarkupReader;
class XmlNode;
class XmlTextWriter;

// One entry: key, typed value, key hash, state and whether an assignment or
// conversion may give the value another type. Keys are held once per
// process: every entry of the same key shares one text, which lives to the
// end of the process (the first kSharedKeyLimit distinct keys; a key beyond
// them is the entry's own copy).
class Property {
 public:
  static constexpr size_t kSharedKeyLimit = 16384;

  // States of an entry.
  enum State : uint32_t {
    kCreated = 1,    // new since the entry was made
    kModified = 2,   // changed and not yet confirmed
    kConfirmed = 3,  // agrees with its counterpart (file, drive)
    kLocked = 4,     // refuses every assignment; only the raw state setters leave it
  };

  // A null value whose type may change.
  explicit Property(const wxString& key);
  // The value with its type, which may not change.
  Property(const wxString& key, const qv::TypedValue& value);
  Property(const wxString& key, qv::TypedValue&& value);
  // The value built from a type name and a text (an unknown name gives
  // null), as files store it; its type may not change.
  Property(const wxString& key, const wxString& typeName, const wxString& valueText);
  Property(const Property& other);
  Property(Property&& other) noexcept;
  Property& operator=(const Property& other);
  Property& operator=(Property&& other) noexcept;
  ~Property();

  // Refused (false) when locked, or when the type differs and may not
  // change. A value of the same type that compares equal (tolerantly for
  // floating values) is true without any change. Otherwise the value is
  // stored, the state becomes 2 and *changed (when given) true.
  bool AssignValue(const qv::TypedValue& value, bool* changed = nullptr);
  bool AssignValue(qv::TypedValue&& value, bool* changed = nullptr);
  bool AssignText(const wxString& typeName, const wxString& valueText);
  // Null when the type may change; else false.
  bool ResetToNull();
  // Converts the value in place: true when it has the type already or the
  // conversion succeeded; false when the type may not change, the
  // conversion failed (the value then holds what the conversion left) or
  // the type name is unknown.
  bool ChangeType(qv::TypedValue::Type type);
  bool ChangeTypeByName(const wxString& typeName);

  // Raw state setter: any state; returns the previous one.
  uint32_t SetState(uint32_t state);
  // The new state only when the state is `expected`.
  bool CompareAndSetState(uint32_t expected, uint32_t state);
  // State 2 (3) unless locked or already 2 (3); true when it changed.
  bool SetState2();
  bool SetState3();
  uint32_t GetState() const { return state_; }

  // Replaces the key; returns the new hash.
  uint32_t SetKey(const wxString& key);
  const wxString& GetKey() const { return *key_; }
  uint32_t GetHash() const { return hash_; }
  bool KeyIs(const wxString& key) const { return key_ == &key || *key_ == key; }
  bool HashIs(uint32_t hash) const { return hash_ == hash; }

  const qv::TypedValue& GetValue() const { return value_; }
  qv::TypedValue::Type GetType() const { return value_.GetType(); }
  wxString GetTypeName() const;
  bool TypeIs(qv::TypedValue::Type type) const { return value_.GetType() == type; }
  bool TypeNameIs(const wxString& name) const { return GetTypeName() == name; }
  void SetTypeChangeAllowed(bool allowed) { typeChangeAllowed_ = allowed; }
  bool IsTypeChangeAllowed() const { return typeChangeAllowed_; }

  // The value converted, the argument being the default ("long" and "ulong"
  // are 32 bits). GetString gives the value's text (16 significant digits
  // for floating values, the thread's decimal point), the default for null.
  bool GetBool(bool defaultValue) const { return value_.GetBool(defaultValue); }
  double GetDouble(double defaultValue) const { return value_.GetDouble(defaultValue); }
  float GetFloat(float defaultValue) const { return value_.GetFloat(defaultValue); }
  int32_t GetLong(int32_t defaultValue) const { return value_.GetLong(defaultValue); }
  uint32_t GetULong(uint32_t defaultValue) const { return value_.GetULong(defaultValue); }
  wxString GetString(const wxString& defaultValue) const;
  // The value only when its type is exactly "bool", "double", "long",
  // "ulong" or "string"; else the default (false for GetBoolStrict).
  bool GetBoolStrict() const;
  double GetDoubleStrict(double defaultValue) const;
  int32_t GetLongStrict(int32_t defaultValue) const;
  uint32_t GetULongStrict(uint32_t defaultValue) const;
  wxString GetText(const wxString& defaultValue) const;

 private:
  // The shared text of the key (or an own copy, ownsKey_); sets hash_.
  void TakeKey(const wxString& key);
  void DropKey();

  // Hash first: lookups scan it before anything else.
  uint32_t hash_;
  uint32_t state_ = kCreated;
  bool typeChangeAllowed_;
  bool ownsKey_ = false;
  const wxString* key_ = nullptr;
  qv::TypedValue value_;
};

// Modes of PropertyMap::Set: what happens to an existing and to a missing
// entry. Convert means the value is first converted to the entry's type.
enum PropertySetMode : int {
  kSetConvert = 0,           // convert, then assign | append
  kSetConvertExisting = 1,   // convert, then assign | false
  kSetConvertIfPresent = 2,  // convert, then assign | true, nothing added
  kSetAssign = 3,            // assign               | append (typed setters, XML)
  kSetAddOnly = 4,           // false, untouched     | append
  kSetAddOrKeep = 5,         // true, untouched      | append
  kSetAssignExisting = 6,    // assign               | false
  kSetAssignIfPresent = 7,   // assign               | true, nothing added
  kSetRemoveOrAdd = 8,       // removed, true        | append
};

class PropertyMap {
 public:
  // The key that stands for every entry where an operation says so.
  static constexpr wchar_t kAllKeys[] = L"*";

  PropertyMap() = default;

  void Clear() { entries_.clear(); }
  // Room for `count` entries in all, so that adding up to them moves none.
  void Reserve(size_t count) { entries_.reserve(count); }
  bool IsEmpty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }
  // Null when the index is not below the count. Pointers stay valid until
  // the map adds or removes an entry.
  Property* At(size_t index) { return index < entries_.size() ? &entries_[index] : nullptr; }
  const Property* At(size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
  Property* Find(const wxString& key);
  const Property* Find(const wxString& key) const;
  bool Has(const wxString& key) const { return Find(key) != nullptr; }

  // The entry's value; qv::TypedValue::NullValue when missing.
  const qv::TypedValue& GetValueRef(const wxString& key) const;
  qv::TypedValue GetValue(const wxString& key, const qv::TypedValue& defaultValue) const;
  // 0 and "null" when missing.
  qv::TypedValue::Type GetType(const wxString& key) const;
  wxString GetTypeName(const wxString& key) const;
  bool TypeIs(const wxString& key, qv::TypedValue::Type type) const;
  bool TypeNameIs(const wxString& key, const wxString& name) const;
  // 0 when missing.
  uint32_t GetState(const wxString& key) const;
  bool IsState1(const wxString& key) const { return GetState(key) == Property::kCreated; }
  bool IsState2(const wxString& key) const { return GetState(key) == Property::kModified; }
  bool IsState4(const wxString& key) const { return GetState(key) == Property::kLocked; }
  bool IsAnyState2() const;
  bool IsTypeChangeAllowed(const wxString& key) const;
  // Appends every key in map order; the list is not emptied first.
  void GetKeys(wxArrayString& keys) const;

  // Reads with a default: the default when the key is missing, else the
  // entry's getter of the same name with that default.
  bool GetBool(const wxString& key, bool defaultValue) const;
  double GetDouble(const wxString& key, double defaultValue) const;
  float GetFloat(const wxString& key, float defaultValue) const;
  int32_t GetLong(const wxString& key, int32_t defaultValue) const;
  uint32_t GetULong(const wxString& key, uint32_t defaultValue) const;
  wxString GetString(const wxString& key, const wxString& defaultValue) const;
  wxString GetText(const wxString& key, const wxString& defaultValue) const;
  double GetDoubleStrict(const wxString& key, double defaultValue) const;
  int32_t GetLongStrict(const wxString& key, int32_t defaultValue) const;
  uint32_t GetULongStrict(const wxString& key, uint32_t defaultValue) const;
  bool GetBoolStrict(const wxString& key) const;
  // A colour stored as red | green << 8 | blue << 16, opaque (bits 24-31 are
  // ignored); the default when missing or null. A value that is no such
  // number gives the default's channels, opaque.
  wxColour GetColour(const wxString& key, const wxColour& defaultValue) const;

  // The general write (modes above). The keys "*", "?" and the empty key
  // are refused in every mode. *changed is only ever set to true. A refused
  // write leaves the entry exactly as it was.
  bool Set(const wxString& key, const qv::TypedValue& value, int mode = kSetAssign,
           bool* changed = nullptr);
  // The same, the value moved where it is stored as it stands.
  bool Set(const wxString& key, qv::TypedValue&& value, int mode = kSetAssign, bool* changed = nullptr);
  // Set in mode 3 of a "bool", "double", "long", "string" or "ulong" value.
  bool SetBool(const wxString& key, bool value);
  bool SetDouble(const wxString& key, double value);
  bool SetLong(const wxString& key, int32_t value);
  bool SetString(const wxString& key, const wxString& value);
  bool SetULong(const wxString& key, uint32_t value);
  // Appends a new entry; false when the key exists. Reserved and empty keys
  // are not refused.
  bool Add(const wxString& key, const qv::TypedValue& value);
  bool Add(const wxString& key, const wxString& typeName, const wxString& valueText);
  bool AddBool(const wxString& key, bool value);
  bool AddLong(const wxString& key, int32_t value);
  bool AddString(const wxString& key, const wxString& value);
  bool AddDouble(const wxString& key, double value);
  // Later entries move up one place.
  bool Remove(const wxString& key);
  // False when `to` exists or `from` is missing; state, value and place stay.
  bool RenameKey(const wxString& from, const wxString& to);
  // Set of the target key with the source entry's value; false when the
  // source is missing, true without change for equal keys.
  bool CopyValue(const wxString& targetKey, const wxString& sourceKey, int mode);
  // Set of the key with the source map's entry of sourceKey (of the key
  // itself when sourceKey is empty); true without change when it is missing.
  bool SetFrom(const wxString& key, const PropertyMap& source, const wxString& sourceKey, int mode);
  bool SetFrom(const wxString& key, const PropertyMap& source, int mode);
  // Set of every source entry in source order (states and flags are not
  // carried); true when every Set succeeded.
  bool SetAll(const PropertyMap& source, int mode);

  // States and types; "*" addresses every entry where noted. SetState gives
  // the previous state (0 when missing, or with "*").
  uint32_t SetState(const wxString& keyOrAll, uint32_t state);
  void SetAllStates(uint32_t state);
  // False when missing; with "*" true when some entry changed.
  bool SetState2(const wxString& keyOrAll);
  bool SetState3(const wxString& keyOrAll);
  // The number of entries that changed.
  size_t SetAllState2();
  size_t SetAllState3();
  bool ChangeState(const wxString& key, uint32_t from, uint32_t to);
  size_t ChangeAllStates(uint32_t from, uint32_t to);
  // False when missing (true with "*").
  bool SetTypeChangeAllowed(const wxString& keyOrAll, bool allowed);
  // Property::ChangeType of the entry (true when missing), or of every
  // entry (true when all succeeded; the others are still converted).
  bool ConvertType(const wxString& keyOrAll, qv::TypedValue::Type type);
  // The same by type name; an unknown name converts nothing and gives false.
  bool ConvertType(const wxString& keyOrAll, const wxString& typeName);

  // The two entries are equal: the same key; else the same type and, for
  // "double", qv::IsEqual within the given tolerances, for other types the
  // typed value comparison (two missing keys are equal).
  bool ValuesEqual(const wxString& key1, const wxString& key2, double relative,
                   double absolute) const;
  // One line per entry: 'key' separator 'type' separator 'value' and a
  // line feed (diagnostics).
  wxString ToText(const wxString& separator) const;

 private:
  size_t IndexOf(const wxString& key) const;  // Count() when missing
  template <typename Value>
  bool SetValue(const wxString& key, Value&& value, int mode, bool* changed);
  template <typename Value>
  Property& Append(const wxString& key, Value&& value);

  std::vector<Property> entries_;
};

// Graphical items: sizes and points from two keys (GetLong with the
// default's coordinates as defaults).
wxSize GetSizeFromProperties(const PropertyMap& map, const wxSize& defaultSize,
                             const wxString& widthKey, const wxString& heightKey);
wxPoint GetPointFromProperties(const PropertyMap& map, const wxPoint& defaultPoint,
                               const wxString& xKey, const wxString& yKey);
// "width" and "height" (or "x" and "y") times "scaling factor" (default
// 1.0), truncated toward zero and kept within the int range.
wxSize GetScaledSizeFromProperties(const PropertyMap& map, const wxSize& defaultSize);
wxPoint GetScaledPointFromProperties(const PropertyMap& map, const wxPoint& defaultPoint);
// The colour of an alpha << 24 | red << 16 | green << 8 | blue number; a
// missing key gives black with alpha 0.
wxColour GetColourFromProperties(const PropertyMap& map, const wxString& key);

// The XML form: appends to the parent one element "property-map" with one
// element "property" per entry, attributes "key", "type" and "value" in
// this order; an empty map appends nothing. Numbers are written in the "C"
// conventions whatever the thread's locale. Always true.
bool WritePropertyMap(XmlNode parent, const PropertyMap& map);
// The same form written as text at once (for files that are only saved).
bool WritePropertyMap(XmlTextWriter& out, const PropertyMap& map);
// Reads the parent's first "property-map" child: Set in mode 3 of every
// "property" element (absent attributes count as empty; refused Sets are
// ignored). Returns the number of "property" elements; entries the XML does
// not name stay as they were.
int ReadPropertyMap(const XmlNode& parent, PropertyMap& map);
// The same for a "property-map" element read from its text, its start tag
// read: the content and the end tag. Content of another form fails the
// reader (what was read stays).
int ReadPropertyMap(XmlMarkupReader& in, PropertyMap& map);

}  // namespace qvx
