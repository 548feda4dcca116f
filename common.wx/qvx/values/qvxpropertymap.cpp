/*
 * Keeps typed values under text keys in an ordered list, and writes such lists to XML and reads
 * them back. An entry joins a key to a value, an edit state and a permission to change type;
 * lookups scan the list by key hash, and Set chooses by mode whether to add, convert, remove or
 * keep, leaving the final decision on an assignment to the entry. Key texts come from a pool
 * shared by the whole process, with a private copy when the pool is full. Adding or removing
 * entries can move others in memory, so pointers and references from a lookup hold only until the
 * next such change.
 */
#include "qvx/values/qvxpropertymap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "qv/numbers/numbercompare.h"
#include "qv/numbers/numbertext.h"
#include "qvx/values/qvxcolour.h"
#include "qvx/values/qvxformat.h"
#include "qvx/files/qvxxmlparser.h"

namespace qvx {

namespace {

using Type = qv::TypedValue::Type;

// The same text, code unit by code unit.
bool SameText(const wxString& a, const wxString& b) {
  // The lengths are compared first, so wmemcmp never reads past the shorter text; a null character
  // inside a key takes part in the comparison like any other.
  const size_t n = a.length();
  return n == b.length() && std::wmemcmp(a.wc_str(), b.wc_str(), n) == 0;
}

bool IsAll(const wxString& key) { return key.length() == 1 && key[0] == L'*'; }

// Set refuses these: "*" stands for every entry, "?" is reserved.
bool IsReservedKey(const wxString& key) {
  // The empty key is refused as well, which is how an XML property without a key attribute is
  // dropped by the readers.
  return key.empty() || (key.length() == 1 && (key[0] == L'*' || key[0] == L'?'));
}

// A known type name's code; false for a name the table does not know.
bool TypeFromName(const wxString& name, Type* type) {
  // The lookup reports an unknown name through its flag, so *type is written in both cases and
  // means something only when the result is true.
  bool notFound = false;
  *type = qv::TypedValue::GetTypeFromName(name.ToStdWstring(), &notFound);
  return !notFound;
}

// A scaled coordinate truncated toward zero, kept within the int range
// (scaling factors come from files); NaN gives 0.
int ScaleCoordinate(int32_t value, double factor) {
  // 15 scaled by 1.5 is 22.5 and gives 22, -15 gives -22; 2000000000 scaled by 2 gives INT_MAX.
  // The limits are tested before the cast because converting a double outside the int range is
  // undefined behaviour.
  const double scaled = static_cast<double>(value) * factor;
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(scaled);
}

// The entry's getter with the default, or the default without an entry.
template <typename T, typename Result, typename Argument>
Result ReadOr(const Property* p, const T& defaultValue,
              Result (Property::*getter)(Argument) const) {
  // Argument is deduced from the getter, so getters taking the default by value and by reference
  // both fit. An entry that exists but holds null still goes to its getter, which decides what
  // null means.
  return p ? (p->*getter)(defaultValue) : Result(defaultValue);
}

// The pull reader below spells these element and attribute names as UTF-16 literals, so a change
// here needs the same change there.
const wxString kPropertyMapElement = wxS("property-map");
const wxString kPropertyElement = wxS("property");
const wxString kKeyAttribute = wxS("key");
const wxString kTypeAttribute = wxS("type");
const wxString kValueAttribute = wxS("value");
const wxString kScalingFactorKey = wxS("scaling factor");

}  // namespace

// --- Property ---------------------------------------------------------------------

// The process's shared key texts. Entries are never removed, so a text's
// address stays valid to the end of the process; the pool itself is never
// destroyed, as entries of static maps may outlive any static object.
class SharedKeys {
 public:
  static SharedKeys& Get() {
    static SharedKeys* keys = new SharedKeys;
    return *keys;
  }
  // The shared text equal to `key` (hash `hash`); null when the pool is full.
  const wxString* Find(const wxString& key, uint32_t hash) {
    // Each thread remembers the last text of each hash slot: most lookups
    // take no lock.
    thread_local std::array<const wxString*, 256> recent{};
    // Folds the three low bytes of the hash into an index of 0..255. The key "ab" hashes to 97 *
    // 65599 + 98 = 0x611841, and 0x41 ^ 0x18 ^ 0x61 gives slot 0x38. The slot is taken by
    // reference, so the assignments below also renew this thread's memory.
    const wxString*& slot = recent[(hash ^ (hash >> 8) ^ (hash >> 16)) & 0xFF];
    // Different keys can share a slot, hence the full comparison. The text can be read without the
    // mutex because pool texts are const and stay for the life of the process.
    if (slot && SameText(*slot, key)) return slot;
    // From here on the pool itself is read and perhaps extended. Search and insertion stay under
    // one lock; otherwise two threads could both miss the same key and add it twice.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto range = texts_.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
      if (SameText(*it->second, key)) return slot = it->second.get();
    }
    // Tested only after the search, so keys already pooled are still shared when the limit is
    // reached. The slot keeps its former text in this case.
    if (texts_.size() >= Property::kSharedKeyLimit) return nullptr;
    auto text = std::make_unique<const wxString>(key.wc_str(), key.length());
    slot = text.get();
    texts_.emplace(hash, std::move(text));
    return slot;
  }

