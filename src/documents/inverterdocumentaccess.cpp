// Parameter access, rights, filter groups and id lists of InverterDocument;
// value texts and the error messages of device results.

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>

#include "documents/documenttexts.h"
#include "documents/inverterdocument.h"
#include "documents/serviceaccesscode.h"
#include "linktypes/spfmessages.h"
#include "linktypes/spfparameterids.h"
#include "model/parameterfilter.h"
#include "model/parameterkeys.h"
#include "qv/numbers/numbercompare.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxvaluetable.h"

namespace pkey = qvx::pkey;

namespace {

// These are float's machine epsilon and smallest normal value, held as doubles.
// ParameterPropertiesEqual hands them to PropertiesEqual as its tolerances, so that values are
// compared at single precision.
constexpr double kFloatEpsilon = 1.1920928955078125e-07;
constexpr double kFloatMin = 1.1754943508222875e-38;
// In batch mode GetAccessLevel looks for this prefix on the interface port and takes the rest of
// the string as the access code.
const wxString kBatchPrefix = wxT("serial.spf:");

}  // namespace

// ---- Typed access --------------------------------------------------------------

bool InverterDocument::HasParameter(uint32_t id) const { return vector_ && vector_->HasObject(id); }

bool InverterDocument::HasParameterProperty(uint32_t id, const wxString& key) const {
  return vector_ && vector_->HasProperty(id, key);
}

// Without a vector the caller's default comes back, exactly as given. The typed getters below keep
// the same rule, so the rest of the class can read parameters without testing vector_ first.
qv::TypedValue InverterDocument::GetParameterProperty(uint32_t id, const wxString& key,
                                                      const qv::TypedValue& def) const {
  return vector_ ? vector_->GetValue(id, key, def) : def;
}

bool InverterDocument::GetParameterPropertyBool(uint32_t id, const wxString& key, bool def) const {
  return vector_ ? vector_->GetBool(id, key, def) : def;
}

int32_t InverterDocument::GetParameterPropertyInt(uint32_t id, const wxString& key, int32_t def) const {
  return vector_ ? vector_->GetLong(id, key, def) : def;
}

uint32_t InverterDocument::GetParameterPropertyUInt(uint32_t id, const wxString& key, uint32_t def) const {
  return vector_ ? vector_->GetULong(id, key, def) : def;
}

double InverterDocument::GetParameterPropertyDouble(uint32_t id, const wxString& key, double def) const {
  return vector_ ? vector_->GetDouble(id, key, def) : def;
}

wxString InverterDocument::GetParameterPropertyString(uint32_t id, const wxString& key, const wxString& def) const {
  return vector_ ? vector_->GetString(id, key, def) : def;
}

bool InverterDocument::IsParameterPropertyTypeName(uint32_t id, const wxString& key, const wxString& typeName) const {
  return vector_ && vector_->PropertyTypeNameIs(id, key, typeName);
}

bool InverterDocument::IsParameterPropertyKind(uint32_t id, const wxString& key, qv::TypedValue::Type type) const {
  return vector_ && vector_->PropertyTypeIs(id, key, type);
}

bool InverterDocument::CopyParameterPropertyAs(uint32_t id, const wxString& key, qvx::PropertyMap& target,
                                               const wxString& targetKey) const {
  return vector_ && vector_->CopyPropertyTo(target, targetKey, id, key);
}

bool InverterDocument::CopyParameterProperty(uint32_t id, const wxString& key, qvx::PropertyMap& target) const {
  return vector_ && vector_->CopyPropertyToSameKey(target, key, id);
}

// An unknown id, or a document without a vector, gives false. Callers that negate the result
// therefore see a missing parameter as one that differs.
bool InverterDocument::ParameterPropertiesEqual(uint32_t id, const wxString& key1, const wxString& key2) const {
  const qvx::ParameterObject* object = vector_ ? vector_->FindObject(id) : nullptr;
  return object && object->PropertiesEqual(key1, key2, kFloatEpsilon, kFloatMin);
}

// An id holds the group in its upper 16 bits and the index in the lower 16, so 0x2008A is index
// 138 of group 2. A missing parameter reads as 0, which means no switch.
bool InverterDocument::HasDataSetSwitch() const { return GetParameterPropertyInt(0x2008A, pkey::kValue, 0) != 0; }

// Scans until the first group-2 object that carries a compare value. One is enough to offer the
// compare filter in GetFilterGroupTableText.
bool InverterDocument::HasCompareValues() const {
  if (!vector_) return false;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (o->GetGroup() == 2 && o->HasProperty(pkey::kCompareValue)) return true;
  }
  return false;
}

