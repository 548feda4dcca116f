/*
 * Copies a drive's lookup table and pulse map between document parameters and fixed little-endian
 * byte records, and converts table texts and file names. The builders read the document into
 * zeroed records, so whatever is absent stays 0; MakeLutBinImage joins header and data into one
 * image, and the Store functions take such an image apart again. Both directions share the byte
 * offsets and first ids from the header, so a change of layout has to be made in both.
 * FormatValues and ParseValues turn tables into editable text and back. No state is kept between
 * calls.
 */
#include "commissioning/developer/lutrecords.h"

#include <algorithm>
#include <cstring>

#include <wx/filename.h>

#include "commissioning/developer/developertexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/parameteridlist.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametervector.h"

namespace developer {

// The array has 17 elements because the literal ends in a zero byte; BuildMergedImage appends the
// first 16 and leaves that zero out.
const char kMergeSeparator[17] = "QRDseparatorZKP!";

namespace {

namespace pkey = qvx::pkey;

// Dereferences the document without a check, so each builder returns early on null before calling
// it.
uint32_t UIntOf(const InverterDocument* document, uint32_t id) {
  return document->GetParameterPropertyUInt(id, pkey::kValue, 0);
}

void StoreUInt(InverterDocument& document, uint32_t id, uint32_t value) {
  document.SetParameterValue(id, pkey::kValue, qv::TypedValue(value), true, nullptr, -1);
}

void StoreFloat(InverterDocument& document, uint32_t id, float value) {
  document.SetParameterValue(id, pkey::kValue, qv::TypedValue(static_cast<double>(value)), true, nullptr, -1);
}

// The first `length` present values of [first, first + 256) into the words
// at `out`; the other words stay 0.
void FillTable(const InverterDocument* document, uint32_t length, uint32_t first, uint8_t* out) {
  // Counts the words written, not the ids visited: an absent id uses up no slot. With ids first
  // and first + 2 present, first + 1 absent and length 2, the two values land in bytes 0..3 and
  // 4..7.
  size_t slot = 0;
  // The length is a document value and may exceed 256. The bound on k keeps the writes inside the
  // 1024 bytes of one table, beyond which table 1 would run into table 2 (264 + 1024 = 1288).
  for (uint32_t k = 0; k < kTableEntries && slot < length; ++k) {
    const uint32_t id = first + k;
    if (!document->HasParameter(id)) continue;
    SPF::PutLE32(out + 4 * slot, UIntOf(document, id));
    ++slot;
  }
}

// Stores all 256 words whatever the table length says, so the zeros behind a short table replace
// older entries in the document.
void StoreTable(InverterDocument& document, const uint8_t* words, uint32_t first) {
  for (uint32_t k = 0; k < kTableEntries; ++k) StoreUInt(document, first + k, SPF::GetLE32(words + 4 * size_t{k}));
}

}  // namespace

// Flags 0x4 give 1 and 0x14 give 2. An image from MakeLutBinImage has bit 0x4 set, so its flags do
// not yield 0.
int TableKind(uint32_t flags) {
  if (flags == 0) return 0;
  return (flags & 0x10) != 0 ? 2 : 1;
}

// Layout: value 1 at byte 0, the two lengths as 16-bit words at 4 and 6, value 4 at 8, the flags
// at 12 and the text from 16 to 31. StoreLutHeader reads the same offsets.
SPF::LutHeader BuildLutHeader(const InverterDocument* document) {
  SPF::LutHeader header{};
  if (document == nullptr) return header;
  SPF::PutLE32(header.data(), UIntOf(document, kLutValue1Id));
  SPF::PutLE16(header.data() + 4, static_cast<uint16_t>(UIntOf(document, kLutLength1Id)));
  SPF::PutLE16(header.data() + 6, static_cast<uint16_t>(UIntOf(document, kLutLength2Id)));
  SPF::PutLE32(header.data() + 8, UIntOf(document, kLutValue4Id));
  SPF::PutLE32(header.data() + 12, UIntOf(document, kLutFlagsId));
  if (document->HasParameter(kLutTextId)) {
    SPF::CopyTextToField(document->GetParameterPropertyString(kLutTextId, pkey::kValue, wxString()),
                         header.data() + 16, 16);
  }
  return header;
}

std::vector<uint32_t> GridIds(const InverterDocument* document) {
  std::vector<uint32_t> ids;
  if (document == nullptr) return ids;
  // The index within the group decides: 0x19000A has index 10 and is skipped, 0x19000B has index
  // 11 and is the first value of the second row.
  for (uint32_t id = kGridFirstId + 1; id <= kGridLastId && ids.size() < kGridSlots; ++id) {
    if (SPF::GetIdIndex(id) % 10 != 0 && document->HasParameter(id)) ids.push_back(id);
  }
  return ids;
}

// Element i belongs to GridIds()[i]. The values are narrowed to float here, the precision the
// record holds.
std::vector<float> TakeTableSnapshot(const InverterDocument* document) {
  std::vector<float> snapshot;
  for (uint32_t id : GridIds(document)) {
    snapshot.push_back(static_cast<float>(document->GetParameterPropertyDouble(id, pkey::kValue, 0.0)));
  }
  return snapshot;
}

SPF::LutData BuildLutData(const InverterDocument* document) {
  SPF::LutData data{};
  if (document == nullptr) return data;
  const auto scalar = [&](uint32_t id, size_t offset) {
    if (!document->HasParameter(id)) return;
    SPF::PutFloatLE(data.data() + offset,
                    static_cast<float>(document->GetParameterPropertyDouble(id, pkey::kValue, 0.0)));
  };
  scalar(kScalar1Id, 0);
  scalar(kScalar2Id, 4);
  const std::vector<float> grid = TakeTableSnapshot(document);
  // GridIds gives at most 64 ids, so the grid ends at 8 + 4 * 64 = 264, exactly where table 1
  // begins. Raising that limit would overwrite the table.
  for (size_t slot = 0; slot < grid.size(); ++slot) SPF::PutFloatLE(data.data() + kGridOffset + 4 * slot, grid[slot]);
  FillTable(document, UIntOf(document, kLutLength1Id), kTable1FirstId, data.data() + kTable1Offset);
  FillTable(document, UIntOf(document, kLutLength2Id), kTable2FirstId, data.data() + kTable2Offset);
  return data;
}

// Word k belongs to id kPulseMapFirstId + k. An absent id reads as 0 and keeps its place, so later
// entries do not move up.
SPF::PulsMapData BuildPulsMapData(const InverterDocument* document) {
  SPF::PulsMapData map{};
  if (document == nullptr) return map;
  for (uint32_t k = 0; k < kPulseMapEntries; ++k) SPF::PutLE32(map.data() + 4 * size_t{k}, UIntOf(document, kPulseMapFirstId + k));
  return map;
}

LutBinImage MakeLutBinImage(const SPF::LutHeader& header, const SPF::LutData& data) {
  LutBinImage image{};
  std::memcpy(image.data(), header.data(), header.size());
  std::memcpy(image.data() + header.size(), data.data(), data.size());
  // Changes the flags word of the image alone; the caller's header keeps its flags. Flags 0x10
  // become 0x14.
  SPF::PutLE32(image.data() + 12, SPF::GetLE32(image.data() + 12) | kImageFlag);
  return image;
}

void StoreLutHeader(InverterDocument& document, const LutBinImage& image) {
  StoreUInt(document, kLutValue1Id, SPF::GetLE32(image.data()));
  StoreUInt(document, kLutLength1Id, SPF::GetLE16(image.data() + 4));
  StoreUInt(document, kLutLength2Id, SPF::GetLE16(image.data() + 6));
  StoreUInt(document, kLutValue4Id, SPF::GetLE32(image.data() + 8));
  // The flags are stored as the image has them, so the image flag reaches the document too.
  StoreUInt(document, kLutFlagsId, SPF::GetLE32(image.data() + 12));
  document.SetParameterValue(kLutTextId, pkey::kValue,
                             qv::TypedValue(SPF::GetText16At16(image.data(), SPF::kLutHeaderSize).ToStdWstring()), true,
                             nullptr, -1);
}

void StoreScalars(InverterDocument& document, const LutBinImage& image) {
  const uint8_t* data = image.data() + SPF::kLutHeaderSize;
  StoreFloat(document, kScalar1Id, SPF::GetFloatLE(data));
  StoreFloat(document, kScalar2Id, SPF::GetFloatLE(data + 4));
}

void StoreGridValues(InverterDocument& document, const LutBinImage& image) {
  const uint8_t* grid = image.data() + SPF::kLutHeaderSize + kGridOffset;
  for (uint32_t r = 0; r < kGridSize; ++r) {
    for (uint32_t c = 0; c < kGridSize; ++c) {
      // Grid ids advance by 10 per row, the floats in the image by 8. For r = 2 and c = 3 the id
      // is 0x190000 + 24 = 0x190018 and the float lies at byte 4 * 19 = 76 of the grid.
      StoreFloat(document, kGridFirstId + 10 * r + c + 1, SPF::GetFloatLE(grid + 4 * (kGridSize * r + c)));
    }
  }
}

void StoreTable1(InverterDocument& document, const LutBinImage& image) {
  StoreTable(document, image.data() + SPF::kLutHeaderSize + kTable1Offset, kTable1FirstId);
}

void StoreTable2(InverterDocument& document, const LutBinImage& image) {
  StoreTable(document, image.data() + SPF::kLutHeaderSize + kTable2Offset, kTable2FirstId);
}

void StorePulsMap(InverterDocument& document, const SPF::PulsMapData& map) {
  for (uint32_t k = 0; k < kPulseMapEntries; ++k) {
    StoreUInt(document, kPulseMapFirstId + k, SPF::GetLE32(map.data() + 4 * size_t{k}));
  }
}

// The pulse map is not part of the image and has to be stored separately with StorePulsMap.
void StoreLutImage(InverterDocument& document, const LutBinImage& image) {
  StoreLutHeader(document, image);
  StoreScalars(document, image);
  StoreGridValues(document, image);
  StoreTable1(document, image);
  StoreTable2(document, image);
}

wxString FormatValues(const InverterDocument* document, uint32_t first, size_t count) {
  wxString text;
  if (document == nullptr) return text;
  // With a count of 0 this is first - 1, so the loop does not run and the text stays empty.
  const uint32_t last = first + static_cast<uint32_t>(count) - 1;
  for (uint32_t id = first; id <= last; ++id) {
    if (!document->HasParameter(id)) continue;
    text << wxString::Format(wxS("%u"), UIntOf(document, id));
    if (id != last) text << wxS(", ");
  }
  return text;
}

std::vector<wxString> SplitTokens(const wxString& text) {
  std::vector<wxString> tokens;
  wxString field;
  for (wxUniChar ch : text) {
    if (ch == wxUniChar(',')) {
      tokens.push_back(field);
      field.clear();
    } else {
      field << ch;
    }
  }
  // The field after the last comma has no comma to close it. For an empty text this adds one empty
  // field, which the loop below removes again.
  tokens.push_back(field);
  // Empty fields after the last one that holds anything are no tokens; a
  // text of commas only is one empty token, an empty text none.
  while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
  if (tokens.empty() && !text.empty()) tokens.emplace_back();
  return tokens;
}

// On refusal *value is left as it was. An empty token passes the loop without a digit and gives 0,
// so "1,,2" means 1, 0, 2.
bool ParseToken(const wxString& token, uint32_t* value) {
  wxString digits = token;
  digits.Trim(true).Trim(false);
  uint64_t number = 0;
  for (wxUniChar ch : digits) {
    if (ch < wxUniChar('0') || ch > wxUniChar('9')) return false;
    number = number * 10 + static_cast<uint64_t>(ch.GetValue() - '0');
    // Tested after each digit, so the 64-bit number cannot overflow however long the token is:
    // 4294967296 is refused at its tenth digit.
    if (number > UINT32_MAX) return false;
  }
  *value = static_cast<uint32_t>(number);
  return true;
}

// The counts are tested before any token is parsed, so a wrong count leaves *values untouched.
// After a bad token *values is already resized and partly filled; use it only when the result is
// true. The message is written only on failure.
bool ParseValues(const wxString& text, size_t minCount, size_t maxCount, std::vector<uint32_t>* values,
                 wxString* message) {
  const std::vector<wxString> tokens = SplitTokens(text);
  if (tokens.size() > maxCount) {
    *message = text::TooManyValues.GetText();
    return false;
  }
  if (tokens.size() < minCount) {
    *message = text::TooFewValues.GetText();
    return false;
  }
  values->assign(tokens.size(), 0);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!ParseToken(tokens[i], &(*values)[i])) {
      // Trim changes the string in place, hence the copy. The position in the message counts from
      // 1: in "1, x3" the token "x3" is number 2.
      wxString shown = tokens[i];
      *message = text::NotANumber.Format(shown.Trim(true).Trim(false), wxString::Format(wxS("%zu"), i + 1));
      return false;
    }
  }
  return true;
}

