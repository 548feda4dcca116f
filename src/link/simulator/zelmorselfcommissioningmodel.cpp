/*
 * Plays a motor identification as a state machine that has no clock and moves only when it is
 * called. The commands and the timed getters first run Advance, which brings phase, progress and
 * results up to the time passed in. Start opens a measuring segment, Advance ends it in a pause, a
 * fault or the results followed by re-initialisation, and Continue opens the next segment with the
 * time already measured carried over. Times must not run backwards between calls, since a
 * transition once taken is not undone.
 */
#include "link/simulator/zelmorselfcommissioningmodel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kTableMotorValue = 74;
constexpr uint16_t kTableState = 88;
constexpr uint16_t kTableWord1 = 117;
constexpr uint16_t kTableWord2 = 119;
constexpr uint16_t kTableStep = 209;
constexpr uint16_t kTableProgress = 220;
constexpr uint16_t kTableRating = 40;
constexpr uint16_t kTableResults = 42;
// Table 42: 16 parameter numbers (0xFFFF: none), then their 16 values.
constexpr size_t kResultSlots = 16;
constexpr uint16_t kNoParameter = 0xFFFF;
// The step a measurement reads after one of its pauses was continued.
constexpr uint8_t kStepContinued = 4;

// Low byte first: parameter 267 is 0x010B and is stored as 0B 01.
void PutU16(std::vector<uint8_t>* bytes, uint16_t v) {
  bytes->push_back(static_cast<uint8_t>(v));
  bytes->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>* bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Sends the bit pattern of the float, low byte first: 1.0 is 0x3F800000 and becomes 00 00 80 3F.
void PutFloat(std::vector<uint8_t>* bytes, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(bytes, bits);
}

}  // namespace

ZelmorSelfCommissioningModel::ZelmorSelfCommissioningModel() = default;

ZelmorSelfCommissioningModel::ZelmorSelfCommissioningModel(Settings settings) : settings_(std::move(settings)) {}

// The order matters, because a failed run keeps only the first entries of this list.
std::vector<ZelmorSelfCommissioningModel::Result> ZelmorSelfCommissioningModel::MeasuredValues(bool secondPass) {
  // Stator resistance (Ohm), magnetising current (A), rotor time constant
  // (ms) of the demonstration drive's induction motor; on a second pass the
  // drive also proposes the vector control (mode 40).
  std::vector<Result> values{{267, 2.87f}, {418, 2.58f}, {419, 98.0f}};
  if (secondPass) values.push_back({kControlModeIndex, 40.0f});
  return values;
}

const char* ZelmorSelfCommissioningModel::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::kIdle: return "idle";
    case Phase::kMeasuring: return "measuring";
    case Phase::kPaused: return "paused";
    case Phase::kReinitialising: return "reinitialising";
    case Phase::kFault: return "fault";
  }
  return "idle";
}

const char* ZelmorSelfCommissioningModel::OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kNone: return "none";
    case Outcome::kFinished: return "finished";
    case Outcome::kCancelled: return "cancelled";
    case Outcome::kFailed: return "failed";
  }
  return "none";
}

// Entries beyond the 16 slots of table 42 are dropped. An empty list still counts as results, so
// table 42 then answers with empty slots. The sink is not called for these values.
void ZelmorSelfCommissioningModel::SetEarlierResults(int32_t ratingClass, float saliency, float harmonics,
                                                     std::vector<Result> results) {
  hasResults_ = true;
  ratingClass_ = ratingClass;
  saliency_ = saliency;
  harmonics_ = harmonics;
  if (results.size() > kResultSlots) results.resize(kResultSlots);
  results_ = std::move(results);
}

void ZelmorSelfCommissioningModel::SetReleaseInput(bool asserted, int64_t nowMs) {
  // Advancing first lets a measurement that was already over by this time keep its results instead
  // of being failed by the dropped input.
  Advance(nowMs);
  release_ = asserted;
  // Losing the release switches the output off: the measurement fails.
  if (!asserted && (phase_ == Phase::kMeasuring || phase_ == Phase::kPaused)) {
    Fail(settings_.faultWord1, settings_.faultWord2);
  }
}

