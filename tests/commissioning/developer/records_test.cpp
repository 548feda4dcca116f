// The lookup-table and pulse-map records built from a document and stored
// back, the table texts, the parameter and merged images and the default
// file names. Byte layouts are checked with outside tools (stat, od, cmp).

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include "commissioning/developer/developertexts.h"
#include "commissioning/developer/lutrecords.h"
#include "developertestsupport.h"
#include "model/parameteridlist.h"
#include "platform/files.h"

namespace {

using namespace developer;
using devtest::SampleImage;
using devtest::SamplePulseMap;
using devtest::TestDocument;

// Checks the functions beneath the panel without any window: building records from a document,
// storing them back, splitting and parsing table texts, and making file images and default names.
// The main path runs from a document through BuildLutHeader and BuildLutData into MakeLutBinImage,
// and back through StoreLutImage. Values past a table's length are lost on the way out, so a first
// pass changes the image and a second one must not. The fixture holds only the application and the
// services; a test that needs a document makes its own.
class RecordsTest : public ::testing::Test {
 protected:
  doctest::AppFixture app;
  doctest::FakeServices services;
};

TEST_F(RecordsTest, LookupTableAndPulseMapSurviveBuildAndStoreRoundTrips) {
  TestDocument source;
  source.LoadImage(SampleImage(), true);
  const SPF::LutHeader header = BuildLutHeader(&source);
  const SPF::LutData data = BuildLutData(&source);
  const SPF::PulsMapData map = BuildPulsMapData(&source);
  EXPECT_EQ(map, SamplePulseMap());

  // Table 1 has length 3: only its first three values travel.
  LutBinImage expected = SampleImage();
  // The sample has values in all 256 entries, so the expected image is cleared from entry 3 on.
  // The 32 added to the offset is the header in front of the data.
  for (size_t i = 3; i < 256; ++i) SPF::PutLE32(expected.data() + 32 + kTable1Offset + 4 * i, 0);
  const LutBinImage image = MakeLutBinImage(header, data);
  EXPECT_EQ(SPF::GetLE32(image.data() + 12), 0x05u) << "an image always has the flag 4";
  SPF::PutLE32(expected.data() + 12, 0x05);
  EXPECT_TRUE(image == expected);

  // Stored into a document whose values differ, then built again.
  TestDocument target;
  // An image and a map of zeros, so that values found later can only come from the two store
  // calls.
  target.LoadImage(LutBinImage{}, true, SPF::PulsMapData{});
  StoreLutImage(target, image);
  StorePulsMap(target, map);
  EXPECT_EQ(target.GetParameterPropertyUInt(kLutFlagsId, qvx::pkey::kValue, 0), 0x05u);
  EXPECT_EQ(target.GetParameterPropertyString(kLutTextId, qvx::pkey::kValue, wxString()), wxT("ABC"));
  EXPECT_EQ(target.GetParameterPropertyUInt(kTable1FirstId + 3, qvx::pkey::kValue, 99), 0u);
  // The second pass changes nothing more: the flag 4 is already set and the entries past the
  // length are already 0.
  EXPECT_TRUE(MakeLutBinImage(BuildLutHeader(&target), BuildLutData(&target)) == image);
  EXPECT_EQ(BuildPulsMapData(&target), map);
  EXPECT_TRUE(target.IsModified());

  // Without a document every record is zero.
  EXPECT_EQ(BuildLutHeader(nullptr), SPF::LutHeader{});
  EXPECT_EQ(BuildLutData(nullptr), SPF::LutData{});
}

TEST_F(RecordsTest, AtMostSixtyFourGridCandidatesFillTheSlots) {
  TestDocument doc;
  doc.LoadImage(SampleImage(), false);
  // Indexes 9 of rows 0..7 (no value of the 8 x 8 grid, yet candidates).
  for (uint32_t r = 0; r < 8; ++r) doc.Vector().qvx::ParameterObjectVector::CreateObject(kGridFirstId + 10 * r + 9, nullptr);
  const std::vector<uint32_t> ids = GridIds(&doc);
  // Each of the 8 rows has its 8 values and one extra id, so 72 candidates for 64 slots. Rows 0 to
  // 6 use 7 * 9 = 63 of them, and the last slot goes to the first id of row 7, 0x190001 + 70 =
  // 0x190047.
  ASSERT_EQ(ids.size(), 64u);
  EXPECT_EQ(ids.front(), 0x190001u);
  EXPECT_EQ(ids.back(), 0x190047u) << "the 64th of 72 candidates";
  EXPECT_EQ(TakeTableSnapshot(&doc).size(), 64u);
}

TEST_F(RecordsTest, TableTextsSplitAndParseStrictly) {
  struct Split {
    const char* text;
    size_t tokens;
  };
  // Empty tokens at the end are dropped, so "1,2,,," gives 2, but one between values stays, so
  // "1,,2" gives 3. Separators alone leave a single empty token. A blank is not empty, which is
  // why " , " counts as 2.
  for (const Split& c : {Split{"", 0}, Split{"1,2,,,", 2}, Split{",,,", 1}, Split{"1,,2", 3}, Split{" , ", 2},
                         Split{"1, 2, 3", 3}}) {
    EXPECT_EQ(SplitTokens(wxString::FromUTF8(c.text)).size(), c.tokens) << c.text;
  }
  struct Token {
    const char* text;
    bool ok;
    uint32_t value;
  };
  // An empty or blank token is a valid 0. The largest value is 4294967295, which fills 32 bits,
  // and one more is refused instead of wrapping to 0. Signs, hex prefixes and trailing letters are
  // refused as well.
  for (const Token& c : {Token{"010", true, 10}, Token{"09", true, 9}, Token{" 42 ", true, 42}, Token{"", true, 0},
                         Token{"   ", true, 0}, Token{"4294967295", true, 4294967295u}, Token{"4294967296", false, 0},
                         Token{"abc", false, 0}, Token{"0x10", false, 0}, Token{"1 2", false, 0}, Token{"-1", false, 0},
                         Token{"12a", false, 0}}) {
    // Preset to a number no case expects, so a success that forgets to store its result is
    // noticed.
    uint32_t value = 77;
    EXPECT_EQ(ParseToken(wxString::FromUTF8(c.text), &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }

  std::vector<uint32_t> values;
  wxString message;
  const auto many = [](size_t n) {
    wxString text;
    for (size_t i = 0; i < n; ++i) text << (i ? wxT(",") : wxT("")) << i;
    return text;
  };
  // The second and third arguments are the least and the greatest count. A table may have anything
  // from 0 to 256 values, while the pulse map passes 557 for both and so takes just that many.
  EXPECT_FALSE(ParseValues(many(257), 0, kTableEntries, &values, &message));
  EXPECT_EQ(message, wxT("Too many values"));
  EXPECT_TRUE(ParseValues(many(256), 0, kTableEntries, &values, &message));
  EXPECT_EQ(values.size(), 256u);
  EXPECT_FALSE(ParseValues(many(556), kPulseMapEntries, kPulseMapEntries, &values, &message));
  EXPECT_EQ(message, wxT("Too few values"));
  EXPECT_FALSE(ParseValues(many(558), kPulseMapEntries, kPulseMapEntries, &values, &message));
  EXPECT_EQ(message, wxT("Too many values"));
  EXPECT_TRUE(ParseValues(many(557), kPulseMapEntries, kPulseMapEntries, &values, &message));
  EXPECT_FALSE(ParseValues(wxT("1, abc, 3"), 0, kTableEntries, &values, &message));
  // The position in the message counts from 1, and the token is quoted without its leading blank.
  EXPECT_EQ(message, wxT("Value 2 ('abc') is not a decimal number from 0 to 4294967295."));
}

TEST_F(RecordsTest, FilledTextsEndAsTheBoxShowsThem) {
  TestDocument doc;
  doc.LoadImage(SampleImage(), false);
  const wxString full = FormatValues(&doc, kTable1FirstId, kTableEntries);
  EXPECT_TRUE(full.StartsWith(wxT("1000, 1001, ")));
  // The last of the 256 entries is 1000 + 255 = 1255.
  EXPECT_TRUE(full.EndsWith(wxT(", 1255"))) << "no separator after the last id of the range";
  // A missing last id leaves the separator after the last present value.
  TestDocument partial;
  for (uint32_t k = 0; k < 2; ++k) {
    partial.Vector().qvx::ParameterObjectVector::CreateObjectAndSetProperty(kTable1FirstId + k, qvx::pkey::kValue, qv::TypedValue(5 + k),
                                                qvx::kSetAssign, nullptr);
  }
  EXPECT_EQ(FormatValues(&partial, kTable1FirstId, kTableEntries), wxT("5, 6, "));
}

TEST_F(RecordsTest, DefaultNamesComeFromTheHeaderAndCannotLeaveTheFolder) {
  struct Name {
    uint32_t value1;
    const char* text;
    const char* suffix;
    const char* name;
  };
  // Value 1 is printed as a signed number, so 4294967295 becomes -1. Every dot, slash and
  // backslash of the text turns into "_": "../../etc/x" has six such characters before "etc" and
  // one after it.
  for (const Name& c : {Name{1234, "ABC", "", "1234-ABC"}, Name{1234, "ABC", "-Parameter", "1234-ABC-Parameter"},
                        Name{1234, "ABC", "-Motor-Parameter", "1234-ABC-Motor-Parameter"},
                        Name{4294967295u, "ABC", "", "-1-ABC"}, Name{1, "../../etc/x", "", "1-______etc_x"},
                        Name{2, "a\\b.c", "", "2-a_b_c"}}) {
    const LutBinImage image = SampleImage(c.value1, 0, c.text);
    SPF::LutHeader header{};
    // The first 32 bytes of an image are its header, with value 1 and the text the name is made
    // from.
    std::copy(image.begin(), image.begin() + 32, header.begin());
    const wxString name = DefaultImageName(header, wxString::FromUTF8(c.suffix));
    EXPECT_EQ(name, wxString::FromUTF8(c.name)) << c.text;
    EXPECT_EQ(name.Find('/'), wxNOT_FOUND);
    EXPECT_EQ(name.Find(wxT("..")), wxNOT_FOUND);
  }
  // The first file gives its name up to the last ".", the second its full name, and both lose
  // their folders. So "a.b.bin" gives "a.b", and a first name with no "." gives nothing before the
  // "_".
  EXPECT_EQ(DefaultMergeName(wxT("/x/1234-ABC.bin"), wxT("/y/1234-ABC-Parameter.bin")),
            wxT("1234-ABC_1234-ABC-Parameter.bin"));
  EXPECT_EQ(DefaultMergeName(wxT("/x/lut"), wxT("/y/par.bin")), wxT("_par.bin")) << "a name without \".\"";
  EXPECT_EQ(DefaultMergeName(wxT("/x/a.b.bin"), wxT("/y/p")), wxT("a.b_p"));
}

TEST_F(RecordsTest, ParameterImageHasSixtyFourBytesPerGroupTwoParameter) {
  TestDocument doc;
  doc.MakeParameter(0x20001, 12.5);
  doc.MakeParameter(0x20002, 3232235777.0, wxT("ipv4"));  // 192.168.1.1
  doc.MakeParameter(0x20003, 1.0, wxString(), 9);
  doc.LoadImage(SampleImage(), false);
  qvx::ParameterIdList ids;
  doc.GetGroup2Ids(ids);
  ids.Add(kLutValue1Id);  // not a parameter record: left out
  const std::vector<uint8_t> image = BuildParameterImage(doc, ids);
  // Four ids went in and three records came out: the header value is skipped without leaving a
  // gap.
  ASSERT_EQ(image.size(), 3u * 64u);

  const wxString dir = doctest::TestFolder(wxT("developer_records"));
  const wxString path = dir + wxT("/par.bin");
  ASSERT_TRUE(qv::platform::WriteFileReplacing(path.utf8_string(), image.data(), image.size(), nullptr));
  EXPECT_EQ(devtest::Run("stat -c %s " + devtest::Q(path)), "192");
  // Bytes 60..63 of every entry.
  for (int entry = 0; entry < 3; ++entry) {
    // The third entry, number 2, has its last four bytes at 64 * 2 + 60 = 188.
    EXPECT_EQ(devtest::Od("-tx1 -j" + std::to_string(64 * entry + 60) + " -N4", path),
              "ff 00 ff 00");
  }
  // The index word, the value as a float, the IPv4 value as a 32-bit integer.
  EXPECT_EQ(devtest::Od("-tu2 -N2", path), std::to_string(1 | (2 << 10)));
  EXPECT_EQ(devtest::Od("-tf4 -j56 -N4", path).find("12.5") != std::string::npos, true);
  // The value is at byte 56 of a record, so the second one has it at 64 + 56 = 120. As a float it
  // would be rounded to 3232235776, which is why an IPv4 value is kept as an integer.
  EXPECT_EQ(devtest::Od("-tu4 -j120 -N4", path), "3232235777");
}

TEST_F(RecordsTest, MergedImageIsBothFilesAroundTheSeparator) {
  const std::vector<uint8_t> lut(kLutImageSize, 0x11);
  const std::vector<uint8_t> parameters(128, 0x22);
  const std::vector<uint8_t> merged = BuildMergedImage(lut, parameters);
  ASSERT_EQ(merged.size(), kLutImageSize + 16 + 128);
  // The separator begins where the 2344 bytes of the table image end and is 16 bytes long, so the
  // parameters start at 2360.
  EXPECT_EQ(std::string(merged.begin() + 2344, merged.begin() + 2360), "QRDseparatorZKP!");
}

}  // namespace
