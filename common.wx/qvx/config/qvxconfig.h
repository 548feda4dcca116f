#pragma once
// The program's configuration store: the user's file with a read-only
// machine-wide file beneath it, saved by replacing the file atomically.

#include <wx/config.h>
#include <wx/string.h>

namespace qvx {

// A wxFileConfig on the user's file "$XDG_CONFIG_HOME/<app>/<app>.conf"
// (~/.config when the variable is unset) over the machine-wide file
// "/etc/<app>.conf", whose entries serve as defaults and are never written.
// The caller owns the object (normally handed to wxConfigBase::Set); it is
// saved on Flush() and when destroyed.
wxConfigBase* CreateConfiguration(const wxString& appName, const wxString& vendorName);
// The same on explicit files; an empty global file name means none.
wxConfigBase* CreateConfiguration(const wxString& appName, const wxString& vendorName,
                                  const wxString& localFile, const wxString& globalFile);

// The user's file and the machine-wide file CreateConfiguration uses.
wxString UserConfigurationFile(const wxString& appName);
wxString MachineConfigurationFile(const wxString& appName);

}  // namespace qvx