void ZelmorSelfCommissioningModel::Trip(uint32_t word1, uint32_t word2, int64_t nowMs) {
  Advance(nowMs);
  Fail(word1, word2);
}

// Enters the fault from any phase, but marks the run as failed only if one was measuring or
// paused. The share of results kept follows the progress, rounded down: of 3 values at 50 percent,
// 3 x 50 / 100 = 1 stays.
void ZelmorSelfCommissioningModel::Fail(uint32_t word1, uint32_t word2) {
  if (phase_ == Phase::kMeasuring || phase_ == Phase::kPaused) {
    outcome_ = Outcome::kFailed;
    // What was identified before the fault stays, without a rating.
    WriteResults(MeasuredValues(settings_.secondPass).size() * progress_ / 100);
    // Has to follow WriteResults, which has just filled these three fields from the settings.
    ratingClass_ = 0;
    saliency_ = 0.0f;
    harmonics_ = 0.0f;
  }
  phase_ = Phase::kFault;
  step_ = 0;
  word1_ = word1;
  word2_ = word2;
}

void ZelmorSelfCommissioningModel::WriteResults(size_t count) {
  std::vector<Result> measured = MeasuredValues(settings_.secondPass);
  // The count may exceed the list, as at a regular end; the limit keeps resize from appending
  // empty results.
  measured.resize(std::min(count, std::min(measured.size(), kResultSlots)));
  hasResults_ = true;
  results_ = std::move(measured);
  ratingClass_ = settings_.ratingClass;
  saliency_ = settings_.saliencyRatio;
  harmonics_ = settings_.harmonics;
  // The sink runs inside whichever call advanced the model, which can be a plain read. It must not
  // change the results, as the loop is still walking them.
  if (sink_) {
    for (const Result& r : results_) sink_(r);
  }
}

// Adds the running segment to the time measured before it: 2000 ms up to a pause and 500 ms since
// the continue give 2500. A time before the segment start counts as 0 and the sum stops at
// UINT32_MAX. Meaningful only while measuring, because the segment start is not moved during a
// pause.
uint32_t ZelmorSelfCommissioningModel::ElapsedMs(int64_t nowMs) const {
  const int64_t running = std::max<int64_t>(0, nowMs - segmentStart_);
  return static_cast<uint32_t>(std::min<int64_t>(UINT32_MAX, int64_t{measuredMs_} + running));
}

// Handles one measuring event per call. That is enough, because a pause and a fault both wait for
// a command; the end alone runs on into the re-initialisation check, so one late call can go from
// measuring to idle.
void ZelmorSelfCommissioningModel::Advance(int64_t nowMs) {
  if (phase_ == Phase::kMeasuring) {
    // At least 1 ms, because the progress is divided by it.
    const uint64_t duration = std::max<uint32_t>(settings_.durationMs, 1);
    const uint64_t elapsed = ElapsedMs(nowMs);
    // The first of the next pause, the fault and the end; a fault comes
    // before a pause at the same point.
    enum class Event { kEnd, kPause, kFault } event = Event::kEnd;
    int percent = 100;
    // A pause at 100 percent or more is not taken; the end comes instead.
    if (nextPause_ < settings_.pauses.size() && settings_.pauses[nextPause_].atPercent < percent) {
      percent = settings_.pauses[nextPause_].atPercent;
      event = Event::kPause;
    }
    // With the comparison including equality, a fault set at 100 percent replaces the regular end.
    if (settings_.faultAtPercent >= 0 && settings_.faultAtPercent <= percent) {
      percent = settings_.faultAtPercent;
      event = Event::kFault;
    }
    const uint64_t eventMs = duration * static_cast<uint64_t>(percent) / 100;
    // With a duration of 4000 ms and a pause at 50 percent the event is due at 2000 ms; at 1480 ms
    // the progress reads 1480 x 100 / 4000 = 37.
    if (elapsed < eventMs) {
      progress_ = static_cast<uint8_t>(elapsed * 100 / duration);
      return;
    }
    // Set before the switch, because Fail works out from it how many results to keep.
    progress_ = static_cast<uint8_t>(percent);
    // The moment the event was due, not the one it was noticed. A run of 4000 ms started at 0 and
    // looked at again at 4700 ended at 4700 - 700 = 4000, so its re-initialisation counts from
    // 4000.
    const int64_t eventTime = nowMs - static_cast<int64_t>(elapsed - eventMs);
    switch (event) {
      case Event::kPause:
        phase_ = Phase::kPaused;
        step_ = settings_.pauses[nextPause_].step;
        // Stores the exact pause point, so time that passed before the pause was noticed does not
        // count as measured.
        measuredMs_ = static_cast<uint32_t>(eventMs);
        ++nextPause_;
        return;
      case Event::kFault:
        Fail(settings_.faultWord1, settings_.faultWord2);
        return;
      case Event::kEnd:
        WriteResults(kResultSlots);
        phase_ = Phase::kReinitialising;
        step_ = 0;
        segmentStart_ = eventTime;
        break;
    }
  }
  if (phase_ == Phase::kReinitialising && nowMs - segmentStart_ >= int64_t{settings_.reinitialiseMs}) {
    phase_ = Phase::kIdle;
    outcome_ = Outcome::kFinished;
  }
}