// A positive value of 0x700C2 wins. Otherwise the switch parameter decides, but only with 1 or 2:
// if 0x2008A holds 3, HasDataSetSwitch is true and this still returns 0.
int InverterDocument::GetActiveDataSet() const {
  const int32_t active = GetParameterPropertyInt(0x700C2, pkey::kValue, 0);
  if (active > 0) return active;
  const int32_t sw = GetParameterPropertyInt(0x2008A, pkey::kValue, 0);
  return sw == 1 || sw == 2 ? sw : 0;
}

// The pointer is borrowed from the vector: the caller must not delete it, and must expect null
// while the document has no vector.
qvx::ParameterObjectRPNCalcVar* InverterDocument::GetIndexedIdTable() const {
  return vector_ ? &vector_->GetCalcVar() : nullptr;
}

// ---- Rights ------------------------------------------------------------------------

bool InverterDocument::CanReadParameter(uint32_t id) const {
  // A parameter without a read level counts as level 0, so a missing entry does not restrict
  // reading.
  return GetApplicationLevel() >= GetParameterPropertyInt(id, pkey::kPwlRd, 0);
}

// The application level has to reach both the document's level and the parameter's own write
// level. A missing write level counts as 10, so an undescribed parameter stays closed to lower
// levels, the reverse of the default used for reading.
bool InverterDocument::CanWriteParameter(uint32_t id) const {
  const int level = GetApplicationLevel();
  return level >= GetDocumentAccessLevel() && level >= GetParameterPropertyInt(id, pkey::kPwlWr, 10);
}

// In batch mode a matching code after the port prefix gives level 5 at once; otherwise the higher
// of the application and document levels applies. CanReadParameter and CanWriteParameter do not
// call this method, so a change here affects GetUpdateFileIds but not those two checks.
int InverterDocument::GetAccessLevel() const {
  qvx::AppServices& app = qvx::GetAppServices();
  if (app.IsBatchMode()) {
    const wxString port = app.GetInterfacePort();
    if (port.StartsWith(kBatchPrefix) && ServiceAccessCode::MatchesConfigured(port.Mid(kBatchPrefix.length()))) {
      return 5;
    }
  }
  return std::max(GetApplicationLevel(), GetDocumentAccessLevel());
}

// ---- Filter groups ----------------------------------------------------------------

wxString InverterDocument::GetFilterGroupName(int group) const {
  switch (group) {
    case kFilterAll:
      return DocumentTexts::AllParameters.GetText();
    case kFilterDataSetsDifferent:
      return DocumentTexts::DataSetsDifferent.GetText();
    case kFilterCompareDifferent:
      return DocumentTexts::CompareValuesDifferent.GetText();
    default:
      break;
  }
  // A negative group skips the lookup, because the cast would turn it into a huge unsigned number.
  // Such a group, like one without a name, gets the generic text with its number.
  wxString name = group >= 0 && vector_ ? vector_->GetGroupName(static_cast<uint32_t>(group)) : wxString();
  if (name.empty()) name = DocumentTexts::GroupN.Format(wxString::Format(wxT("%d"), group));
  return name;
}

wxString InverterDocument::GetFilterGroupIcon(int group) {
  switch (group) {
    case kFilterAll:
      return wxT("parameter.png");
    case kFilterDataSetsDifferent:
      return wxT("groupdatasetdiff.png");
    case kFilterCompareDifferent:
      return wxT("groupcomparediff.png");
    default:
      return wxString::Format(wxT("group%d.png"), group);
  }
}

// Collects into a set, so the result is ascending and free of duplicates. The flag works in two
// directions: with `all`, group-2 parameters marked 31 are included and group 17 is left out;
// without it, the marked ones drop out and group 17 joins in.
std::vector<int> InverterDocument::GetUsedFilterGroups(bool all) const {
  std::set<int> groups;
  if (vector_) {
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      const qvx::ParameterObject* o = vector_->GetObjectAt(i);
      const uint32_t g = o->GetGroup();
      if (g == 2) {
        // The read right is checked for group 2 only; group-17 objects reach the insert without
        // it.
        if (!CanReadParameter(o->GetId())) continue;
        if (!all && o->GetLong(pkey::kGroup, -1) == 31) continue;
      } else if (g != 17 || all) {
        continue;
      }
      // An object without a filter group contributes -1 to the result.
      groups.insert(o->GetLong(pkey::kFilterGroup, -1));
    }
  }
  return std::vector<int>(groups.begin(), groups.end());
}

