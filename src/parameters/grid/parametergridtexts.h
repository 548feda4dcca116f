#pragma once
// The texts of the parameter grid (domain "ParameterGrid") and the parameter
// commands shared by the grid, the parameter menu and the parameter windows.

#include "qvx/text/qvxrestext.h"

namespace GridTexts {

extern const qvx::ResTextMenu Add2Sidebar;
extern const qvx::ResTextMenu Add2Sidebar2;
extern const qvx::ResTextMenu Add2SidebarHelp;
extern const qvx::ResText ColIndex;
extern const qvx::ResText ColNumber;
extern const qvx::ResText ColGroup;
extern const qvx::ResText ColGroupIndex;
extern const qvx::ResText ColReadLevel;
extern const qvx::ResText ColWriteLevel;
extern const qvx::ResText ColController;
extern const qvx::ResText ColAcceptance;
extern const qvx::ResText ColName;
extern const qvx::ResText ColNameGerman;
extern const qvx::ResText ColNameEnglish;
extern const qvx::ResText ColUnit;
extern const qvx::ResText ColMinValue;
extern const qvx::ResText ColMaxValue;
extern const qvx::ResText ColValue;
extern const qvx::ResText ColValue1;
extern const qvx::ResText ColCompValue;
extern const qvx::ResText ColValue2;
extern const qvx::ResText ColCompValue2;
extern const qvx::ResText ColScalingFactor;
extern const qvx::ResText ColCompSelfcom;
extern const qvx::ResText ColDefault;
extern const qvx::ResText HelpGroup;
extern const qvx::ResText HelpGroupIndex;
extern const qvx::ResText HelpReadLevel;
extern const qvx::ResText HelpWriteLevel;
extern const qvx::ResText HelpController;
extern const qvx::ResText HelpAcceptance;
extern const qvx::ResText HelpNameGerman;
extern const qvx::ResText HelpNameEnglish;
extern const qvx::ResText HelpUnit;
extern const qvx::ResText HelpMinValue;
extern const qvx::ResText HelpMaxValue;
extern const qvx::ResText HelpScalingFactor;
extern const qvx::ResText Acceptance0;
extern const qvx::ResText Acceptance1;
extern const qvx::ResText Acceptance2;
extern const qvx::ResText Controller0;
extern const qvx::ResText Controller1;
extern const qvx::ResText ExportCsvFile;
extern const qvx::ResTextError CopyErrors;

// "E99999 Software: Internal error encountered, ..." ($1 the source file,
// $2 the line; domain "Application", key "SW.Internal").
extern const qvx::ResTextError InternalError;

// A text of the application's catalogue (qvx::ResText::Find by type "Text",
// "Menu", "Button" or "Error", domain and key).
wxString CatalogueText(const wxString& type, const wxString& domain, const wxString& key);
// The internal error box for a source line.
void ShowInternalError(const char* file, int line);

}  // namespace GridTexts
