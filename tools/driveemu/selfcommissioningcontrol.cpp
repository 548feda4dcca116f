/*
 * Turns command-line options and control lines into settings and state changes of the
 * demonstration drive's motor identification. Both entry points take text apart, check it with the
 * same small parsers and then call the model, so a number or word has the same form in either
 * place. Options report whether they were recognized and valid, while control commands answer with
 * a line of text that, on success, describes the resulting state.
 */
#include "selfcommissioningcontrol.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "demodrivemodel.h"
#include "platform/clock.h"

namespace driveemu {

const char kSelfCommissioningUsage[] =
    "motor identification (self-commissioning):\n"
    "  --release[=on|off]       release input asserted (state 3) or not (state 2, default)\n"
    "  --motor=VALUE            actual value 0x6004a (table 74); not 0 means the motor turns\n"
    "  --selfcom-ms=N           measuring time without pauses (default 4000)\n"
    "  --selfcom-pause=STEP:PERCENT  pause with step 2, 3 or 6 at that progress (repeatable)\n"
    "  --selfcom-fault=PERCENT[:WORD1:WORD2]  the measurement fails there (state 5; words of\n"
    "                           tables 117/119, default 0x1000000:0x4000)\n"
    "  --selfcom-rating=CLASS   rating class of the result (-2 to 5, default 2)\n"
    "  --selfcom-second-pass    the results also name the motor-control mode (index 366)\n"
    "  --control                read control lines from standard input:\n"
    "                           release on|off, motor VALUE, trip WORD1 WORD2, status,\n"
    "                           requests (the requests answered so far)\n";

namespace {

// Milliseconds of a monotonic clock, so setting the system time doesn't disturb the measured
// progress. Times handed to the model here all come from this one clock.
int64_t NowMs() { return qv::platform::MonotonicNanoseconds() / 1000000; }

// A signed integer in decimal or with "0x" in hexadecimal, within [lo, hi].
bool ParseInt(const std::string& text, long long lo, long long hi, long long* value) {
  // Without this test an empty text would pass as 0, since strtoll then stops at the terminating
  // zero without an error.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ParseFloatValue(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  // strtof also accepts "inf" and "nan", which the last test refuses. Text left over after the
  // number, as in "1.5x", fails too.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseOnOff(const std::string& text, bool* on) {
  if (text == "on" || text == "1") {
    *on = true;
    return true;
  }
  if (text == "off" || text == "0") {
    *on = false;
    return true;
  }
  return false;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline gives no empty last part after a final separator. Adding it makes "50:" two parts, so
  // it isn't mistaken for a plain "50".
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// Both words must parse before either output is written, so a failure leaves the caller's values
// as they were.
bool ParseWords(const std::string& word1, const std::string& word2, uint32_t* w1, uint32_t* w2) {
  long long a = 0;
  long long b = 0;
  if (!ParseInt(word1, 0, 0xFFFFFFFFll, &a) || !ParseInt(word2, 0, 0xFFFFFFFFll, &b)) return false;
  *w1 = static_cast<uint32_t>(a);
  *w2 = static_cast<uint32_t>(b);
  return true;
}

}  // namespace

OptionResult ParseSelfCommissioningOption(const std::string& arg, DemoDriveModel& model) {
  const size_t eq = arg.find('=');
  // Without "=", eq is npos and substr returns the whole argument as the name.
  const std::string name = arg.substr(0, eq);
  const bool hasValue = eq != std::string::npos;
  const std::string value = hasValue ? arg.substr(eq + 1) : std::string();
  ZelmorSelfCommissioningModel& selfCom = model.SelfCommissioning();
  ZelmorSelfCommissioningModel::Settings& settings = selfCom.GetSettings();
  const auto result = [](bool ok) { return ok ? OptionResult::kOk : OptionResult::kBad; };
  long long n = 0;
  if (name == "--release") {
    // A bare "--release" means on; "--release=" has an empty value and is refused.
    bool on = true;
    if (hasValue && !ParseOnOff(value, &on)) return OptionResult::kBad;
    selfCom.SetReleaseInput(on, NowMs());
    return OptionResult::kOk;
  }
  if (name == "--motor") {
    float v = 0.0f;
    if (!ParseFloatValue(value, &v)) return OptionResult::kBad;
    model.SetMotorValue(v);
    return OptionResult::kOk;
  }
  if (name == "--selfcom-ms") {
    if (!ParseInt(value, 1, 3600000, &n)) return OptionResult::kBad;
    settings.durationMs = static_cast<uint32_t>(n);
    return OptionResult::kOk;
  }
  if (name == "--selfcom-pause") {
    const std::vector<std::string> parts = Split(value, ':');
    long long step = 0;
    // The count is tested first, which keeps parts[0] and parts[1] from being read when they don't
    // exist. "3:40" gives step 3 at 40 percent.
    if (parts.size() != 2 || !ParseInt(parts[0], 1, 255, &step) || !ParseInt(parts[1], 0, 99, &n)) {
      return OptionResult::kBad;
    }
    ZelmorSelfCommissioningModel::Pause pause;
    pause.step = static_cast<uint8_t>(step);
    pause.atPercent = static_cast<uint8_t>(n);
    // Each use of the option adds a pause and keeps the earlier ones.
    settings.pauses.push_back(pause);
    return OptionResult::kOk;
  }
  if (name == "--selfcom-fault") {
    const std::vector<std::string> parts = Split(value, ':');
    // Either the percentage alone or with both words: "40" keeps the words already in the
    // settings, and "40:0x1000000" is refused.
    if ((parts.size() != 1 && parts.size() != 3) || !ParseInt(parts[0], 0, 99, &n)) return OptionResult::kBad;
    settings.faultAtPercent = static_cast<int>(n);
    if (parts.size() == 3) return result(ParseWords(parts[1], parts[2], &settings.faultWord1, &settings.faultWord2));
    return OptionResult::kOk;
  }
  if (name == "--selfcom-rating") {
    if (!ParseInt(value, -2, 5, &n)) return OptionResult::kBad;
    settings.ratingClass = static_cast<int32_t>(n);
    return OptionResult::kOk;
  }
  if (name == "--selfcom-second-pass") {
    settings.secondPass = true;
    // This option is a plain switch, so even "=on" makes it bad.
    return result(!hasValue);
  }
  // Reached just for a name that matches none above, so the caller can tell a foreign option from
  // a bad value of one handled here.
  return OptionResult::kNotMine;
}

std::string RunControlCommand(const std::string& line, DemoDriveModel& model) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  ZelmorSelfCommissioningModel& selfCom = model.SelfCommissioning();
  // One time serves both the change and the status in the answer, so the two can't disagree about
  // the moment.
  const int64_t now = NowMs();
  // Called after the change in each command, so the answer shows the new state.
  const auto status = [&]() { return "ok " + selfCom.Describe(now); };
  // Must come before words[0] is used; a line of nothing but spaces also ends here.
  if (words.empty()) return "error empty command";
  const std::string& command = words[0];
  if (command == "status" && words.size() == 1) return status();
  // The word count is part of the match, so "release" without a value falls through to the unknown
  // command answer.
  if (command == "release" && words.size() == 2) {
    bool on = false;
    if (!ParseOnOff(words[1], &on)) return "error release needs on or off";
    selfCom.SetReleaseInput(on, now);
    return status();
  }
  if (command == "motor" && words.size() == 2) {
    float v = 0.0f;
    if (!ParseFloatValue(words[1], &v)) return "error motor needs a number";
    model.SetMotorValue(v);
    return status();
  }
  if (command == "trip" && words.size() == 3) {
    uint32_t w1 = 0;
    uint32_t w2 = 0;
    // Each word must fit 32 bits, and a bad one returns before the trip reaches the model.
    if (!ParseWords(words[1], words[2], &w1, &w2)) return "error trip needs two words";
    selfCom.Trip(w1, w2, now);
    return status();
  }
  return "error unknown command " + command;
}

}  // namespace driveemu
