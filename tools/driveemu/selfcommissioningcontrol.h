#pragma once
// How tests steer the demonstration drive's motor identification
// (docs/demo-drive.md "Self-commissioning"): its command-line options and the
// lines of the emulator's control channel (--control: one command per line
// on standard input, one answer line on standard output).

#include <string>

namespace driveemu {

class DemoDriveModel;

enum class OptionResult { kNotMine, kOk, kBad };

// One option "--name" or "--name=value" of the identification.
OptionResult ParseSelfCommissioningOption(const std::string& arg, DemoDriveModel& model);

// Runs one control line against the model (the caller holds the model's
// lock) and gives its answer: "ok ..." or "error <reason>".
std::string RunControlCommand(const std::string& line, DemoDriveModel& model);

// The usage lines of the options and the control commands.
extern const char kSelfCommissioningUsage[];

}  // namespace driveemu
