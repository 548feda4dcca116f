#pragma once
// qvx::ParameterIdList, the ordered list of parameter ids without duplicates
// that vectors, filters, collectors and documents fill and read.
//
// Ids keep the order in which they were first added; adding an id that is
// present does nothing. Membership is answered from a hash set once the list
// outgrows a short linear scan, so lists of thousands of ids stay linear to
// build and constant to test.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

namespace qvx {

class ParameterIdList {
 public:
  ParameterIdList() = default;
  // The ids of the list in order, duplicates dropped.
  explicit ParameterIdList(const std::vector<uint32_t>& ids);
  ParameterIdList(std::initializer_list<uint32_t> ids);

  // Appends unless present; true when appended.
  bool Add(uint32_t id);
  // Add of every id in order; the number appended.
  size_t AddAll(const ParameterIdList& other);
  size_t AddAll(const std::vector<uint32_t>& ids);
  bool Contains(uint32_t id) const;

  size_t Count() const { return ids_.size(); }
  bool IsEmpty() const { return ids_.empty(); }
  // Index below Count().
  uint32_t operator[](size_t index) const { return ids_[index]; }
  const std::vector<uint32_t>& Ids() const { return ids_; }
  std::vector<uint32_t>::const_iterator begin() const { return ids_.begin(); }
  std::vector<uint32_t>::const_iterator end() const { return ids_.end(); }

  void Clear();

  bool operator==(const ParameterIdList& other) const { return ids_ == other.ids_; }
  bool operator!=(const ParameterIdList& other) const { return ids_ != other.ids_; }

 private:
  // Up to this many ids a scan is faster than hashing.
  static constexpr size_t kLinearLimit = 16;

  std::vector<uint32_t> ids_;
  std::unordered_set<uint32_t> index_;  // filled once ids_ exceeds kLinearLimit
};

}  // namespace qvx