// Builds the selection table in a fixed order: all parameters, the used groups in ascending order,
// then the two difference filters. `numbered` is also passed on as the `all` flag of
// GetUsedFilterGroups, so it changes which groups appear and not just how they look.
wxString InverterDocument::GetFilterGroupTableText(bool numbered, bool withoutExtras) const {
  qvx::ValueTable table;
  if (!withoutExtras) table.AddUnique(kFilterAll, GetFilterGroupName(kFilterAll));
  for (int g : GetUsedFilterGroups(numbered)) {
    const wxString name = GetFilterGroupName(g);
    // The number is padded to two places so that entries line up: group 5 starts with " 5 : " and
    // group 12 with "12 : ".
    table.AddUnique(g, numbered ? wxString::Format(wxT("%2d : %s"), g, name) : name);
  }
  if (!withoutExtras) {
    // A data-set switch offers this entry in either form of the table. Without a switch it appears
    // only in the numbered form, for a device document that uses schematics.
    if (HasDataSetSwitch() || (numbered && UsesSchematics() && IsDeviceDocument())) {
      table.AddUnique(kFilterDataSetsDifferent, GetFilterGroupName(kFilterDataSetsDifferent));
    }
    if (HasCompareValues() && !numbered) {
      table.AddUnique(kFilterCompareDifferent, GetFilterGroupName(kFilterCompareDifferent));
    }
  }
  return table.ToString();
}

// Returns the groups in ascending order without duplicates. Groups above 1 need application level
// 4; a missing group is entered as -1 and passes at any level, provided the parameter is readable.
std::vector<int> InverterDocument::GetUsedMMIGroups() const {
  std::set<int> groups;
  const bool high = GetApplicationLevel() >= 4;
  if (vector_) {
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      const qvx::ParameterObject* o = vector_->GetObjectAt(i);
      if (o->GetGroup() != 14 || !CanReadParameter(o->GetId())) continue;
      const int g = o->GetLong(pkey::kGroup, -1);
      if (g > 1 && !high) continue;
      groups.insert(g);
    }
  }
  return std::vector<int>(groups.begin(), groups.end());
}

wxString InverterDocument::GetMMIGroupTableText() const {
  qvx::ValueTable table;
  // The value -1 is what GetMMIParameterIds takes as "no restriction to a group", so the two must
  // stay in step.
  table.AddUnique(-1, DocumentTexts::MmiAllGroups.GetText());
  for (int g : GetUsedMMIGroups()) {
    table.AddUnique(g, DocumentTexts::MmiGroup.Format(wxString::Format(wxT("%2d"), g), wxString::Format(wxT("%d"), g)));
  }
  return table.ToString();
}

// ---- Id lists ----------------------------------------------------------------------

void InverterDocument::InsertSorted(std::vector<uint32_t>& ids, std::vector<double>& keys, uint32_t id,
                                    double key) {
  // The two vectors run in parallel, keys[i] belonging to ids[i], and keys must already be
  // ascending. upper_bound places an equal key behind the existing ones, so ties keep the order in
  // which they were found: with keys 10, 20, 20 a further 20 goes to position 3.
  const auto at = std::upper_bound(keys.begin(), keys.end(), key);
  // The offset has to be taken before keys.insert, which may reallocate and leave `at` invalid.
  const auto offset = at - keys.begin();
  keys.insert(at, key);
  ids.insert(ids.begin() + offset, id);
}

namespace {

// The sort key of a list entry; an unknown criteria reports the default case
// (by the caller) and sorts as 0.
double SortKey(const qvx::ParameterObject& o, int criteria, const wxString& groupKey) {
  // Criteria 1 sorts by the plain parameter index, with no regard to groups.
  if (criteria == 1) return o.GetLong(pkey::kIndex, -1);
  // The group forms the thousands and the group index the rest: group 3 with index 25 gives 3025.
  // Groups stay apart as long as group indexes are below 999. A missing index counts as -1, giving
  // 2999 here, ahead of the group's other entries. The factor is a double, so a large group number
  // cannot overflow an integer.
  return o.GetLong(pkey::kGroupIndex, -1) + 1000.0 * o.GetLong(groupKey, 0);
}

// Replaces the previous content of the list and keeps the order that InsertSorted produced.
void Fill(qvx::ParameterIdList& out, const std::vector<uint32_t>& ids) {
  out.Clear();
  for (uint32_t id : ids) out.Add(id);
}

}  // namespace

