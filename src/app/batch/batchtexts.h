#pragma once
// The batch run's texts: its progress lines, its messages and the reasons it
// logs when a step fails or is skipped.

#include <wx/string.h>

#include "qvx/text/qvxrestext.h"

namespace app::batch::texts {

extern const qvx::ResText SwitchToBatch;          // "Switch to batch mode"
extern const qvx::ResText FileSave;               // "Save file: '$1'"
extern const qvx::ResText FirmwareUpdate;         // "Firmware update: '$1'"
extern const qvx::ResText FileDownload;           // "File download: '$1'"
extern const qvx::ResText ResetError;             // "Reset error"
extern const qvx::ResText LanguageDownload;       // "Language text download: '$1'"
extern const qvx::ResText EolFileSave;            // "Save EOL file: '$1'"
extern const qvx::ResText FirmwareInDevice;       // "Firmware in device: '$1'"
extern const qvx::ResText FirmwareNotNecessary;   // "Firmware update not necessary."
extern const qvx::ResText FirmwareFlashed;        // "Firmware update done."
extern const qvx::ResText FirmwareNotFlashed;     // "Firmware update failed ($1)."
extern const qvx::ResText FirmwareNewerQuestion;  // "Firmware in device ('$1') is newer ..."
// Reasons a failure or a skip gives in the log.
extern const qvx::ResText StepFailed;        // "Batch step failed: $1"
extern const qvx::ResText ImportSkipped;     // the import needs -b and the service access code
extern const qvx::ResText ImportBadName;     // "'$1' is not an application table (..._Appl.csv)"
extern const qvx::ResText ImportBadNumber;   // "'$1' line $2: '$3' is not a number"
extern const qvx::ResText ImportNotWritten;  // "Order import: '$1' not written"
extern const qvx::ResText NoAddressUnattended;  // no device address and nobody to ask
extern const qvx::ResText ResetAnswer;       // "Reset error: the drive answered $1"
extern const qvx::ResText SecondFamilyFile;  // the program has no second family to read the file
extern const qvx::ResText SecondFamilyFileToMainDrive;  // a second-family file for a main-family drive
extern const qvx::ResText MainFamilyFileToSecondDrive;  // a main-family file for a second-family drive
extern const qvx::ResText OtherDriveKindFile;  // a second-family file of the current drive's other kind
extern const qvx::ResText UnattendedCancel;  // the data-set question not asked: Cancel

// The catalogue's numbered messages, with their English texts when the
// catalogue lacks them.
wxString Error(const wxString& key, const wxString& english);
wxString E121(const wxString& file);
wxString E130();
wxString E131();
wxString E132(const wxString& file);
wxString E133(const wxString& version);

}  // namespace app::batch::texts
