/*
 * Builds and checks 32-bit parameter ids, fills lists with fixed id sets and picks single bits out
 * of sampled words. These are free functions without shared state; most decide by the group in the
 * high 16 bits, the rest by exact ids or the index alone. The set functions append to the caller's
 * list without clearing it, so several can be combined on one list. A display id may first go
 * through GetReadRequestId, while the scope functions pair a channel code with the bit
 * GetStatusBit later extracts.
 */
#include "linktypes/spfparameterids.h"

#include <algorithm>
#include <initializer_list>

namespace SPF {

namespace {

// `end` is excluded, so 0x30001 to 0x30009 accepts 0x30008 last; the Append helpers below include
// their last id.
bool InRange(uint32_t id, uint32_t first, uint32_t end) { return id >= first && id < end; }

// Appends first..last inclusive.
void AppendRange(IdList& list, uint32_t first, uint32_t last) {
  // `last` must be below 0xFFFFFFFF, or ++id wraps to 0 and the loop does not end.
  for (uint32_t id = first; id <= last; ++id) list.push_back(id);
}

void AppendUniqueRange(IdList& list, uint32_t first, uint32_t last) {
  for (uint32_t id = first; id <= last; ++id) AddUniqueId(list, id);
}

void AppendUnique(IdList& list, std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids) AddUniqueId(list, id);
}

bool IsStatusBitId(uint32_t id) { return InRange(id, 0x30001, 0x30009) || id == 0x3000F || id == 0x30010; }
bool IsOutputBitId(uint32_t id) { return InRange(id, 0x80001, 0x80008); }

bool FeatureBit(const FeatureFlags& features, size_t byte, unsigned bit) { return (features[byte] >> bit) & 1; }

}  // namespace

// --- Building and checking ids ----------------------------------------------

uint32_t MakeId(uint32_t group, uint32_t index) {
  if (group == kGroupParameter) return ParameterId(index);
  if (group == kGroupMmi) return Type14Id(index);
  // Masking the index keeps it from carrying into the group: group 3 with index 0x10005 gives
  // 0x30005.
  return (group << 16) + GetIdIndex(index);
}

uint32_t ParameterId(uint32_t index) {
  const uint32_t low = GetIdIndex(index);
  // A complete id is accepted too, since only its low half counts. Index 1023 gives 0x203FF, while
  // 1024 gives 0, which callers must treat as no id.
  return low <= kMaxParameterIndex ? (kGroupParameter << 16) + low : 0;
}

uint32_t Type14Id(uint32_t index) {
  const uint32_t low = GetIdIndex(index);
  return low <= kMaxParameterIndex ? (kGroupMmi << 16) + low : 0;
}

ErrorCode CheckParameterIndex(uint32_t index) {
  const uint32_t low = GetIdIndex(index);
  // Only this check refuses 31 and 32; ParameterId still builds ids for them.
  if (low == 31 || low == 32) return kReservedIndex;
  if (low > kMaxParameterIndex) return kEmptyRecord;
  return kOk;
}

ErrorCode CheckRecord(const ParameterRecord& record) {
  if (!record.IsValid()) return kEmptyRecord;
  return CheckParameterIndex(record.GetIndex());
}

// Takes a bare group number, unlike the neighbouring tests that take an id; a full id such as
// 0x30001 would fall through to false.
bool IsWholeGroupRead(uint32_t group) {
  switch (group) {
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 12:
    case 21:
      return true;
    default:
      return false;
  }
}

uint32_t GetReadRequestId(uint32_t id) {
  const uint32_t group = GetIdGroup(id);
  if (IsWholeGroupRead(group)) return group << 16;
  // Index 7 of the alias, 0x100007, becomes 0x20007; an alias index above 1023 becomes 0.
  if (group == kGroupParameterAlias) return ParameterId(GetIdIndex(id));
  return id;
}

bool IsGroupReadId(uint32_t id) {
  switch (GetIdGroup(id)) {
    case 0:
    case 1:
    case kGroupParameter:
    case kGroupMmi:
    case 15:
    case kGroupParameterAlias:
      return false;
    // Unlisted groups count as group reads here, so group 7 gives true although
    // IsWholeGroupRead(7) is false.
    default:
      return true;
  }
}

bool IsParameterLikeGroup(uint32_t id) {
  switch (GetIdGroup(id)) {
    case kGroupParameter:
    case kGroupMmi:
    case 24:
    case 25:
    case 28:
      return true;
    default:
      return false;
  }
}

