/*
 * Turns the drive's description records into parameter objects and back, and derives the label,
 * menu number, filter group and help text of those objects. The Apply methods create the object,
 * store the record's fields and derive the texts last, because these depend on the stored names,
 * page, group and value. The language of the labels hangs on the vector's name, which itself
 * arrives as the default name of one parameter, so a change there reloads the template texts and
 * derives all labels again. The Build methods read the same properties back into a record. Further
 * methods pack the stimulation objects into override records and look up EtherCAT type labels.
 */
#include "model/zelmorparametervector.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "linktypes/spfparameterids.h"
#include "model/inverterparametertemplates.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qvx/values/qvxformat.h"
#include "qvx/values/qvxvaluetable.h"

const qvx::ResTextError MissingLanguageDataText(wxS("Application"), wxS("E541"),
                                                wxS("E541 Missing language data for $1!"));

namespace {

namespace pkey = qvx::pkey;
using Field = SPF::ParameterRecord::Field;

// The parameter whose default name is the language of the drive's names.
constexpr uint32_t kNameLanguageId = 0x20101;
// Menu group 31 of a page holds the names of that page's menu groups.
constexpr int32_t kGroupNamesGroup = 31;
// A page and a menu group fold into one number, page * 32 + group: group 3 of page 1 is 35.
constexpr uint32_t kGroupsPerPage = 32;
// Bounds both the value that names a menu group and the slot computed from page and group.
constexpr uint32_t kLargestGroupSlot = 0xFFFF;
// Objects of these groups are never labelled by the device texts.
constexpr uint32_t kUnlabelledGroups[] = {11, 15, 19};
// Objects whose read level is 5 or higher are left out of the list of missing texts.
constexpr uint32_t kHiddenReadLevel = 5;
const wxString kIpv4Unit = wxS("ipv4");

qv::TypedValue Text(const wxString& text) { return qv::TypedValue(text.ToStdWstring()); }

// The callers compute in 64 bits and come here last, so a page number read from an object cannot
// overflow the multiplication by 32.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A double stored in a 32-bit unsigned field: rounded half up, NaN as 0,
// clamped to 0..4294967295.
uint32_t RoundToU32(double value) {
  return static_cast<uint32_t>(std::clamp<int64_t>(SPF::RoundToInt(value), 0, 0xFFFFFFFF));
}

// Ties one simulation object to its place in the two override records and to its bit in the
// override mask. For kBit the position is offset + bit / 8 and then bit % 8: offset 0 with bit 14
// is bit 6 of byte 1.
struct Stimulation {
  uint32_t id;
  enum Kind { kScaled, kFloat, kBit } kind;
  bool extra;        // in the extra record, else in the values record
  size_t offset;     // of the float, or of the little-endian word holding the bit
  uint32_t bit;      // bit of that word
  uint32_t maskBit;  // bit of the mask for "manual override"
};

// Rows sharing an offset set different bits of the same word, so their bit numbers must differ.
// The mask bits do not follow the order of the rows and must be unique across both records.
constexpr Stimulation kStimulations[] = {
    {0xD0001, Stimulation::kScaled, false, 8, 0, 5},
    {0xD0002, Stimulation::kScaled, false, 12, 0, 6},
    {0xD0003, Stimulation::kScaled, false, 16, 0, 7},
    {0xD000B, Stimulation::kBit, false, 0, 0, 0},
    {0xD000C, Stimulation::kBit, false, 0, 1, 1},
    {0xD000D, Stimulation::kBit, false, 0, 2, 2},
    {0xD000E, Stimulation::kBit, false, 0, 3, 3},
    {0xD000F, Stimulation::kBit, false, 0, 14, 21},
    {0xD0010, Stimulation::kBit, false, 0, 15, 22},
    {0xD0015, Stimulation::kFloat, true, 4, 0, 20},
    {0xD001F, Stimulation::kBit, true, 2, 0, 18},
    {0xD0020, Stimulation::kBit, true, 3, 0, 19},
    {0xD0021, Stimulation::kBit, true, 3, 2, 23},
    {0xD0029, Stimulation::kBit, true, 1, 0, 16},
    {0xD002A, Stimulation::kBit, true, 1, 1, 17},
};

// The entry's text when it holds one.
bool TextOf(const qvx::Property* entry, std::wstring_view* text) {
  // False means no entry or an entry of another type, which differs from a string entry that is
  // empty. The view points into the entry and is valid only while that entry stays unchanged and
  // in place.
  if (entry == nullptr || !entry->TypeIs(qv::TypedValue::kString)) return false;
  const wchar_t* held = entry->GetValue().GetTextPointer();
  *text = held ? std::wstring_view(held) : std::wstring_view();
  return true;
}

// The entries a derivation reads and writes, found in one pass over the
// object's map: of each key the first entry, as PropertyMap::Find gives it.
// A write that adds an entry may move the others: they are found again
// then.
class DerivedEntries {
 public:
  // The order must match the list of key strings in Keys(), since the enumerator is the index into
  // it. kKeys is the count and also marks a free slot.
  enum Key { kDefName, kUsrName, kLabel, kUcsel, kGroup, kGroupIndex, kFilterGroup, kZelmorId, kHelpText, kKeys };

