#pragma once
// The decisions of a batch run that need no window and no drive: how the
// update option splits, in which order the download files run, which export
// an export text asks for and which files an order import reads and writes.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstddef>
#include <vector>

namespace app::batch {

// Step results: the toolkit's OK and Cancel identifiers.
constexpr int kStepOk = 5100;
constexpr int kStepFailed = 5101;

// "u": without ";" the whole text is the file; else the text before the
// first ";" is the version and the rest the file.
struct FirmwareOption {
  wxString version;
  wxString file;
};
FirmwareOption SplitFirmwareOption(const wxString& text);

enum class DownloadKind { kFirmware, kParameters };
struct DownloadRow {
  DownloadKind kind;
  wxString extension;
};
// The rows in run order: "rec", then the brand's download, device and motor
// file extensions, then those of the second family's two drive kinds (rows
// only for extensions the brand gives).
std::vector<DownloadRow> DownloadRows();

struct DownloadStep {
  size_t file;  // index into the download list
  DownloadKind kind;
};
// The steps in run order: for each row, the files whose extension equals
// the row's (both in lower case), in command-line order; a file matching
// several rows runs once per row. `unhandled` gets the indexes of the files
// no row matched, in command-line order.
std::vector<DownloadStep> PlanDownloads(const wxArrayString& files, const std::vector<DownloadRow>& rows,
                                        std::vector<size_t>* unhandled);

// The drive a parameter download writes to: the current document's drive
// when that document has a communication thread, else the address's drive
// (a "serial.drivesupport" address is one of the second family), else one
// the connection dialog would ask for.
enum class DownloadTarget { kMainFamily, kSecondFamily, kAsked };
DownloadTarget ClassifyDownloadTarget(bool documentHasThread, bool documentIsSecondFamily, const wxString& address);

enum class ExportTarget { kXmlAll, kXmlParameters, kUpdateFile, kCsv, kDeviceFile };
// "::name" the whole XML export, ":#:name" the XML export of parameters and
// MMI parameters, ":d:name" a parameter-update file, a name ending in ".csv"
// (any case) the CSV export, anything else a device parameter file. *path
// gets the file name without its prefix.
ExportTarget ClassifyExport(const wxString& text, wxString* path);

// The files of an order import, from the path of its application table
// ("<type>_..._Appl.csv").
struct ImportNames {
  wxString application;
  wxString power;
  wxString hmi;
  wxString updateFile;  // the stem before the last "_", "." and the download extension
  wxString deviceFile;  // the stem, ".default" and the device type in lower case
  wxString deviceType;  // the name before its first "_"
};
// False when the file name does not end with "_Appl.csv" (case counts). The
// path is made absolute against the working folder, "." and ".." removed.
bool DeriveImportNames(const wxString& path, const wxString& downloadExtension, ImportNames* names);

}  // namespace app::batch