 private:
  std::mutex mutex_;
  // Keyed by the hash the caller has already computed; a multimap, since two different texts can
  // have the same 32-bit hash.
  std::unordered_multimap<uint32_t, std::unique_ptr<const wxString>> texts_;
};

// Sets hash, pointer and ownership together. It overwrites key_ without releasing it, so an entry
// that already has a key must go through DropKey first, as SetKey does.
void Property::TakeKey(const wxString& key) {
  hash_ = HashString(key);
  const wxString* shared = SharedKeys::Get().Find(key, hash_);
  // An entry owns its text only when the pool had no room; a pooled text must never be deleted,
  // since other entries may point to it.
  ownsKey_ = shared == nullptr;
  key_ = shared ? shared : new wxString(key.wc_str(), key.length());
}

// Clearing the pointer and the flag makes a second call harmless; a shared text is merely let go.
void Property::DropKey() {
  if (ownsKey_) delete key_;
  key_ = nullptr;
  ownsKey_ = false;
}

// An entry made without a value starts with type changes allowed, so that a first assignment can
// give it a type. The constructors that take a value fix the type instead.
Property::Property(const wxString& key) : typeChangeAllowed_(true) { TakeKey(key); }

// With type changes off, later assignments must bring the same type until SetTypeChangeAllowed
// lifts this. Entries added through PropertyMap are built by the constructors with a value and so
// begin with a fixed type.
Property::Property(const wxString& key, const qv::TypedValue& value) : typeChangeAllowed_(false), value_(value) {
  TakeKey(key);
}

Property::Property(const wxString& key, qv::TypedValue&& value)
    : typeChangeAllowed_(false), value_(std::move(value)) {
  TakeKey(key);
}

Property::Property(const wxString& key, const wxString& typeName, const wxString& valueText)
    : typeChangeAllowed_(false), value_(typeName.ToStdWstring(), valueText.ToStdWstring()) {
  TakeKey(key);
}

// A pooled key is shared by copying the pointer, while a private one is duplicated, so that each
// owner deletes its own text.
Property::Property(const Property& other)
    : hash_(other.hash_),
      state_(other.state_),
      typeChangeAllowed_(other.typeChangeAllowed_),
      ownsKey_(other.ownsKey_),
      key_(other.ownsKey_ ? new wxString(*other.key_) : other.key_),
      value_(other.value_) {}

// Ownership passes to the new entry, and the source then deletes nothing although it still points
// to the text. The noexcept matters: std::vector moves its elements on growing only if that cannot
// throw, and would otherwise copy them.
Property::Property(Property&& other) noexcept
    : hash_(other.hash_),
      state_(other.state_),
      typeChangeAllowed_(other.typeChangeAllowed_),
      ownsKey_(std::exchange(other.ownsKey_, false)),
      key_(other.key_),
      value_(std::move(other.value_)) {}

Property& Property::operator=(const Property& other) {
  if (this == &other) return *this;
  // The new text is allocated before the old one is dropped; if the allocation throws, this entry
  // still has its key.
  const wxString* key = other.ownsKey_ ? new wxString(*other.key_) : other.key_;
  DropKey();
  key_ = key;
  ownsKey_ = other.ownsKey_;
  hash_ = other.hash_;
  state_ = other.state_;
  typeChangeAllowed_ = other.typeChangeAllowed_;
  value_ = other.value_;
  return *this;
}

Property& Property::operator=(Property&& other) noexcept {
  if (this == &other) return *this;
  // The entry's own text has to go before key_ is overwritten, or a private one would leak. The
  // self-assignment test above keeps this from deleting the text that is about to be taken.
  DropKey();
  key_ = other.key_;
  ownsKey_ = std::exchange(other.ownsKey_, false);
  hash_ = other.hash_;
  state_ = other.state_;
  typeChangeAllowed_ = other.typeChangeAllowed_;
  value_ = std::move(other.value_);
  return *this;
}

Property::~Property() { DropKey(); }

// The tests run in a fixed order: a locked entry refuses even an equal value; an equal value of
// the same type succeeds without touching the state or *changed; another type needs the
// permission. *changed is only ever set to true, so one flag can collect the outcome of several
// assignments.
bool Property::AssignValue(const qv::TypedValue& value, bool* changed) {
  if (state_ == kLocked) return false;
  const bool sameType = value.GetType() == value_.GetType();
  if (sameType && value == value_) return true;
  if (!sameType && !typeChangeAllowed_) return false;
  value_ = value;
  state_ = kModified;
  if (changed) *changed = true;
  return true;
}

// Follows the same order as the copying form. The value is moved from only after all tests have
// passed, so a refused caller still has it intact.
bool Property::AssignValue(qv::TypedValue&& value, bool* changed) {
  if (state_ == kLocked) return false;
  const bool sameType = value.GetType() == value_.GetType();
  if (sameType && value == value_) return true;
  if (!sameType && !typeChangeAllowed_) return false;
  value_ = std::move(value);
  state_ = kModified;
  if (changed) *changed = true;
  return true;
}

bool Property::AssignText(const wxString& typeName, const wxString& valueText) {
  return AssignValue(qv::TypedValue(typeName.ToStdWstring(), valueText.ToStdWstring()));
}

