#pragma once
// The file kinds of the main family: which marker follows the format tag,
// which name the root element's "type" carries and which one-byte content
// key scrambles the archive. A kind is a plain value, built anew for every
// read or write.

#include <wx/string.h>

#include "qvx/files/qvxencodedfile.h"

using FileKind = qvx::FileHeaderInfo;

class ZelmorFileFormat {
 public:
  // Fixed per kind for ever: a file is readable only with the key it was
  // written with. All differ from each other and from the record's default.
  static constexpr uint8_t kParameterKey = 0x5A;
  static constexpr uint8_t kMotorKey = 0x3C;
  static constexpr uint8_t kUpdateKey = 0x69;
  static constexpr uint8_t kScopeKey = 0x96;
  static constexpr uint8_t kSecondFamilyKey = 0xC3;

  static FileKind ParameterFile();        // "*TZ*", "Zelmor"
  static FileKind MotorParameterFile();   // "*TM*", "ZelmorMotorParameter"
  static FileKind ParameterUpdateFile();  // "*U2*", "ZelmorParameterUpdate"
  static FileKind ScopeFile();            // "*TS*", "ZelmorScope"

  // The kind of a file from its header alone (motor, device, update, scope
  // markers in this order). A container failure sets *error (when given) to
  // the container's text; a valid header with another marker gives false
  // and leaves *error alone.
  static bool Detect(const wxString& path, FileKind& kind, wxString* error = nullptr);
};

// The second family's parameter files (both drive kinds): "*TQ*", "Quendal".
FileKind QuendalFileKind();

