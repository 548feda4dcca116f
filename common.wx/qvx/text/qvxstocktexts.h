#pragma once
// The library's shared texts: standard button captions, dialog titles, the
// standard menus with their help texts, tool labels, general error messages,
// range hints, the table test text, the connection tool tips, and the
// messages of the language tables. One language-table row translates such a
// text everywhere it is shown.

#include "qvx/text/qvxrestext.h"

namespace qvx::stock {

// Button captions (type "Button", domain "Application"; default with "&").
extern const ResTextButton ButtonOk, ButtonCancel, ButtonApply, ButtonYes, ButtonNo, ButtonYesToAll,
    ButtonNoToAll, ButtonAbort, ButtonRetry, ButtonIgnore, ButtonClose, ButtonNext, ButtonBack, ButtonFinish,
    ButtonContinue, ButtonUndo, ButtonSave;

// Dialog and file-dialog titles (domain "Application").
extern const ResText DlgTitleWarning, DlgTitleNotification, DlgTitleError, MessageOpen, MessageSave, MessageSaveAs;

// Standard menus (type "Menu", domain "Application"): an item and its help
// text ("help " + the item's key); menu titles have no help text. The text
// after a TAB is the item's keyboard shortcut.
extern const ResTextMenu MenuFile, MenuFileRecent, MenuFileOpen, HelpFileOpen, HelpFileOpenNamed, ToolOpen,
    HelpToolOpen, MenuFileClose, HelpFileClose, MenuFileCloseAll, HelpFileCloseAll, MenuFileNew, HelpFileNew,
    MenuFileSave, HelpFileSave, ToolSave, HelpToolSave, MenuFileSaveAs, HelpFileSaveAs, MenuFileSaveScope,
    HelpFileSaveScope, MenuFileExit, HelpFileExit, MenuFileExitWindow, HelpFileExitWindow, MenuFilePrint,
    HelpFilePrint, MenuFilePageSetup, HelpFilePageSetup, MenuFilePreview, HelpFilePreview;
extern const ResTextMenu MenuEdit, MenuEditUndo, HelpEditUndo, MenuEditRedo, HelpEditRedo, MenuEditCut,
    HelpEditCut, MenuEditCopy, HelpEditCopy, MenuEditPaste, HelpEditPaste, MenuEditFind, HelpEditFind,
    MenuEditSelectAll, HelpEditSelectAll, MenuEditDelete, HelpEditDelete, MenuEditReplace, HelpEditReplace,
    MenuEditReplaceAll, HelpEditReplaceAll;
extern const ResTextMenu MenuExtra, MenuExtraLanguage, HelpExtraLanguage, MenuExtraSettings, HelpExtraSettings;
extern const ResTextMenu MenuHelp, MenuHelpHelp, HelpHelpHelp, ToolHelp, HelpToolHelp, MenuHelpAbout,
    HelpHelpAbout, MenuHelpContents, HelpHelpContents, MenuHelpIndex, HelpHelpIndex, MenuHelpSearch,
    HelpHelpSearch, MenuHelpCommands, HelpHelpCommands, MenuHelpProcedures, HelpHelpProcedures, MenuHelpContext,
    HelpHelpContext, MenuHelpManuals, HelpHelpManuals;

// General, file and configuration errors (type "Error", domain
// "Application"); "$1" the file or configuration entry.
extern const ResTextError ErrorNoComPort, ErrorSystem, ErrorUnknown, ErrorFileNotFound, ErrorFileExists,
    ErrorFileCreate, ErrorFileOpen, ErrorFileRead, ErrorFileWrite, ErrorFileFormat, ErrorFileSize, ErrorFileType,
    ErrorFileHeader1, ErrorFileHeader2, ErrorFileNotAFile, ErrorFileNotADir, ErrorFileRemove, ErrorConfWrite,
    ErrorConfRead, ErrorConfValue, ErrorConfType;

// Range hints of edit controls (domain "EditCtrl"); "$1" a number text.
extern const ResText EditMinimum, EditMaximum, EditTolerable, EditMaxLen;

// "test,.;": a table read correctly keeps its "," and ";".
extern const ResText TestText;

// Tool tips of the status bar's connection icon (type "Status", domain
// "ConnectionToolTip").
extern const ResTextStatus ToolTipNoDevice, ToolTipActive, ToolTipConnected, ToolTipDisconnected;

}  // namespace qvx::stock

namespace qvx::langtext {

// The language choice dialog (domain "LanguageSelectDlg").
extern const ResText SelectTitle, SelectMessage;

// Messages of the language and description tables (domain
// "ReadLanguageFile"); the description-table readers share them.
extern const ResTextError ErrorResource, ErrorResourceFormat, ErrorFileNotFound, ErrorFile, ErrorFields,
    ErrorTextEntry, ErrorMissingEntry, ErrorFileFormat, ErrorDuplicateEntry, ErrorFileIndex, ErrorFileUnknownKey,
    ErrorFileDupIndex, ErrorTextTooLong, ErrorFileTest;

// The text-table export (domain "WriteLanguageFile").
extern const ResTextError ErrorFileOpen, ErrorFileExists;
extern const ResText FileWritten;

}  // namespace qvx::langtext