bool Property::ResetToNull() {
  if (!typeChangeAllowed_) return false;
  value_.SetNull();
  return true;
}

// Asking for the type the entry already has succeeds without the permission. The edit state is
// neither consulted nor changed here, unlike in AssignValue.
bool Property::ChangeType(Type type) {
  if (value_.GetType() == type) return true;
  if (!typeChangeAllowed_) return false;
  return value_.ChangeType(type) == qv::TypedValue::kOk;
}

bool Property::ChangeTypeByName(const wxString& typeName) {
  Type type;
  return TypeFromName(typeName, &type) && ChangeType(type);
}

// Unconditional, so this can also take an entry out of kLocked, which SetState2 and SetState3
// refuse to do.
uint32_t Property::SetState(uint32_t state) {
  const uint32_t previous = state_;
  state_ = state;
  return previous;
}

bool Property::CompareAndSetState(uint32_t expected, uint32_t state) {
  if (state_ != expected) return false;
  state_ = state;
  return true;
}

// False also when the entry is already modified: the result tells whether the state changed, and
// SetAllState2 counts by it.
bool Property::SetState2() {
  if (state_ == kLocked || state_ == kModified) return false;
  state_ = kModified;
  return true;
}

bool Property::SetState3() {
  if (state_ == kLocked || state_ == kConfirmed) return false;
  state_ = kConfirmed;
  return true;
}

// Does not look for another entry with the same key; PropertyMap::RenameKey makes that check
// before calling.
uint32_t Property::SetKey(const wxString& key) {
  // The key may be this entry's own text.
  const wxString copy(key.wc_str(), key.length());
  // Dropping may delete a private key text, to which the parameter may refer; from here on only
  // the copy may be used.
  DropKey();
  TakeKey(copy);
  return hash_;
}

wxString Property::GetTypeName() const {
  return wxString(qv::TypedValue::GetTypeName(value_.GetType()));
}

// Converts a value of any type to text; the default stands in only for null.
wxString Property::GetString(const wxString& defaultValue) const {
  if (value_.IsNull()) return defaultValue;
  return wxString(value_.ToString());
}

// The strict getters do not convert: an entry of another type counts as having no usable value.
// With no default to return, this one gives false.
bool Property::GetBoolStrict() const {
  return TypeIs(qv::TypedValue::kBool) && value_.GetBool(false);
}

double Property::GetDoubleStrict(double defaultValue) const {
  return TypeIs(qv::TypedValue::kDouble) ? value_.GetDouble(defaultValue) : defaultValue;
}

int32_t Property::GetLongStrict(int32_t defaultValue) const {
  return TypeIs(qv::TypedValue::kLong) ? value_.GetLong(defaultValue) : defaultValue;
}

uint32_t Property::GetULongStrict(uint32_t defaultValue) const {
  return TypeIs(qv::TypedValue::kULong) ? value_.GetULong(defaultValue) : defaultValue;
}

// Returns the default for any type but kString. A string value without a text pointer gives the
// empty text, not the default.
wxString Property::GetText(const wxString& defaultValue) const {
  if (!TypeIs(qv::TypedValue::kString)) return defaultValue;
  const wchar_t* text = value_.GetTextPointer();
  return text ? wxString(text, value_.GetTextLength()) : wxString();
}

// --- PropertyMap: lookup ----------------------------------------------------------------

size_t PropertyMap::IndexOf(const wxString& key) const {
  // Returns the number of entries when the key is absent, so callers test the result against
  // entries_.size(). The first match in list order wins.
  const uint32_t hash = HashString(key);
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Property& p = entries_[i];
    // The hash first: keys are compared only on a match.
    if (p.GetHash() == hash && SameText(p.GetKey(), key)) return i;
  }
  return n;
}

// Relies on At giving null for the index one past the end, which IndexOf returns for a missing
// key.
Property* PropertyMap::Find(const wxString& key) { return At(IndexOf(key)); }

const Property* PropertyMap::Find(const wxString& key) const { return At(IndexOf(key)); }

// The reference points into the entry itself or to the shared null value. Take a copy before
// changing the map, as CopyValue does.
const qv::TypedValue& PropertyMap::GetValueRef(const wxString& key) const {
  const Property* p = Find(key);
  return p ? p->GetValue() : qv::TypedValue::NullValue;
}

qv::TypedValue PropertyMap::GetValue(const wxString& key,
                                     const qv::TypedValue& defaultValue) const {
  const Property* p = Find(key);
  return p ? p->GetValue() : defaultValue;
}

// A missing key and an entry holding null both read as kNull; Find tells them apart.
Type PropertyMap::GetType(const wxString& key) const {
  const Property* p = Find(key);
  return p ? p->GetType() : qv::TypedValue::kNull;
}

wxString PropertyMap::GetTypeName(const wxString& key) const {
  const Property* p = Find(key);
  return p ? p->GetTypeName() : wxString(qv::TypedValue::GetTypeName(qv::TypedValue::kNull));
}

bool PropertyMap::TypeIs(const wxString& key, Type type) const {
  const Property* p = Find(key);
  return p && p->TypeIs(type);
}