namespace {

// The filter rule of a parameter list: every entry for kFilterAll, the
// entries of the filter group for a group number, those whose two data sets
// differ (kFilterDataSetsDifferent), or those that differ from the compare
// values (kFilterCompareDifferent; the second data set only with a data-set
// switch).
bool AdmittedByFilter(const InverterDocument& document, const qvx::ParameterObject& o, int fg, bool dataSetSwitch) {
  const uint32_t id = o.GetId();
  const bool noDataSet = o.GetBool(pkey::kNoDataSet, false);
  if (fg == InverterDocument::kFilterAll) return true;
  // A missing filter group counts as 0, so such an object is listed under group 0.
  if (fg >= 0) return o.GetLong(pkey::kFilterGroup, 0) == fg;
  if (fg == InverterDocument::kFilterDataSetsDifferent) {
    // A parameter marked as having no data sets has no second value worth comparing, so it is left
    // out before the comparison.
    return !noDataSet && !document.ParameterPropertiesEqual(id, pkey::kValue, pkey::kValue2);
  }
  // An object without a compare value falls through to false instead of counting as different. The
  // same end is reached by any negative filter number not handled above.
  if (fg == InverterDocument::kFilterCompareDifferent && o.HasProperty(pkey::kCompareValue)) {
    return !document.ParameterPropertiesEqual(id, pkey::kValue, pkey::kCompareValue) ||
           (dataSetSwitch && !noDataSet && !document.ParameterPropertiesEqual(id, pkey::kValue2, pkey::kCompareValue2));
  }
  return false;
}

// Which of the group-2 parameters 256-449 the drive's function set leaves
// out of a list: by the group index of the selected set (0x20170) without
// feature bits 42 and 18; by the presence sets of the application (0x2016E)
// with bit 18 alone; by the capabilities with bit 42, read once when first
// needed (`capabilities` reads them).
class FunctionSetRule {
 public:
  // The flags, presence sets and parameter values are copied once, so one rule object judges a
  // whole pass over the list by the same state. It has to be built anew for each list. A missing
  // value reads as -1, which matches none of the listed applications or sets.
  FunctionSetRule(const InverterDocument& document, std::function<InverterDocument::Capabilities()> capabilities)
      : flags_(document.GetFeatureFlags()),
        presence_(document.GetDeviceIdentification()),
        a_(document.GetParameterPropertyDouble(0x2016E, pkey::kValue, -1)),
        a2_(document.GetParameterPropertyDouble(0x2016E, pkey::kValue2, -1)),
        s_(document.GetParameterPropertyDouble(0x20170, pkey::kValue, -1)),
        s2_(document.GetParameterPropertyDouble(0x20170, pkey::kValue2, -1)),
        capabilities_(std::move(capabilities)) {}

  // The index must lie in 256 to 449, because n is used to subscript the presence and capability
  // sets: 256 gives 0 and 449 gives 193. A smaller index would wrap to a huge number. The caller
  // checks the range first.
  bool Hides(const qvx::ParameterObject& o) {
    const uint32_t n = o.GetIndex() - 256;
    if (!Feature(42) && !Feature(18)) return HiddenBySelectedSet(o);
    // Reached with bit 18 alone. If the two data sets hold different applications, no single
    // presence set fits both, and the method ends in false, hiding nothing.
    if (!Feature(42) && Feature(18) && a_ == a2_) return HiddenByPresence(o, n);
    if (Feature(42)) return HiddenByCapabilities(n);
    return false;
  }

 private:
  // Bit n sits in byte n / 8, counted from the lowest bit: feature 42 is bit 2 of byte 5, feature
  // 18 is bit 2 of byte 2.
  bool Feature(unsigned n) const { return ((flags_[n / 8] >> (n % 8)) & 1) != 0; }

  bool HiddenBySelectedSet(const qvx::ParameterObject& o) const {
    const int gi = o.GetLong(pkey::kGroupIndex, -1);
    // Group indexes up to 99 belong to no particular set and stay visible. Nothing is hidden
    // either when the two data sets select different sets.
    if (gi <= 99 || s_ != s2_) return false;
    // Set 1 keeps group indexes 100 to 199 and set 2 keeps 200 to 255, so an index of 210 is
    // hidden under set 1 and shown under set 2. Any other selection hides nothing.
    if (s_ == 1 && !(gi >= 100 && gi < 200)) return true;
    return s_ == 2 && !(gi >= 200 && gi <= 255);
  }

  bool HiddenByPresence(const qvx::ParameterObject& o, uint32_t n) const {
    // Several applications share one presence set, for example 20, 30 and 40 all use set 1. An
    // application not listed leaves -1, and then nothing is hidden.
    int set = -1;
    if (a_ == 10) set = 0;
    if (a_ == 20 || a_ == 30 || a_ == 40) set = 1;
    if (a_ == 100 || a_ == 110 || a_ == 120) set = 2;
    if (a_ == 200 || a_ == 210) set = 3;
    const uint32_t index = o.GetIndex();
    // Applications 110 and 120 use the same set as 100 but drop these four parameters as well,
    // whatever the set says about them.
    if ((a_ == 110 || a_ == 120) && (index == 271 || index == 272 || index == 371 || index == 385)) return true;
    return set >= 0 && !presence_[set][n];
  }

  // The reader runs on the first call only, and its result is kept. This matters beyond speed,
  // since the function passed in by GetParameterIds may also change a parameter.
  bool HiddenByCapabilities(uint32_t n) {
    if (!haveCapabilities_) {
      caps_ = capabilities_();
      haveCapabilities_ = true;
    }
    // The capabilities count only if both data sets hold the same application and the capabilities
    // were read for it. If the codes do not match, every parameter stays visible.
    return a_ == a2_ && caps_.code == a_ && !caps_.set[n];
  }

