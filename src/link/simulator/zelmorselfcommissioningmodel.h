#pragma once
// ZelmorSelfCommissioningModel: the motor identification of a main-family
// drive as our peers play it (the drive emulator and the simulated drive,
// docs/demo-drive.md "Self-commissioning"): the release input and the
// standstill it needs, the measuring state with its progress and pause
// steps, the drive's re-initialisation afterwards, stop, continue, a fault
// at a chosen point and error acknowledge, and the measured results (the
// rating of table 40, the result list of table 42 and the values of the
// parameters it names).
//
// Plain C++ without locks or clock of its own: the owner serialises calls and
// passes the time (milliseconds of a monotonic clock); every value is brought
// up to that time when it is asked for.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZelmorSelfCommissioningModel {
 public:
  // Drive states (table 88).
  static constexpr uint32_t kStateInitialising = 0;
  static constexpr uint32_t kStateReady = 2;  // release input not asserted
  static constexpr uint32_t kStateReleased = 3;
  static constexpr uint32_t kStateMeasuring = 4;
  static constexpr uint32_t kStateFault = 5;
  // The control-bit words (tables 117 and 119) of a failed identification:
  // identification failed, and the self-commissioning fault.
  static constexpr uint32_t kFailedWord1 = 0x1000000;
  static constexpr uint32_t kFailedWord2 = 0x4000;
  // The drive's "not processed" answer to a command it refuses.
  static constexpr uint8_t kRefused = 39;
  // The parameter index of the motor-control mode: a result naming it asks
  // for a second pass.
  static constexpr uint16_t kControlModeIndex = 366;

  enum class Phase { kIdle, kMeasuring, kPaused, kReinitialising, kFault };
  enum class Outcome { kNone, kFinished, kCancelled, kFailed };

  // The measurement halts at `atPercent` with pause step `step` (2, 3 or 6)
  // until it is continued.
  struct Pause {
    uint8_t step = 2;
    uint8_t atPercent = 50;
  };
  // One identified parameter: its index (group 2) and the measured value.
  struct Result {
    uint16_t index = 0;
    float value = 0.0f;
  };

  struct Settings {
    uint32_t durationMs = 4000;  // of the measurement without its pauses
    uint32_t reinitialiseMs = 1000;
    std::vector<Pause> pauses;  // in order of their percentages
    int faultAtPercent = -1;    // below 0: the measurement does not fail
    uint32_t faultWord1 = kFailedWord1;
    uint32_t faultWord2 = kFailedWord2;
    int32_t ratingClass = 2;    // 1-5 a class, -1 and -2 motor kinds, 0 none
    float saliencyRatio = 0.031f;
    float harmonics = 0.009f;
    bool secondPass = false;    // the results name the motor-control mode too
  };

  // Called for each identified parameter when the drive writes its results.
  using ResultSink = std::function<void(const Result&)>;

  ZelmorSelfCommissioningModel();
  explicit ZelmorSelfCommissioningModel(Settings settings);

  Settings& GetSettings() { return settings_; }
  void SetResultSink(ResultSink sink) { sink_ = std::move(sink); }

  // The results of an earlier identification: tables 40 and 42 answer them
  // from now on (before, ReadTable leaves those tables to the owner).
  void SetEarlierResults(int32_t ratingClass, float saliency, float harmonics, std::vector<Result> results);

  // The release input. Dropped while the drive measures, it fails the
  // measurement.
  void SetReleaseInput(bool asserted, int64_t nowMs);
  bool GetReleaseInput() const { return release_; }
  // Actual value 0x6004a (table 74): 0.0 at standstill. While not 0.0 it
  // replaces the owner's value.
  void SetMotorValue(float value) { motorValue_ = value; }
  float GetMotorValue() const { return motorValue_; }
  // Faults the drive at once with these control-bit words.
  void Trip(uint32_t word1, uint32_t word2, int64_t nowMs);

  // Commands, each answering the drive's status byte. Start (table 121)
  // needs the release input, standstill (`standstill`: the owner's motor
  // value is 0.0, and this model's too) and no measurement running.
  uint8_t Start(uint8_t code, bool standstill, int64_t nowMs);
  // Stop (table 83, 12): cancels a running measurement; always accepted.
  uint8_t Stop(int64_t nowMs);
  // Continue (table 83, 13): leaves a pause; refused without a measurement.
  uint8_t Continue(int64_t nowMs);
  // Error acknowledge (table 133): clears the words and leaves a fault.
  void AcknowledgeError(int64_t nowMs);

  // Values at `nowMs`.
  uint32_t GetState(int64_t nowMs);
  Phase GetPhase(int64_t nowMs);
  uint8_t GetStep(int64_t nowMs);      // 0x1400d1
  uint8_t GetProgress(int64_t nowMs);  // 0x1400dc, 0-100
  uint32_t GetWord1(int64_t nowMs);    // 0x70075
  uint32_t GetWord2(int64_t nowMs);    // 0x70077
  Outcome GetOutcome() const { return outcome_; }
  uint32_t GetRuns() const { return runs_; }
  uint32_t GetStops() const { return stops_; }
  uint8_t GetStartCode() const { return startCode_; }

  // The answer of a plain read of `table` when this model holds it: 88, 209,
  // 220, 74 (while turning), 117 and 119 (while not 0), 40 and 42 (once
  // there are results). False leaves the table to the owner.
  bool ReadTable(uint16_t table, int64_t nowMs, std::vector<uint8_t>* bytes);

  // What the model does now, for a test's control line: "state=4
  // phase=measuring progress=37 step=0 word1=0x0 word2=0x0 release=1
  // motor=0 outcome=none runs=1 stops=0 start=172".
  std::string Describe(int64_t nowMs);

  // The values the drive measures (with the control mode on a second pass).
  static std::vector<Result> MeasuredValues(bool secondPass);

  static const char* PhaseName(Phase phase);
  static const char* OutcomeName(Outcome outcome);

 private:
  void Advance(int64_t nowMs);
  void Fail(uint32_t word1, uint32_t word2);
  // Writes the first `count` measured values as the drive's results.
  void WriteResults(size_t count);
  uint32_t ElapsedMs(int64_t nowMs) const;

  Settings settings_;
  ResultSink sink_;
  Phase phase_ = Phase::kIdle;
  Outcome outcome_ = Outcome::kNone;
  bool release_ = false;
  float motorValue_ = 0.0f;
  uint32_t word1_ = 0;
  uint32_t word2_ = 0;
  uint8_t step_ = 0;
  uint8_t progress_ = 0;
  uint8_t startCode_ = 0;
  bool continued_ = false;     // a pause was left: the step reads 4
  size_t nextPause_ = 0;
  uint32_t measuredMs_ = 0;    // measuring time before the running segment
  int64_t segmentStart_ = 0;   // start of the running segment or of the re-initialisation
  uint32_t runs_ = 0;
  uint32_t stops_ = 0;
  bool hasResults_ = false;
  int32_t ratingClass_ = 0;
  float saliency_ = 0.0f;
  float harmonics_ = 0.0f;
  std::vector<Result> results_;
};
