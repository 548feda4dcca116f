/*
 * Defines the stock texts of the user interface as global objects: button labels, dialog titles,
 * menu entries with their hints, error messages, range hints and connection states. There is no
 * other logic here; constructing each object registers it under its type, domain and key, and the
 * code that shows a text later reads it through GetText or Format. Within this module construction
 * follows the order of definition, which is why the namespaces are closed and reopened instead of
 * being grouped. Across modules C++ fixes no such order, so the constructor of a global object
 * elsewhere can't count on these texts being there.
 */
#include "qvx/text/qvxstocktexts.h"

// The objects are defined in one module, in this order, because the order of
// registration is the order of the exported table and of the
// missing-translation report.

#define QVX_APP wxT("Application")

namespace qvx::langtext {
// The language dialog's texts come first in the registration order. They have a domain of their
// own, so the short keys "Title" and "Message" can't clash with those of other dialogs.
const ResText SelectTitle(wxT("LanguageSelectDlg"), wxT("Title"), wxT("Select language"));
const ResText SelectMessage(wxT("LanguageSelectDlg"), wxT("Message"), wxT("Available languages:"));
}  // namespace qvx::langtext

namespace qvx::stock {

// A button has no separate default: the one string serves as both. Here the key becomes "Ok" and
// the label stays "&Ok". Rewording a label therefore changes its key too, and a table row written
// for the old key no longer matches.
const ResTextButton ButtonOk(QVX_APP, wxT("&Ok"));
const ResTextButton ButtonCancel(QVX_APP, wxT("&Cancel"));
const ResTextButton ButtonApply(QVX_APP, wxT("&Apply"));
const ResTextButton ButtonYes(QVX_APP, wxT("&Yes"));
const ResTextButton ButtonNo(QVX_APP, wxT("&No"));
// Spaces and case belong to the key, so this one is found only as "Yes to All".
const ResTextButton ButtonYesToAll(QVX_APP, wxT("&Yes to All"));
const ResTextButton ButtonNoToAll(QVX_APP, wxT("&No to All"));
const ResTextButton ButtonAbort(QVX_APP, wxT("&Abort"));
const ResTextButton ButtonRetry(QVX_APP, wxT("&Retry"));
const ResTextButton ButtonIgnore(QVX_APP, wxT("&Ignore"));
// The type keeps this text apart from menu entries: a lookup for type "Menu" with the key "Close"
// does not find it.
const ResTextButton ButtonClose(QVX_APP, wxT("&Close"));
const ResTextButton ButtonNext(QVX_APP, wxT("&Next"));
const ResTextButton ButtonBack(QVX_APP, wxT("&Back"));
const ResTextButton ButtonFinish(QVX_APP, wxT("&Finish"));
const ResTextButton ButtonContinue(QVX_APP, wxT("&Continue"));
const ResTextButton ButtonUndo(QVX_APP, wxT("&Undo"));
const ResTextButton ButtonSave(QVX_APP, wxT("&Save"));

// From here on the key is a name separate from the wording, so the English default can be reworded
// without losing its translations.
const ResText DlgTitleWarning(QVX_APP, wxT("dlgtitle.warning"), wxT("Warning"));
const ResText DlgTitleNotification(QVX_APP, wxT("dlgtitle.notification"), wxT("Notification"));
const ResText DlgTitleError(QVX_APP, wxT("dlgtitle.error"), wxT("Error"));
// Has the same English wording as HelpFileOpen below, but a different type and key, so a
// translation of one leaves the other untouched.
const ResText MessageOpen(QVX_APP, wxT("message.open"), wxT("Open file"));
const ResText MessageSave(QVX_APP, wxT("message.save"), wxT("Save file"));
const ResText MessageSaveAs(QVX_APP, wxT("message.saveAs"), wxT("Save as"));

// File menu.
const ResTextMenu MenuFile(QVX_APP, wxT("file"), wxT("&File"));
// The default keeps its "&", which marks F as the mnemonic; only keys are stripped of it.
const ResTextMenu MenuFileRecent(QVX_APP, wxT("file.file"), wxT("Recent &Files"));
// In a wxWidgets menu label the part after the tab is the keyboard shortcut. A translation
// replaces the whole string, so it has to repeat the tab and "CTRL+O" or the label loses the
// shortcut.
const ResTextMenu MenuFileOpen(QVX_APP, wxT("file.open"), wxT("&Open\tCTRL+O"));
// The hint of a menu entry has the entry's key with "help " in front. Both are of type "Menu" in
// the same domain, so this prefix alone keeps them apart.
const ResTextMenu HelpFileOpen(QVX_APP, wxT("help file.open"), wxT("Open file"));
// Format puts a name in place of "$1": "a.txt" gives "Open file 'a.txt'". The trailing "_" of the
// key separates it from the hint without a name.
const ResTextMenu HelpFileOpenNamed(QVX_APP, wxT("help file.open_"), wxT("Open file '$1'"));
// The toolbar wording has its own key and carries neither mnemonic nor shortcut, unlike the menu
// entry for the same command.
const ResTextMenu ToolOpen(QVX_APP, wxT("tool.open"), wxT("Open"));
const ResTextMenu HelpToolOpen(QVX_APP, wxT("help tool.open"), wxT("Open file"));
const ResTextMenu MenuFileClose(QVX_APP, wxT("file.close"), wxT("&Close"));
const ResTextMenu HelpFileClose(QVX_APP, wxT("help file.close"), wxT("Close file"));
// The mnemonic is A because "&Close" in the same menu already takes C.
const ResTextMenu MenuFileCloseAll(QVX_APP, wxT("file.close all"), wxT("Close &All"));
const ResTextMenu HelpFileCloseAll(QVX_APP, wxT("help file.close all"), wxT("Close all files"));
const ResTextMenu MenuFileNew(QVX_APP, wxT("file.new"), wxT("&New\tCTRL+N"));
const ResTextMenu HelpFileNew(QVX_APP, wxT("help file.new"), wxT("Create new file"));
const ResTextMenu MenuFileSave(QVX_APP, wxT("file.save"), wxT("&Save\tCTRL+S"));
const ResTextMenu HelpFileSave(QVX_APP, wxT("help file.save"), wxT("Save file"));
const ResTextMenu ToolSave(QVX_APP, wxT("tool.save"), wxT("Save"));
const ResTextMenu HelpToolSave(QVX_APP, wxT("help tool.save"), wxT("Save file"));
const ResTextMenu MenuFileSaveAs(QVX_APP, wxT("file.save as"), wxT("Save &As"));
const ResTextMenu HelpFileSaveAs(QVX_APP, wxT("help file.save as"), wxT("Save file as"));
const ResTextMenu MenuFileSaveScope(QVX_APP, wxT("file.save oscilloscope data"), wxT("Save &oscilloscope data"));
const ResTextMenu HelpFileSaveScope(QVX_APP, wxT("help file.save oscilloscope data"), wxT("Save oscilloscope data."));
const ResTextMenu MenuFileExit(QVX_APP, wxT("file.exit"), wxT("E&xit"));
const ResTextMenu HelpFileExit(QVX_APP, wxT("help file.exit"), wxT("Exit program"));
// Reads like MenuFileExit in English, but the separate key lets a language word the two
// differently; their hints differ already.
const ResTextMenu MenuFileExitWindow(QVX_APP, wxT("file.exit(window)"), wxT("E&xit"));
const ResTextMenu HelpFileExitWindow(QVX_APP, wxT("help file.exit(window)"), wxT("Exit and close window"));
const ResTextMenu MenuFilePrint(QVX_APP, wxT("file.print"), wxT("&Print\tCTRL+P"));
const ResTextMenu HelpFilePrint(QVX_APP, wxT("help file.print"), wxT("Print file"));
const ResTextMenu MenuFilePageSetup(QVX_APP, wxT("file.page setup"), wxT("Page Set&up"));
const ResTextMenu HelpFilePageSetup(QVX_APP, wxT("help file.page setup"), wxT("Page setup."));
const ResTextMenu MenuFilePreview(QVX_APP, wxT("file.preview"), wxT("Print Pre&view"));
const ResTextMenu HelpFilePreview(QVX_APP, wxT("help file.preview"), wxT("Show print preview"));

// Edit menu.
const ResTextMenu MenuEdit(QVX_APP, wxT("edit"), wxT("&Edit"));
const ResTextMenu MenuEditUndo(QVX_APP, wxT("edit.undo"), wxT("&Undo\tCTRL+Z"));
const ResTextMenu HelpEditUndo(QVX_APP, wxT("help edit.undo"), wxT("Undo the previous edit operation"));
const ResTextMenu MenuEditRedo(QVX_APP, wxT("edit.redo"), wxT("&Redo"));
const ResTextMenu HelpEditRedo(QVX_APP, wxT("help edit.redo"), wxT("Reverse the last undo operation"));
const ResTextMenu MenuEditCut(QVX_APP, wxT("edit.cut"), wxT("&Cut\tCTRL+X"));
const ResTextMenu HelpEditCut(QVX_APP, wxT("help edit.cut"), wxT("Copy the selection to the clipboard and remove it"));
// The mnemonic is the second letter, since C belongs to "&Cut" in this menu.
const ResTextMenu MenuEditCopy(QVX_APP, wxT("edit.copy"), wxT("C&opy\tCTRL+C"));
const ResTextMenu HelpEditCopy(QVX_APP, wxT("help edit.copy"), wxT("Copy the selection to the clipboard"));
const ResTextMenu MenuEditPaste(QVX_APP, wxT("edit.paste"), wxT("&Paste\tCTRL+V"));
const ResTextMenu HelpEditPaste(QVX_APP, wxT("help edit.paste"), wxT("Paste from the clipboard"));
const ResTextMenu MenuEditFind(QVX_APP, wxT("edit.find"), wxT("&Find\tCTRL+F"));
const ResTextMenu HelpEditFind(QVX_APP, wxT("help edit.find"), wxT("Find text in the current document"));
// This key is written "selectall" without a space, while "edit.replace all" below has one. Keys
// are compared exactly, so tables must follow each spelling.
const ResTextMenu MenuEditSelectAll(QVX_APP, wxT("edit.selectall"), wxT("Select &All\tCTRL+A"));
const ResTextMenu HelpEditSelectAll(QVX_APP, wxT("help edit.selectall"), wxT("Select all"));
const ResTextMenu MenuEditDelete(QVX_APP, wxT("edit.delete"), wxT("&Delete"));
const ResTextMenu HelpEditDelete(QVX_APP, wxT("help edit.delete"), wxT("Delete the selection in the current document"));
const ResTextMenu MenuEditReplace(QVX_APP, wxT("edit.replace"), wxT("&Replace\tCTRL+H"));
const ResTextMenu HelpEditReplace(QVX_APP, wxT("help edit.replace"), wxT("Replace text in the current document"));
const ResTextMenu MenuEditReplaceAll(QVX_APP, wxT("edit.replace all"), wxT("&Replace All"));
const ResTextMenu HelpEditReplaceAll(QVX_APP, wxT("help edit.replace all"), wxT("Replace all"));

// Extra menu.
const ResTextMenu MenuExtra(QVX_APP, wxT("extra"), wxT("&Extra"));
const ResTextMenu MenuExtraLanguage(QVX_APP, wxT("extra.language"), wxT("&Language"));
const ResTextMenu HelpExtraLanguage(QVX_APP, wxT("help extra.language"), wxT("Select Language"));
// The key says "global settings" though the label is just "Settings"; the key is what the tables
// match, so it can't be adapted to the label freely.
const ResTextMenu MenuExtraSettings(QVX_APP, wxT("extra.global settings"), wxT("&Settings"));
const ResTextMenu HelpExtraSettings(QVX_APP, wxT("help extra.global settings"), wxT("Edit global settings"));

// Help menu.
const ResTextMenu MenuHelp(QVX_APP, wxT("help"), wxT("&Help"));
const ResTextMenu MenuHelpHelp(QVX_APP, wxT("help.help"), wxT("&Help"));
// Read the key as the prefix "help " followed by the menu key "help.help".
const ResTextMenu HelpHelpHelp(QVX_APP, wxT("help help.help"), wxT("Open application help"));
const ResTextMenu ToolHelp(QVX_APP, wxT("tool.help"), wxT("Help"));
const ResTextMenu HelpToolHelp(QVX_APP, wxT("help tool.help"), wxT("Open help"));
// Needs Format with one argument: "Demo" gives "&About Demo", while GetText alone would leave "$1"
// visible.
const ResTextMenu MenuHelpAbout(QVX_APP, wxT("help.about"), wxT("&About $1"));
const ResTextMenu HelpHelpAbout(QVX_APP, wxT("help help.about"), wxT("About this application"));
const ResTextMenu MenuHelpContents(QVX_APP, wxT("help.contents"), wxT("&Contents"));
const ResTextMenu HelpHelpContents(QVX_APP, wxT("help help.contents"), wxT("Contents"));
const ResTextMenu MenuHelpIndex(QVX_APP, wxT("help.index"), wxT("&Index"));
const ResTextMenu HelpHelpIndex(QVX_APP, wxT("help help.index"), wxT("Index"));
const ResTextMenu MenuHelpSearch(QVX_APP, wxT("help.search"), wxT("&Search"));
const ResTextMenu HelpHelpSearch(QVX_APP, wxT("help help.search"), wxT("Search"));
const ResTextMenu MenuHelpCommands(QVX_APP, wxT("help.commands"), wxT("&Commands"));
const ResTextMenu HelpHelpCommands(QVX_APP, wxT("help help.commands"), wxT("Commands"));
const ResTextMenu MenuHelpProcedures(QVX_APP, wxT("help.procedures"), wxT("&Procedures"));
const ResTextMenu HelpHelpProcedures(QVX_APP, wxT("help help.procedures"), wxT("Procedures"));
const ResTextMenu MenuHelpContext(QVX_APP, wxT("help.context"), wxT("&Context"));
const ResTextMenu HelpHelpContext(QVX_APP, wxT("help help.context"), wxT("Context"));
const ResTextMenu MenuHelpManuals(QVX_APP, wxT("help.manuals"), wxT("&Manuals"));
const ResTextMenu HelpHelpManuals(QVX_APP, wxT("help help.manuals"), wxT("manuals"));

// Errors.
const ResTextError ErrorNoComPort(QVX_APP, wxT("error.nocomport"), wxT("No serial port available!"));
// The first argument is the number, the second its description: "5" and "Access denied" give
// "System error #5 - 'Access denied'."
const ResTextError ErrorSystem(QVX_APP, wxT("error.system"), wxT("System error #$1 - '$2'."));
const ResTextError ErrorUnknown(QVX_APP, wxT("error.unknown"), wxT("Internal error."));
// The codes from here to ErrorConfType run from E10200 to E10217 without a gap. A code is part of
// the default text, not a field, so a translation has to repeat it.
const ResTextError ErrorFileNotFound(QVX_APP, wxT("error.file.notfound"), wxT("E10200 File '$1' not found!"));
const ResTextError ErrorFileExists(QVX_APP, wxT("error.file.exists"), wxT("E10201 File '$1' already exists!"));
const ResTextError ErrorFileCreate(QVX_APP, wxT("error.file.create"), wxT("E10202 Unable to create file '$1'!"));
const ResTextError ErrorFileOpen(QVX_APP, wxT("error.file.open"), wxT("E10203 Unable to open file '$1'!"));
const ResTextError ErrorFileRead(QVX_APP, wxT("error.file.read"), wxT("E10204 Unable to read from file '$1'!"));
const ResTextError ErrorFileWrite(QVX_APP, wxT("error.file.write"), wxT("E10205 Unable to write to file '$1'!"));
const ResTextError ErrorFileFormat(QVX_APP, wxT("error.file.format"), wxT("E10206 Invalid format. File = '$1'!"));
const ResTextError ErrorFileSize(QVX_APP, wxT("error.file.size"), wxT("E10207 Invalid size. File = '$1'!"));
const ResTextError ErrorFileType(QVX_APP, wxT("error.file.type"), wxT("E10208 Invalid type. File = '$1'!"));
// Differs from the next text only in key and code, so the code is what tells a reader which of the
// two header errors occurred.
const ResTextError ErrorFileHeader1(QVX_APP, wxT("error.file.header1"), wxT("E10209 Invalid file header. File = '$1'!"));
const ResTextError ErrorFileHeader2(QVX_APP, wxT("error.file.header2"), wxT("E10210 Invalid file header. File = '$1'!"));
const ResTextError ErrorFileNotAFile(QVX_APP, wxT("error.file.notafile"),
                                     wxT("E10211 Incorrect file system object. '$1' is not a file!"));
const ResTextError ErrorFileNotADir(QVX_APP, wxT("error.file.notadir"),
                                    wxT("E10212 Incorrect file system object. '$1' is not a directory!"));
const ResTextError ErrorFileRemove(QVX_APP, wxT("error.file.remove"), wxT("E10213 Unable to remove file '$1'!"));
const ResTextError ErrorConfWrite(QVX_APP, wxT("error.conf.write"), wxT("E10214 Unable to write configuration entry '$1'."));
const ResTextError ErrorConfRead(QVX_APP, wxT("error.conf.read"), wxT("E10215 Unable to read configuration entry '$1'."));
// The entry comes first and its value second. With one argument, Format would leave "$2" standing
// in the message.
const ResTextError ErrorConfValue(QVX_APP, wxT("error.conf.value"),
                                  wxT("E10216 Incorrect value of configuration entry '$1'. Value = '$2'."));
// Here the second argument is the expected type, not the value found as in ErrorConfValue.
const ResTextError ErrorConfType(QVX_APP, wxT("error.conf.type"),
                                 wxT("E10217 Incorrect type of configuration entry '$1'. '$2' expected."));

// Range hints.
const ResText EditMinimum(wxT("EditCtrl"), wxT("Minimum"), wxT("Min value = $1"));
// Format takes strings, so the caller turns the limit into text first: "10" gives "Max value =
// 10".
const ResText EditMaximum(wxT("EditCtrl"), wxT("Maximum"), wxT("Max value = $1"));
const ResText EditTolerable(wxT("EditCtrl"), wxT("Tolerable"), wxT("Tolerable value = $1"));
const ResText EditMaxLen(wxT("EditCtrl"), wxT("MaxLen"), wxT("Max length = $1 characters"));

const ResText TestText(QVX_APP, wxT("Test"), wxT("test,.;"));

}  // namespace qvx::stock