  explicit DerivedEntries(qvx::ParameterObject& object) : object_(object) { Find(); }

  qvx::Property* operator[](Key key) const { return entries_[key]; }
  int32_t GetLong(Key key, int32_t defaultValue) const {
    return entries_[key] ? entries_[key]->GetLong(defaultValue) : defaultValue;
  }

  // SetProperty of the text in mode 3 without observer, where the entry does
  // not hold it already; with `clean` the entry is then marked clean.
  void StoreText(Key key, std::wstring_view text, bool clean) {
    // An entry of another type fails TextOf and is written anew as text. Text that is already
    // equal is left alone, so no value is built for it.
    std::wstring_view held;
    if (!TextOf(entries_[key], &held) || held != text) {
      const size_t count = object_.GetProperties().Count();
      // A changed count shows that an entry was added, and then the cached pointers may be stale.
      // Without Find() the next read or SetState3 could use a moved entry.
      object_.SetProperty(*Keys().text[key], qv::TypedValue(std::wstring(text)), qvx::kSetAssign, nullptr);
      if (object_.GetProperties().Count() != count) Find();
    }
    if (clean && entries_[key] != nullptr) entries_[key]->SetState3();
  }
  // The same for a number, always marked clean.
  void StoreClean(Key key, const qv::TypedValue& value) {
    const qvx::Property* entry = entries_[key];
    // The type is compared as well as the value, so an equal number held as another type is stored
    // again in the derived type.
    if (entry == nullptr || entry->GetType() != value.GetType() || entry->GetValue() != value) {
      const size_t count = object_.GetProperties().Count();
      object_.SetProperty(*Keys().text[key], value, qvx::kSetAssign, nullptr);
      if (object_.GetProperties().Count() != count) Find();
    }
    if (entries_[key] != nullptr) entries_[key]->SetState3();
  }

