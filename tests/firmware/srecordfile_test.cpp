/*
 * Tests the checking, reading and padding of S-record files. The files come from srec_cat, which
 * must be installed, or from text put together here, and are written to a scratch folder. The
 * static Check gives a verdict with the line, the image kind and a reason, while Load or Parse
 * keeps the data records and BuildRecord turns one into a padded flash record. The access level
 * and the programming start wait belong to the process, so a test that changes them puts them
 * back.
 */
#include "firmware/srecordfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qvx/config/qvxappservices.h"
#include "scratchfolder.h"
#include "support/brokensrecordfiles.h"
#include "support/runcommand.h"

namespace {

// Sets the access level for one scope: the constructor installs the object and the destructor puts
// the former services back. Objects of this type must therefore end in the reverse order of their
// creation.
class LevelServices : public qvx::AppServices {
 public:
  explicit LevelServices(int level) : level_(level), previous_(qvx::SetAppServices(this)) {}
  ~LevelServices() override { qvx::SetAppServices(previous_); }
  int GetAccessLevel() const override { return level_; }

 private:
  int level_;
  qvx::AppServices* previous_;
};

using firmwaretest::ScratchFolder;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary and closes with this statement, so a command run next finds the
  // whole file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Binary mode keeps CR and newline as given, which the case with a trailing CR depends on.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, which then fails the comparison with the
  // image.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunTool(const std::string& command) {
  int status = -1;
  // The error output is joined to the normal one so that a failing command shows its own message
  // in the test log.
  const std::string out = qvtest::RunCommand(command + " 2>&1", &status);
  EXPECT_EQ(status, 0) << command << "\n" << out;
  return out;
}

// The images start at this address; taking it off a record's address gives the index in the
// rebuilt flash.
constexpr uint32_t kBase = 0x100;

struct Form {
  int addressLength;  // 2: S1/S9, 3: S2/S8, 4: S3/S7
  int blockSize;      // data bytes per record
  size_t imageSize;
};

// Files made by srec_cat from random images in every record form: the check
// accepts them, and programming our padded records into an erased flash
// (0xFF; programming only clears bits, so padding never hides data) gives
// srec_cat's binary image, and beyond it srec_cat's 0xFF fill padded to 16.
TEST(SRecordFile, AcceptsAndRebuildsWhatSrecCatWrites) {
  // The sizes leave short last records (1000 = 62 * 16 + 8), the 20-byte and 17-byte blocks need
  // padding in the middle of the image, and 240 is the largest block the check accepts.
  const Form forms[] = {{2, 16, 1000}, {2, 32, 5}, {3, 20, 4097}, {3, 240, 3000}, {4, 64, 65536}, {4, 17, 333}};
  ScratchFolder folder;
  std::mt19937 random(5);
  for (const Form& form : forms) {
    SCOPED_TRACE("address length " + std::to_string(form.addressLength) + ", block " +
                 std::to_string(form.blockSize) + ", size " + std::to_string(form.imageSize));
    std::vector<uint8_t> image(form.imageSize);
    for (auto& b : image) b = static_cast<uint8_t>(random());
    // A random first byte could be 2 or 3, and those kinds need access level 4.
    image[0] = 1;  // the image kind: a plain application image
    const std::string bin = folder.File("in.bin"), srec = folder.File("in.srec");
    WriteBytes(bin, image);
    RunTool("srec_cat '" + bin + "' -binary -offset " + std::to_string(kBase) + " -o '" + srec +
        "' -motorola -address-length=" + std::to_string(form.addressLength) + " -obs=" +
        std::to_string(form.blockSize) + " -header HDR -execution-start-address=" + std::to_string(kBase));

    uint32_t lines = 0;
    int kind = -1;
    ASSERT_TRUE(SRecordFile::Check(srec, &lines, &kind));
    EXPECT_EQ(kind, 1);

    SRecordFile file;
    ASSERT_TRUE(file.Load(srec)) << file.GetProblem();
    EXPECT_EQ(file.GetLineCount(), lines);
    std::vector<uint8_t> flash;
    FlashRecord record;
    for (size_t r = 0; r < file.GetRecordCount(); ++r) {
      file.BuildRecord(r, &record);
      ASSERT_GE(record.address, kBase);
      const size_t at = record.address - kBase, length = record.buffer.GetLength();
      ASSERT_EQ(length % 16, 0u);
      if (flash.size() < at + length) flash.resize(at + length, 0xFF);
      // Padded records overlap, so the order of writing must not matter: 20 bytes at offset 0 are
      // padded to 32, and the 0xFF at 20 to 31 leaves the data of a record starting at 20
      // unchanged, because x & 0xFF is x.
      for (size_t i = 0; i < length; ++i) flash[at + i] &= record.buffer.Data()[i];
    }

    const std::string out = folder.File("out.bin"), filled = folder.File("filled.bin");
    RunTool("srec_cat '" + srec + "' -offset -" + std::to_string(kBase) + " -o '" + out + "' -binary");
    // Has to hold before the next line, which reads imageSize bytes from the start of flash.
    ASSERT_GE(flash.size(), form.imageSize);
    EXPECT_EQ(std::vector<uint8_t>(flash.begin(), flash.begin() + static_cast<long>(form.imageSize)), ReadBytes(out));
    RunTool("srec_cat '" + srec + "' -fill 0xFF -within '" + srec + "' -range-padding 16 -offset -" +
        std::to_string(kBase) + " -o '" + filled + "' -binary");
    std::vector<uint8_t> expected = ReadBytes(filled);
    // Our padding counts from the start of a record, srec_cat's goes to addresses divisible by 16,
    // so the two can end at different places. Both are extended with 0xFF to the longer size, and
    // any other byte in a tail still shows as a difference.
    expected.resize(std::max(expected.size(), flash.size()), 0xFF);
    flash.resize(expected.size(), 0xFF);
    EXPECT_EQ(flash, expected);
  }
}

