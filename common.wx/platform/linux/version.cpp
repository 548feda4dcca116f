#include "platform/version.h"

#ifndef QV_PROGRAM_VERSION
#error "the build defines QV_PROGRAM_VERSION (the project version)"
#endif

namespace qv::platform {

const char* ProgramVersion() { return QV_PROGRAM_VERSION; }

}  // namespace qv::platform