 private:
  // The keys with their hashes, and a table from a hash's low bits to the
  // keys that have them (kKeys where none does), probed onwards.
  static constexpr size_t kSlots = 32;
  struct KeyTable {
    const wxString* text[kKeys];
    uint32_t hash[kKeys];
    int slot[kSlots];
  };
  static const KeyTable& Keys() {
    // Built once, at the first call, and shared by all instances, so the keys are not hashed again
    // for each object.
    static const KeyTable table = [] {
      KeyTable t{{&pkey::kDefName, &pkey::kUsrName, &pkey::kLabel, &pkey::kUcsel, &pkey::kGroup, &pkey::kGroupIndex,
                  &pkey::kFilterGroup, &pkey::kZelmorId, &pkey::kHelpText},
                 {},
                 {}};
      std::fill(std::begin(t.slot), std::end(t.slot), int(kKeys));
      for (int k = 0; k < kKeys; ++k) {
        t.hash[k] = qvx::HashString(*t.text[k]);
        // Keys with the same low bits move on to the next free slot. Nine keys in 32 slots leave
        // free ones, and these end the probing both here and in Find(); kSlots must stay larger
        // than kKeys.
        size_t at = t.hash[k] % kSlots;
        while (t.slot[at] != kKeys) at = (at + 1) % kSlots;
        t.slot[at] = k;
      }
      return t;
    }();
    return table;
  }
  void Find() {
    const KeyTable& keys = Keys();
    std::fill(std::begin(entries_), std::end(entries_), nullptr);
    qvx::PropertyMap& map = object_.GetProperties();
    const size_t count = map.Count();
    for (size_t i = 0; i < count; ++i) {
      qvx::Property* entry = map.At(i);
      const uint32_t hash = entry->GetHash();
      // Most properties of an object are not wanted here and end at a free slot after little
      // probing. The full hash is compared before the text, as different hashes can share a slot.
      for (size_t at = hash % kSlots; keys.slot[at] != kKeys; at = (at + 1) % kSlots) {
        const int k = keys.slot[at];
        if (keys.hash[k] != hash) continue;
        const wxString& key = *keys.text[k];
        const wxString& own = entry->GetKey();
        // The null check keeps the first entry of a key when the map holds duplicates. Equal
        // hashes do not prove equal keys, hence the comparison of length and characters.
        if (entries_[k] == nullptr && own.length() == key.length() &&
            std::wmemcmp(own.wc_str(), key.wc_str(), key.length()) == 0) {
          entries_[k] = entry;
        }
      }
    }
  }

  qvx::ParameterObject& object_;
  qvx::Property* entries_[kKeys];
};

// "%2d.%03d" of the menu group and the index in it, the menu number; its
// length in `out` (room for 32).
size_t FormatMenuNumber(int32_t menuGroup, int32_t index, wchar_t* out) {
  char digits[32];
  size_t n = 0;
  auto put = [&](int32_t value, size_t width, char fill) {
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const char* p = digits;
    const size_t length = static_cast<size_t>(r.ptr - digits);
    // The sign goes out before the zeros and counts towards the width, as in printf: -1 in width 3
    // becomes "-01".
    if (fill == '0' && value < 0) {
      out[n++] = L'-';
      ++p;
    }
    for (size_t i = length; i < width; ++i) out[n++] = static_cast<wchar_t>(fill);
    for (; p != r.ptr; ++p) out[n++] = static_cast<wchar_t>(*p);
  };
  put(menuGroup, 2, ' ');
  out[n++] = L'.';
  put(index, 3, '0');
  return n;
}

// A template so that the values record and the extra record, which are separate types, share one
// writer.
template <size_t N>
void StoreStimulation(SPF::ByteRecord<N>& record, const Stimulation& entry, const qvx::ParameterObject& object) {
  uint8_t* bytes = record.Bytes();
  switch (entry.kind) {
    case Stimulation::kScaled:
      SPF::PutFloatLE(bytes + entry.offset,
                      ZelmorParameterObjectVector::ScaleStimulationValue(
                          object.GetFloat(pkey::kValue, 0.0f), object.GetLong(pkey::kAnalogInputType, 1)));
      break;
    case Stimulation::kFloat:
      SPF::PutFloatLE(bytes + entry.offset, object.GetFloat(pkey::kValue, 0.0f));
      break;
    case Stimulation::kBit:
      if (object.GetBool(pkey::kValue, false)) {
        // Bits are only ever set, never cleared, so the record must be zeroed before the first
        // entry is stored. OR keeps the bits that other rows have put into the same byte.
        bytes[entry.offset + entry.bit / 8] |= static_cast<uint8_t>(1u << (entry.bit % 8));
      }
      break;
  }
}

}  // namespace

// --- Derived properties ------------------------------------------------------------

void ZelmorParameterObjectVector::TakeObjects(qvx::ParameterObjectVector& source,
                                              const qvx::ParameterIdList* ids) {
  // The ids are gathered before the base class takes the objects, as the source need not hold them
  // afterwards. Without a list, all objects of the source are meant.
  std::vector<uint32_t> moved;
  if (ids != nullptr) {
    moved = ids->Ids();
  } else {
    moved.reserve(source.GetObjectCount());
    for (size_t i = 0; i < source.GetObjectCount(); ++i) moved.push_back(source.GetIdAt(i));
  }
  InverterParameterObjectVector::TakeObjects(source, ids);
  for (uint32_t id : moved) UpdateDerivedProperties(id);
}

