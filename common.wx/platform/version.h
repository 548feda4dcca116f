#pragma once
// The program's version as the build gives it (the project version).

namespace qv::platform {

// "major.minor.patch", for example "0.1.0".
const char* ProgramVersion();

}  // namespace qv::platform
