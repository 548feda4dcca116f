#pragma once
// The data file of a recording: UTF-16LE with byte-order mark, CR LF after
// every line. Line 1 the start date and time of the recording ("%x %X",
// when it has samples) and its comment; line 2 the timestamp heading and
// every used channel's name (with " [unit]" when it has a unit); then one
// line per sample: the seconds since the first sample and the value of every
// used channel, numbers in the C locale whatever the user's locale. The
// file is written whole (a temporary file renamed into place), so a failed
// export leaves an older file as it was.

#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace qvx {
class ScopeData;
struct FileResult;
}

namespace scope {

// TAB for the first entry of the export's file types, "," for the others.
wxString ExportSeparatorOf(int filterIndex);

// Told the rows written so far and the rows in all, now and then while the
// file is written; false cancels the export.
using ExportProgress = std::function<bool(uint32_t rows, uint32_t total)>;

// Writes the file; false when it could not be created, written or closed,
// with the reason in *failure (may be null), or when `progress` cancelled
// (*failure then says success). The older file stays as it was.
bool WriteScopeDataFile(const qvx::ScopeData& model, const wxString& path, const wxString& separator,
                        const wxString& timestampHeading, const ExportProgress& progress = nullptr,
                        qvx::FileResult* failure = nullptr);

}  // namespace scope