// The drive holds names in two languages; the default name's language is
// the vector's name (parameter 257), the user name's is English.
bool ZelmorParameterObjectVector::LabelsUseDefaultName() const {
  // With an interface language of "de" and a vector named "DE" the default name is used. English,
  // or a drive whose second language is another one, falls back to the user name.
  const wxString code = qvx::ResText::GetDefaultLanguageId().Left(2).Lower();
  return code != wxS("en") && GetName().Lower() == code;
}

void ZelmorParameterObjectVector::UpdateDerivedProperties(uint32_t id) {
  // Tested before the language is looked up, to spare that work for objects that have no derived
  // texts. The other overload repeats the test because ReloadTemplateTexts calls it directly for
  // each object.
  const uint32_t group = SPF::GetIdGroup(id);
  if (group != SPF::kGroupParameter && group != SPF::kGroupMmi) return;
  UpdateDerivedProperties(id, LabelsUseDefaultName());
}

// Takes the language choice as an argument so that a loop over many objects determines it once.
// The object's label follows the drive's name, so a label copied from a template earlier is
// overwritten here.
void ZelmorParameterObjectVector::UpdateDerivedProperties(uint32_t id, bool useDefaultName) {
  const uint32_t group = SPF::GetIdGroup(id);
  if (group != SPF::kGroupParameter && group != SPF::kGroupMmi) return;
  qvx::ParameterObject* object = FindObject(id);
  if (object == nullptr) return;
  // This runs for every object on every open and for every description
  // record: the entries are found in one pass, and one that holds its
  // derived value already is left alone without a value being built for it.
  DerivedEntries entries(*object);
  const DerivedEntries::Key nameKey = useDefaultName ? DerivedEntries::kDefName : DerivedEntries::kUsrName;
  std::wstring_view label;
  wxString labelText;
  if (!TextOf(entries[nameKey], &label)) {
    labelText = entries[nameKey] ? entries[nameKey]->GetString(wxS("???")) : wxString(wxS("???"));
    label = std::wstring_view(labelText.wc_str(), labelText.length());
  }
  // Kept apart from the entry it came from, which the writes below may move.
  thread_local std::wstring labelCopy;
  labelCopy.assign(label);
  label = labelCopy;
  entries.StoreText(DerivedEntries::kLabel, label, false);
  // Mmi objects get a label only; menu number, filter group and help text belong to the parameter
  // group.
  if (group != SPF::kGroupParameter) return;

  const int32_t menuGroup = entries.GetLong(DerivedEntries::kGroup, -1);
  // A missing page counts as 2, which a record never stores, as it gives 0 or 1. Such objects
  // therefore land at 64 + group, apart from the two pages of the drive.
  const int32_t filterGroup =
      ClampToInt32(int64_t{entries.GetLong(DerivedEntries::kUcsel, 2)} * kGroupsPerPage + menuGroup);
  entries.StoreClean(DerivedEntries::kFilterGroup, qv::TypedValue(filterGroup));
  wchar_t number[32];
  // The menu number shows the combined filter group, not the bare menu group: page 1, group 3,
  // index 7 reads "35.007".
  const size_t length = FormatMenuNumber(filterGroup, entries.GetLong(DerivedEntries::kGroupIndex, -1), number);
  entries.StoreText(DerivedEntries::kZelmorId, std::wstring_view(number, length), true);
  thread_local std::wstring help;
  help.assign(number, length);
  help += L' ';
  help += label;
  // The help text is the menu number, a space and the label, so it must be built after both are
  // known.
  entries.StoreText(DerivedEntries::kHelpText, help, true);

  if (menuGroup == kGroupNamesGroup) {
    // The value is the number of the menu group the entry names. A number
    // that is negative, not a number or beyond the group range names none.
    const double value = std::trunc(object->GetDouble(pkey::kValue, 0.0) + 0.5);
    // Checked as a double before the cast, because converting a value out of range, or NaN, to an
    // integer is undefined. NaN fails both comparisons.
    if (value >= 0.0 && value <= kLargestGroupSlot) {
      // Computed in 64 bits, so a large page number cannot wrap round into a valid slot. Page 1
      // with value 4 names slot 36, the same numbering as the filter group.
      const uint64_t slot = uint64_t{object->GetULong(pkey::kUcsel, 2)} * kGroupsPerPage +
                            static_cast<uint64_t>(value);
      if (slot <= kLargestGroupSlot) SetGroupName(static_cast<uint32_t>(slot), wxString(label.data(), label.size()));
    }
  }
}