uint8_t ZelmorSelfCommissioningModel::Start(uint8_t code, bool standstill, int64_t nowMs) {
  Advance(nowMs);
  // A refused start leaves the results and the outcome of the earlier run as they were.
  if (phase_ != Phase::kIdle || !release_ || !standstill || motorValue_ != 0.0f) return kRefused;
  // Advance looks only at the next pause in the list, so the list must ascend by percentage. The
  // stable sort keeps pauses at equal percentages in the order they were given.
  std::stable_sort(settings_.pauses.begin(), settings_.pauses.end(),
                   [](const Pause& a, const Pause& b) { return a.atPercent < b.atPercent; });
  phase_ = Phase::kMeasuring;
  outcome_ = Outcome::kNone;
  startCode_ = code;
  ++runs_;
  measuredMs_ = 0;
  segmentStart_ = nowMs;
  nextPause_ = 0;
  continued_ = false;
  progress_ = 0;
  step_ = 0;
  // The drive discards the earlier identification.
  hasResults_ = true;
  // hasResults_ is set although the list is empty: from the start of a run tables 40 and 42 answer
  // with no results instead of being left to the owner.
  results_.clear();
  ratingClass_ = 0;
  saliency_ = 0.0f;
  harmonics_ = 0.0f;
  // Takes an event that is due at once, such as a pause or fault at 0 percent.
  Advance(nowMs);
  return 0;
}

// Cancels only a measuring or paused run. A re-initialisation goes on to its end and a fault stays
// until it is acknowledged, yet the answer is 0 in every phase.
uint8_t ZelmorSelfCommissioningModel::Stop(int64_t nowMs) {
  Advance(nowMs);
  if (phase_ == Phase::kMeasuring || phase_ == Phase::kPaused) {
    phase_ = Phase::kIdle;
    outcome_ = Outcome::kCancelled;
    progress_ = 0;
    step_ = 0;
    ++stops_;
  }
  return 0;
}

uint8_t ZelmorSelfCommissioningModel::Continue(int64_t nowMs) {
  Advance(nowMs);
  if (phase_ == Phase::kPaused) {
    phase_ = Phase::kMeasuring;
    continued_ = true;
    step_ = kStepContinued;
    // The new segment starts now, so the time spent in the pause does not count. The Advance after
    // it takes a second pause at the same percentage straight away.
    segmentStart_ = nowMs;
    Advance(nowMs);
    return 0;
  }
  // A continue while measuring is accepted without effect; the other phases refuse it.
  return phase_ == Phase::kMeasuring ? 0 : kRefused;
}

void ZelmorSelfCommissioningModel::AcknowledgeError(int64_t nowMs) {
  // Brings in a fault that was due before this time, so that the acknowledge clears it too.
  Advance(nowMs);
  word1_ = 0;
  word2_ = 0;
  if (phase_ == Phase::kFault) phase_ = Phase::kIdle;
}