bool PropertyMap::TypeNameIs(const wxString& key, const wxString& name) const {
  const Property* p = Find(key);
  return p && p->TypeNameIs(name);
}

uint32_t PropertyMap::GetState(const wxString& key) const {
  const Property* p = Find(key);
  return p ? p->GetState() : 0;
}

bool PropertyMap::IsAnyState2() const {
  for (const Property& p : entries_) {
    if (p.GetState() == Property::kModified) return true;
  }
  return false;
}

bool PropertyMap::IsTypeChangeAllowed(const wxString& key) const {
  const Property* p = Find(key);
  return p && p->IsTypeChangeAllowed();
}

// Appends in entry order to whatever the array already holds.
void PropertyMap::GetKeys(wxArrayString& keys) const {
  for (const Property& p : entries_) keys.Add(p.GetKey());
}

// --- PropertyMap: reads with a default -------------------------------------------------

bool PropertyMap::GetBool(const wxString& key, bool defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetBool);
}

double PropertyMap::GetDouble(const wxString& key, double defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetDouble);
}

float PropertyMap::GetFloat(const wxString& key, float defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetFloat);
}

int32_t PropertyMap::GetLong(const wxString& key, int32_t defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetLong);
}

uint32_t PropertyMap::GetULong(const wxString& key, uint32_t defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetULong);
}

wxString PropertyMap::GetString(const wxString& key, const wxString& defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetString);
}

wxString PropertyMap::GetText(const wxString& key, const wxString& defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetText);
}

double PropertyMap::GetDoubleStrict(const wxString& key, double defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetDoubleStrict);
}

int32_t PropertyMap::GetLongStrict(const wxString& key, int32_t defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetLongStrict);
}

uint32_t PropertyMap::GetULongStrict(const wxString& key, uint32_t defaultValue) const {
  return ReadOr(Find(key), defaultValue, &Property::GetULongStrict);
}

bool PropertyMap::GetBoolStrict(const wxString& key) const {
  const Property* p = Find(key);
  return p && p->GetBoolStrict();
}

wxColour PropertyMap::GetColour(const wxString& key, const wxColour& defaultValue) const {
  const Property* p = Find(key);
  // Returned as it is, including its alpha, when there is no value; a colour built from a stored
  // number is always opaque.
  if (!p || p->GetValue().IsNull()) return defaultValue;
  // Packs the default with red in the lowest byte: red 10, green 20, blue 30 give 10 + 20 * 256 +
  // 30 * 65536 = 1971210. The unpacking below uses the same order, so a default that comes back
  // from GetUInt keeps its three components.
  const uint32_t fallback = static_cast<uint32_t>(defaultValue.Red()) |
                            static_cast<uint32_t>(defaultValue.Green()) << 8 |
                            static_cast<uint32_t>(defaultValue.Blue()) << 16;
  // The top byte of the number is ignored. GetColourFromProperties reads numbers in ARGB form
  // instead, so the two are not interchangeable for the same key.
  const uint32_t n = p->GetValue().GetUInt(fallback);
  return wxColour(static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                  static_cast<unsigned char>(n >> 16), wxALPHA_OPAQUE);
}

// --- PropertyMap: writes ------------------------------------------------------------------

template <typename Value>
Property& PropertyMap::Append(const wxString& key, Value&& value) {
  // Equal size and capacity mean that the next insertion reallocates. With room left no entry
  // moves, and the references can be handed on without a copy. The key is not checked for
  // duplicates here; callers search first.
  if (entries_.size() == entries_.capacity()) {
    // Key or value may be one of the entries, which growing moves away.
    const wxString keyCopy(key);
    // A value passed as an rvalue is moved into the local, one passed by reference is copied; in
    // both cases it no longer depends on the old storage.
    qv::TypedValue valueCopy(std::forward<Value>(value));
    entries_.emplace_back(keyCopy, std::move(valueCopy));
  } else {
    entries_.emplace_back(key, std::forward<Value>(value));
  }
  return entries_.back();
}

bool PropertyMap::Set(const wxString& key, const qv::TypedValue& value, int mode, bool* changed) {
  return SetValue(key, value, mode, changed);
}

bool PropertyMap::Set(const wxString& key, qv::TypedValue&& value, int mode, bool* changed) {
  return SetValue(key, std::move(value), mode, changed);
}