// Gives an overview object an info text naming the key parameters whose value text equals its
// label, joined by ", ". It reads labels and values as they stand, so it has to run after these
// have been updated.
void ZelmorParameterObjectVector::RefreshDerivedTexts(qvx::ParameterObjectObserver* observer) {
  struct KeyParameter {
    wxString name;
    wxString valueText;
  };
  SPF::IdList keyIds;
  SPF::AddKeyParameterIds(keyIds);
  std::vector<KeyParameter> keys;
  for (uint32_t id : keyIds) {
    // Names and value texts are read once up front rather than again for each overview object.
    keys.push_back({GetString(id, pkey::kDefName, wxString()), GetValueText(id, pkey::kValue, wxString())});
  }
  SPF::IdList overview;
  SPF::AddOverviewIds(overview);
  for (uint32_t id : overview) {
    qvx::ParameterObject* object = FindObject(id);
    if (object == nullptr) continue;
    const wxString label = object->GetString(pkey::kLabel, wxString());
    if (label.empty()) continue;
    wxString info;
    for (const KeyParameter& key : keys) {
      if (key.name.empty() || key.valueText.empty() || key.valueText != label) continue;
      if (!info.empty()) info += wxS(", ");
      info += key.name;
    }
    // Stored even when nothing matched, so an info text from an earlier assignment is cleared.
    object->SetProperty(pkey::kInfoText, Text(info), qvx::kSetAssign, observer);
  }
}

// Creates the object by applying an otherwise blank record, so it gets the same properties and
// derived texts as one described by the drive. An index above the limit, another group or an id
// already present gives false and changes nothing.
bool ZelmorParameterObjectVector::CreateDefaultObject(uint32_t group, uint32_t index, bool markModified) {
  if (index > SPF::kMaxParameterIndex) return false;
  SPF::ParameterRecord record;
  uint32_t id = 0;
  if (group == SPF::kGroupParameter) {
    id = SPF::ParameterId(index);
  } else if (group == SPF::kGroupMmi) {
    id = SPF::Type14Id(index);
    record.SetEmpty();
  } else {
    return false;
  }
  if (id == 0 || HasObject(id)) return false;
  // Set after SetEmpty, so that the reset cannot overwrite the index.
  record.SetIndex(static_cast<uint16_t>(index));
  if (group == SPF::kGroupParameter) {
    ApplyParameterInfoRecord(record, nullptr);
  } else {
    ApplyMmiInfoRecord(record, nullptr);
  }
  if (markModified) MarkObjectModified(id);
  return true;
}

// Appends to the list without clearing it and returns only the number added. A text counts as
// missing when the template has no label, even if the object itself has one; without templates,
// each object that passes the two filters is listed.
size_t ZelmorParameterObjectVector::ListMissingTexts(wxArrayString& texts) {
  qvx::ParameterObjectVector* templates = GetTemplates() ? &GetTemplates()->GetTemplateVector() : nullptr;
  size_t count = 0;
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const qvx::ParameterObject* object = GetObjectAt(i);
    if (object->GetULong(pkey::kPwlRd, 0) >= kHiddenReadLevel) continue;
    if (std::find(std::begin(kUnlabelledGroups), std::end(kUnlabelledGroups), object->GetGroup()) !=
        std::end(kUnlabelledGroups)) {
      continue;
    }
    const qvx::ParameterObject* described = templates ? templates->FindObject(object->GetId()) : nullptr;
    if (described != nullptr && described->HasProperty(pkey::kLabel)) continue;
    texts.Add(MissingLanguageDataText.Format(GetDisplayName(object->GetId())));
    ++count;
  }
  return count;
}

