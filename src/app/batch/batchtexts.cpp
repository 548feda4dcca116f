/*
 * Holds the wording of the batch run: text objects that carry an English text, and functions that
 * build the numbered error messages. ExecuteBatch fills the placeholders of the text objects
 * through Format and logs the result. The numbered messages take another path: Error looks up the
 * key when called or falls back to the English text, and Fill then puts in the file or version.
 * The header must stay included, because its extern declarations give these const objects external
 * linkage.
 */
#include "app/batch/batchtexts.h"

namespace app::batch::texts {

#define MAIN wxT("MainFrame")

const qvx::ResText SwitchToBatch(wxT("CommandLine"), wxT("BatchMode"), wxT("Switch to batch mode"));
const qvx::ResText FileSave(MAIN, wxT("cmd.FileSave"), wxT("Save file: '$1'"));
// ExecuteBatch logs this line for the firmware option and also for a download file planned as
// firmware. For the option, $1 is the whole text as given, before SplitFirmwareOption parts it
// into file and version.
const qvx::ResText FirmwareUpdate(MAIN, wxT("cmd.FirmwareUpdate"), wxT("Firmware update: '$1'"));
const qvx::ResText FileDownload(MAIN, wxT("cmd.FileDownload"), wxT("File download: '$1'"));
const qvx::ResText ResetError(MAIN, wxT("cmd.ResetError"), wxT("Reset error"));
const qvx::ResText LanguageDownload(MAIN, wxT("cmd.LangTextDownload"), wxT("Language text download: '$1'"));
const qvx::ResText EolFileSave(MAIN, wxT("cmd.EOLFileSave"), wxT("Save EOL file: '$1'"));
const qvx::ResText FirmwareInDevice(MAIN, wxT("cmd.FirmwareUpdate.version"), wxT("Firmware in device: '$1'"));
const qvx::ResText FirmwareNotNecessary(MAIN, wxT("cmd.FirmwareUpdate.skipped"), wxT("Firmware update not necessary."));
const qvx::ResText FirmwareFlashed(MAIN, wxT("cmd.FirmwareUpdate.done"), wxT("Firmware update done."));
const qvx::ResText FirmwareNotFlashed(MAIN, wxT("cmd.FirmwareUpdate.failed"), wxT("Firmware update failed ($1)."));
const qvx::ResText FirmwareNewerQuestion(
    MAIN, wxT("cmd.FirmwareUpdate.question"),
    wxT("Firmware in device ('$1') is newer than firmware file ('$2')!\nAre you sure you want to overwrite the firmware?"));
// $1 is the progress line of the failed step: a failed error reset in batch mode gives "Batch step
// failed: Reset error".
const qvx::ResText StepFailed(MAIN, wxT("cmd.StepFailed"), wxT("Batch step failed: $1"));
const qvx::ResText ImportSkipped(
    MAIN, wxT("cmd.ImportSkipped"),
    wxT("Order import skipped: it runs only in batch mode (/b) with the service access code as interface option."));
const qvx::ResText ImportBadName(MAIN, wxT("cmd.ImportBadName"),
                                 wxT("Order import: '$1' is not an application table (..._Appl.csv)."));
const qvx::ResText ImportBadNumber(MAIN, wxT("cmd.ImportBadNumber"),
                                   wxT("Order import: '$1' line $2: '$3' is not a number."));
const qvx::ResText ImportNotWritten(MAIN, wxT("cmd.ImportNotWritten"), wxT("Order import: '$1' not written."));
const qvx::ResText NoAddressUnattended(
    MAIN, wxT("cmd.NoAddressUnattended"),
    wxT("No device address (/i) in an unattended run: the connection dialog is not shown."));
const qvx::ResText ResetAnswer(MAIN, wxT("cmd.ResetAnswer"), wxT("Reset error: the drive answered $1."));
const qvx::ResText SecondFamilyFile(
    MAIN, wxT("cmd.SecondFamilyFile"),
    wxT("'$1' belongs to the second device family, which this program cannot write."));
const qvx::ResText SecondFamilyFileToMainDrive(
    MAIN, wxT("cmd.SecondFamilyFileToMainDrive"),
    wxT("'$1' is a parameter file of the second device family: it is not written to a drive of the main family."));
const qvx::ResText MainFamilyFileToSecondDrive(
    MAIN, wxT("cmd.MainFamilyFileToSecondDrive"),
    wxT("'$1' is a parameter file of the main device family: it is not written to a drive of the second family."));
const qvx::ResText OtherDriveKindFile(
    MAIN, wxT("cmd.OtherDriveKindFile"),
    wxT("'$1' was saved from a drive of the other kind: it is not written to this drive."));
const qvx::ResText UnattendedCancel(
    MAIN, wxT("cmd.UnattendedCancel"),
    wxT("The data sets differ: the question is not asked in an unattended run, the file is not saved (Cancel)."));

// The result still contains its placeholder, so messages with an argument pass through Fill
// afterwards.
wxString Error(const wxString& key, const wxString& english) {
  const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), wxT("Application"), key);
  return text != nullptr ? text->GetText() : english;
}

namespace {
// Replaces every $1 in a copy; a text without one comes back unchanged. Without a catalogue entry,
// E132 for a.xyz reads "E132 Invalid file type. File 'a.xyz' not downloaded!".
wxString Fill(const wxString& text, const wxString& argument) {
  wxString filled = text;
  filled.Replace(wxT("$1"), argument);
  return filled;
}
}  // namespace

wxString E121(const wxString& file) {
  return Fill(Error(wxT("E121"), wxT("E121 File $1 is not a valid SREC file!")), file);
}
// ExecuteBatch tests for the address before the job, so a batch run lacking both reports E130, not
// E131.
wxString E130() { return Error(wxT("E130"), wxT("E130 Interface argument /i=? is missing!")); }
wxString E131() { return Error(wxT("E131"), wxT("E131 Batch mode without anything to do!")); }
// Reported once for each file that no download step took, after the planned downloads have run; in
// batch mode the run then fails.
wxString E132(const wxString& file) {
  return Fill(Error(wxT("E132"), wxT("E132 Invalid file type. File '$1' not downloaded!")), file);
}
wxString E133(const wxString& version) {
  return Fill(Error(wxT("E133"), wxT("E133 Invalid version: '$1'!")), version);
}

}  // namespace app::batch::texts
