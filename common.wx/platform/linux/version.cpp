/*
 * Hands out the version texts compiled in by the build; compilation stops when either macro is
 * undefined.
 */
#include "platform/version.h"

#if !defined(QV_PROGRAM_VERSION) || !defined(QV_FILE_VERSION)
#error "the build defines QV_PROGRAM_VERSION and QV_FILE_VERSION (the project version)"
#endif

namespace qv::platform {

const char* ProgramVersion() { return QV_PROGRAM_VERSION; }

const char* ProgramFileVersion() { return QV_FILE_VERSION; }

}  // namespace qv::platform