// Entries follow the order of ids, but an id without a record is skipped, so an entry's position
// need not match its position in ids. A document whose parameter vector is of another type gives
// an empty image.
std::vector<uint8_t> BuildParameterImage(const InverterDocument& document, const qvx::ParameterIdList& ids) {
  std::vector<uint8_t> image;
  const auto* vector = dynamic_cast<const ZelmorParameterObjectVector*>(document.GetParameterVector());
  if (vector == nullptr) return image;
  for (uint32_t id : ids) {
    SPF::ParameterRecord record;
    if (!vector->BuildParameterInfoRecord(SPF::GetReadRequestId(id), record)) continue;
    image.insert(image.end(), record.Bytes(), record.Bytes() + SPF::ParameterRecord::kSize);
    uint8_t filler[4];
    // Fills the 60-byte record up to 64 bytes, so entry n starts at byte 64 * n.
    SPF::PutLE32(filler, kParameterEntryFiller);
    image.insert(image.end(), filler, filler + sizeof filler);
  }
  return image;
}

// The separator starts where the lookup-table bytes end: after a full image of 2344 bytes it takes
// bytes 2344..2359 and the parameters start at 2360.
std::vector<uint8_t> BuildMergedImage(const std::vector<uint8_t>& lut, const std::vector<uint8_t>& parameters) {
  std::vector<uint8_t> merged(lut);
  merged.insert(merged.end(), kMergeSeparator, kMergeSeparator + 16);
  merged.insert(merged.end(), parameters.begin(), parameters.end());
  return merged;
}