void ZelmorParameterObjectVector::ReloadTemplateTexts() {
  qvx::ParameterObjectVector* templates = GetTemplates() ? &GetTemplates()->GetTemplateVector() : nullptr;
  if (templates != nullptr) {
    for (size_t i = 0; i < GetObjectCount(); ++i) {
      qvx::ParameterObject* object = GetObjectAt(i);
      const qvx::ParameterObject* described = templates->FindObject(object->GetId());
      if (described == nullptr) continue;
      for (const wxString* key : {&pkey::kLabel, &pkey::kValueTable}) {
        object->CopyPropertyFrom(*key, described->GetProperties(), *key, qvx::kSetAssign, true, nullptr);
      }
      // Taking over a template's table is not a change by the user, so it must not leave the
      // property marked as modified.
      object->MarkPropertyClean(pkey::kValueTable);
    }
  }
  // A second pass, after the template labels are copied: parameter and Mmi objects then get their
  // label from the drive's names again. In the reverse order the template text would win.
  const bool useDefaultName = LabelsUseDefaultName();
  for (size_t i = 0; i < GetObjectCount(); ++i) {
    const uint32_t id = GetIdAt(i);
    UpdateDerivedProperties(id, useDefaultName);
    // UpdateDerivedProperties leaves the label's state to the assignment, so a mere change of
    // language is marked clean here.
    MarkPropertyClean(id, pkey::kLabel);
  }
}

// --- Description records -------------------------------------------------------------

void ZelmorParameterObjectVector::Store(uint32_t id, const wxString& key, const qv::TypedValue& value,
                                        qvx::ParameterObjectObserver* observer) {
  SetProperty(id, key, value, qvx::kSetConvert, observer);
}

void ZelmorParameterObjectVector::ApplyRecordHeader(uint32_t id, const SPF::ParameterRecord& record,
                                                    qvx::ParameterObjectObserver* observer) {
  Store(id, pkey::kUnit, Text(record.GetUnit()), observer);
  Store(id, pkey::kGroup, qv::TypedValue(int32_t{record.GetMenuGroup()}), observer);
  Store(id, pkey::kIndex, qv::TypedValue(int32_t{record.GetIndex()}), observer);
  Store(id, pkey::kGroupIndex, qv::TypedValue(int32_t{record.GetGroupIndex()}), observer);
  // The page is a single bit in the record and becomes 0 or 1; the derived filter group and menu
  // number build on it.
  Store(id, pkey::kUcsel, qv::TypedValue(int32_t{record.GetMenuPage() ? 1 : 0}), observer);
  Store(id, pkey::kPwlRd, qv::TypedValue(int32_t{record.GetReadLevel()}), observer);
  Store(id, pkey::kPwlWr, qv::TypedValue(int32_t{record.GetWriteLevel()}), observer);
  Store(id, pkey::kStatus, qv::TypedValue(int32_t{record.GetStatus()}), observer);
  Store(id, pkey::kDefName, Text(record.GetName()), observer);
  Store(id, pkey::kUsrName, Text(record.GetText()), observer);
}