// A small valid file; each case replaces one line and says where the check
// stops (0: the file passes).
TEST(SRecordFile, RefusesMalformedFilesAtTheFailingLine) {
  // The third line shows the checksum: 07+01+10+0A+0B+0C+0D is 46 in hex, and its complement is
  // B9. The count 07 covers the address, four data bytes and the checksum.
  const std::vector<std::string> valid = {
      "S00600004844521B",
      "S11301000102030405060708090A0B0C0D0E0F1063",
      "S10701100A0B0C0DB9",
      "S5030002FA",
      "S9030100FB",
  };
  struct Case {
    const char* name;
    size_t line;  // 1-based line to replace, 0 to append
    const char* text;
    bool passes;
    uint32_t stopLine;
  };
  // A file that passes gives 5, the line of its end record. Some bad lines carry a matching
  // checksum so that another rule has to refuse them: with count 08 the sum is 47 and B8 is right,
  // but the line is one byte short; in S102FFFE the count leaves one byte for an address that
  // needs two. Digits beyond the count, as in the case ending in B9FF, are ignored.
  const Case cases[] = {
      {"valid", 0, nullptr, true, 5},
      {"five characters", 3, "S1070", false, 3},
      {"lower-case s", 3, "s10701100A0B0C0DB9", false, 3},
      {"letter as type", 3, "SX0701100A0B0C0DB9", false, 3},
      {"reserved type S4", 3, "S40701100A0B0C0DB9", false, 3},
      {"non-hex character", 3, "S10701100A0G0C0DA6", false, 3},
      {"wrong checksum", 3, "S10701100A0B0C0DBA", false, 3},
      {"count beyond the line", 3, "S10801100A0B0C0DB8", false, 3},
      {"extra digits after the checksum", 3, "S10701100A0B0C0DB9FF", true, 5},
      {"no room for address and checksum", 3, "S102FFFE", false, 3},
      {"only S5 at the end", 5, "S5030002FA", false, 5},
      {"trailing blanks and CR", 3, "S10701100A0B0C0DB9 \r", true, 5},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    std::vector<std::string> lines = valid;
    if (c.line > 0 && c.text) lines[c.line - 1] = c.text;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    const std::string path = folder.File("case.srec");
    WriteText(path, text);
    uint32_t stop = 0;
    int kind = -1;
    EXPECT_EQ(SRecordFile::Check(path, &stop, &kind), c.passes) << c.name;
    EXPECT_EQ(stop, c.stopLine) << c.name;
  }
  // A file that does not open: the system's reason, for the second line of
  // E121 (the first says the file is no valid S-record file).
  uint32_t untouched = 77;
  int kind = -1;
  wxString problem;
  EXPECT_FALSE(SRecordFile::Check(folder.File("missing.srec"), &untouched, &kind, &problem));
  EXPECT_EQ(untouched, 77u);
  EXPECT_EQ(problem, wxS("System error #00000002H - 'No such file or directory'."));
}

