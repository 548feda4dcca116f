#pragma once
// The program's version as the build gives it (the project version).

namespace qv::platform {

// "major.minor.patch", for example "0.1.0".
const char* ProgramVersion();

// The program file's version fields as the build sets them, "major, minor,
// revision, build" (for example "3, 7, 2, 45"): what a version resource's
// "FileVersion" holds.
const char* ProgramFileVersion();

}  // namespace qv::platform