bool IsRecordTextParameter(uint32_t id) {
  // In decimal the indexes are 70-79, 144-153, 450-455, 460, 462-479 and 484-503. The gaps, such
  // as 461 (0x201CD), are left out.
  return InRange(id, 0x20046, 0x20050) || InRange(id, 0x20090, 0x2009A) || InRange(id, 0x201C2, 0x201C8) ||
         id == 0x201CC || InRange(id, 0x201CE, 0x201E0) || InRange(id, 0x201E4, 0x201F8);
}

bool IsParameter256To449(uint32_t id) { return InRange(id, 0x20100, 0x201C2); }
bool IsParameterIndexBelow600(uint32_t id) { return GetIdIndex(id) < 600; }
bool IsParameterIndexBelow1024(uint32_t id) { return GetIdIndex(id) < 1024; }

// --- Id lists -----------------------------------------------------------------

bool AddUniqueId(IdList& list, uint32_t id) {
  if (ContainsId(list, id)) return false;
  list.push_back(id);
  return true;
}

size_t AddUniqueIds(IdList& list, const IdList& other) {
  size_t added = 0;
  // By index: `other` may be the list itself, which then stays unchanged.
  for (size_t i = 0; i < other.size(); ++i) {
    // An id repeated within `other` is appended and counted once.
    if (AddUniqueId(list, other[i])) ++added;
  }
  return added;
}