  InverterDocument::FeatureFlags flags_;
  InverterDocument::Identification presence_;
  double a_;
  double a2_;
  double s_;
  double s2_;
  std::function<InverterDocument::Capabilities()> capabilities_;
  bool haveCapabilities_ = false;
  InverterDocument::Capabilities caps_;
};

}  // namespace

// Lists the parameters in sorted order after four tests: group, read right, filter, and the hiding
// rules that `all` switches off. It is not const because reading the capabilities may reset a
// stored value.
void InverterDocument::GetParameterIds(qvx::ParameterIdList& out, int fg, bool all, int criteria) {
  out.Clear();
  if (!vector_) return;
  if (criteria != 0 && criteria != 1) {
    // An unknown criteria is reported and then treated as 0, so the caller still gets a list,
    // sorted by group.
    ShowDefaultCase(criteria, __LINE__);
    criteria = 0;
  }
  const bool dataSetSwitch = HasDataSetSwitch();
  const double a = GetParameterPropertyDouble(0x2016E, pkey::kValue, -1);
  // The capabilities are of the application read now: a stored second value
  // of another one is reset, and so are the capabilities' code.
  FunctionSetRule functionSet(*this, [this, a] {
    Capabilities caps = GetCapabilities();
    // The second value of 0x230001 is compared with the application in `a`. On a mismatch it is
    // set to 0 and the local copy loses its code, so HiddenByCapabilities does not apply a set
    // that belongs to another application.
    if (HasParameterProperty(0x230001, pkey::kValue) && GetParameterPropertyDouble(0x230001, pkey::kValue2, 0) != a) {
      vector_->SetProperty(0x230001, pkey::kValue2, qv::TypedValue(0), qvx::kSetAssign, nullptr);
      caps.code = 0;
    }
    return caps;
  });

  std::vector<uint32_t> ids;
  std::vector<double> keys;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    const uint32_t id = o->GetId();
    const uint32_t group = o->GetGroup();
    // Group-17 objects join the list only under a specific filter; the unfiltered list consists of
    // group 2 alone.
    if (group != 2 && !(group == 17 && fg != kFilterAll)) continue;
    if (!CanReadParameter(id)) continue;
    if (!AdmittedByFilter(*this, *o, fg, dataSetSwitch)) continue;
    // `all` lifts the hiding by group 31 and by the function set. The read right and the filter
    // have already been applied and hold in both cases.
    if (!all) {
      if (o->GetLong(pkey::kGroup, 0) == 31) continue;
      // The range test must come before Hides, which subtracts 256 and subscripts with the result.
      if (group == 2 && SPF::IsParameter256To449(id) && functionSet.Hides(*o)) continue;
    }
    InsertSorted(ids, keys, id, SortKey(*o, criteria, pkey::kFilterGroup));
  }
  Fill(out, ids);
}

// Lists the readable group-14 parameters of one MMI group, or of all of them for -1. Sorting works
// as in GetParameterIds, except that kGroup replaces the filter group in the key.
void InverterDocument::GetMMIParameterIds(qvx::ParameterIdList& out, int group, int criteria) const {
  out.Clear();
  if (!vector_) return;
  if (criteria != 0 && criteria != 1) {
    ShowDefaultCase(criteria, __LINE__);
    criteria = 0;
  }
  const bool high = GetApplicationLevel() >= 4;
  std::vector<uint32_t> ids;
  std::vector<double> keys;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (o->GetGroup() != 14 || !CanReadParameter(o->GetId())) continue;
    const int g = o->GetLong(pkey::kGroup, 0);
    if (group != -1 && g != group) continue;
    // The same level-4 limit as in GetUsedMMIGroups; both need the same threshold, or the table
    // would offer groups whose lists are empty.
    if (g >= 2 && !high) continue;
    InsertSorted(ids, keys, o->GetId(), SortKey(*o, criteria, pkey::kGroup));
  }
  Fill(out, ids);
}

