/*
 * ids_ holds the order and index_ is only a lookup aid, left empty until the list passes 16 ids.
 * Insertions all run through Add and Clear empties both, so the set never disagrees with the list.
 */
#include "model/parameteridlist.h"

#include <algorithm>

namespace qvx {

ParameterIdList::ParameterIdList(const std::vector<uint32_t>& ids) { AddAll(ids); }

ParameterIdList::ParameterIdList(std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids) Add(id);
}

bool ParameterIdList::Contains(uint32_t id) const {
  if (ids_.size() <= kLinearLimit) {
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
  }
  return index_.count(id) != 0;
}

bool ParameterIdList::Add(uint32_t id) {
  if (Contains(id)) return false;
  ids_.push_back(id);
  if (ids_.size() > kLinearLimit) {
    // The 17th id finds the set empty and loads all 17; from the 18th on, just the new id goes in.
    if (index_.empty()) {
      index_.insert(ids_.begin(), ids_.end());
    } else {
      index_.insert(id);
    }
  }
  return true;
}

size_t ParameterIdList::AddAll(const ParameterIdList& other) {
  if (&other == this) return 0;
  return AddAll(other.ids_);
}

size_t ParameterIdList::AddAll(const std::vector<uint32_t>& ids) {
  if (&ids == &ids_) return 0;
  size_t added = 0;
  for (uint32_t id : ids) {
    if (Add(id)) ++added;
  }
  return added;
}

void ParameterIdList::Clear() {
  ids_.clear();
  index_.clear();
}

}  // namespace qvx
