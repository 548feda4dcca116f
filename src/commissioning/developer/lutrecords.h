#pragma once
// The lookup table and the pulse map of a main-family drive as the document
// mirrors them (groups 24, 25 and 28) and as the drive and the image files
// hold them: the fixed records built from the parameters and stored back,
// the text form of the tables and its parsing, and the byte images the
// developer window writes (lookup-table image, parameter image, merged
// image). No windows here; the developer panel shows and edits the values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "link/spf/spfconnection.h"

class InverterDocument;

namespace qvx {
class ParameterIdList;
}

namespace developer {

// Parameter ids (group << 16 | index).
constexpr uint32_t kLutHeaderRecordId = 0x180000;  // its arrival ends a read
constexpr uint32_t kLutValue1Id = 0x180001;
constexpr uint32_t kLutLength1Id = 0x180002;
constexpr uint32_t kLutLength2Id = 0x180003;
constexpr uint32_t kLutValue4Id = 0x180004;
constexpr uint32_t kLutFlagsId = 0x180005;
constexpr uint32_t kLutTextId = 0x180006;
constexpr uint32_t kScalar1Id = 0x190051;
constexpr uint32_t kScalar2Id = 0x190052;
constexpr uint32_t kGridFirstId = 0x190000;  // row r: 0x190000 + 10 r, values + 1..8
constexpr uint32_t kGridLastId = 0x19004E;
constexpr uint32_t kTable1RecordId = 0x190064;
constexpr uint32_t kTable1FirstId = 0x190065;
constexpr uint32_t kTable2RecordId = 0x190190;
constexpr uint32_t kTable2FirstId = 0x190191;
constexpr uint32_t kPulseMapRecordId = 0x1C0000;
constexpr uint32_t kPulseMapFirstId = 0x1C0001;
constexpr uint32_t kPulseMapGroup = 28;

constexpr size_t kGridSize = 8;
constexpr size_t kGridSlots = kGridSize * kGridSize;
constexpr size_t kTableEntries = 256;
constexpr size_t kPulseMapEntries = SPF::kPulseMapSize / 4;  // 557

// Byte offsets in LutData (the two scalars, the grid, the two tables).
constexpr size_t kGridOffset = 8;
constexpr size_t kTable1Offset = 264;
constexpr size_t kTable2Offset = 1288;

// A lookup-table image: the header followed by the data, 2344 bytes.
constexpr size_t kLutImageSize = SPF::kLutHeaderSize + SPF::kLutDataSize;
using LutBinImage = std::array<uint8_t, kLutImageSize>;

// Header flag set in every written image.
constexpr uint32_t kImageFlag = 0x4;

// Bytes 60..63 of a parameter image entry (FF 00 FF 00 on disk).
constexpr uint32_t kParameterEntryFiller = 0x00FF00FF;
constexpr size_t kParameterEntrySize = 64;

// Between the lookup-table and the parameter part of a merged image.
extern const char kMergeSeparator[17];  // "QRDseparatorZKP!", 16 bytes used

// The kind of the lookup table by its header flags: 0 without flags, 2 (the
// "ASM" kind) with bit 4, else 1.
int TableKind(uint32_t flags);

// --- Records from the parameters (a missing parameter leaves its bytes 0) ----

// All zero without a document.
SPF::LutHeader BuildLutHeader(const InverterDocument* document);
SPF::LutData BuildLutData(const InverterDocument* document);
SPF::PulsMapData BuildPulsMapData(const InverterDocument* document);

// The present grid ids (0x190001..0x19004E whose index is no multiple of
// 10) in ascending order, at most 64: the record has 64 slots, and a
// document holding more candidates fills them with the first 64.
std::vector<uint32_t> GridIds(const InverterDocument* document);
// The values of those ids as 32-bit floats (empty without a document).
std::vector<float> TakeTableSnapshot(const InverterDocument* document);

// Header and data as an image, the image flag set in the copy.
LutBinImage MakeLutBinImage(const SPF::LutHeader& header, const SPF::LutData& data);

// --- Storing back (each field stored, also when 0; ids the document lacks are
// left out, as the document refuses them) -------------------------------------

void StoreLutHeader(InverterDocument& document, const LutBinImage& image);
void StoreScalars(InverterDocument& document, const LutBinImage& image);
void StoreGridValues(InverterDocument& document, const LutBinImage& image);
void StoreTable1(InverterDocument& document, const LutBinImage& image);
void StoreTable2(InverterDocument& document, const LutBinImage& image);
void StorePulsMap(InverterDocument& document, const SPF::PulsMapData& map);
// The five stores of a whole image, in that order.
void StoreLutImage(InverterDocument& document, const LutBinImage& image);

// --- Table texts ---------------------------------------------------------------

// The values of the present ids of [first, first + count) as the text box
// shows them: each followed by ", " unless it is the last id of the range.
wxString FormatValues(const InverterDocument* document, uint32_t first, size_t count);

// The text split at ",": empty fields count up to the last field that holds
// any character (so "1,2,,," gives two tokens, ",,," one empty token and ""
// none); blanks stay in the tokens.
std::vector<wxString> SplitTokens(const wxString& text);

// One token as a plain decimal number 0..4294967295, blanks around it
// allowed; a token of blanks only is 0. "010" is ten and "09" nine (no
// octal or hexadecimal forms); anything else is refused.
bool ParseToken(const wxString& token, uint32_t* value);

// Tokens of a table text into values: false with the message to show when
// there are more than `maxCount` tokens ("Too many values"), fewer than
// `minCount` ("Too few values"), or a token is no number.
bool ParseValues(const wxString& text, size_t minCount, size_t maxCount, std::vector<uint32_t>* values,
                 wxString* message);

// --- Images and file names ----------------------------------------------------

// The parameter image of the ids: 64 bytes per group-2 parameter (its
// 60-byte drive record and the filler), nothing for other ids.
std::vector<uint8_t> BuildParameterImage(const InverterDocument& document, const qvx::ParameterIdList& ids);

// Lookup-table bytes, the separator tag, parameter bytes.
std::vector<uint8_t> BuildMergedImage(const std::vector<uint8_t>& lut, const std::vector<uint8_t>& parameters);

// A text from a header made fit for a file name: characters below 32, "/",
// "\\" and "." become "_", so no folder and no ".." can come of it.
wxString SafeFileNamePart(const wxString& text);
// V + "-" + T + suffix: header value 1 as a signed number, the header text
// made safe.
wxString DefaultImageName(const SPF::LutHeader& header, const wxString& suffix);
// L + "_" + P: the lookup-table file's name up to its last "." (empty without
// one), the parameter file's name with its extension.
wxString DefaultMergeName(const wxString& lutPath, const wxString& parameterPath);

}  // namespace developer