// The first switch handles a key that exists, the second one that is missing. The "Existing" modes
// fail on a missing key, while the "IfPresent" modes do nothing and report success. kSetAddOnly
// and kSetAddOrKeep both leave an existing entry alone and differ only in the result, false and
// true. kSetRemoveOrAdd works as a toggle: an existing key is removed, a missing one added.
template <typename Value>
bool PropertyMap::SetValue(const wxString& key, Value&& value, int mode, bool* changed) {
  if (IsReservedKey(key)) return false;
  const size_t index = IndexOf(key);
  if (index < entries_.size()) {
    Property& entry = entries_[index];
    switch (mode) {
      case kSetConvert:
      case kSetConvertExisting:
      case kSetConvertIfPresent: {
        // The conversion works on a copy: a failure leaves the entry alone.
        qv::TypedValue converted(value);
        Type type;
        // The target is the entry's present type, so the entry keeps its type whatever the caller
        // passes.
        if (!TypeFromName(entry.GetTypeName(), &type) ||
            converted.ChangeType(type) != qv::TypedValue::kOk) {
          return false;
        }
        // The types now agree, so no permission to change type is needed; a locked entry still
        // refuses.
        return entry.AssignValue(converted, changed);
      }
      case kSetAddOnly:
        return false;
      case kSetAddOrKeep:
        return true;
      case kSetRemoveOrAdd:
        // The entries behind it move down by one place, so indexes and pointers obtained earlier
        // no longer fit.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
      // The plain assigning modes end here. The entry may refuse: a double for an entry of type
      // long fails unless its type may change.
      default:
        return entry.AssignValue(std::forward<Value>(value), changed);
    }
  }
  switch (mode) {
    case kSetConvertExisting:
    case kSetAssignExisting:
      return false;
    case kSetConvertIfPresent:
    case kSetAssignIfPresent:
      return true;
    // The remaining modes, converting or not, add the value with its own type, since there is no
    // entry whose type could be the target.
    default:
      Append(key, std::forward<Value>(value));
      if (changed) *changed = true;
      return true;
  }
}

bool PropertyMap::SetBool(const wxString& key, bool value) {
  return Set(key, qv::TypedValue(value));
}

bool PropertyMap::SetDouble(const wxString& key, double value) {
  return Set(key, qv::TypedValue(value));
}

bool PropertyMap::SetLong(const wxString& key, int32_t value) {
  return Set(key, qv::TypedValue(value));
}

bool PropertyMap::SetString(const wxString& key, const wxString& value) {
  return Set(key, qv::TypedValue(value.ToStdWstring()));
}

bool PropertyMap::SetULong(const wxString& key, uint32_t value) {
  return Set(key, qv::TypedValue(value));
}

// An existing key makes this fail whatever its value or state, and that entry is left unchanged.
bool PropertyMap::Add(const wxString& key, const qv::TypedValue& value) {
  if (IndexOf(key) < entries_.size()) return false;
  Append(key, value);
  return true;
}

bool PropertyMap::Add(const wxString& key, const wxString& typeName, const wxString& valueText) {
  return Add(key, qv::TypedValue(typeName.ToStdWstring(), valueText.ToStdWstring()));
}

bool PropertyMap::AddBool(const wxString& key, bool value) {
  return Add(key, qv::TypedValue(value));
}

bool PropertyMap::AddLong(const wxString& key, int32_t value) {
  return Add(key, qv::TypedValue(value));
}

bool PropertyMap::AddString(const wxString& key, const wxString& value) {
  return Add(key, qv::TypedValue(value.ToStdWstring()));
}

bool PropertyMap::AddDouble(const wxString& key, double value) {
  return Add(key, qv::TypedValue(value));
}