uint32_t ZelmorSelfCommissioningModel::GetState(int64_t nowMs) {
  switch (GetPhase(nowMs)) {
    case Phase::kMeasuring:
    case Phase::kPaused:
      return kStateMeasuring;
    case Phase::kReinitialising:
      return kStateInitialising;
    case Phase::kFault:
      return kStateFault;
    case Phase::kIdle:
      break;
  }
  return release_ ? kStateReleased : kStateReady;
}

ZelmorSelfCommissioningModel::Phase ZelmorSelfCommissioningModel::GetPhase(int64_t nowMs) {
  Advance(nowMs);
  return phase_;
}

uint8_t ZelmorSelfCommissioningModel::GetStep(int64_t nowMs) {
  Advance(nowMs);
  // After a continue the step reads 4 until the next pause or the end of the measurement.
  if (phase_ == Phase::kMeasuring) return continued_ ? kStepContinued : 0;
  return phase_ == Phase::kPaused ? step_ : 0;
}

uint8_t ZelmorSelfCommissioningModel::GetProgress(int64_t nowMs) {
  Advance(nowMs);
  return progress_;
}

uint32_t ZelmorSelfCommissioningModel::GetWord1(int64_t nowMs) {
  Advance(nowMs);
  return word1_;
}

uint32_t ZelmorSelfCommissioningModel::GetWord2(int64_t nowMs) {
  Advance(nowMs);
  return word2_;
}

bool ZelmorSelfCommissioningModel::ReadTable(uint16_t table, int64_t nowMs, std::vector<uint8_t>* bytes) {
  bytes->clear();
  switch (table) {
    case kTableState:
      PutU32(bytes, GetState(nowMs));
      return true;
    case kTableStep:
      bytes->push_back(GetStep(nowMs));
      return true;
    case kTableProgress:
      bytes->push_back(GetProgress(nowMs));
      return true;
    case kTableMotorValue:
      // At standstill the table is left to the owner, whose own motor value then answers.
      if (motorValue_ == 0.0f) return false;
      PutFloat(bytes, motorValue_);
      return true;
    case kTableWord1:
    case kTableWord2: {
      const uint32_t word = table == kTableWord1 ? GetWord1(nowMs) : GetWord2(nowMs);
      if (word == 0) return false;
      PutU32(bytes, word);
      return true;
    }
    case kTableRating:
      // Advancing before the check lets results that are due by now appear in this very read.
      Advance(nowMs);
      if (!hasResults_) return false;
      PutU32(bytes, static_cast<uint32_t>(ratingClass_));
      PutFloat(bytes, saliency_);
      PutFloat(bytes, harmonics_);
      return true;
    case kTableResults:
      Advance(nowMs);
      if (!hasResults_) return false;
      // All 16 numbers come first and then all 16 values; an unused slot reads 0xFFFF and 0.0.
      for (size_t i = 0; i < kResultSlots; ++i) PutU16(bytes, i < results_.size() ? results_[i].index : kNoParameter);
      for (size_t i = 0; i < kResultSlots; ++i) PutFloat(bytes, i < results_.size() ? results_[i].value : 0.0f);
      return true;
    default:
      return false;
  }
}

std::string ZelmorSelfCommissioningModel::Describe(int64_t nowMs) {
  // Must come first: it advances the model, so the members printed directly below belong to the
  // same time.
  const uint32_t state = GetState(nowMs);
  char text[256];
  std::snprintf(text, sizeof text,
                "state=%u phase=%s progress=%u step=%u word1=0x%x word2=0x%x release=%d motor=%g outcome=%s runs=%u "
                "stops=%u start=%u",
                static_cast<unsigned>(state), PhaseName(phase_), static_cast<unsigned>(progress_),
                static_cast<unsigned>(GetStep(nowMs)), static_cast<unsigned>(word1_), static_cast<unsigned>(word2_),
                release_ ? 1 : 0, static_cast<double>(motorValue_), OutcomeName(outcome_), static_cast<unsigned>(runs_),
                static_cast<unsigned>(stops_), static_cast<unsigned>(startCode_));
  return text;
}