bool ZelmorParameterObjectVector::ApplyParameterInfoRecord(const SPF::ParameterRecord& record,
                                                           qvx::ParameterObjectObserver* observer) {
  // The empty record ends the drive's list: it describes no parameter.
  if (!record.IsValid()) return false;
  const uint32_t id = record.GetParameterId();
  CreateObject(id, observer);
  ApplyRecordHeader(id, record, observer);
  // An IPv4 address travels as an unsigned number, not as a float.
  const bool ipv4 = record.GetUnit() == kIpv4Unit;
  const auto field = [&record, ipv4](Field f) {
    // Double holds each 32-bit unsigned number exactly. A float has 24 significant bits and would
    // turn 3232235521 into 3232235520, another address.
    return ipv4 ? static_cast<double>(record.GetU32(f)) : static_cast<double>(record.GetFloat(f));
  };
  Store(id, pkey::kValue, qv::TypedValue(field(Field::kValue)), observer);
  // The limits of an ipv4 record are not read; the full unsigned 32-bit range stands in for them.
  Store(id, pkey::kLimitLo, qv::TypedValue(ipv4 ? 0.0 : field(Field::kLimitLo)), observer);
  Store(id, pkey::kLimitHi, qv::TypedValue(ipv4 ? 4294967295.0 : field(Field::kLimitHi)), observer);
  // The flag comes from the object, not from the record. A parameter without a second data set
  // shows its first value in both places.
  const bool noDataSet = GetBool(id, pkey::kNoDataSet, false);
  Store(id, pkey::kValue2, qv::TypedValue(field(noDataSet ? Field::kValue : Field::kValue2)), observer);
  if (id == kNameLanguageId) {
    const wxString name = GetString(id, pkey::kDefName, wxString());
    // The name decides which of the two drive names becomes the label, so a new one affects all
    // objects. Comparing first avoids walking the whole vector each time this record arrives
    // unchanged.
    if (name != GetName()) {
      SetName(name);
      ReloadTemplateTexts();
    }
  }
  // Last, because the derived texts need the header fields, and an object of group 31 also needs
  // its value to name a menu group.
  UpdateDerivedProperties(id);
  return true;
}

bool ZelmorParameterObjectVector::ApplyMmiInfoRecord(const SPF::ParameterRecord& record,
                                                     qvx::ParameterObjectObserver* observer) {
  if (!record.IsValid()) return false;
  const uint32_t id = record.GetType14Id();
  CreateObject(id, observer);
  ApplyRecordHeader(id, record, observer);
  // Mmi values stay raw unsigned 32-bit numbers under their own keys, with no float conversion.
  // The record's second value field carries the default value here.
  Store(id, pkey::kMmiLimitLo, qv::TypedValue(record.GetU32(Field::kLimitLo)), observer);
  Store(id, pkey::kMmiLimitHi, qv::TypedValue(record.GetU32(Field::kLimitHi)), observer);
  Store(id, pkey::kMmiValueDef, qv::TypedValue(record.GetU32(Field::kValue2)), observer);
  Store(id, pkey::kMmiValue, qv::TypedValue(record.GetU32(Field::kValue)), observer);
  UpdateDerivedProperties(id);
  return true;
}

void ZelmorParameterObjectVector::SetRecordHeader(uint32_t id, SPF::ParameterRecord& record) const {
  // The setters mask each number to the width of its field.
  record.SetIndex(static_cast<uint16_t>(GetULong(id, pkey::kIndex, 0)));
  record.SetMenuGroup(static_cast<uint8_t>(GetULong(id, pkey::kGroup, 0)));
  // Only the lowest bit of the page fits the record, and a missing page is written as 0, while the
  // derived properties count it as 2.
  record.SetMenuPage((GetULong(id, pkey::kUcsel, 0) & 1) != 0);
  record.SetGroupIndex(GetByte(id, pkey::kGroupIndex));
  record.SetReadLevel(GetByte(id, pkey::kPwlRd));
  record.SetWriteLevel(GetByte(id, pkey::kPwlWr));
  record.SetStatus(GetByte(id, pkey::kStatus));
  record.SetUnit(GetString(id, pkey::kUnit, wxString()));
  record.SetName(GetString(id, pkey::kDefName, wxString()));
  record.SetText(GetString(id, pkey::kUsrName, wxString()));
}

