#pragma once
// The texts the control items and the control frame show.

#include "qvx/text/qvxrestext.h"

namespace ControlTexts {

extern const qvx::ResTextError CanNotOpen;       // Application "E1003": "E1003 Can not open '$1'!"
extern const qvx::ResTextError InvalidBitmap;    // Application "E1004"
extern const qvx::ResTextError NoDocument;       // Application "E1007"
extern const qvx::ResTextError UnknownParameter; // Application "E1008": "... '$1'!"
extern const qvx::ResTextError XmlFileError;     // Application "E1001": "... line $2, column $3 ... '$1' ... '$4'"
extern const qvx::ResTextError InvalidControl;   // Application "E1002": "... control '$2' ... '$1': $3"
extern const qvx::ResTextError InvalidAttribute; // Application "E1006": "Control '$1' ... attribute '$2': '$3'"
extern const qvx::ResTextMenu OverrideTip;       // Application "help tool.man override": "Enable"

extern const qvx::ResTextButton OnOffStart;      // CtrlItemPCOnOff "start"
extern const qvx::ResTextButton OnOffStop;       // CtrlItemPCOnOff "stop"
extern const qvx::ResTextButton ControllerStart; // CtrlItemSetpointController "start"
extern const qvx::ResTextButton ControllerStop;  // CtrlItemSetpointController "stop"

extern const qvx::ResTextMenu ErrorNumber;       // ControlItemError "error number": "Number"
extern const qvx::ResTextMenu ErrorMessage;      // ControlItemError "error message": "Message"
extern const qvx::ResTextMenu ErrorReset;        // ControlItemError "reset button": "Reset"
extern const qvx::ResText ErrorCount;            // ControlItemError "errorNo": "Number of errors: $1"
extern const qvx::ResText ErrorWarning;          // ControlItemError "warning": " (Warning)"
extern const qvx::ResText NoError;               // Application "noErr": "No error"

// Captions of the shipped pages, domain "Schematic".
extern const qvx::ResText ShippedPageTexts[];
extern const qvx::ResText FrameTitle;            // ControlFrame "Name": "Control"
extern const qvx::ResTextMenu FrameMenu;         // ControlFrame "File": "&Control"
extern const qvx::ResTextMenu Exit;              // Application "file.exit(window)"
extern const qvx::ResTextMenu ExitHelp;          // Application "help file.exit(window)"
extern const qvx::ResTextMenu HelpMenu;          // Application "help": "&Help"
extern const qvx::ResTextMenu Manuals;           // Application "help.manuals": "&Manuals"
extern const qvx::ResTextMenu AddToSidebar;      // ContextMenu "Add2Sidebar"
extern const qvx::ResTextMenu AddToSidebarHelp;  // ContextMenu "Add2Sidebar.help"

extern const qvx::ResTextError InvalidTool;      // Application "E1005": "E1005 Invalid tool '$1'!"
extern const qvx::ResTextError MissingAttribute; // Application "E1009": "... attribute '$1'!"
extern const qvx::ResTextError ToolBitmap;       // Application "E1102": "Tool '$1' ('$2') ... '$3'!"
extern const qvx::ResText DataSet1Tip;           // Application "DataSet1": "Dataset 1"
extern const qvx::ResText DataSet2Tip;           // Application "DataSet2": "Dataset 2"
extern const qvx::ResTextButton LedOnOff;        // CtrlItemLed "on/off"
extern const qvx::ResTextButton LedOnOffSidebar; // CtrlItemLedSidebar "on/off"
extern const qvx::ResTextButton TimerStart;      // CtrlItemTimer "start"
extern const qvx::ResTextButton TimerStartTimer; // CtrlItemTimer "start timer"
extern const qvx::ResTextButton TimerStop;       // CtrlItemTimer "stop"
extern const qvx::ResTextMenu Pause;             // TimeGraph "Pause": "&Pause"
extern const qvx::ResTextMenu PauseHelp;         // TimeGraph "Pause.help": "Pause sampling"
extern const qvx::ResTextMenu ControlTitle;      // Application "tool.control": "Control"

}  // namespace ControlTexts
