// The emulated drive's own oscilloscope on a made-up clock: the free-running
// record in row order, a trigger on a rising signal with its 500 samples
// before it and the oldest position after the newest sample, a stop that
// keeps what was taken, the prescaler's sample period, and the arrays read
// through their addresses; a busy disk that does not hold up the answer
// which finishes a record.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "internalscoperecorder.h"
#include "spf/spfframe.h"

namespace {

// How long a flush to the disk takes (0: as long as the disk needs).
std::atomic<int> g_flushDelayMs{0};

}  // namespace

// Every flush of this test program comes here: a test makes the disk as slow
// as a busy one.
extern "C" int fsync(int fd) {
  if (const int ms = g_flushDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using driveemu::InternalScopeRecorder;
using spfframe::GetU32;
using spfframe::PutU32;

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kArm = 5 * kSecond;

// The set-up words: command, device word, four signals, trigger, threshold, prescaler.
std::array<uint8_t, 36> SetupBytes(uint32_t command, std::array<int32_t, 4> signals, uint32_t trigger, float threshold,
                              uint32_t prescaler) {
  std::array<uint8_t, 36> b{};
  PutU32(b.data(), command);
  PutU32(b.data() + 4, 0x55);
  for (size_t c = 0; c < 4; ++c) PutU32(b.data() + 8 + 4 * c, static_cast<uint32_t>(signals[c]));
  PutU32(b.data() + 24, trigger);
  uint32_t bits;
  std::memcpy(&bits, &threshold, 4);
  PutU32(b.data() + 28, bits);
  PutU32(b.data() + 32, prescaler);
  return b;
}

struct StateAnswer {
  uint32_t state, address, oldest;
};

StateAnswer ReadState(InternalScopeRecorder& r, int64_t now) {
  uint8_t out[48];
  r.ReadState(out, now);
  return {GetU32(out), GetU32(out + 4), GetU32(out + 8)};
}

TEST(InternalScopeRecorder, FreeRunRecordsTwoThousandSamplesInRowOrder) {
  InternalScopeRecorder r;
  EXPECT_EQ(ReadState(r, 0).state, InternalScopeRecorder::kOff);
  const auto setup = SetupBytes(1, {8, 33, 9, 33}, 0, 0.0f, 1);
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), kArm));
  EXPECT_EQ(ReadState(r, kArm + kSecond).state, InternalScopeRecorder::kRunning);
  const StateAnswer s = ReadState(r, kArm + 3 * kSecond);
  EXPECT_EQ(s.state, InternalScopeRecorder::kDataAvailable);
  EXPECT_EQ(s.address, InternalScopeRecorder::kDataAddress);
  EXPECT_EQ(s.oldest, 0u);
  for (uint32_t row : {0u, 1u, 999u, 1999u}) {
    EXPECT_FLOAT_EQ(r.GetValue(0, row), static_cast<float>(row * 0.001)) << row;
    EXPECT_EQ(r.GetValue(1, row), static_cast<float>(InternalScopeRecorder::Signal(8, row * 0.001)));
    EXPECT_EQ(r.GetValue(2, row), 0.0f) << "a channel without signal records zeros";
    EXPECT_EQ(r.GetValue(3, row), static_cast<float>(InternalScopeRecorder::Signal(9, row * 0.001)));
  }
  // The set-up comes back as written.
  uint8_t out[48];
  r.ReadState(out, kArm + 4 * kSecond);
  EXPECT_EQ(std::memcmp(out + 12, setup.data(), 36), 0);
}

TEST(InternalScopeRecorder, ARisingSignalTriggersWithAQuarterBeforeIt) {
  InternalScopeRecorder r;
  // The motor current rises through 5 A once a second (4.9 x (0.8 + 0.3 sin)).
  const auto setup = SetupBytes(1, {9, 33, 33, 33}, 2, 5.0f, 1);
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), kArm));
  EXPECT_EQ(ReadState(r, kArm + kSecond / 10).state, InternalScopeRecorder::kWaitForTrigger);
  // Polled every 200 ms, as the program does.
  StateAnswer s{};
  for (int64_t now = kArm; now < kArm + 10 * kSecond && s.state != InternalScopeRecorder::kDataAvailable;
       now += kSecond / 5) {
    s = ReadState(r, now);
  }
  ASSERT_EQ(s.state, InternalScopeRecorder::kDataAvailable);
  ASSERT_LT(s.oldest, 2000u);
  EXPECT_NE(s.oldest, 0u);
  // Row order from the oldest: times rise by 1 ms; the trigger sample is the
  // 501st and the first at or above the threshold after one below it.
  for (uint32_t k = 1; k < 2000; ++k) {
    const float before = r.GetValue(0, (s.oldest + k - 1) % 2000);
    const float now = r.GetValue(0, (s.oldest + k) % 2000);
    ASSERT_NEAR(now - before, 0.001f, 2e-5f) << k;
  }
  const uint32_t trigger = (s.oldest + 500) % 2000;
  EXPECT_GE(r.GetValue(1, trigger), 5.0f);
  EXPECT_LT(r.GetValue(1, (trigger + 1999) % 2000), 5.0f);
  EXPECT_GE(r.GetValue(0, trigger), 0.5f) << "only after 500 samples are held";
}