// The list is not cleared here: the sorted ids are added to whatever the caller passes in.
void InverterDocument::GetActualValueIds(qvx::ParameterIdList& out) const {
  if (!vector_) return;
  const FeatureFlags flags = GetFeatureFlags();
  auto feature = [&flags](unsigned n) { return ((flags[n / 8] >> (n % 8)) & 1) != 0; };
  const wxString vendor = qvx::ResText::LookupText(wxT("Text"), wxT("Brand"), wxT("Vendor")).Lower();
  const bool rssOrRd1 = IsTypeRSS() || IsTypeRD1();
  // Decides by id alone which values this drive or brand leaves out. Feature 58 swaps two values
  // between groups: with it, 0x6006B and 0x600EA give way to 0x24006B and 0x2400EA, which have the
  // same index in group 36. The brand text was lowercased above, so the names compared here must
  // be lowercase too.
  auto excluded = [&](uint32_t id) {
    switch (id) {
      case 0x700B0: case 0x700B1: case 0x700B2: return !feature(14);
      case 0x60090: case 0x60091: case 0x600EB: return true;
      case 0x600E4: case 0x600E5: return vendor != wxT("quistramova");
      case 0x6008F: return !rssOrRd1;
      case 0x60096: case 0x60097: return vendor != wxT("holvek") && vendor != wxT("drennik");
      case 0x600ED: case 0x600EE: case 0x600EF: return !feature(53);
      case 0x6006B: case 0x600EA: return feature(58);
      case 0x24006B: case 0x2400EA: return !feature(58);
      default: return false;
    }
  };
  std::vector<uint32_t> ids;
  std::vector<double> keys;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    const uint32_t g = o->GetGroup();
    // Group 6 is taken as it is, while groups 7 and 36 need a group index to count as an actual
    // value.
    if (g != 6 && !((g == 7 || g == 36) && o->HasProperty(pkey::kGroupIndex))) continue;
    if (!CanReadParameter(o->GetId()) || excluded(o->GetId())) continue;
    InsertSorted(ids, keys, o->GetId(), o->GetLong(pkey::kGroupIndex, -1));
  }
  for (uint32_t id : ids) out.Add(id);
}

// Group 34 covers the ids 0x220000 to 0x22FFFF. The readable ones are listed in the order of the
// vector, without sorting.
void InverterDocument::GetGroup34Ids(qvx::ParameterIdList& out) const {
  out.Clear();
  if (!vector_) return;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const uint32_t id = vector_->GetIdAt(i);
    if ((id >> 16) == 34 && CanReadParameter(id)) out.Add(id);
  }
}

void InverterDocument::GetGroup2Ids(qvx::ParameterIdList& out) const {
  out.Clear();
  if (vector_) vector_->CollectIdsOfGroup(2, out);
}

// Picks four filter groups of group 2, and 0x200CA by its id whatever its filter group. The read
// right plays no part here.
void InverterDocument::GetFilteredGroup2Ids(qvx::ParameterIdList& out) const {
  out.Clear();
  if (!vector_) return;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    if (o->GetGroup() != 2) continue;
    const int fg = o->GetLong(pkey::kFilterGroup, 0);
    if (fg == 9 || fg == 33 || fg == 34 || fg == 61 || o->GetId() == 0x200CA) out.Add(o->GetId());
  }
}

// Starts from GetFilteredGroup2Ids and adds ids by feature. The result is built in a second list
// because `out` is being iterated and must not change meanwhile.
void InverterDocument::GetRequestGroup2Ids(qvx::ParameterIdList& out) const {
  GetFilteredGroup2Ids(out);
  qvx::ParameterIdList ids;
  for (uint32_t id : out) {
    // 0x200CA is taken out here and put back below only with feature 56, so the feature decides
    // and not its presence in the vector.
    if (id != 0x200CA) ids.Add(id);
  }
  if (HasFeature(56)) ids.Add(0x200CA);
  // These ids belong to groups 24, 25 and 28, the ones GetLutIds collects. They are added without
  // asking whether the document already holds them. Feature 12 has an effect only together with
  // feature 11.
  if (HasFeature(11)) {
    for (uint32_t id : {0x190051u, 0x190052u, 0x190000u, 0x19000Au, 0x190014u, 0x19001Eu, 0x190028u, 0x190032u,
                        0x19003Cu, 0x190046u, 0x190064u, 0x190190u}) {
      ids.Add(id);
    }
    if (HasFeature(12)) ids.Add(0x1C0000);
    ids.Add(0x180000);
  }
  out = ids;
}

void InverterDocument::GetLutIds(qvx::ParameterIdList& out) const {
  out.Clear();
  if (!vector_) return;
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const uint32_t id = vector_->GetIdAt(i);
    const uint32_t g = id >> 16;
    if (g == 24 || g == 25 || g == 28) out.Add(id);
  }
}

// The lists are function-local statics, so the returned reference stays valid after the call and
// callers need no copy.
const std::vector<uint32_t>& InverterDocument::GetParameterSetGuardIds(bool quendalE) {
  static const std::vector<uint32_t> kBase{0x2000E, 0x20025};
  static const std::vector<uint32_t> kE{0x20072, 0x200F0, 0x20276};
  return quendalE ? kE : kBase;
}

// Only the two drive kinds tested here have guarded parameters; for others the answer is false. If
// both tests were true, the E list would be used.
bool InverterDocument::IsParameterSetGuard(uint32_t id) const {
  if (!IsQuendalBase() && !IsQuendalE()) return false;
  const std::vector<uint32_t>& guarded = GetParameterSetGuardIds(IsQuendalE());
  return std::find(guarded.begin(), guarded.end(), id) != guarded.end();
}

