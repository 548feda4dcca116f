/*
 * Defines the text constants that the control items and the control frame use, each built from a
 * domain, a key and, for many of them, the English text. Domain and key together identify a text,
 * which is why a key such as "start" can occur in several domains. Placeholders $1 to $4 stand for
 * values that the user of a text supplies. The header has to be included here: its extern
 * declarations give these const objects external linkage, which they would not have by default.
 * The header declares ShippedPageTexts without a size, so its length is known in this source file
 * alone.
 */
#include "controls/controltexts.h"

namespace ControlTexts {

// The error number is both the key and the start of the visible text, so the two have to be
// changed together.
const qvx::ResTextError CanNotOpen(wxT("Application"), wxT("E1003"), wxT("E1003 Can not open '$1'!"));
const qvx::ResTextError InvalidBitmap(wxT("Application"), wxT("E1004"), wxT("E1004 Invalid bitmap file '$1'!"));
const qvx::ResTextError NoDocument(wxT("Application"), wxT("E1007"), wxT("E1007 No document for control item!"));
const qvx::ResTextError UnknownParameter(wxT("Application"), wxT("E1008"), wxT("E1008 Unknown parameter '$1'!"));
const qvx::ResTextError XmlFileError(wxT("Application"), wxT("E1001"),
                                     wxT("E1001 Error in line $2, column $3 in XML-File '$1':\n'$4'!"));
// The control is $2 although it is named first; $1 is the file and $3 the detail on the last line.
// Swapping the arguments would show the file name as the control.
const qvx::ResTextError InvalidControl(wxT("Application"), wxT("E1002"),
                                       wxT("E1002 Invalid control '$2'\nin XML-File '$1':\n  $3"));
// Unlike in E1002, $1 is the control here. With Gauge, color and abc it reads "E1006 Control
// 'Gauge' has invalid value for attribute 'color': 'abc'!".
const qvx::ResTextError InvalidAttribute(wxT("Application"), wxT("E1006"),
                                         wxT("E1006 Control '$1' has invalid value for attribute '$2': '$3'!"));
const qvx::ResTextMenu OverrideTip(wxT("Application"), wxT("help tool.man override"), wxT("Enable"));

// The button texts in this file are given by domain and key alone, with no English text beside
// them. A wrong key would therefore not be noticed by reading this table.
const qvx::ResTextButton OnOffStart(wxT("CtrlItemPCOnOff"), wxT("start"));
const qvx::ResTextButton OnOffStop(wxT("CtrlItemPCOnOff"), wxT("stop"));
// These use the same keys as the pair above but another domain, so the two kinds of item can be
// worded independently.
const qvx::ResTextButton ControllerStart(wxT("CtrlItemSetpointController"), wxT("start"));
const qvx::ResTextButton ControllerStop(wxT("CtrlItemSetpointController"), wxT("stop"));

const qvx::ResTextMenu ErrorNumber(wxT("ControlItemError"), wxT("error number"), wxT("Number"));
const qvx::ResTextMenu ErrorMessage(wxT("ControlItemError"), wxT("error message"), wxT("Message"));
const qvx::ResTextMenu ErrorReset(wxT("ControlItemError"), wxT("reset button"), wxT("Reset"));
// $1 takes the count, so three errors read "Number of errors: 3".
const qvx::ResText ErrorCount(wxT("ControlItemError"), wxT("errorNo"), wxT("Number of errors: $1"));
// The leading blank belongs to the text: placed directly after another text it forms a suffix, as
// in "Number (Warning)".
const qvx::ResText ErrorWarning(wxT("ControlItemError"), wxT("warning"), wxT(" (Warning)"));
// This one lives in the domain "Application", not in "ControlItemError" like the texts before it.
const qvx::ResText NoError(wxT("Application"), wxT("noErr"), wxT("No error"));

// The captions of the pages we ship (schematics/*.xml name them as
// "resource:Text|Schematic|<key>"), so that they follow the interface language.
extern const qvx::ResText ShippedPageTexts[] = {
    {wxT("Schematic"), wxT("cockpit title"), wxT("Drive: live values")},
    {wxT("Schematic"), wxT("cockpit2 title"), wxT("Drive (second family): live values")},
    {wxT("Schematic"), wxT("cockpit3 title"), wxT("Drive (second family, E variant): live values")},
    {wxT("Schematic"), wxT("motor"), wxT("Motor")},
    {wxT("Schematic"), wxT("recorder"), wxT("Recorder")},
    {wxT("Schematic"), wxT("state and errors"), wxT("State and errors")},
    {wxT("Schematic"), wxT("run by hand"), wxT("Run the drive by hand")},
    {wxT("Schematic"), wxT("more views"), wxT("More views")},
    {wxT("Schematic"), wxT("output frequency"), wxT("Output frequency")},
    {wxT("Schematic"), wxT("motor current"), wxT("Motor current")},
    {wxT("Schematic"), wxT("output speed"), wxT("Output speed")},
    {wxT("Schematic"), wxT("recorder run"), wxT("Record")},
    {wxT("Schematic"), wxT("manual off"), wxT("Manual off")},
    {wxT("Schematic"), wxT("standard title"), wxT("Drive overview")},
    {wxT("Schematic"), wxT("main settings"), wxT("Main settings")},
    {wxT("Schematic"), wxT("drive state"), wxT("Drive state")},
    {wxT("Schematic"), wxT("welcome title"), wxT("Welcome to the drive commissioning program")},
    {wxT("Schematic"), wxT("welcome what"), wxT("What you can do here")},
    {wxT("Schematic"), wxT("welcome connect 1"), wxT("Connect to a drive over a serial port or the network")},
    {wxT("Schematic"), wxT("welcome connect 2"), wxT("and read, edit and write its parameters.")},
    {wxT("Schematic"), wxT("welcome watch 1"), wxT("Watch actual values, the drive state and its errors live,")},
    {wxT("Schematic"), wxT("welcome watch 2"), wxT("run the drive by hand and record it with the oscilloscopes.")},
    {wxT("Schematic"), wxT("welcome files"), wxT("Open parameter files to compare and prepare them offline.")},
    {wxT("Schematic"), wxT("welcome start 1"), wxT("To start, connect to a drive or open a file.")},
    {wxT("Schematic"), wxT("welcome start 2"), wxT("Without a drive, start:  zelmorpc simulator.spf:")},
    {wxT("Schematic"), wxT("frequency inverter"), wxT("Frequency inverter")},
    {wxT("Schematic"), wxT("amortisation title"), wxT("Amortisation of a drive")},
    {wxT("Schematic"), wxT("amortisation motor"), wxT("What the motor does")},
    {wxT("Schematic"), wxT("amortisation motor 1"), wxT("The case's motor, its hours of use a year,")},
    {wxT("Schematic"), wxT("amortisation motor 2"), wxT("its average flow and the price of energy.")},
    {wxT("Schematic"), wxT("amortisation costs"), wxT("What it costs")},
    {wxT("Schematic"), wxT("amortisation costs 1"), wxT("Energy costs with and without the drive")},
    {wxT("Schematic"), wxT("amortisation costs 2"), wxT("and the time until it has paid for itself.")},
};

const qvx::ResText FrameTitle(wxT("ControlFrame"), wxT("Name"), wxT("Control"));
// In wxWidgets menu texts the ampersand marks the access key and is not displayed, so this shows
// as "Control" with C as its key.
const qvx::ResTextMenu FrameMenu(wxT("ControlFrame"), wxT("File"), wxT("&Control"));
// The access key is the x, the second letter, because the ampersand stands before it.
const qvx::ResTextMenu Exit(wxT("Application"), wxT("file.exit(window)"), wxT("E&xit"));
const qvx::ResTextMenu ExitHelp(wxT("Application"), wxT("help file.exit(window)"), wxT("Exit and close window"));
const qvx::ResTextMenu HelpMenu(wxT("Application"), wxT("help"), wxT("&Help"));
const qvx::ResTextMenu Manuals(wxT("Application"), wxT("help.manuals"), wxT("&Manuals"));
const qvx::ResTextMenu AddToSidebar(wxT("ContextMenu"), wxT("Add2Sidebar"), wxT("&Add to sidebar"));
const qvx::ResTextMenu AddToSidebarHelp(wxT("ContextMenu"), wxT("Add2Sidebar.help"), wxT("Copy this item to the sidebar"));

const qvx::ResTextError InvalidTool(wxT("Application"), wxT("E1005"), wxT("E1005 Invalid tool '$1'!"));
// Meant for an attribute that is absent; E1006 above covers one that is present with an unusable
// value.
const qvx::ResTextError MissingAttribute(wxT("Application"), wxT("E1009"), wxT("E1009 Missing mandatory attribute '$1'!"));
// Takes three values, with the file as $3, whereas the general bitmap error E1004 has the file as
// $1.
const qvx::ResTextError ToolBitmap(wxT("Application"), wxT("E1102"),
                                   wxT("E1102 Tool '$1' ('$2') invalid bitmap file '$3'!"));
const qvx::ResText DataSet1Tip(wxT("Application"), wxT("DataSet1"), wxT("Dataset 1"));
const qvx::ResText DataSet2Tip(wxT("Application"), wxT("DataSet2"), wxT("Dataset 2"));
// The key is the same for both LED texts; the domain alone separates the normal item from the
// sidebar one.
const qvx::ResTextButton LedOnOff(wxT("CtrlItemLed"), wxT("on/off"));
const qvx::ResTextButton LedOnOffSidebar(wxT("CtrlItemLedSidebar"), wxT("on/off"));
const qvx::ResTextButton TimerStart(wxT("CtrlItemTimer"), wxT("start"));
// "start" and "start timer" are two different keys of one domain, so mixing them up fetches the
// other caption.
const qvx::ResTextButton TimerStartTimer(wxT("CtrlItemTimer"), wxT("start timer"));
const qvx::ResTextButton TimerStop(wxT("CtrlItemTimer"), wxT("stop"));
const qvx::ResTextMenu Pause(wxT("TimeGraph"), wxT("Pause"), wxT("&Pause"));
const qvx::ResTextMenu PauseHelp(wxT("TimeGraph"), wxT("Pause.help"), wxT("Pause sampling"));
// Has no ampersand, unlike FrameMenu with the same word, so it carries no access key.
const qvx::ResTextMenu ControlTitle(wxT("Application"), wxT("tool.control"), wxT("Control"));

}  // namespace ControlTexts