TEST(InternalScopeRecorder, AStopKeepsWhatWasTakenAndThePrescalerStretchesTheRecord) {
  InternalScopeRecorder r;
  auto setup = SetupBytes(1, {30, 33, 33, 33}, 1, 0.0f, 4);  // "Error" never fires
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), kArm));
  EXPECT_EQ(ReadState(r, kArm + kSecond).state, InternalScopeRecorder::kWaitForTrigger);
  auto stop = SetupBytes(0, {30, 33, 33, 33}, 1, 0.0f, 4);
  ASSERT_TRUE(r.Write(stop.data(), stop.size(), kArm + 5 * kSecond / 2));
  const StateAnswer s = ReadState(r, kArm + 9 * kSecond);
  EXPECT_EQ(s.state, InternalScopeRecorder::kPaused);
  EXPECT_EQ(s.oldest, 0u) << "the ring had not filled";
  // Every fourth cycle: 4 ms apart, 626 samples by 2.5 s.
  EXPECT_FLOAT_EQ(r.GetValue(0, 1), 0.004f);
  EXPECT_FLOAT_EQ(r.GetValue(0, 625), 2.5f);
  EXPECT_EQ(r.GetValue(0, 626), 0.0f);
  // A new arming starts afresh.
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), kArm + 10 * kSecond));
  EXPECT_EQ(ReadState(r, kArm + 10 * kSecond).state, InternalScopeRecorder::kWaitForTrigger);
  EXPECT_FALSE(r.Write(setup.data(), 35, kArm)) << "36 bytes or nothing";
}

TEST(InternalScopeRecorder, TheArraysAreReadByTheirAddresses) {
  InternalScopeRecorder r(250);
  const auto setup = SetupBytes(1, {0, 1, 2, 3}, 0, 0.0f, 0);
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), 0));
  ASSERT_EQ(ReadState(r, kSecond).state, InternalScopeRecorder::kDataAvailable) << "2000 x 250 us";
  uint8_t block[64];
  // Block 7 of array 3: rows 112-127 of channel 2.
  const uint32_t address = InternalScopeRecorder::kDataAddress + (3 * 125 + 7) * 64;
  ASSERT_TRUE(r.ReadData(address, block, sizeof block, kSecond));
  for (uint32_t i = 0; i < 16; ++i) {
    float v;
    const uint32_t bits = GetU32(block + 4 * i);
    std::memcpy(&v, &bits, 4);
    EXPECT_EQ(v, r.GetValue(3, 112 + i));
  }
  EXPECT_FALSE(r.ReadData(InternalScopeRecorder::kDataAddress - 4, block, 4, kSecond));
  EXPECT_FALSE(r.ReadData(InternalScopeRecorder::kDataAddress + InternalScopeRecorder::kDataSize - 60, block, 64,
                          kSecond));
  EXPECT_TRUE(r.ReadData(InternalScopeRecorder::kDataAddress + InternalScopeRecorder::kDataSize - 64, block, 64,
                         kSecond));
}

// The finished record goes to its dump file while the state request that
// finished it waits for its answer. Flushes that take two seconds (a busy
// disk) must not hold that answer past the link's answer time (500 ms),
// and the file is there, whole, when the answer says the data are available.
TEST(InternalScopeRecorder, ABusyDiskDoesNotHoldTheAnswerThatFinishesARecord) {
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::string path = std::string(tmp != nullptr ? tmp : testing::TempDir().c_str()) + "/recorder-dump-" +
                           std::to_string(::getpid()) + ".txt";
  std::remove(path.c_str());
  InternalScopeRecorder r;
  r.SetDumpPath(path);
  const auto setup = SetupBytes(1, {8, 33, 9, 33}, 0, 0.0f, 1);
  ASSERT_TRUE(r.Write(setup.data(), setup.size(), kArm));
  g_flushDelayMs = 2000;
  const auto start = std::chrono::steady_clock::now();
  const StateAnswer s = ReadState(r, kArm + 3 * kSecond);
  const auto took = std::chrono::steady_clock::now() - start;
  g_flushDelayMs = 0;
  EXPECT_EQ(s.state, InternalScopeRecorder::kDataAvailable);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 500);
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << path;
  EXPECT_EQ(line, "oldest 0");
  size_t rows = 0;
  while (std::getline(in, line)) ++rows;
  EXPECT_EQ(rows, InternalScopeRecorder::kRows);
  std::remove(path.c_str());
}

}  // namespace
