/*
 * Hands the platform layer's ASCII version text on as wxString.
 */
#include "qvx/qvxversion.h"

#include "platform/version.h"

namespace qvx {

wxString GetProgramVersion() { return wxString::FromAscii(qv::platform::ProgramVersion()); }

}  // namespace qvx