bool PropertyMap::Remove(const wxString& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->GetKey().length() == key.length() && it->GetKey() == key) {
      // The erase invalidates the iterator, so the function must return at once and not continue
      // the loop.
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

bool PropertyMap::RenameKey(const wxString& from, const wxString& to) {
  // This also covers equal names: renaming an existing key to itself returns false. A successful
  // rename keeps the entry's place, value and state.
  if (IndexOf(to) < entries_.size()) return false;
  Property* p = Find(from);
  if (!p) return false;
  p->SetKey(to);
  return true;
}

bool PropertyMap::CopyValue(const wxString& targetKey, const wxString& sourceKey, int mode) {
  const Property* source = Find(sourceKey);
  if (!source) return false;
  // Comes after the search, so copying a missing key onto itself still fails.
  if (targetKey == sourceKey) return true;
  // A copy: appending may move the entries.
  const qv::TypedValue value(source->GetValue());
  return Set(targetKey, value, mode);
}

bool PropertyMap::SetFrom(const wxString& key, const PropertyMap& source, const wxString& sourceKey,
                          int mode) {
  // An empty source key stands for the target key.
  const Property* p = source.Find(sourceKey.empty() ? key : sourceKey);
  // A missing source entry counts as success and leaves the target alone, whereas CopyValue
  // returns false for it.
  if (!p) return true;
  // The source may be this very map, whose entries can move while Set adds one.
  const qv::TypedValue value(p->GetValue());
  return Set(key, value, mode);
}

bool PropertyMap::SetFrom(const wxString& key, const PropertyMap& source, int mode) {
  return SetFrom(key, source, key, mode);
}

bool PropertyMap::SetAll(const PropertyMap& source, int mode) {
  // Setting a map from itself needs a copy, because Set may append to or erase from the list the
  // loop is walking; kSetRemoveOrAdd would erase on every step.
  if (&source == this) {
    const PropertyMap copy(source);
    return SetAll(copy, mode);
  }
  bool all = true;
  for (const Property& p : source.entries_) {
    // Goes on after a refusal, so the result is false if any entry failed while the others are
    // still applied. Only values are carried over, not the source's states or type permissions.
    if (!Set(p.GetKey(), p.GetValue(), mode)) all = false;
  }
  return all;
}

// --- PropertyMap: states and types -------------------------------------------------------------

uint32_t PropertyMap::SetState(const wxString& keyOrAll, uint32_t state) {
  // Returns the previous state for a single key; 0 is also the answer for "*" and for a missing
  // key, so it does not prove that an entry was found.
  if (IsAll(keyOrAll)) {
    SetAllStates(state);
    return 0;
  }
  Property* p = Find(keyOrAll);
  return p ? p->SetState(state) : 0;
}

void PropertyMap::SetAllStates(uint32_t state) {
  for (Property& p : entries_) p.SetState(state);
}

bool PropertyMap::SetState2(const wxString& keyOrAll) {
  if (IsAll(keyOrAll)) return SetAllState2() > 0;
  Property* p = Find(keyOrAll);
  return p && p->SetState2();
}

bool PropertyMap::SetState3(const wxString& keyOrAll) {
  if (IsAll(keyOrAll)) return SetAllState3() > 0;
  Property* p = Find(keyOrAll);
  return p && p->SetState3();
}

// Counts the entries whose state really changed, leaving out locked and already modified ones;
// SetState2 with "*" is therefore false when nothing changed.
size_t PropertyMap::SetAllState2() {
  size_t n = 0;
  for (Property& p : entries_) n += p.SetState2() ? 1 : 0;
  return n;
}

size_t PropertyMap::SetAllState3() {
  size_t n = 0;
  for (Property& p : entries_) n += p.SetState3() ? 1 : 0;
  return n;
}

bool PropertyMap::ChangeState(const wxString& key, uint32_t from, uint32_t to) {
  Property* p = Find(key);
  return p && p->CompareAndSetState(from, to);
}

size_t PropertyMap::ChangeAllStates(uint32_t from, uint32_t to) {
  size_t n = 0;
  for (Property& p : entries_) n += p.CompareAndSetState(from, to) ? 1 : 0;
  return n;
}

// With "*" the result is true even for an empty map; a single key must exist.
bool PropertyMap::SetTypeChangeAllowed(const wxString& keyOrAll, bool allowed) {
  if (IsAll(keyOrAll)) {
    for (Property& p : entries_) p.SetTypeChangeAllowed(allowed);
    return true;
  }
  Property* p = Find(keyOrAll);
  if (!p) return false;
  p->SetTypeChangeAllowed(allowed);
  return true;
}

bool PropertyMap::ConvertType(const wxString& keyOrAll, Type type) {
  if (IsAll(keyOrAll)) {
    bool all = true;
    // Tries all entries even after a failure and undoes nothing: those converted before or after a
    // failing one stay converted.
    for (Property& p : entries_) {
      if (!p.ChangeType(type)) all = false;
    }
    return all;
  }
  Property* p = Find(keyOrAll);
  // A missing key counts as success, as there is nothing to convert.
  return !p || p->ChangeType(type);
}

bool PropertyMap::ConvertType(const wxString& keyOrAll, const wxString& typeName) {
  Type type;
  return TypeFromName(typeName, &type) && ConvertType(keyOrAll, type);
}

// --- PropertyMap: comparison and text ------------------------------------------------------------

bool PropertyMap::ValuesEqual(const wxString& key1, const wxString& key2, double relative,
                              double absolute) const {
  // Equal keys need no search, so this holds even for a key the map does not have.
  if (key1 == key2) return true;
  const Property* a = Find(key1);
  const Property* b = Find(key2);
  // A missing entry is treated as null, so it equals an entry that holds null.
  const Type typeA = a ? a->GetType() : qv::TypedValue::kNull;
  const Type typeB = b ? b->GetType() : qv::TypedValue::kNull;
  if (typeA != typeB) return false;
  if (typeA == qv::TypedValue::kDouble) {
    // Both pointers are valid here, since a missing entry would have given kNull and not kDouble.
    // The tolerances apply to this type alone; the others are compared exactly.
    return qv::IsEqual(a->GetDouble(0.0), b->GetDouble(0.0), relative, absolute);
  }
  const qv::TypedValue& va = a ? a->GetValue() : qv::TypedValue::NullValue;
  const qv::TypedValue& vb = b ? b->GetValue() : qv::TypedValue::NullValue;
  return va == vb;
}

// Gives one line per entry, with key, type name and value each in single quotes and the separator
// between them. Null values appear as ''.
wxString PropertyMap::ToText(const wxString& separator) const {
  wxString text;
  for (const Property& p : entries_) {
    text << wxS('\'') << p.GetKey() << wxS('\'') << separator << wxS('\'') << p.GetTypeName()
         << wxS('\'') << separator << wxS('\'') << p.GetString(wxString()) << wxS("'\n");
  }
  return text;
}

// --- Graphical items -------------------------------------------------------------------------

wxSize GetSizeFromProperties(const PropertyMap& map, const wxSize& defaultSize,
                             const wxString& widthKey, const wxString& heightKey) {
  // Each dimension falls back on its own, so a map with only a width is combined with the default
  // height.
  return wxSize(map.GetLong(widthKey, defaultSize.GetWidth()),
                map.GetLong(heightKey, defaultSize.GetHeight()));
}

wxPoint GetPointFromProperties(const PropertyMap& map, const wxPoint& defaultPoint,
                               const wxString& xKey, const wxString& yKey) {
  return wxPoint(map.GetLong(xKey, defaultPoint.x), map.GetLong(yKey, defaultPoint.y));
}

wxSize GetScaledSizeFromProperties(const PropertyMap& map, const wxSize& defaultSize) {
  // Without a factor the sizes stay as they are. The defaults are scaled too: a missing width with
  // the default 100 and a factor of 1.5 gives 150.
  const double factor = map.GetDouble(kScalingFactorKey, 1.0);
  return wxSize(ScaleCoordinate(map.GetLong(wxS("width"), defaultSize.GetWidth()), factor),
                ScaleCoordinate(map.GetLong(wxS("height"), defaultSize.GetHeight()), factor));
}

wxPoint GetScaledPointFromProperties(const PropertyMap& map, const wxPoint& defaultPoint) {
  const double factor = map.GetDouble(kScalingFactorKey, 1.0);
  return wxPoint(ScaleCoordinate(map.GetLong(wxS("x"), defaultPoint.x), factor),
                 ScaleCoordinate(map.GetLong(wxS("y"), defaultPoint.y), factor));
}

wxColour GetColourFromProperties(const PropertyMap& map, const wxString& key) {
  return ColourFromARGB(map.GetULong(key, TransparentColourARGB()));
}

// --- XML form --------------------------------------------------------------------------------

namespace {

// The type name as a text, made once per type and thread: a map of 25
// properties would otherwise make 25 of them.
const wxString& TypeNameText(qv::TypedValue::Type type) {
  // One list per thread needs no lock. The returned reference lasts only until a new type is
  // added, since growing the vector moves the texts; the writers use it at once.
  thread_local std::vector<std::pair<qv::TypedValue::Type, wxString>> made;
  for (const auto& entry : made) {
    if (entry.first == type) return entry.second;
  }
  made.emplace_back(type, wxString(qv::TypedValue::GetTypeName(type)));
  return made.back().second;
}

}  // namespace

namespace {

// Room for the text of a number.
using NumberRoom = wchar_t[qv::kExactTextChars];

// The value as the XML form writes it, numbers in the "C" conventions:
// doubles with as many digits as they need to read back bit-equal, floats
// with 16; the text of a number is made in `room`, a text is where the
// value holds it, null is empty.
std::wstring_view ValueView(const Property& p, NumberRoom& room) {
  using qv::TypedValue;
  // The view refers to `room`, to the value's own text or to nothing, so it must be used before
  // the entry changes or `room` is filled again.
  const TypedValue& value = p.GetValue();
  // As large as `room`, so that the widening loop at the end cannot run past either array.
  char digits[qv::kExactTextChars];
  std::to_chars_result made{digits, std::errc()};
  switch (value.GetKind()) {
    case TypedValue::kKindSigned:
      made = std::to_chars(digits, digits + sizeof digits, TypedValue::PayloadInt64(&value));
      break;
    case TypedValue::kKindUnsigned:
      // The payload is read as signed 64 bits and turned back, so a payload with all bits set
      // prints as 18446744073709551615 and not as -1.
      made = std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(TypedValue::PayloadInt64(&value)));
      break;
    case TypedValue::kKindFloating:
      if (value.GetType() == TypedValue::kDouble) {
        made.ptr = digits + qv::DoubleToExactChars(TypedValue::PayloadDouble(&value), digits);
      } else {
        // The float 0.1 is written as 0.1000000014901161, the first 16 significant digits of the
        // value it really holds.
        made = std::to_chars(digits, digits + sizeof digits, TypedValue::PayloadDouble(&value),
                             std::chars_format::general, 16);
      }
      break;
    case TypedValue::kKindText: {
      const wchar_t* text = value.GetTextPointer();
      // A view must not be built from a null pointer, hence the test. The text ends at its first
      // null character.
      return text ? std::wstring_view(text) : std::wstring_view();
    }
    default:
      return std::wstring_view();
  }
  const size_t n = static_cast<size_t>(made.ptr - digits);
  for (size_t i = 0; i < n; ++i) room[i] = static_cast<wchar_t>(digits[i]);
  return std::wstring_view(room, n);
}

wxString ValueText(const Property& p) {
  NumberRoom room;
  // The view may point into the local `room`, so the text is copied into the result before this
  // function returns.
  const std::wstring_view text = ValueView(p, room);
  return wxString(text.data(), text.size());
}

}  // namespace

