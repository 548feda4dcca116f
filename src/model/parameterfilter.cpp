/*
 * Decides which parameter objects belong to a selection and gathers the ids that change
 * notifications report. The combining filters hold cloned operands and ask them through Match, so
 * a condition is a tree that Clone copies as a whole. The collectors override the observer's
 * callbacks and add the reported id to their lists, answering true like the defaults. The family
 * filters at the end test an object's group, id, version bounds or property values; two of them
 * share one version test.
 */
#include "model/parameterfilter.h"

#include <algorithm>

#include "linktypes/spfparameterids.h"
#include "model/parameterkeys.h"

namespace qvx {

namespace {

// Cloning frees the caller from keeping its operand alive: a filter built on the stack may go away
// once the combination exists. Null stays null, which Matches later reads as a missing operand.
std::unique_ptr<ParameterObjectFilter> CloneOrNone(const ParameterObjectFilter* filter) {
  return filter ? filter->Clone() : nullptr;
}

// A missing operand counts as matching.
bool Matches(const std::unique_ptr<ParameterObjectFilter>& filter, const ParameterObject& object) {
  return !filter || filter->Match(object);
}

}  // namespace

bool ParameterObjectFilter::Match(const ParameterObject&) const { return true; }

ParameterObjectFilterNOT::ParameterObjectFilterNOT(const ParameterObjectFilter* operand)
    : operand_(CloneOrNone(operand)) {}

// Written by hand because a unique_ptr member can't be copied; the operand is cloned, so the two
// filters share nothing.
ParameterObjectFilterNOT::ParameterObjectFilterNOT(const ParameterObjectFilterNOT& other)
    : ParameterObjectFilter(other), operand_(CloneOrNone(other.operand_.get())) {}

ParameterObjectFilterNOT& ParameterObjectFilterNOT::operator=(
    const ParameterObjectFilterNOT& other) {
  // The new clone is complete before the assignment releases the old operand.
  if (this != &other) operand_ = CloneOrNone(other.operand_.get());
  return *this;
}

bool ParameterObjectFilterNOT::Match(const ParameterObject& object) const {
  return !Matches(operand_, object);
}

std::unique_ptr<ParameterObjectFilter> ParameterObjectFilterNOT::Clone() const {
  // The copy constructor clones the operand in turn, so one call copies the whole tree below this
  // filter through the virtual Clone of each node.
  return std::make_unique<ParameterObjectFilterNOT>(*this);
}

ParameterObjectFilterAND::ParameterObjectFilterAND(const ParameterObjectFilter* first,
                                                   const ParameterObjectFilter* second)
    : first_(CloneOrNone(first)), second_(CloneOrNone(second)) {}

ParameterObjectFilterAND::ParameterObjectFilterAND(const ParameterObjectFilterAND& other)
    : ParameterObjectFilter(other),
      first_(CloneOrNone(other.first_.get())),
      second_(CloneOrNone(other.second_.get())) {}

ParameterObjectFilterAND& ParameterObjectFilterAND::operator=(
    const ParameterObjectFilterAND& other) {
  if (this != &other) {
    first_ = CloneOrNone(other.first_.get());
    second_ = CloneOrNone(other.second_.get());
  }
  return *this;
}

bool ParameterObjectFilterAND::Match(const ParameterObject& object) const {
  // The second operand is asked only when the first matches, so a cheap or selective condition is
  // best put first.
  return Matches(first_, object) && Matches(second_, object);
}

std::unique_ptr<ParameterObjectFilter> ParameterObjectFilterAND::Clone() const {
  return std::make_unique<ParameterObjectFilterAND>(*this);
}

ParameterObjectFilterOR::ParameterObjectFilterOR(const ParameterObjectFilter* first,
                                                 const ParameterObjectFilter* second)
    : first_(CloneOrNone(first)), second_(CloneOrNone(second)) {}

ParameterObjectFilterOR::ParameterObjectFilterOR(const ParameterObjectFilterOR& other)
    : ParameterObjectFilter(other),
      first_(CloneOrNone(other.first_.get())),
      second_(CloneOrNone(other.second_.get())) {}

ParameterObjectFilterOR& ParameterObjectFilterOR::operator=(const ParameterObjectFilterOR& other) {
  if (this != &other) {
    first_ = CloneOrNone(other.first_.get());
    second_ = CloneOrNone(other.second_.get());
  }
  return *this;
}

bool ParameterObjectFilterOR::Match(const ParameterObject& object) const {
  // Stops at the first operand that matches; a missing first operand therefore decides the result
  // without the second being asked.
  return Matches(first_, object) || Matches(second_, object);
}

std::unique_ptr<ParameterObjectFilter> ParameterObjectFilterOR::Clone() const {
  return std::make_unique<ParameterObjectFilterOR>(*this);
}

// --- Observer and collectors ----------------------------------------------------------

bool ParameterObjectObserver::OnReserved1(uint32_t, ParameterObject*) { return true; }
bool ParameterObjectObserver::OnReserved2(uint32_t, ParameterObject*) { return true; }
bool ParameterObjectObserver::OnObjectCreated(uint32_t, ParameterObject*) { return true; }
bool ParameterObjectObserver::OnPropertyChanged(uint32_t, ParameterObject*, const wxString&) {
  return true;
}
bool ParameterObjectObserver::OnValueUpdated(uint32_t, ParameterObject*) { return true; }
bool ParameterObjectObserver::OnObjectAdded(uint32_t, ParameterObject*) { return true; }
bool ParameterObjectObserver::OnReserved7(uint32_t, ParameterObject*) { return true; }

bool ModifiedCreatedCollector::OnObjectCreated(uint32_t id, ParameterObject*) {
  created_.Add(id);
  return true;
}

// The key is dropped: the list tells that an object changed but not which property. An id created
// and then changed in the same batch is in both lists, since neither callback looks at the
// other's.
bool ModifiedCreatedCollector::OnPropertyChanged(uint32_t id, ParameterObject*, const wxString&) {
  modified_.Add(id);
  return true;
}

bool ModifiedCreatedCollector::OnValueUpdated(uint32_t id, ParameterObject*) {
  modified_.Add(id);
  return true;
}

bool ModifiedCreatedCollector::OnObjectAdded(uint32_t id, ParameterObject*) {
  created_.Add(id);
  return true;
}

// The four callbacks feed the same list, so creations and changes stay interleaved as they were
// reported, and a reader can't tell afterwards which kind an id came from.
bool ModifiedOrCreatedCollector::OnObjectCreated(uint32_t id, ParameterObject*) {
  ids_.Add(id);
  return true;
}

bool ModifiedOrCreatedCollector::OnPropertyChanged(uint32_t id, ParameterObject*,
                                                   const wxString&) {
  ids_.Add(id);
  return true;
}

bool ModifiedOrCreatedCollector::OnValueUpdated(uint32_t id, ParameterObject*) {
  ids_.Add(id);
  return true;
}

bool ModifiedOrCreatedCollector::OnObjectAdded(uint32_t id, ParameterObject*) {
  ids_.Add(id);
  return true;
}

}  // namespace qvx

