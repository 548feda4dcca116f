#pragma once
// The second family's id rules, and QuendalEParameterTemplates, the
// parameter descriptions of its kind-1 drives.
//
// Id rules. Program ids are group << 16 | index. In groups 2 (parameters)
// and 6 (actual values) the index encodes the drive's parameter address in
// decimal digits, set x 1000 + menu x 100 + number (menu: kind-1 drives
// only; the index is read as a signed 16-bit value). Reads are queued and
// answered in the device-id form (ToDeviceId); a device id of group 2 or 6
// splits, by the drive kind, into the three address words of the library's
// single-parameter read, the first two of which address a write. The id
// functions are pure and callable from any thread.
//
// Templates. Loaded once per process, on first use, from "devicetexts3.csv"
// and "customdevicetexts3.csv" in the language of the UI texts, then
// completed by rules that give every parameter its number text ("P1-10"),
// group, sort key and access levels. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <wx/string.h>

#include "quendal/quendaltemplatestore.h"

namespace qvx {
class ParameterObjectVector;
}

namespace Quendal {

// The address parts of an index.
struct IndexParts {
  int32_t number = 0;  // index mod 100
  int32_t menu = 0;    // (index / 100) mod 10
  int32_t set = 0;     // index / 1000
};
IndexParts SplitIndex(uint32_t id);

// The drive kind of a drive id: 2 when (id & 0xF0FF) == 2, else 1 when
// (id & 0xF000) == 0x1000, else 0 (a drive whose parameters cannot be
// addressed).
int GetDriveKind(uint32_t driveId);

// The address words of a device id for the drive kind; false (words
// unchanged) for a kind neither 1 nor 2. Groups other than 2 and 6 leave
// the words unchanged.
bool SplitDeviceId(int kind, uint32_t deviceId, uint32_t& first, uint32_t& second, uint32_t& third);

// The 16-bit word a raw drive value is written as: the value rounded
// (floor of value + 0.5) and taken as signed (-32768..-1) or unsigned
// (0..65535); false, with the word 0, for a value beyond both ranges or not
// a number, which is refused (E201) rather than cut to its low 16 bits.
bool ToDriveWord(double rawValue, uint16_t& word);

// The block ids of the library's whole-record reads.
constexpr uint32_t kDriveInfoId = 0x50000;
constexpr uint32_t kDriveStatusId = 0x70058;
constexpr uint32_t kDriveVariablesId = 0x170000;

}  // namespace Quendal

class QuendalEParameterTemplates : public QuendalTemplatesOf<QuendalEParameterTemplates> {
 public:
  static const wxString kDeviceTextTable;        // "devicetexts3.csv"
  static const wxString kCustomDeviceTextTable;  // "customdevicetexts3.csv"
  // Actual-value numbers kept per parameter set: 13, 15, 16, 17, 18, 47.
  static const std::vector<uint16_t> PerSetActualValueNumbers;

  // Loads unless loaded; loading messages go to the parent (may be null).
  explicit QuendalEParameterTemplates(wxWindow* parent = nullptr);

  // The actual values (group 6), in template order; the version is not used.
  void CollectActualValueIds(qvx::ParameterIdList& ids, uint32_t version) override;

  // --- Id rules ---------------------------------------------------------------

  // 0 for a group-2 index above 3999; else (group << 16) + index.
  static uint32_t MakeId(uint32_t group, uint16_t index);
  static bool IsDriveKind2(uint32_t driveId);
  static bool IsDriveKind1(uint32_t driveId);
  // Groups 3 and 8 -> 0x70058 (read with the drive status); 5 -> 0x50000
  // (the information block); 7 -> 0x70058, but 0x70102 -> 0x170000 (the
  // variables block); 2 -> 0x20000 + index mod 1000 (every set addresses
  // the drive's one parameter); 6 -> 0x60000 + index mod 1000 unless the
  // number is kept per set; other groups unchanged.
  static uint32_t ToDeviceId(uint32_t id);
  // Group 2: (number, 0, 0); group 6: (0, number, set).
  static void SplitIdKind2(uint32_t deviceId, uint32_t& first, uint32_t& second, uint32_t& third);
  // Group 2: (menu, number, 0); group 6: (0, number, set).
  static void SplitIdKind1(uint32_t deviceId, uint32_t& first, uint32_t& second, uint32_t& third);
  // Appends the ids a document reads cyclically: information, status,
  // variables, and actual value 13 of sets 0 to 4.
  static void AddCyclicIds(std::vector<uint32_t>& ids);
  // Removes every occurrence, keeping the order of the rest.
  static void RemoveId(std::vector<uint32_t>& ids, uint32_t id);

  // Number texts, groups, sort keys and access levels from the ids, and the
  // fixed settings of single parameters.
  static void CompleteTemplates(qvx::ParameterObjectVector& templates);

 private:
  friend class QuendalTemplatesOf<QuendalEParameterTemplates>;
  explicit QuendalEParameterTemplates(NoLoad) {}
};

// The settings both drive kinds share: the manual-control templates and the
// read levels of some information values and drive variables.
void ApplyQuendalCommonTemplates(qvx::ParameterObjectVector& templates);

// Completes each template by its group: a parameter (group 2) and an
// information value (group 6) by the kind's own function, a drive variable
// (group 7) alike for both kinds: sorted by its index, read from level 2.
using CompleteTemplate = void (*)(qvx::ParameterObjectVector& templates, uint32_t id,
                                  const Quendal::IndexParts& parts);
void CompleteTemplatesByGroup(qvx::ParameterObjectVector& templates, CompleteTemplate parameter,
                              CompleteTemplate information);

// The values shown and edited as hexadecimal, four digits.
void ShowAsHex(qvx::ParameterObjectVector& templates, std::initializer_list<uint32_t> ids);