// Keeps the order of the vector and leaves out five whole groups as well as the guard ids of the
// current drive kind.
void InverterDocument::GetParameterFileIds(qvx::ParameterIdList& out) const {
  std::vector<uint32_t> ids;
  if (vector_) {
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      const uint32_t id = vector_->GetIdAt(i);
      const uint32_t g = id >> 16;
      if (g == 13 || g == 17 || g == 24 || g == 25 || g == 28) continue;
      if (IsParameterSetGuard(id)) continue;
      ids.push_back(id);
    }
  }
  Fill(out, ids);
  // Added after Fill, which clears the list, and added even when there is no vector, so the result
  // is not empty.
  out.Add(0xF0001);
}

// Selects by write level against GetAccessLevel, so a batch access code widens this list. 0x20101
// is included at any level and in any group.
void InverterDocument::GetUpdateFileIds(qvx::ParameterIdList& out) const {
  out.Clear();
  if (!vector_) return;
  const int level = GetAccessLevel();
  for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
    const qvx::ParameterObject* o = vector_->GetObjectAt(i);
    const uint32_t id = o->GetId();
    if (o->GetGroup() == 2) {
      // The default 99 lets a parameter without a group pass the tests for 31 and 63. A missing
      // write level counts as 10 and keeps it out at lower levels.
      const int g = o->GetLong(pkey::kGroup, 99);
      if (id == 0x20101 || (o->GetLong(pkey::kPwlWr, 10) <= level && g != 31 && g != 63)) out.Add(id);
    } else if (o->GetGroup() == 14) {
      // MMI groups 0 and 1 need only the write level; higher ones, and a missing group through the
      // default 10, also require level 5 exactly.
      if (o->GetLong(pkey::kPwlWr, 10) <= level && (o->GetLong(pkey::kGroup, 10) < 2 || level == 5)) out.Add(id);
    }
  }
}

void InverterDocument::GetIdentificationGroupIds(qvx::ParameterIdList& out) const {
  out.Clear();
  for (uint32_t id : {0x40000u, 0x50000u, 0xC0000u}) {
    // While connecting, an id already in the document is skipped, so only those still to come are
    // listed. In other states all three are returned.
    if (state_ == kStateConnectingTo && HasParameter(id)) continue;
    out.Add(id);
  }
}

// Collects the ids that pass both filters: membership in `ids`, and a difference between the value
// under `key` and the second value. `out` and `ids` must be separate lists, since `out` is cleared
// before `ids` is read.
void InverterDocument::CollectChangedIds(qvx::ParameterIdList& out, const qvx::ParameterIdList& ids,
                                         const wxString& key, double relative, double absolute) const {
  out.Clear();
  if (!vector_) return;
  ZelmorSPFNativeIDFilter inList;
  inList.AddAll(ids.Ids());
  const DifferentPropertyValuesFilter differs(key, pkey::kValue2, relative, absolute);
  const qvx::ParameterObjectFilterAND both(inList, differs);
  vector_->CollectIds(out, &both);
}

// ---- Texts -------------------------------------------------------------------------

wxString InverterDocument::GetParameterLabel(uint32_t id) const {
  return GetParameterPropertyString(id, pkey::kLabel, wxString());
}

wxString InverterDocument::GetParameterUnit(uint32_t id) const {
  return GetParameterPropertyString(id, pkey::kUnit, wxString());
}

wxString InverterDocument::GetParameterUnitText(uint32_t id, const wxString& valueKey) const {
  wxString unit = GetParameterPropertyString(id, pkey::kUnit, wxString());
  // The second data set may have a unit of its own; where it has none, the first unit remains as
  // the default.
  if (valueKey == pkey::kValue2) unit = GetParameterPropertyString(id, pkey::kUnit2, unit);
  // These two units describe how a value is written and are not meant to stand behind it, so the
  // text is empty. GetParameterUnit still returns them unchanged.
  if (unit == wxT("int") || unit == wxT("ipv4")) return wxString();
  return unit;
}

int32_t InverterDocument::GetParameterPrecision(uint32_t id) const {
  return GetParameterPropertyInt(id, pkey::kPrec, 0);
}

// Without a number text of its own, a group-2 parameter shows its index in decimal: 0x2008A
// becomes 138. Groups other than 2 and 14 show the whole id, so 0x700C2 becomes #000700C2.
wxString InverterDocument::GetParameterDisplayName(uint32_t id) const {
  const uint32_t group = id >> 16;
  if (group == 2) {
    const wxString number = GetParameterPropertyString(id, pkey::kZelmorId, wxString::Format(wxT("%u"), id & 0xFFFF));
    return ParameterDisplayNameText.Format(number, GetParameterPropertyString(id, pkey::kLabel, wxT("???")));
  }
  if (group == 14) return MmiDataDisplayNameText.Format(wxString::Format(wxT("%u"), id & 0xFFFF));
  return wxString::Format(wxT("#%08lX"), static_cast<unsigned long>(id));
}

