// The demonstration drive's motor identification as the emulator serves it:
// its table requests, options and control lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "demodrivemodel.h"
#include "selfcommissioningcontrol.h"
#include "spf/spfstatus.h"

namespace {

using driveemu::DemoDriveModel;
using driveemu::OptionResult;
using driveemu::Request;

// One Drive holds a model with the shipped data, and the tests reach it by three routes: table
// requests, command-line options and control lines. All three act on the same state, which is read
// back from table 88: 2 is ready, 3 released, 4 measuring and 5 fault. Starts go to table 121 and
// the stop and continue commands to table 83. Refusals are part of what is tested, so the helpers
// that send return the status instead of checking it.
const std::string kShippedData = QV_TEST_SOURCE_DIR "/../../tools/driveemu/data/demodrive.tsv";

struct Drive {
  Drive() {
    std::string error;
    // A constructor cannot contain ASSERT, so a failed load is reported here and the test carries
    // on.
    EXPECT_TRUE(model.Load(kShippedData, &error)) << error;
  }
  uint32_t Word(uint16_t table) {
    Request request;
    request.code = 0x10;
    request.table = table;
    driveemu::Answer answer;
    EXPECT_EQ(model.ReadTable(request, answer), 0) << table;
    uint32_t v = 0;
    // Tables differ in width, so at most four bytes are copied over a zeroed word: on a
    // little-endian machine a one-byte answer of 5 reads as 5. A longer answer is cut to its first
    // four bytes.
    std::memcpy(&v, answer.data, std::min<size_t>(4, answer.size));
    return v;
  }
  uint8_t Send(uint16_t table, const void* bytes, size_t size) {
    Request request;
    request.code = 0x12;
    request.table = table;
    request.argument = 0;
    request.data = static_cast<const uint8_t*>(bytes);
    request.size = size;
    driveemu::Answer answer;
    return model.TableRequest(request, answer);
  }
  // The address of the parameter is enough, because the request is finished before Start returns.
  uint8_t Start(uint8_t code = 172) { return Send(121, &code, 1); }
  uint8_t Command(uint32_t word) { return Send(83, &word, 4); }
  DemoDriveModel model{"login"};
};

TEST(DemoDriveSelfCommissioning, StartsOnlyReleasedAtStandstillAndStopsForReal) {
  Drive drive;
  EXPECT_EQ(drive.Word(88), 2u) << "the drive stands ready";
  EXPECT_EQ(drive.Start(), spfstatus::kMessageNotProcessed) << "no release";
  ASSERT_EQ(driveemu::ParseSelfCommissioningOption("--release", drive.model), OptionResult::kOk);
  ASSERT_EQ(driveemu::ParseSelfCommissioningOption("--motor=3.5", drive.model), OptionResult::kOk);
  // The release is already in force here, so the refusal that follows can only come from the
  // turning motor.
  EXPECT_EQ(drive.Word(88), 3u);
  EXPECT_EQ(drive.Start(), spfstatus::kMessageNotProcessed) << "the motor turns";
  // The motor still turns, yet the status is a different one: the code is judged before the state
  // of the drive.
  EXPECT_EQ(drive.Start(169), spfstatus::kInvalidRequest) << "an unknown code";
  EXPECT_NE(driveemu::RunControlCommand("motor 0", drive.model).find("ok state=3"), std::string::npos);

  ASSERT_EQ(drive.Start(), 0);
  EXPECT_EQ(drive.Word(88), 4u);
  EXPECT_EQ(drive.Start(), spfstatus::kMessageNotProcessed) << "already measuring";
  EXPECT_EQ(drive.Command(13), 0) << "continue while measuring changes nothing";
  // Command 12 stops the measurement and the drive falls back to 3, not 2, because the release
  // stays on. Command 13, accepted a moment ago, is then refused.
  EXPECT_EQ(drive.Command(12), 0);
  EXPECT_EQ(drive.Word(88), 3u);
  EXPECT_EQ(drive.Command(13), spfstatus::kMessageNotProcessed) << "nothing to continue";
  // Four starts were refused and one accepted; only the accepted one counts as a run.
  EXPECT_NE(driveemu::RunControlCommand("status", drive.model).find("outcome=cancelled runs=1 stops=1"),
            std::string::npos);
}

TEST(DemoDriveSelfCommissioning, ATripShowsInTheWordsUntilAcknowledged) {
  Drive drive;
  EXPECT_EQ(driveemu::RunControlCommand("release on", drive.model).rfind("ok", 0), 0u);
  // A trip needs no running measurement. Its two numbers appear in tables 117 and 119, in that
  // order.
  EXPECT_NE(driveemu::RunControlCommand("trip 0 0x4000", drive.model).find("state=5 phase=fault"), std::string::npos);
  EXPECT_EQ(drive.Word(88), 5u);
  EXPECT_EQ(drive.Word(117), 0u);
  EXPECT_EQ(drive.Word(119), 0x4000u);
  const uint8_t one = 1;
  Request ack;
  ack.code = 0x11;
  ack.table = 133;
  ack.data = &one;
  ack.size = 1;
  ASSERT_EQ(drive.model.WriteTable(ack), 0);
  // Acknowledging clears the fault word but not the release, so the drive returns to 3.
  EXPECT_EQ(drive.Word(88), 3u);
  EXPECT_EQ(drive.Word(119), 0u);
}

TEST(DemoDriveSelfCommissioning, OptionsAndControlLinesAreChecked) {
  Drive drive;
  struct Case {
    const char* arg;
    OptionResult result;
  };
  // The order matters: bad values follow good ones for the same option, and the settings read
  // after the loop must still hold the good ones. For example, 2500 is followed by 0 and stays
  // 2500. An option that belongs to someone else gives kNotMine rather than kBad, so a caller can
  // tell the two apart.
  for (const Case& c : {Case{"--selfcom-ms=2500", OptionResult::kOk}, Case{"--selfcom-ms=0", OptionResult::kBad},
                        Case{"--selfcom-pause=3:40", OptionResult::kOk}, Case{"--selfcom-pause=3", OptionResult::kBad},
                        Case{"--selfcom-pause=6:100", OptionResult::kBad},
                        Case{"--selfcom-fault=60:0x1000000:0x4000", OptionResult::kOk},
                        Case{"--selfcom-fault=60:1", OptionResult::kBad}, Case{"--selfcom-rating=-2", OptionResult::kOk},
                        Case{"--selfcom-rating=6", OptionResult::kBad}, Case{"--selfcom-second-pass", OptionResult::kOk},
                        Case{"--selfcom-second-pass=1", OptionResult::kBad}, Case{"--release=maybe", OptionResult::kBad},
                        Case{"--motor=x", OptionResult::kBad}, Case{"--pty", OptionResult::kNotMine}}) {
    EXPECT_EQ(driveemu::ParseSelfCommissioningOption(c.arg, drive.model), c.result) << c.arg;
  }
  const ZelmorSelfCommissioningModel::Settings& s = drive.model.SelfCommissioning().GetSettings();
  EXPECT_EQ(s.durationMs, 2500u);
  // The size is asserted first because the next line indexes the list. One entry also shows that
  // the two bad pauses added nothing.
  ASSERT_EQ(s.pauses.size(), 1u);
  EXPECT_EQ(s.pauses[0].step, 3);
  EXPECT_EQ(s.faultAtPercent, 60);
  EXPECT_EQ(s.ratingClass, -2);
  EXPECT_TRUE(s.secondPass);
  // An empty line, missing or wrong values and an unknown word must each get a reply that begins
  // with "error"; rfind with position 0 tests only the start of the text.
  for (const char* line : {"", "release", "release maybe", "motor", "trip 1", "jump"}) {
    EXPECT_EQ(driveemu::RunControlCommand(line, drive.model).rfind("error", 0), 0u) << line;
  }
}

}  // namespace