bool WritePropertyMap(XmlNode parent, const PropertyMap& map) {
  // An empty map leaves no element at all; the node reader takes the missing element as zero
  // properties, so both sides agree.
  if (map.IsEmpty()) return true;
  const qv::CLocaleGuard numbersInC(qv::CLocaleGuard::kNumberCategory);
  XmlNode element = parent.AddChild(kPropertyMapElement);
  for (size_t i = 0; i < map.Count(); ++i) {
    const Property* p = map.At(i);
    XmlNode property = element.AddChild(kPropertyElement);
    property.AddAttribute(kKeyAttribute, p->GetKey());
    property.AddAttribute(kTypeAttribute, TypeNameText(p->GetValue().GetType()));
    property.AddAttribute(kValueAttribute, ValueText(*p));
  }
  return true;
}

bool WritePropertyMap(XmlTextWriter& out, const PropertyMap& map) {
  if (map.IsEmpty()) return true;
  out.Begin(kPropertyMapElement);
  // One buffer serves all properties: each view is handed to Attribute before the next turn
  // overwrites it.
  NumberRoom room;
  for (size_t i = 0; i < map.Count(); ++i) {
    const Property* p = map.At(i);
    out.Begin(kPropertyElement);
    out.Attribute(kKeyAttribute, p->GetKey());
    out.Attribute(kTypeAttribute, TypeNameText(p->GetValue().GetType()));
    const std::wstring_view value = ValueView(*p, room);
    out.Attribute(kValueAttribute, value.data(), value.size());
    out.End();
  }
  out.End();
  return true;
}

