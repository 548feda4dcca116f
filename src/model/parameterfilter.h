#pragma once
// Predicates over parameter objects (qvx::ParameterObjectFilter and its
// combinations and selections by group, id list, firmware version and
// differing values), the observer through which vectors report created
// objects and changed properties, and the collectors that gather the ids a
// batch of changes touched so that listeners are told once per id.

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/parameteridlist.h"
#include "model/parameterobject.h"

namespace qvx {

// A predicate over one object; copied by cloning. A null filter pointer
// handed to a vector operation matches every object.
class ParameterObjectFilter {
 public:
  virtual ~ParameterObjectFilter() = default;
  // The base matches every object.
  virtual bool Match(const ParameterObject& object) const;
  // A new, independently owned copy.
  virtual std::unique_ptr<ParameterObjectFilter> Clone() const = 0;

 protected:
  ParameterObjectFilter() = default;
  ParameterObjectFilter(const ParameterObjectFilter&) = default;
  ParameterObjectFilter& operator=(const ParameterObjectFilter&) = default;
};

// Combinations own clones of their operands. A missing operand counts as
// matching: AND with one missing operand is the other, OR with one matches
// everything, NOT of nothing matches nothing.
class ParameterObjectFilterNOT : public ParameterObjectFilter {
 public:
  explicit ParameterObjectFilterNOT(const ParameterObjectFilter* operand);
  explicit ParameterObjectFilterNOT(const ParameterObjectFilter& operand)
      : ParameterObjectFilterNOT(&operand) {}
  ParameterObjectFilterNOT(const ParameterObjectFilterNOT& other);
  ParameterObjectFilterNOT& operator=(const ParameterObjectFilterNOT& other);
  bool Match(const ParameterObject& object) const override;
  std::unique_ptr<ParameterObjectFilter> Clone() const override;

 private:
  std::unique_ptr<ParameterObjectFilter> operand_;
};

class ParameterObjectFilterAND : public ParameterObjectFilter {
 public:
  ParameterObjectFilterAND(const ParameterObjectFilter* first, const ParameterObjectFilter* second);
  ParameterObjectFilterAND(const ParameterObjectFilter& first, const ParameterObjectFilter& second)
      : ParameterObjectFilterAND(&first, &second) {}
  ParameterObjectFilterAND(const ParameterObjectFilterAND& other);
  ParameterObjectFilterAND& operator=(const ParameterObjectFilterAND& other);
  bool Match(const ParameterObject& object) const override;
  std::unique_ptr<ParameterObjectFilter> Clone() const override;

 private:
  std::unique_ptr<ParameterObjectFilter> first_;
  std::unique_ptr<ParameterObjectFilter> second_;
};

class ParameterObjectFilterOR : public ParameterObjectFilter {
 public:
  ParameterObjectFilterOR(const ParameterObjectFilter* first, const ParameterObjectFilter* second);
  ParameterObjectFilterOR(const ParameterObjectFilter& first, const ParameterObjectFilter& second)
      : ParameterObjectFilterOR(&first, &second) {}
  ParameterObjectFilterOR(const ParameterObjectFilterOR& other);
  ParameterObjectFilterOR& operator=(const ParameterObjectFilterOR& other);
  bool Match(const ParameterObject& object) const override;
  std::unique_ptr<ParameterObjectFilter> Clone() const override;

 private:
  std::unique_ptr<ParameterObjectFilter> first_;
  std::unique_ptr<ParameterObjectFilter> second_;
};

// Told by vectors and objects about changes; every default does nothing and
// returns true. The object pointer may be null where a caller reports an id
// it stored by other means.
class ParameterObjectObserver {
 public:
  virtual ~ParameterObjectObserver() = default;
  // Not sent by anything.
  virtual bool OnReserved1(uint32_t id, ParameterObject* object);
  virtual bool OnReserved2(uint32_t id, ParameterObject* object);
  // A vector created the object (ParameterObjectVector::CreateObject).
  virtual bool OnObjectCreated(uint32_t id, ParameterObject* object);
  // A property was added or assigned a different value.
  virtual bool OnPropertyChanged(uint32_t id, ParameterObject* object, const wxString& key);
  // Sent directly by whoever stored a value from the drive.
  virtual bool OnValueUpdated(uint32_t id, ParameterObject* object);
  // Not sent by anything; the first collector files it as a creation.
  virtual bool OnObjectAdded(uint32_t id, ParameterObject* object);
  virtual bool OnReserved7(uint32_t id, ParameterObject* object);
};

// Two id lists, in order of first notification: modified (property changed,
// value updated) and created (object created or added).
class ModifiedCreatedCollector : public ParameterObjectObserver {
 public:
  bool OnObjectCreated(uint32_t id, ParameterObject* object) override;
  bool OnPropertyChanged(uint32_t id, ParameterObject* object, const wxString& key) override;
  bool OnValueUpdated(uint32_t id, ParameterObject* object) override;
  bool OnObjectAdded(uint32_t id, ParameterObject* object) override;

