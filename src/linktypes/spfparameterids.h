#pragma once
// Parameter ids of the main device family: how an id is built from group and
// index and checked, which id is queued when a value is asked for, the fixed
// id sets that documents and windows read, and the bit tests of the PC-side
// oscilloscope.
//
// An id is group << 16 | index (both 16 bits). Groups 2 (parameters, table
// 9) and 14 (operator-panel descriptions, table 90) take only indexes
// 0-1023; group 16 is an alias of group 2 for reading.

#include <cstdint>
#include <vector>

#include "linktypes/spfdatatypes.h"

namespace SPF {

constexpr uint32_t kGroupParameter = 2;
constexpr uint32_t kGroupMmi = 14;
constexpr uint32_t kGroupParameterAlias = 16;
constexpr uint32_t kMaxParameterIndex = 1023;

// A list of parameter ids in insertion order; "unique" adding keeps it free
// of duplicates.
using IdList = std::vector<uint32_t>;

inline uint32_t GetIdGroup(uint32_t id) { return id >> 16; }
inline uint32_t GetIdIndex(uint32_t id) { return id & 0xFFFF; }

// --- Building and checking ids ----------------------------------------------

// Group 2: ParameterId(index); group 14: Type14Id(index); any other group
// (group << 16) + the low 16 bits of the index.
uint32_t MakeId(uint32_t group, uint32_t index);
// 0x00020000 (0x000E0000) + the low 16 bits of the index when they are at
// most 1023; 0 otherwise.
uint32_t ParameterId(uint32_t index);
uint32_t Type14Id(uint32_t index);

// On the low 16 bits: kReservedIndex (4204) for 31 and 32, kEmptyRecord
// (4203) above 1023, else 0.
ErrorCode CheckParameterIndex(uint32_t index);
// kEmptyRecord for an empty record, else CheckParameterIndex of its index.
ErrorCode CheckRecord(const ParameterRecord& record);

// The id queued when a window asks for a value: groups 3, 4, 5, 8, 9, 10, 12
// and 21 are read whole (group << 16), a group-16 id becomes the parameter id
// of its index; every other id stays.
uint32_t GetReadRequestId(uint32_t id);
// The groups read whole and answered under the group's id (group << 16).
bool IsWholeGroupRead(uint32_t group);
// False for groups 0, 1, 2, 14, 15 and 16.
bool IsGroupReadId(uint32_t id);
// Groups 2, 14, 24, 25 and 28.
bool IsParameterLikeGroup(uint32_t id);
// Parameters whose record texts and limits are written together with the
// value: 0x20046-0x2004F, 0x20090-0x20099, 0x201C2-0x201C7, 0x201CC,
// 0x201CE-0x201DF, 0x201E4-0x201F7.
bool IsRecordTextParameter(uint32_t id);
// 0x20100-0x201C1.
bool IsParameter256To449(uint32_t id);
// The low 16 bits are below 600 (1024).
bool IsParameterIndexBelow600(uint32_t id);
bool IsParameterIndexBelow1024(uint32_t id);

// --- Id lists -----------------------------------------------------------------

// Appends unless present; true when appended.
bool AddUniqueId(IdList& list, uint32_t id);
// AddUniqueId for each id of `other`; the number appended.
size_t AddUniqueIds(IdList& list, const IdList& other);
bool ContainsId(const IdList& list, uint32_t id);
// The same operations under the names the parameter filters use.
inline bool AddUniqueIdB(IdList& list, uint32_t id) { return AddUniqueId(list, id); }
inline size_t AddUniqueIdsB(IdList& list, const IdList& other) { return AddUniqueIds(list, other); }
inline bool ContainsIdB(const IdList& list, uint32_t id) { return ContainsId(list, id); }

// --- Fixed id sets --------------------------------------------------------------
// Each appends to the list in a fixed order; AddGroup25Ids adds unique ids,
// the others append plainly.

// The 600 parameter ids of indexes 0-599.
void AddAllParameterIds(IdList& list);
// The whole-group reads of the actual values, the drive state and control
// bits, the 20 operating points and the counters.
void AddActualValueIds(IdList& list);
// AddActualValueIds, then AddAllParameterIds: what a document reads when it
// reads everything.
void AddStandardReadIds(IdList& list);
void AddStatusGroupIds(IdList& list);
// 0xB0000-0xB0013, the recorded operating points.
void AddGroup11Ids(IdList& list);
void AddControlBitIds(IdList& list);
// Parameters 5, 7, 41 and 53.
void AddKeyParameterIds(IdList& list);
void AddOverviewIds(IdList& list);
void AddIOStimulationIds(IdList& list);
void AddSimulationIds(IdList& list);
// The lookup-table blocks (unique).
void AddGroup25Ids(IdList& list);

// The values of one group (unique, except group 2, which is
// AddAllParameterIds); nothing for a group without a set.
void AddGroupIds(uint32_t group, IdList& list);
// AddGroupIds for each group in order.
void AddGroupsIds(const std::vector<uint32_t>& groups, IdList& list);

// --- Oscilloscope bit tests -------------------------------------------------------

// 1 for a value that is a single bit (the status bits 0x30001-0x30008,
// 0x3000F, 0x30010, the outputs 0x80001-0x80007 and 0x150015), 2 for
// 0x70098, 0x700A5, 0x700A9, 0x700B0-0x700B2 and 0x700B9, else 0.
int GetScopeValueKind(uint32_t id);
// The one-byte channel code requested for an id; the digital outputs depend
// on the feature flags; any id without a code of its own gives its low byte.
uint8_t GetScopeChannelCode(uint32_t id, const FeatureFlags& features);
// The bit of a sampled word that an id names; false for ids that name none.
bool GetStatusBit(uint32_t id, uint32_t word, const FeatureFlags& features);
// 0x70075, 0x70076, 0x70077 and 0x7008D.
bool IsControlBitId(uint32_t id);

}  // namespace SPF