// Data records of more than 240 bytes cannot be padded inside one transfer
// unit: the check refuses them, so nothing of such a file is ever sent.
TEST(SRecordFile, RefusesDataRecordsBeyond240Bytes) {
  ScratchFolder folder;
  // One byte over the limit, with the first set to kind 1 so that the access level cannot be the
  // reason for the refusal.
  std::vector<uint8_t> image(241, 0x11);
  image[0] = 1;
  const std::string bin = folder.File("big.bin"), srec = folder.File("big.srec");
  WriteBytes(bin, image);
  RunTool("srec_cat '" + bin + "' -binary -offset 256 -o '" + srec +
      "' -motorola -address-length=2 -obs=241 -execution-start-address=256");
  uint32_t lines = 0;
  int kind = -1;
  EXPECT_FALSE(SRecordFile::Check(srec, &lines, &kind));
  EXPECT_EQ(lines, 2u);
}

using qvtest::SRecordLine;

TEST(SRecordFile, ImageKindsTwoAndThreeNeedLevelFourAndKindTwoWaitsLonger) {
  ScratchFolder folder;
  const std::string path = folder.File("kind.srec");
  struct Case {
    int kind, level;
    bool passes;
  };
  const Case cases[] = {{1, 2, true}, {2, 3, false}, {2, 4, true}, {3, 3, false}, {3, 5, true}};
  for (const Case& c : cases) {
    // Without this the 6000 ms of a kind-2 case would still be there in the kind-3 case after it.
    SRecordFile::ResetProgrammingStartWait();
    LevelServices services(c.level);
    // The first data byte is the image kind; the other two are filler.
    WriteText(path, "S00600004844521B\n" + SRecordLine(1, 0x100, {static_cast<uint8_t>(c.kind), 2, 3}) +
                        "\nS9030100FB\n");
    uint32_t lines = 0;
    int kind = -1;
    EXPECT_EQ(SRecordFile::Check(path, &lines, &kind), c.passes) << "kind " << c.kind << " level " << c.level;
    // The kind is reported for refused files too.
    EXPECT_EQ(kind, c.kind);
    // The longer wait is set by the kind alone: kind 2 at level 3 is refused and still gives 6000.
    EXPECT_EQ(SRecordFile::GetProgrammingStartWait(), c.kind == 2 ? 6000 : 4000);
  }
  SRecordFile::ResetProgrammingStartWait();
}

TEST(SRecordFile, FlashRecordsArePaddedWithFFToSixteen) {
  struct Case {
    size_t count, length;
  };
  // Lengths go up to the next multiple of 16, so 17 gives 32, while 0, 16 and 240 (15 * 16) stay
  // as they are.
  const Case cases[] = {{0, 0}, {5, 16}, {16, 16}, {17, 32}, {32, 32}, {240, 240}};
  for (const Case& c : cases) {
    std::vector<uint8_t> data(c.count, 0x42);
    FlashRecord record;
    ASSERT_TRUE(BuildFlashRecord(0x1234, data.data(), data.size(), &record));
    EXPECT_EQ(record.address, 0x1234u);
    EXPECT_EQ(record.buffer.GetLength(), c.length) << c.count;
    // Looks at the whole buffer, not just the padded length: the bytes behind it must be 0xFF too,
    // even after an empty record.
    for (size_t i = 0; i < SPF::Buffer::kDataSize; ++i)
      ASSERT_EQ(record.buffer.Data()[i], i < c.count ? 0x42 : 0xFF) << c.count << " at " << i;
  }
  // 241 would round up to 256, past the largest record, so the build is refused.
  std::vector<uint8_t> tooMany(241);
  FlashRecord record;
  EXPECT_FALSE(BuildFlashRecord(0, tooMany.data(), tooMany.size(), &record));
}

