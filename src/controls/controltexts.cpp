#include "controls/controltexts.h"

namespace ControlTexts {

const qvx::ResTextError CanNotOpen(wxT("Application"), wxT("E1003"), wxT("E1003 Can not open '$1'!"));
const qvx::ResTextError InvalidBitmap(wxT("Application"), wxT("E1004"), wxT("E1004 Invalid bitmap file '$1'!"));
const qvx::ResTextError NoDocument(wxT("Application"), wxT("E1007"), wxT("E1007 No document for control item!"));
const qvx::ResTextError UnknownParameter(wxT("Application"), wxT("E1008"), wxT("E1008 Unknown parameter '$1'!"));
const qvx::ResTextError XmlFileError(wxT("Application"), wxT("E1001"),
                                     wxT("E1001 Error in line $2, column $3 in XML-File '$1':\n'$4'!"));
const qvx::ResTextError InvalidControl(wxT("Application"), wxT("E1002"),
                                       wxT("E1002 Invalid control '$2'\nin XML-File '$1':\n  $3"));
const qvx::ResTextError InvalidAttribute(wxT("Application"), wxT("E1006"),
                                         wxT("E1006 Control '$1' has invalid value for attribute '$2': '$3'!"));
const qvx::ResTextMenu OverrideTip(wxT("Application"), wxT("help tool.man override"), wxT("Enable"));

const qvx::ResTextButton OnOffStart(wxT("CtrlItemPCOnOff"), wxT("start"));
const qvx::ResTextButton OnOffStop(wxT("CtrlItemPCOnOff"), wxT("stop"));
const qvx::ResTextButton ControllerStart(wxT("CtrlItemSetpointController"), wxT("start"));
const qvx::ResTextButton ControllerStop(wxT("CtrlItemSetpointController"), wxT("stop"));

const qvx::ResTextMenu ErrorNumber(wxT("ControlItemError"), wxT("error number"), wxT("Number"));
const qvx::ResTextMenu ErrorMessage(wxT("ControlItemError"), wxT("error message"), wxT("Message"));
const qvx::ResTextMenu ErrorReset(wxT("ControlItemError"), wxT("reset button"), wxT("Reset"));
const qvx::ResText ErrorCount(wxT("ControlItemError"), wxT("errorNo"), wxT("Number of errors: $1"));
const qvx::ResText ErrorWarning(wxT("ControlItemError"), wxT("warning"), wxT(" (Warning)"));
const qvx::ResText NoError(wxT("Application"), wxT("noErr"), wxT("No error"));

const qvx::ResText FrameTitle(wxT("ControlFrame"), wxT("Name"), wxT("Control"));
const qvx::ResTextMenu FrameMenu(wxT("ControlFrame"), wxT("File"), wxT("&Control"));
const qvx::ResTextMenu Exit(wxT("Application"), wxT("file.exit(window)"), wxT("E&xit"));
const qvx::ResTextMenu ExitHelp(wxT("Application"), wxT("help file.exit(window)"), wxT("Exit and close window"));
const qvx::ResTextMenu HelpMenu(wxT("Application"), wxT("help"), wxT("&Help"));
const qvx::ResTextMenu Manuals(wxT("Application"), wxT("help.manuals"), wxT("&Manuals"));
const qvx::ResTextMenu AddToSidebar(wxT("ContextMenu"), wxT("Add2Sidebar"), wxT("&Add to sidebar"));
const qvx::ResTextMenu AddToSidebarHelp(wxT("ContextMenu"), wxT("Add2Sidebar.help"), wxT("Copy this item to the sidebar"));

const qvx::ResTextError InvalidTool(wxT("Application"), wxT("E1005"), wxT("E1005 Invalid tool '$1'!"));
const qvx::ResTextError MissingAttribute(wxT("Application"), wxT("E1009"), wxT("E1009 Missing mandatory attribute '$1'!"));
const qvx::ResTextError ToolBitmap(wxT("Application"), wxT("E1102"),
                                   wxT("E1102 Tool '$1' ('$2') invalid bitmap file '$3'!"));
const qvx::ResText DataSet1Tip(wxT("Application"), wxT("DataSet1"), wxT("Dataset 1"));
const qvx::ResText DataSet2Tip(wxT("Application"), wxT("DataSet2"), wxT("Dataset 2"));
const qvx::ResTextButton LedOnOff(wxT("CtrlItemLed"), wxT("on/off"));
const qvx::ResTextButton LedOnOffSidebar(wxT("CtrlItemLedSidebar"), wxT("on/off"));
const qvx::ResTextButton TimerStart(wxT("CtrlItemTimer"), wxT("start"));
const qvx::ResTextButton TimerStartTimer(wxT("CtrlItemTimer"), wxT("start timer"));
const qvx::ResTextButton TimerStop(wxT("CtrlItemTimer"), wxT("stop"));
const qvx::ResTextMenu Pause(wxT("TimeGraph"), wxT("Pause"), wxT("&Pause"));
const qvx::ResTextMenu PauseHelp(wxT("TimeGraph"), wxT("Pause.help"), wxT("Pause sampling"));
const qvx::ResTextMenu ControlTitle(wxT("Application"), wxT("tool.control"), wxT("Control"));

}  // namespace ControlTexts
