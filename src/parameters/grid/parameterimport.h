#pragma once
// The configuration import of the administration frames without the frame:
// a "Paraconfig" or "HMI config" list (";"-separated, 14 columns, a header
// row beginning with "PLK", rows read from the one of index 0) into new
// objects of one group of a document. Nothing is sent to the drive.

#include <wx/string.h>

#include <cstdint>

class InverterDocument;

namespace parameters {

// The index field as a whole unsigned decimal number of at most 65535
// (trailing white space already removed, leading blanks skipped).
bool ParseImportIndex(const wxString& text, uint32_t* index);

enum class ConfigImport {
  kCannotOpen,  // the file cannot be read (E1003)
  kNoHeader,    // line 1 does not begin with "PLK" (E601)
  kNoStartRow,  // no row of index 0 (E603)
  kRead,        // the rows were read; *errors holds the E602 and E604 lines
};

// Reads the list's rows into group 2 (parameters) or 14 (MMI entries):
// existing objects are never changed, and a row with any refused column is
// taken out again.
ConfigImport ImportConfigRows(InverterDocument& document, uint32_t group, const wxString& path, wxString* errors);

}  // namespace parameters