// Replaces one character by one, so the length stays the same: "a.b/c" becomes "a_b_c".
wxString SafeFileNamePart(const wxString& text) {
  wxString safe;
  for (wxUniChar ch : text) {
    const bool bad = ch < wxUniChar(32) || ch == wxUniChar('/') || ch == wxUniChar('\\') || ch == wxUniChar('.');
    safe << (bad ? wxUniChar('_') : ch);
  }
  return safe;
}

// A value 1 of 0xFFFFFFFF appears as "-1-". The suffix is appended unchanged, so it can bring the
// dot of a file extension.
wxString DefaultImageName(const SPF::LutHeader& header, const wxString& suffix) {
  const int32_t value1 = static_cast<int32_t>(SPF::GetLE32(header.data()));
  return wxString::Format(wxS("%i-"), value1) + SafeFileNamePart(SPF::GetText16At16(header.data(), header.size())) +
         suffix;
}

wxString DefaultMergeName(const wxString& lutPath, const wxString& parameterPath) {
  const wxString lutName = wxFileName(lutPath).GetFullName();
  // Searches from the end, so only the last extension goes: "motor.v2.bin" and "p.bin" give
  // "motor.v2_p.bin".
  const int dot = lutName.Find('.', true);
  const wxString stem = dot == wxNOT_FOUND ? wxString() : lutName.Left(static_cast<size_t>(dot));
  return stem + wxS("_") + wxFileName(parameterPath).GetFullName();
}

}  // namespace developer