// The counterpart of ApplyParameterInfoRecord. For an id of another group it returns false and
// leaves the record cleared, so the caller must check the result before sending it.
bool ZelmorParameterObjectVector::BuildParameterInfoRecord(uint32_t id, SPF::ParameterRecord& record) const {
  record.Clear();
  if (SPF::GetIdGroup(id) != SPF::kGroupParameter) return false;
  SetRecordHeader(id, record);
  record.SetFloat(Field::kLimitLo, GetFloat(id, pkey::kLimitLo, 0.0f));
  record.SetFloat(Field::kLimitHi, GetFloat(id, pkey::kLimitHi, 0.0f));
  const bool ipv4 = GetString(id, pkey::kUnit, wxString()) == kIpv4Unit;
  const auto store = [&](Field f, const wxString& key) {
    if (ipv4) {
      // Goes through double and rounding, since a detour over float would alter the low bits of an
      // address.
      record.SetU32(f, RoundToU32(GetDouble(id, key, 0.0)));
    } else {
      record.SetFloat(f, GetFloat(id, key, 0.0f));
    }
  };
  store(Field::kValue, pkey::kValue);
  if (GetBool(id, pkey::kNoDataSet, false)) {
    // Copies the bits just stored for the first value, so this works for floats and addresses
    // alike. It must follow the store of kValue.
    record.SetU32(Field::kValue2, record.GetU32(Field::kValue));
  } else {
    store(Field::kValue2, pkey::kValue2);
  }
  return true;
}

bool ZelmorParameterObjectVector::BuildMmiInfoRecord(uint32_t id, SPF::ParameterRecord& record) const {
  record.SetEmpty();
  if (SPF::GetIdGroup(id) != SPF::kGroupMmi) return false;
  SetRecordHeader(id, record);
  record.SetU32(Field::kLimitLo, GetULong(id, pkey::kMmiLimitLo, 0));
  record.SetU32(Field::kLimitHi, GetULong(id, pkey::kMmiLimitHi, 0));
  record.SetU32(Field::kValue2, GetULong(id, pkey::kMmiValueDef, 0));
  record.SetU32(Field::kValue, GetULong(id, pkey::kMmiValue, 0));
  return true;
}

// --- I/O stimulation and EtherCAT ------------------------------------------------------

float ZelmorParameterObjectVector::ScaleStimulationValue(float value, int32_t analogInputType) {
  // Maps -h..h linearly and inverted onto 5..0. With h = 10, a value of -10 gives 5, 0 gives 2.5
  // and 10 gives 0; type 2 uses h = 20, where 10 gives 1.25. Values outside the range are not
  // clamped.
  const float h = analogInputType == 2 ? 20.0f : 10.0f;
  return (value - h) * 5.0f / (-h - h);
}

void ZelmorParameterObjectVector::BuildControlOverrideRecord(uint32_t& mask, StimulationValues& values,
                                                             StimulationExtra& extra) const {
  // All three outputs are reset first, because bits are later only added and objects that do not
  // exist leave their place at zero.
  mask = 0;
  values = StimulationValues();
  extra = StimulationExtra();
  for (const Stimulation& entry : kStimulations) {
    const qvx::ParameterObject* object = FindObject(entry.id);
    if (object == nullptr) continue;
    if (entry.extra) {
      StoreStimulation(extra, entry, *object);
    } else {
      StoreStimulation(values, entry, *object);
    }
    // The value is stored whether or not the override is on; the mask alone tells which values are
    // overridden. For 0xD0001 the flag sets bit 5, which is 0x20.
    if (object->GetBool(pkey::kManualOverride, false)) mask |= 1u << entry.maskBit;
  }
}

wxString ZelmorParameterObjectVector::GetEtherCatDataTypeText(uint32_t id, const wxString& defaultText) const {
  const qvx::ParameterObject* object = FindObject(id);
  if (object == nullptr || !object->HasProperty(pkey::kEthercatDataTypes)) return defaultText;
  // The cast to int32_t is defined only if the truncated value fits. The bounds lie one beyond the
  // range and are excluded, so -2147483648.5 still passes and becomes -2147483648. The negated
  // form also catches NaN, for which both comparisons are false.
  const double value = object->GetDouble(pkey::kValue, 0.0);
  // Truncated toward zero; a value beyond 32 bits (or NaN) has no entry.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return defaultText;
  const qvx::ValueTable table(object->GetString(pkey::kEthercatDataTypes, wxString()));
  const wxString* label = table.FindLabel(static_cast<int32_t>(value), nullptr);
  // The label belongs to the local table, so it is returned as a copy and not as a pointer.
  return label ? *label : defaultText;
}