// Uses the group-2 form of the name for every id. A missing number text stays empty here, without
// the fallback to the index found in GetParameterDisplayName.
wxString InverterDocument::GetParameterErrorMessage(uint32_t id, int errorCode) const {
  const wxString name = ParameterDisplayNameText.Format(GetParameterPropertyString(id, pkey::kZelmorId, wxString()),
                                                        GetParameterPropertyString(id, pkey::kLabel, wxT("???")));
  return GetParameterErrorText(errorCode, name);
}

wxString InverterDocument::GetParameterErrorText(int errorCode, const wxString& prefix) {
  const qvx::ResTextError* text = DocumentTexts::FindParameterErrorText(errorCode);
  if (text) return text->Format(prefix);
  return DocumentTexts::UnknownError.Format(prefix, wxString::Format(wxT("%d"), errorCode));
}

// Packs the scattered status values of the drive into a nearly gapless range of error codes. Each
// run is shifted by a constant: 30 to 49 become 20 to 39, 513 becomes 40, and 514 to 516 become 41
// to 43. A new status must not land on a code already in use, since GetParameterErrorText finds
// its text by that code.
int InverterDocument::GetErrorCodeFromSPF(SPF::ErrorCode s) {
  static const int kLow[] = {0, 9, 10, 5, 6, 11, 12, 8, 13, 14, 15, 16, 17, 18, 19};
  // The low values follow no constant shift, so a table maps them: 3 gives 5 and 7 gives 8. Its 15
  // entries must match the limit of 14.
  if (s <= 14) return kLow[s];
  if (s >= 30 && s <= 49) return static_cast<int>(s) - 10;
  if (s == 513) return 40;
  if (s >= 514 && s <= 516) return static_cast<int>(s) - 473;
  if (s == 518) return 44;
  if (s >= 523 && s <= 526) return static_cast<int>(s) - 478;
  if (s >= 528 && s <= 531) return static_cast<int>(s) - 479;
  if (s == 533) return 53;
  if (s >= 544 && s <= 564) return static_cast<int>(s) - 490;
  if (s >= 592 && s <= 611) return static_cast<int>(s) - 517;
  if (s == 614) return 95;
  if (s == 623) return 96;
  switch (s) {
    case 4200: return 97;
    case 4201: return 98;
    case 4202: return 99;
    case 4203: return 100;
    case 4204: return 101;
    // This one leaves the sequence and maps to 4, so 102 is not produced between 101 and 103.
    case 4205: return 4;
    case 4206: return 103;
    case 4207: return 104;
    case 4251: return 105;
    case 4252: return 106;
    default: break;
  }
  // Reported once per value, through the application's one error path (the
  // log, and a box unless quiet): a drive answering an odd status on every
  // reply would otherwise bury the user in boxes.
  static std::mutex mutex;
  static std::set<SPF::ErrorCode> reported;
  bool first;
  {
    // The set is static and thus shared by all documents, hence the lock. Its scope ends before
    // ReportError, so a box left open does not hold up other threads in this method.
    std::lock_guard<std::mutex> lock(mutex);
    first = reported.insert(s).second;
  }
  if (first) {
    qvx::GetAppServices().ReportError(
        nullptr, SPF::DefaultCaseText.Format(wxString::Format(wxT("%u"), static_cast<unsigned>(s)),
                                             wxT("inverterdocumentaccess"), wxString::Format(wxT("%d"), __LINE__)));
  }
  return kErrUnknownCommunication;
}

wxString InverterDocument::GetDeviceErrorText(uint32_t number) const {
  return templates_ ? templates_->GetErrorText(number) : wxString();
}

size_t InverterDocument::CheckDeviceTexts(wxArrayString& texts) const {
  return vector_ ? vector_->ListMissingTexts(texts) : 0;
}

// Looks for empty labels in groups 2 and 14 and shows the names found in one message. Returns
// wxID_OK when nothing is missing, otherwise the result of the message box.
int InverterDocument::CheckLanguageTexts(const wxString& languageName) const {
  wxArrayString lines;
  if (vector_) {
    for (size_t i = 0; i < vector_->GetObjectCount(); ++i) {
      const qvx::ParameterObject* o = vector_->GetObjectAt(i);
      const uint32_t id = o->GetId();
      if ((o->GetGroup() != 2 && o->GetGroup() != 14) || id == 0xE0029) continue;
      if (!o->GetString(pkey::kLabel, wxString()).empty()) continue;
      // Parameters with a read level above 3 are not reported, even to a user who may read them. A
      // missing read level counts as 0 and is checked.
      if (!CanReadParameter(id) || o->GetLong(pkey::kPwlRd, 0) > 3) continue;
      lines.Add(DocumentTexts::LanguageTextMissing.Format(GetParameterDisplayName(id)));
    }
  }
  if (lines.empty()) return wxID_OK;
  return qvx::ShowErrorMessage(GetDocumentWindow(), DocumentTexts::LangTextMissing.Format(languageName), &lines,
                               0x20003);
}