// --- Selections of the device families ---------------------------------------------------

namespace {

// Used by the actual-value filters of both families, so a change here affects both.
constexpr uint32_t kActualValueGroup = 6;
constexpr uint32_t kIntActualValueGroup = 7;
constexpr uint32_t kSignedIntActualValueGroup = 36;
constexpr uint32_t kSimulationValueGroup = 34;
// One below kAnyDeviceVersion, so as the default maximum it admits each version that gets as far
// as the comparison.
constexpr uint32_t kHighestVersion = 0xFFFFFFFE;

// Steps 2-4 of the version test shared by the actual and simulation values.
bool IsInVersionRange(const qvx::ParameterObject& object, uint32_t version) {
  const bool hasMin = object.HasProperty(qvx::pkey::kMinVersionNumber);
  const bool hasMax = object.HasProperty(qvx::pkey::kMaxVersionNumber);
  if (!hasMin && !hasMax) return true;
  // Must come before the comparison: as a plain number 0xFFFFFFFF is above the default maximum
  // 0xFFFFFFFE, and an object with only a minimum would be rejected.
  if (version == kAnyDeviceVersion) return true;
  // With the major number in the upper 16 bits, a plain unsigned comparison orders by major, then
  // minor. For an object with only the minimum 0x00030000, version 0x00030005 passes and
  // 0x0002FFFF does not. Both bounds are inclusive.
  return object.GetULong(qvx::pkey::kMinVersionNumber, 0) <= version &&
         version <= object.GetULong(qvx::pkey::kMaxVersionNumber, kHighestVersion);
}

}  // namespace

// The braces matter: they make a list holding this one group, whereas parentheses would make a
// vector of that many zeros. The same goes for the pair below, where parentheses would repeat the
// second number.
ZelmorSPFGroupFilter::ZelmorSPFGroupFilter(uint32_t group) : groups_{group} {}