bool ContainsId(const IdList& list, uint32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// --- Fixed id sets --------------------------------------------------------------

void AddAllParameterIds(IdList& list) {
  // Includes the reserved indexes 31 and 32. A second call on the same list appends all 600 again.
  for (uint32_t index = 0; index < 600; ++index) list.push_back(ParameterId(index));
}

void AddActualValueIds(IdList& list) {
  // The first eight entries are the group requests that IsWholeGroupRead accepts; the group 7 ids
  // are requested singly. With the 20 ids of group 11 and the final one this makes 34.
  list.insert(list.end(), {0x150000, 0x30000, 0x40000, 0x50000, 0x80000, 0x90000, 0xA0000, 0xC0000, 0x70058, 0x7008D,
                           0x70075, 0x70076, 0x70077});
  AddGroup11Ids(list);
  list.push_back(0x130000);
}

void AddStandardReadIds(IdList& list) {
  AddActualValueIds(list);
  AddAllParameterIds(list);
}

void AddStatusGroupIds(IdList& list) { list.insert(list.end(), {0x40000, 0x50000, 0xC0000}); }

void AddGroup11Ids(IdList& list) { AppendRange(list, 0xB0000, 0xB0013); }

void AddControlBitIds(IdList& list) { list.insert(list.end(), {0x7008D, 0x70075, 0x70076, 0x70077}); }

void AddKeyParameterIds(IdList& list) {
  for (uint32_t index : {5u, 7u, 41u, 53u}) list.push_back(ParameterId(index));
}

void AddOverviewIds(IdList& list) {
  // These are ids of single values. Passed through GetReadRequestId, the eleven collapse to three
  // requests: 0x30000, 0x90000 and 0x150000.
  AppendRange(list, 0x30001, 0x30004);
  list.insert(list.end(), {0x3000F, 0x30010, 0x90001, 0x90002, 0x90007, 0x150011, 0x150012});
}

void AddIOStimulationIds(IdList& list) {
  AppendRange(list, 0xD0001, 0xD0003);
  AppendRange(list, 0xD000B, 0xD0010);
  list.push_back(0xD0015);
  AppendRange(list, 0xD001F, 0xD0021);
  list.insert(list.end(), {0xD0029, 0xD002A});
}

void AddSimulationIds(IdList& list) { list.insert(list.end(), {0x2200D8, 0x2200D7, 0x2200D6, 0x2200D5}); }

void AddGroup25Ids(IdList& list) {
  AppendUnique(list, {0x190051, 0x190052});
  // The step is decimal: index 10 gives 0x19000A, and the last, 70, gives 0x190046.
  for (uint32_t index = 0; index <= 70; index += 10) AddUniqueId(list, 0x190000 + index);
  AppendUnique(list, {0x190064, 0x190190});
}

// The order of the calls is the order in the list, and it is not ascending everywhere: group 5
// puts 0x5000A before 0x50006. Ids already present keep their place.
void AddGroupIds(uint32_t group, IdList& list) {
  switch (group) {
    case kGroupParameter:
      AddAllParameterIds(list);
      break;
    case 3:
      AppendUniqueRange(list, 0x30001, 0x30004);
      AppendUnique(list, {0x3000F, 0x30010, 0x30005, 0x30021, 0x30022, 0x30024, 0x30023, 0x30007, 0x30008, 0x30009});
      break;
    case 4:
      AppendUniqueRange(list, 0x40001, 0x40007);
      break;
    case 5:
      AppendUniqueRange(list, 0x50001, 0x50005);
      AppendUnique(list, {0x5000A, 0x50006, 0x5000C});
      AppendUniqueRange(list, 0x50007, 0x50009);
      AddUniqueId(list, 0x5000B);
      break;
    case 8:
      AppendUnique(list, {0x80001, 0x80002, 0x80007});
      AppendUniqueRange(list, 0x80003, 0x80005);
      AddUniqueId(list, 0x80006);
      break;
    case 9:
      AppendUnique(list, {0x90001, 0x90002, 0x90007});
      AppendUniqueRange(list, 0x90003, 0x90006);
      AddUniqueId(list, 0x90009);
      break;
    case 10:
      AppendUniqueRange(list, 0xA0001, 0xA0003);
      break;
    case 11:
      AppendUniqueRange(list, 0xB0000, 0xB0013);
      break;
    case 12:
      AppendUniqueRange(list, 0xC0001, 0xC0003);
      break;
    case 13:
      AppendUniqueRange(list, 0xD0001, 0xD0003);
      AppendUniqueRange(list, 0xD000B, 0xD0010);
      AddUniqueId(list, 0xD0015);
      AppendUniqueRange(list, 0xD001F, 0xD0021);
      AppendUnique(list, {0xD0029, 0xD002A});
      AppendUniqueRange(list, 0xD005B, 0xD005E);
      break;
    case 21:
      AppendUnique(list, {0x150011, 0x150012});
      break;
    case 22:
      AddUniqueId(list, 0x160001);
      break;
    default:
      break;
  }
}

void AddGroupsIds(const std::vector<uint32_t>& groups, IdList& list) {
  for (uint32_t group : groups) AddGroupIds(group, list);
}

// --- Oscilloscope bit tests -------------------------------------------------------

int GetScopeValueKind(uint32_t id) {
  // Kind 1 covers the same ids that GetStatusBit can decode, so a new single-bit id has to be
  // added to both.
  if (IsStatusBitId(id) || IsOutputBitId(id) || id == 0x150015) return 1;
  if (id == 0x70098 || id == 0x700A5 || id == 0x700A9 || InRange(id, 0x700B0, 0x700B3) || id == 0x700B9) return 2;
  return 0;
}

uint8_t GetScopeChannelCode(uint32_t id, const FeatureFlags& features) {
  switch (id) {
    case 0x90001:
      return 135;
    case 0x90002:
      return 136;
    case 0x90003:
      return 148;
    case 0x90005:
      return 144;
    case 0x90006:
      return 145;
    case 0x90007:
      return 236;
    case 0x90009:
      return 235;
    case 0x150015:
      return 188;
    default:
      break;
  }
  // The status bits share one channel because they are bits of the same word; GetStatusBit
  // separates them afterwards.
  if (IsStatusBitId(id)) return 79;
  if (IsOutputBitId(id)) {
    // The order matters: with both flags set, byte 5 wins and the code is 187.
    if (FeatureBit(features, 5, 4)) return 187;
    if (FeatureBit(features, 0, 4)) return 186;
    return 114;
  }
  // Different ids can share a code: parameter 300 (0x2012C) gives 44, as parameter 44 does.
  return static_cast<uint8_t>(id & 0xFF);
}

bool GetStatusBit(uint32_t id, uint32_t word, const FeatureFlags& features) {
  // The index is one above the bit number: 0x30001 is bit 0 and 0x30008 bit 7, as 0x3000F is bit
  // 14.
  if (InRange(id, 0x30001, 0x30009)) return (word >> (id - 0x30001)) & 1;
  if (id == 0x3000F) return (word >> 14) & 1;
  if (id == 0x30010) return (word >> 15) & 1;
  if (InRange(id, 0x80001, 0x80005)) {
    const uint32_t n = id - 0x80001;
    // With the flag set each output has one bit, otherwise a whole byte in which any nonzero value
    // means on. For 0x80003, n is 2: bit 2 in the first case, bits 16-23 in the second.
    if (FeatureBit(features, 0, 3)) return (word >> n) & 1;
    return ((word >> (8 * n)) & 0xFF) != 0;
  }
  if (InRange(id, 0x80005, 0x80008)) return (word >> (4 + id - 0x80005)) & 1;
  // Both bits 16 and 17 must be set; 0x10000 alone gives false.
  if (id == 0x150015) return (word & 0x30000) == 0x30000;
  return false;
}

bool IsControlBitId(uint32_t id) { return id == 0x70075 || id == 0x70076 || id == 0x70077 || id == 0x7008D; }

}  // namespace SPF