// The shared domain of the messages about reading language tables. It is part of each text's
// identity, so changing it here would detach the translations of the whole group.
#define QVX_READ wxT("ReadLanguageFile")

namespace qvx::langtext {
// The first argument is a table ending, the second a language: "text.csv" and "de_DE" give "No
// language file '*.text.csv' for language 'de_DE' found!"
const ResTextError ErrorResource(QVX_READ, wxT("ErrorResource"), wxT("E10100 No language file '*.$1' for language '$2' found!"));
const ResTextError ErrorResourceFormat(QVX_READ, wxT("ErrorResourceFormat"), wxT("E10101 Resource description invalid: '$1'!"));
// The namespace separates this object from stock::ErrorFileNotFound, and its domain and key
// separate the two in the registry.
const ResTextError ErrorFileNotFound(QVX_READ, wxT("ErrorFileNotFound"), wxT("E10102 File '$1' not found!"));
// A heading: the line feed at its end makes whatever is appended start on a new line.
const ResTextError ErrorFile(QVX_READ, wxT("ErrorFile"), wxT("Errors in file '$1':\n"));
const ResTextError ErrorFields(QVX_READ, wxT("ErrorFields"), wxT("E10103 Format error in line $1: too few fields!"));
// Uses four arguments, the most that Format accepts, in the order line, type, domain, key.
const ResTextError ErrorTextEntry(QVX_READ, wxT("ErrorTextEntry"),
                                  wxT("E10104 Line $1: unknown text entry type='$2', domain='$3', key='$4'!"));
// Has no line number, so type, domain and key move up to "$1", "$2" and "$3".
const ResTextError ErrorMissingEntry(QVX_READ, wxT("ErrorMissingEntry"),
                                     wxT("E10105 Missing entry type='$1', domain='$2', key='$3'!"));
const ResTextError ErrorFileFormat(QVX_READ, wxT("ErrorFileFormat"), wxT("E10106 Format error in line $1: invalid format!"));
const ResTextError ErrorDuplicateEntry(QVX_READ, wxT("ErrorDuplicateEntry"),
                                       wxT("E10107 Line $1: duplicate text entry type='$2', domain='$3', key='$4'!"));
const ResTextError ErrorFileIndex(QVX_READ, wxT("ErrorFileIndex"), wxT("E10108 Format error in line $1: wrong index '$2'!"));
const ResTextError ErrorFileUnknownKey(QVX_READ, wxT("ErrorFileUnknownKey"),
                                       wxT("E10109 Format error in line $1: unknown key '$2'!"));
const ResTextError ErrorFileDupIndex(QVX_READ, wxT("ErrorFileDupIndex"), wxT("E10110 Format error in line $1: duplicate index!"));
// The codes skip from E10110 to E10113 here; E10111 and E10112 belong to the WriteLanguageFile
// messages below.
const ResTextError ErrorTextTooLong(QVX_READ, wxT("ErrorTextTooLong"),
                                    wxT("E10113 Line $1: text too long: key='$2', index '$3'!"));
const ResTextError ErrorFileTest(QVX_READ, wxT("ErrorFileTest"), wxT("E10114 Format error!"));
const ResTextError ErrorFileOpen(wxT("WriteLanguageFile"), wxT("ErrorFileOpen"), wxT("E10112 Can not open file '$1'!"));
}  // namespace qvx::langtext

namespace qvx::stock {
// Of type "Status", so a lookup must name that type along with the domain "ConnectionToolTip".
const ResTextStatus ToolTipNoDevice(wxT("ConnectionToolTip"), wxT("no device"), wxT("No device"));
const ResTextStatus ToolTipActive(wxT("ConnectionToolTip"), wxT("active"), wxT("Device connected (active)"));
const ResTextStatus ToolTipConnected(wxT("ConnectionToolTip"), wxT("connected"), wxT("Device connected"));
const ResTextStatus ToolTipDisconnected(wxT("ConnectionToolTip"), wxT("disconnected"), wxT("Device disconnected"));
}  // namespace qvx::stock

namespace qvx::langtext {
// Shares its domain with ErrorFileOpen above, yet is registered after the four tooltips. Moving
// the two together would reorder the exported rows.
const ResTextError ErrorFileExists(wxT("WriteLanguageFile"), wxT("ErrorFileExists"), wxT("E10111 File '$1' already exists!"));
// Reports success, hence a plain text without an error code; a lookup finds it under type "Text",
// not "Error".
const ResText FileWritten(wxT("WriteLanguageFile"), wxT("FileWritten"), wxT("Text resources written to file '$1'."));
}  // namespace qvx::langtext