// Each broken file is refused with the line and the reason the user reads
// in the second line of E121; no record of it is kept for sending.
TEST(SRecordFile, SaysWhichLineIsWrongAndWhy) {
  ScratchFolder folder;
  for (const qvtest::SRecordCase& c : qvtest::SRecordCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("case.srec");
    WriteText(path, c.text);
    uint32_t stop = 0;
    int kind = -1;
    wxString problem;
    // An empty problem text marks a case that must pass; the same condition decides what Load has
    // to return.
    EXPECT_EQ(SRecordFile::Check(path, &stop, &kind, &problem), c.problem.empty());
    EXPECT_EQ(problem.utf8_string(), c.problem);
    EXPECT_EQ(stop, c.stopLine);
    SRecordFile file;
    EXPECT_EQ(file.Load(path), c.problem.empty());
    if (!c.problem.empty()) {
      // Good records in front of the bad line must be dropped as well.
      EXPECT_EQ(file.GetRecordCount(), 0u);
    }
  }
}

// srec_cat writes no end record unless asked for an execution start address:
// the check says so in the words a user can look up.
TEST(SRecordFile, AFileWithoutExecutionStartAddressHasNoEndRecord) {
  ScratchFolder folder;
  const std::string bin = folder.File("in.bin"), srec = folder.File("in.srec");
  // The bytes are all 1, so the image is of kind 1 and the missing end record is the only thing
  // left to refuse.
  WriteBytes(bin, std::vector<uint8_t>(100, 1));
  RunTool("srec_cat '" + bin + "' -binary -o '" + srec + "' -motorola");
  uint32_t lines = 0;
  int kind = -1;
  wxString problem;
  EXPECT_FALSE(SRecordFile::Check(srec, &lines, &kind, &problem));
  EXPECT_EQ(problem, wxS("no end record (S7, S8 or S9)"));
  // Without an end record the check runs through the whole file and gives its last line.
  EXPECT_EQ(lines, 6u) << "header, four data records, S5";
}

TEST(SRecordFile, KeepsTheDataRecordsWithTheirLinesAndSkipsTheRest) {
  const std::string text = "S00600004844521B\n" + SRecordLine(2, 0x12345, {1, 2, 3, 4, 5}) + "\nS5030002FA\n" +
                           SRecordLine(3, 0x89ABCDEF, std::vector<uint8_t>(32, 7)) + "\nS70500000000FA\n\n \r\n";
  SRecordFile file;
  // Parse takes the text from memory, so this test needs no folder.
  ASSERT_TRUE(file.Parse(text.data(), text.size())) << file.GetProblem();
  ASSERT_EQ(file.GetRecordCount(), 2u);
  FlashRecord record;
  file.BuildRecord(0, &record);
  EXPECT_EQ(record.address, 0x12345u);
  EXPECT_EQ(record.buffer.GetLength(), 16);
  EXPECT_EQ(file.GetRecord(0).line, 2u);
  file.BuildRecord(1, &record);
  EXPECT_EQ(record.address, 0x89ABCDEFu);
  EXPECT_EQ(record.buffer.GetLength(), 32);
  EXPECT_EQ(file.GetRecord(1).line, 4u);
  EXPECT_EQ(file.GetLineCount(), 5u) << "the end record's line; blank lines after it count for nothing";
}

}  // namespace
