// The demonstration drive's model: its data file, and requests from a client
// that does not keep to the protocol library's limits.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "demodrivemodel.h"
#include "spf/spfstatus.h"

namespace {

using driveemu::DemoDriveModel;
using driveemu::Request;

// The tests call the model directly, without a link: Load fills it from a tab-separated file, then
// a Request goes to TableRequest, ReadTable, WriteTable or ReadPage. These return 0 or an
// spfstatus code, and the ones that read put their bytes into an Answer. A Request only points at
// the caller's bytes, so the arrays must outlive the call. The path starts from the source folder,
// which keeps it independent of the working directory.
const std::string kShippedData = QV_TEST_SOURCE_DIR "/../../tools/driveemu/data/demodrive.tsv";

// A file in this test's own scratch folder.
std::string WriteFile(const std::string& name, const std::string& text) {
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "driveemu_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / name).string();
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // caller hands the path to Load. Binary mode keeps the tabs and line ends as given.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(DemoDriveModel, LoadsTheShippedDriveAndAnswersItsRecords) {
  DemoDriveModel model("login");
  std::string error;
  ASSERT_TRUE(model.Load(kShippedData, &error)) << error;
  int parameters = 0;
  int mmi = 0;
  for (uint16_t i = 0; i < DemoDriveModel::kRecordCount; ++i) {
    // A number without a record yields a null pointer, so each comparison adds 1 or 0 to its
    // count.
    parameters += model.ParameterRecord(i) != nullptr;
    mmi += model.MmiRecord(i) != nullptr;
  }
  EXPECT_EQ(parameters, 170);
  EXPECT_EQ(mmi, 15);
  // "Rücklaufzeit" as ISO 8859-1 in the default-name field of parameter 3.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.ParameterRecord(3)->data() + 4), 12), "R\xFC" "cklaufzeit");

  // The first two bytes are the record number, low byte first: 17, 0 is record 17.
  const uint8_t read17[] = {17, 0, 5};
  Request request;
  request.code = 0x12;
  request.table = 9;
  request.argument = 1;
  request.data = read17;
  request.size = sizeof read17;
  driveemu::Answer answer;
  ASSERT_EQ(model.TableRequest(request, answer), 0);
  ASSERT_EQ(answer.size, 60u);
  EXPECT_EQ(answer.data[0], 17);
  // 0, 4 is 4 x 256 = 1024, a number that Load refuses for a record as well.
  const uint8_t read1024[] = {0, 4, 5};
  request.data = read1024;
  EXPECT_EQ(model.TableRequest(request, answer), spfstatus::kAddressNotAccessible);
}

// Run from the PC, the drive's output frequency and the frequency after its
// ramp (the oscilloscope's first channel) follow the setpoint together, and
// both fall to 0 when the PC switches it off.
TEST(DemoDriveModel, TheFrequencyAfterTheRampFollowsThePcSetpoint) {
  DemoDriveModel model("login");
  std::string error;
  ASSERT_TRUE(model.Load(kShippedData, &error)) << error;
  const auto write = [&](uint16_t table, const uint8_t* data) {
    Request request;
    request.table = table;
    request.data = data;
    request.size = 4;
    return model.WriteTable(request);
  };
  const auto read = [&](uint16_t table) {
    Request request;
    request.table = table;
    driveemu::Answer answer;
    // The checks in this lambda are EXPECT because ASSERT returns without a value, which does not
    // compile in a function returning float.
    EXPECT_EQ(model.ReadTable(request, answer), 0) << table;
    float value = -1;
    EXPECT_EQ(answer.size, 4u) << table;
    std::memcpy(&value, answer.data, sizeof value);
    return value;
  };
  const float percent = 40.0f;
  uint8_t setpoint[4];
  std::memcpy(setpoint, &percent, sizeof setpoint);
  // Low byte first: 0x5F + 4 x 256 = 95 + 1024 = 1119.
  const uint8_t on[4] = {0x5F, 0x04, 0, 0};  // 1119: on from the PC
  const uint8_t off[4] = {0, 0, 0, 0};
  // The setpoint is written before the drive is switched on and is not touched again. The zeros
  // after switching off therefore come from the control word alone. With the shipped data, 40
  // percent gives 20, so full scale is 50.
  ASSERT_EQ(write(108, setpoint), 0);
  ASSERT_EQ(write(186, on), 0);
  EXPECT_FLOAT_EQ(read(73), 20.0f);
  EXPECT_FLOAT_EQ(read(104), 20.0f);
  ASSERT_EQ(write(186, off), 0);
  EXPECT_FLOAT_EQ(read(73), 0.0f);
  EXPECT_FLOAT_EQ(read(104), 0.0f);
}

TEST(DemoDriveModel, FaultyDataLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"format\t2\n", "line 1: unknown format"},
      {"# comment\nparam\t1\t1\n", "line 2: a record needs 14 fields"},
      {"param\t1024\t1\t0\t1\t2\t0\t1\ta\tb\t\t0\t1\t0\t0\n", "line 1: bad record number"},
      {"param\t1\t1\t0\t1\t2\t0\t1\tSeventeen chars!!\tb\t\t0\t1\t0\t0\n", "line 1: text too long"},
      {"param\t1\t1\t0\t1\t2\t0\t1\ta\tb\t\t0\tx\t0\t0\n", "line 1: bad value field"},
      {"table\t7\t0g\n", "line 1: bad table line"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new model and a new file name for each case, bad0.tsv to bad5.tsv, keep one failed load
    // from affecting the next.
    DemoDriveModel model("login");
    std::string error;
    EXPECT_FALSE(model.Load(WriteFile("bad" + std::to_string(n++) + ".tsv", c.text), &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  DemoDriveModel model("login");
  std::string error;
  // A file that cannot be opened has no line to name, so the message differs from those above.
  EXPECT_FALSE(model.Load("/nonexistent/demodrive.tsv", &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A page line without bytes, over memory already there, writes nothing
// (the sanitizer build stopped at the copy from no bytes).
TEST(DemoDriveModel, APageLineWithoutBytesWritesNothing) {
  DemoDriveModel model("login");
  std::string error;
  // Both page lines name the same address; the second has nothing after its last tab. Load must
  // accept it, and the bytes 01 02 from the first must survive.
  ASSERT_TRUE(model.Load(WriteFile("emptypage.tsv", "format\t1\npage\t1\t0x01007300\t0102\npage\t1\t0x01007300\t\n"),
                         &error))
      << error;
  Request page;
  page.code = 0x20;
  page.table = 1;
  page.address = 0x01007300;
  // For a page read the argument is the number of bytes wanted.
  page.argument = 2;
  driveemu::Answer answer;
  ASSERT_EQ(model.ReadPage(page, answer), 0);
  ASSERT_EQ(answer.size, 2u);
  EXPECT_EQ(answer.data[0], 0x01);
  EXPECT_EQ(answer.data[1], 0x02);
}

TEST(DemoDriveModel, RequestsBeyondOneAnswerOrOfTheWrongSizeAreRefused) {
  // Nothing is loaded into this model, so the page read below that succeeds sees memory no file
  // has filled.
  DemoDriveModel model("login");
  driveemu::Answer answer;
  Request page;
  page.code = 0x20;
  page.table = 64;
  page.argument = 255;
  EXPECT_EQ(model.ReadPage(page, answer), spfstatus::kInvalidRequest);
  page.table = 128;
  EXPECT_EQ(model.ReadPage(page, answer), spfstatus::kInvalidRequest);
  // Only the length changes from the refused request before, from 255 to 8, which shows that the
  // refusal was due to the length and not to the table.
  page.argument = 8;
  EXPECT_EQ(model.ReadPage(page, answer), 0);
  EXPECT_EQ(answer.size, 8u);
  EXPECT_EQ(answer.data[7], 0xFF) << "erased flash";

  // One byte short of the 60 that a record read returns.
  const uint8_t shortRecord[59] = {};
  Request write;
  write.code = 0x12;
  write.table = 9;
  write.data = shortRecord;
  write.size = sizeof shortRecord;
  EXPECT_EQ(model.TableRequest(write, answer), spfstatus::kInvalidWriteSize);
  write.table = 121;
  // The data pointer still points at valid bytes; the size alone must lead to the refusal.
  write.size = 0;
  EXPECT_EQ(model.TableRequest(write, answer), spfstatus::kInvalidWriteSize);
  write.table = 3;
  EXPECT_EQ(model.WriteTable(write), spfstatus::kInvalidWriteSize);
}

}  // namespace