ZelmorSPFGroupFilter::ZelmorSPFGroupFilter(uint32_t group1, uint32_t group2)
    : groups_{group1, group2} {}

bool ZelmorSPFGroupFilter::Match(const qvx::ParameterObject& object) const {
  return std::find(groups_.begin(), groups_.end(), object.GetGroup()) != groups_.end();
}

std::unique_ptr<qvx::ParameterObjectFilter> ZelmorSPFGroupFilter::Clone() const {
  return std::make_unique<ZelmorSPFGroupFilter>(*this);
}

bool ZelmorSPFNativeIDFilter::Match(const qvx::ParameterObject& object) const {
  // The filter is itself the list, so ids added to it after construction take part in the next
  // match.
  return Contains(object.GetId());
}

std::unique_ptr<qvx::ParameterObjectFilter> ZelmorSPFNativeIDFilter::Clone() const {
  return std::make_unique<ZelmorSPFNativeIDFilter>(*this);
}

bool ZelmorSPFParameterFilter::Match(const qvx::ParameterObject& object) const {
  return object.GetGroup() == SPF::kGroupParameter;
}

std::unique_ptr<qvx::ParameterObjectFilter> ZelmorSPFParameterFilter::Clone() const {
  return std::make_unique<ZelmorSPFParameterFilter>(*this);
}

bool ZelmorActualValuesFilter::Match(const qvx::ParameterObject& object) const {
  const uint32_t group = object.GetGroup();
  if (group != kActualValueGroup) {
    if (group != kIntActualValueGroup && group != kSignedIntActualValueGroup) return false;
    // Group 6 skips this test. For groups 7 and 36 only the presence of the property counts; its
    // value isn't read.
    if (!object.HasProperty(qvx::pkey::kGroupIndex)) return false;
  }
  return IsInVersionRange(object, version_);
}

std::unique_ptr<qvx::ParameterObjectFilter> ZelmorActualValuesFilter::Clone() const {
  return std::make_unique<ZelmorActualValuesFilter>(*this);
}

bool ZelmorSimulationValuesFilter::Match(const qvx::ParameterObject& object) const {
  // The group is compared first, so version properties are looked up just for objects of group 34.
  return object.GetGroup() == kSimulationValueGroup && IsInVersionRange(object, version_);
}

std::unique_ptr<qvx::ParameterObjectFilter> ZelmorSimulationValuesFilter::Clone() const {
  return std::make_unique<ZelmorSimulationValuesFilter>(*this);
}

bool QuendalActualValuesFilter::Match(const qvx::ParameterObject& object) const {
  // Unlike the Zelmor filter this takes no device version, so version bounds on an object have no
  // effect here.
  return object.GetGroup() == kActualValueGroup;
}

std::unique_ptr<qvx::ParameterObjectFilter> QuendalActualValuesFilter::Clone() const {
  return std::make_unique<QuendalActualValuesFilter>(*this);
}

bool ParameterGroupNameFilter::Match(const qvx::ParameterObject& object) const {
  // The default 9999 is neither of the two accepted numbers, so an object without the property
  // doesn't match.
  const int32_t filterGroup = object.GetLong(qvx::pkey::kFilterGroup, 9999);
  return filterGroup == 31 || filterGroup == 63;
}

std::unique_ptr<qvx::ParameterObjectFilter> ParameterGroupNameFilter::Clone() const {
  return std::make_unique<ParameterGroupNameFilter>(*this);
}

DifferentPropertyValuesFilter::DifferentPropertyValuesFilter()
    : relative_(kDefaultRelative), absolute_(kDefaultAbsolute) {}

DifferentPropertyValuesFilter::DifferentPropertyValuesFilter(const wxString& key1,
                                                             const wxString& key2,
                                                             double relative, double absolute)
    : key1_(key1), key2_(key2), relative_(relative), absolute_(absolute) {}

bool DifferentPropertyValuesFilter::Match(const qvx::ParameterObject& object) const {
  // With the default tolerances and a second value of 100, the allowed difference is about
  // 0.0000119: 100.00001 counts as equal and isn't matched, 100.0001 is. When the second value is
  // 0 the relative part vanishes and only the tiny absolute tolerance remains, so nearly any
  // nonzero first value matches.
  return !object.PropertiesEqual(key1_, key2_, relative_, absolute_);
}

std::unique_ptr<qvx::ParameterObjectFilter> DifferentPropertyValuesFilter::Clone() const {
  return std::make_unique<DifferentPropertyValuesFilter>(*this);
}
