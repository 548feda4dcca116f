// The developer window's image files and table texts: a lookup-table image
// read into a document (StoreLutImage), the merge of a lookup-table and a
// parameter image, the file names made from an image's header, and the
// table texts typed into its boxes (ParseValues).
//
// What must hold:
// - an image of the right size stored into a document builds the same image
//   again (the image flag set; the same numbers, a NaN stays a NaN and a
//   zero may lose its sign; a table as long as the
//   header says, zero after it), and the name made of its
//   header holds no folder, no "." and no control character;
// - a merged image is the lookup-table bytes, the 16 separator bytes and the
//   parameter bytes;
// - a table text that reads has between the least and most values asked
//   for, and its values written back with ", " read the same.
//
// Input: [selector] then an image (selector 0), two images split by the
// second byte (1), or [least][most] and a table text (2).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../accesslevel.h"
#include "commissioning/developer/lutrecords.h"
#include "documents/zelmor/zelmordocument.h"
#include "linktypes/spfdatatypes.h"
#include "linktypes/spfparameterids.h"
#include "model/zelmorparametervector.h"

namespace {

using developer::LutBinImage;

// A main-family document holding the lookup table as a drive's read makes it.
class LutDocument : public ZelmorDocument {
 public:
  bool HasCommThread() const override { return false; }
  bool SendLUT(const SPF::LutData&, const SPF::LutHeader&, wxEvtHandler*) override { return true; }
  void LoadImage(const LutBinImage& image) {
    std::vector<uint8_t> bytes(2 * ZelmorRecordView::kSize, 0);
    std::copy(image.begin(), image.end(), bytes.begin());
    const ZelmorRecordView view(bytes.data(), bytes.size());
    const ZelmorRecordView lut(bytes.data() + SPF::kLutHeaderSize, bytes.size() - SPF::kLutHeaderSize);
    Values().ApplyLutHeaderRecord(view, nullptr);
    SPF::IdList parts;
    SPF::AddGroup25Ids(parts);
    for (uint32_t part : parts) Values().ApplyLutDataRecord(part, lut, nullptr);
  }
};

bool SameFloatBytes(const uint8_t* a, const uint8_t* b) {
  float x = 0;
  float y = 0;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  // The same number: a NaN stays a NaN, and a zero may lose its sign.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y;
}

void RunImage(const uint8_t* data, size_t size) {
  if (size != developer::kLutImageSize) return;
  LutBinImage image{};
  std::memcpy(image.data(), data, size);
  // One document for every input: a store writes every field of the image.
  static LutDocument* const made = [] {
    auto* document = new LutDocument;
    document->LoadImage(LutBinImage{});
    return document;
  }();
  LutDocument& document = *made;
  developer::StoreLutImage(document, image);
  const SPF::LutHeader header = developer::BuildLutHeader(&document);
  const LutBinImage built = developer::MakeLutBinImage(header, developer::BuildLutData(&document));

  // The header: numbers exactly, the flag added, the text as far as it goes.
  LutBinImage expected = image;
  SPF::PutLE32(expected.data() + 12, SPF::GetLE32(image.data() + 12) | developer::kImageFlag);
  if (std::memcmp(built.data(), expected.data(), 16) != 0) std::abort();
  if (SPF::GetText16At16(built.data(), SPF::kLutHeaderSize) != SPF::GetText16At16(image.data(), SPF::kLutHeaderSize)) {
    std::abort();
  }
  // The data: floats for the scalars and the grid, words for the tables.
  const uint8_t* want = expected.data() + SPF::kLutHeaderSize;
  const uint8_t* got = built.data() + SPF::kLutHeaderSize;
  for (size_t offset = 0; offset < developer::kTable1Offset; offset += 4) {
    if (!SameFloatBytes(want + offset, got + offset)) std::abort();
  }
  // A table's words as far as the header's length goes, zero after them.
  const size_t lengths[2] = {SPF::GetLE16(image.data() + 4), SPF::GetLE16(image.data() + 6)};
  const size_t offsets[2] = {developer::kTable1Offset, developer::kTable2Offset};
  for (size_t t = 0; t < 2; ++t) {
    const size_t kept = 4 * std::min(lengths[t], developer::kTableEntries);
    if (std::memcmp(want + offsets[t], got + offsets[t], kept) != 0) std::abort();
    for (size_t i = kept; i < 4 * developer::kTableEntries; ++i) {
      if (got[offsets[t] + i] != 0) std::abort();
    }
  }

  const wxString name = developer::DefaultImageName(header, wxString());
  const wxString part = name.AfterFirst(wxT('-'));
  for (wxUniChar c : part) {
    if (c < wxUniChar(32) || c == wxUniChar('/') || c == wxUniChar('\\') || c == wxUniChar('.')) std::abort();
  }
}

void RunMerge(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const size_t split = std::min<size_t>(size - 1, static_cast<size_t>(data[0]) * 8);
  const std::vector<uint8_t> lut(data + 1, data + 1 + split);
  const std::vector<uint8_t> parameters(data + 1 + split, data + size);
  const std::vector<uint8_t> merged = developer::BuildMergedImage(lut, parameters);
  if (merged.size() != lut.size() + 16 + parameters.size() ||
      !std::equal(lut.begin(), lut.end(), merged.begin()) ||
      std::memcmp(merged.data() + lut.size(), developer::kMergeSeparator, 16) != 0 ||
      !std::equal(parameters.begin(), parameters.end(), merged.begin() + static_cast<long>(lut.size() + 16))) {
    std::abort();
  }
}

void RunText(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t least = data[0] % 8;
  const size_t most = least + data[1] % 8 + (data[1] & 0x80 ? developer::kPulseMapEntries : 0);
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data + 2), size - 2);
  std::vector<uint32_t> values;
  wxString message;
  if (!developer::ParseValues(text, least, most, &values, &message)) {
    if (message.empty()) std::abort();
    return;
  }
  if (values.size() < least || values.size() > most) std::abort();
  wxString written;
  for (size_t i = 0; i < values.size(); ++i) written << (i ? wxT(", ") : wxT("")) << values[i];
  std::vector<uint32_t> again;
  if (!developer::ParseValues(written, least, most, &again, &message) || again != values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseAtLevel(10);  // above every parameter's write level
  if (size < 1 || size > 8192) return 0;
  switch (data[0] % 3) {
    case 0: RunImage(data + 1, size - 1); break;
    case 1: RunMerge(data + 1, size - 1); break;
    default: RunText(data + 1, size - 1); break;
  }
  return 0;
}