namespace {

// The text of an attribute as the wide string holds it (not copied); empty
// when the attribute is missing.
static_assert(std::is_lvalue_reference_v<decltype(std::declval<const wxString&>().ToStdWstring())>,
              "wxString keeps a std::wstring");
// The result refers to the node's attribute, or to a static empty string that outlives the call.
// The assertion above guards this: if ToStdWstring returned a temporary, the reference would
// dangle.
const std::wstring& AttributeWideText(const XmlNode& node, const wxString& name) {
  static const std::wstring empty;
  const wxString* value = node.GetAttribute(name);
  return value ? value->ToStdWstring() : empty;
}

}  // namespace

// Expects the reader to stand just behind the opening property-map tag and consumes the closing
// one. Returns the number of property elements read, including any that Set refused.
int ReadPropertyMap(XmlMarkupReader& in, PropertyMap& map) {
  const qv::CLocaleGuard numbersInC(qv::CLocaleGuard::kNumberCategory);
  // As the element's reader: the entry list grows once.
  const size_t listed = in.CountTagsBeforeEndTag();
  // With 0 entries and 25 tags listed this reserves 25; a map that already has 30 entries is left
  // as it is.
  if (map.Count() < listed) map.Reserve(map.Count() + listed);
  static const std::wstring kNone;
  // The keys of the map read before, by place: the maps of a list mostly
  // repeat them in the same order.
  thread_local std::vector<wxString> keys;
  int count = 0;
  while (!in.EndTag(u"property-map")) {
    bool empty = false;
    // A property has to be a self-closing tag. Anything else marks the reader as failed and ends
    // the loop, while the entries set so far remain in the map.
    if (!in.StartTag(u"property", &empty) || !empty) {
      in.Fail();
      break;
    }
    qv::TypedValue typed;
    std::u16string_view type, value;
    // The direct way reads type and value from the UTF-16 attribute units. If either attribute is
    // not available in that form or the conversion fails, the branch below builds the value from
    // wide strings, with empty text for a missing attribute.
    if (!in.GetAttributeUnits(u"type", &type) || !in.GetAttributeUnits(u"value", &value) ||
        !qv::TypedValue::FromUtf16(type, value, &typed)) {
      const std::wstring* typeText = in.GetAttribute(u"type");
      const std::wstring* valueText = in.GetAttribute(u"value");
      typed = qv::TypedValue(typeText ? *typeText : kNone, valueText ? *valueText : kNone);
    }
    const size_t place = static_cast<size_t>(count++);
    // May move the cached keys, so the reference to this place is taken only afterwards.
    if (keys.size() <= place) keys.resize(place + 1);
    wxString& key = keys[place];
    std::u16string_view units;
    if (in.GetAttributeUnits(u"key", &units)) {
      // When the cached key already matches, neither a string is built nor the key reassigned.
      if (key.length() != units.size() || !std::equal(units.begin(), units.end(), key.wc_str())) {
        key.assign(std::wstring(units.begin(), units.end()));
      }
    } else {
      const std::wstring* text = in.GetAttribute(u"key");
      key.assign(text ? *text : kNone);
    }
    // The entry takes a pooled or private text of its own, never this cached string, so the next
    // map may overwrite it. An existing key is assigned under the entry's rules: a value of
    // another type is refused unless its type may change.
    map.Set(key, std::move(typed), kSetAssign);
  }
  return count;
}

int ReadPropertyMap(const XmlNode& parent, PropertyMap& map) {
  const XmlNode element = parent.GetChildNode(kPropertyMapElement);
  if (element.IsEmpty()) return 0;
  const qv::CLocaleGuard numbersInC(qv::CLocaleGuard::kNumberCategory);
  // A fresh entry list grows once; one that holds most of the keys already
  // (an overlay on a read object) grows only as it must.
  const size_t listed = static_cast<size_t>(element.GetChildCount());
  // A map with 0 entries and 25 children reserves 25 places; one with 30 entries reserves nothing
  // here.
  if (map.Count() < listed) map.Reserve(map.Count() + listed);
  int count = 0;
  int iterator = 0;
  for (;;) {
    // The iterator keeps the position between calls, and an empty node marks the end of the
    // property children.
    const XmlNode property = element.GetChildNode(kPropertyElement, &iterator);
    if (property.IsEmpty()) break;
    qv::TypedValue value(AttributeWideText(property, kTypeAttribute),
                         AttributeWideText(property, kValueAttribute));
    ++count;
    const wxString* key = property.GetAttribute(kKeyAttribute);
    // A missing key attribute becomes the empty key, which Set refuses; the element has been
    // counted all the same.
    map.Set(key ? *key : wxString(), std::move(value), kSetAssign);
  }
  return count;
}

}  // namespace qvx