  const ParameterIdList& GetModifiedIds() const { return modified_; }
  const ParameterIdList& GetCreatedIds() const { return created_; }

 private:
  ParameterIdList modified_;
  ParameterIdList created_;
};

// One id list in order of first notification: every id that was created,
// added, changed or updated during a batch, each once.
class ModifiedOrCreatedCollector : public ParameterObjectObserver {
 public:
  bool OnObjectCreated(uint32_t id, ParameterObject* object) override;
  bool OnPropertyChanged(uint32_t id, ParameterObject* object, const wxString& key) override;
  bool OnValueUpdated(uint32_t id, ParameterObject* object) override;
  bool OnObjectAdded(uint32_t id, ParameterObject* object) override;

  const ParameterIdList& GetIds() const { return ids_; }

 private:
  ParameterIdList ids_;
};

}  // namespace qvx

// --- Selections of the device families -------------------------------------------
// The group of an object is id >> 16, its index id & 0xFFFF.

// The object's group is one of the list.
class ZelmorSPFGroupFilter : public qvx::ParameterObjectFilter {
 public:
  explicit ZelmorSPFGroupFilter(uint32_t group);
  ZelmorSPFGroupFilter(uint32_t group1, uint32_t group2);
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;
  const std::vector<uint32_t>& GetGroups() const { return groups_; }

 private:
  std::vector<uint32_t> groups_;
};

// The ordered id list of the system that doubles as a filter: it matches the
// objects whose id it holds.
class ZelmorSPFNativeIDFilter : public qvx::ParameterObjectFilter, public qvx::ParameterIdList {
 public:
  using qvx::ParameterIdList::ParameterIdList;
  ZelmorSPFNativeIDFilter() = default;
  explicit ZelmorSPFNativeIDFilter(const qvx::ParameterIdList& ids) : qvx::ParameterIdList(ids) {}
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;
};

// Group 2, the parameters (ids 0x20000-0x2FFFF).
class ZelmorSPFParameterFilter : public qvx::ParameterObjectFilter {
 public:
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;
};

// Device versions are major << 16 | minor; kAnyVersion stands for every one.
// An object without "min_version_number" and "max_version_number" exists in
// every version; otherwise min (0 when missing) <= version <= max
// (0xFFFFFFFE when missing).
constexpr uint32_t kAnyDeviceVersion = 0xFFFFFFFF;

// Actual values a drive of the version offers: group 6, or groups 7 and 36
// with a "group_index", within the object's version range.
class ZelmorActualValuesFilter : public qvx::ParameterObjectFilter {
 public:
  explicit ZelmorActualValuesFilter(uint32_t version) : version_(version) {}
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;

 private:
  uint32_t version_;
};

// Simulation values (group 34) within the object's version range.
class ZelmorSimulationValuesFilter : public qvx::ParameterObjectFilter {
 public:
  explicit ZelmorSimulationValuesFilter(uint32_t version) : version_(version) {}
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;

 private:
  uint32_t version_;
};

// Actual values of the second family: group 6.
class QuendalActualValuesFilter : public qvx::ParameterObjectFilter {
 public:
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;
};

// Group-name entries: "filter_group" (9999 when missing) is 31 or 63.
class ParameterGroupNameFilter : public qvx::ParameterObjectFilter {
 public:
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;
};

// The object's two properties differ: not PropertiesEqual(key1, key2,
// relative, absolute) (different types differ; doubles within
// |value2| x relative + absolute are equal).
class DifferentPropertyValuesFilter : public qvx::ParameterObjectFilter {
 public:
  // The default tolerances: the single-precision epsilon and smallest
  // normal value.
  static constexpr double kDefaultRelative = 1.1920928955078125e-07;
  static constexpr double kDefaultAbsolute = 1.1754943508222875e-38;

  // Both keys empty.
  DifferentPropertyValuesFilter();
  DifferentPropertyValuesFilter(const wxString& key1, const wxString& key2,
                                double relative = kDefaultRelative,
                                double absolute = kDefaultAbsolute);
  bool Match(const qvx::ParameterObject& object) const override;
  std::unique_ptr<qvx::ParameterObjectFilter> Clone() const override;

 private:
  wxString key1_;
  wxString key2_;
  double relative_;
  double absolute_;
};
