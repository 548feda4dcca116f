#pragma once
// The texts of the device status windows, each in its window's own domain.

#include "qvx/text/qvxrestext.h"

namespace statustext {

// Error state window.
extern const qvx::ResText ErrorNumber, ErrorMessage, ErrorTime, ActiveTime, ErrorCount, TabChronology,
    TabCounters, HistoryHeader, ClearHistory;
extern const qvx::ResText ErrorStateName;
extern const qvx::ResTextMenu ErrorStateFile, ErrorStateHistory, ErrorStateHelpHistory;

// Device utilization.
extern const qvx::ResText Tabular, Graphically, ColInverterCurrent, ColMotorCurrent, ColNominalPower,
    ColNominalFrequency;
extern const qvx::ResText ChoiceMotorCurrent, ChoiceInverterCurrent, ChoiceMotorPower, ChoiceMotorFrequency,
    ChoiceInternalTemp, ChoiceIgbtTemp;
extern const qvx::ResText DeviceUtilizationName;
extern const qvx::ResTextMenu DeviceUtilizationFile;

// Multi-pump.
extern const qvx::ResTextButton MultipumpAcknowledge;
extern const qvx::ResText MultipumpNotInMode, MultipumpSlave, MultipumpSlaveEmergency, MultipumpFunction,
    MultipumpAddress, MultipumpStatus, MultipumpTargetSpeed, MultipumpActualSpeed, MultipumpOperatingHours,
    MultipumpTargetPressure, MultipumpActualPressure, MultipumpMaster, MultipumpSecondMaster, MultipumpSlaveName,
    MultipumpInactive, MultipumpTimeout;
extern const qvx::ResText MultiPumpName;
extern const qvx::ResTextMenu MultiPumpFile;

// Actual values and device information.
extern const qvx::ResText ActualValuesName, DeviceInfoName;
extern const qvx::ResTextMenu ActualValuesFile, DeviceInfoFile, AddToSidebar, AddToSidebarHelp;

// The two confirmations.
extern const qvx::ResText DeleteHistoryName, DeleteHistoryWarning, ResetEthernetIpName, ResetEthernetIpWarning;
extern const qvx::ResTextButton DeleteHistoryAction, ResetEthernetIpAction;
extern const qvx::ResTextError InternalError;

// Texts of the application's catalogue, looked up by name.
wxString AppText(const wxString& key);     // plain texts of "Application"
wxString AppMenu(const wxString& key);     // menu texts of "Application"
wxString AppError(const wxString& key);    // numbered messages of "Application"
wxString VendorText();                     // "Vendor" of the brand tables

}  // namespace statustext
