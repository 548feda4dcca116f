/*
 * Defines the text objects that the parameter grid shows as column labels, help lines, menu items
 * and messages. Each is built from a domain, a key and an English default wording, and the grid
 * code reads it through GetText or, where it has placeholders, Format. Two small functions add a
 * lookup by type, domain and key and a box for internal errors. The header must be included here:
 * its extern declarations give these const objects external linkage, which a const at namespace
 * level would otherwise lack.
 */
#include "parameters/grid/parametergridtexts.h"

#include "qvx/text/qvxmessage.h"

namespace GridTexts {

// Key and text must be string literals, since wxT pastes a prefix onto them. The macro fixes the
// domain, so a text of another domain or class is written out in full.
#define GRID_TEXT(name, key, text) const qvx::ResText name(wxT("ParameterGrid"), wxT(key), wxT(text))

// The cell menu of an id or label cell can show this item together with the next one, so the
// ampersand marks a different letter in each: A here and S there. $1 takes the column caption.
const qvx::ResTextMenu Add2Sidebar(wxT("ParameterGrid"), wxT("Add2Sidebar"), wxT("&Add '$1' to sidebar"));
const qvx::ResTextMenu Add2Sidebar2(wxT("ParameterGrid"), wxT("Add2Sidebar2"), wxT("Add '$1' to &sidebar"));
const qvx::ResTextMenu Add2SidebarHelp(wxT("ParameterGrid"), wxT("Add2Sidebar.help"), wxT("Append to sidebar"));
GRID_TEXT(ColIndex, "col label index", "Index");
GRID_TEXT(ColNumber, "col label number", "Number");
GRID_TEXT(ColGroup, "col label group", "Group");
GRID_TEXT(ColGroupIndex, "col label group index", "Group Index");
GRID_TEXT(ColReadLevel, "col label read level", "Read Level");
GRID_TEXT(ColWriteLevel, "col label write level", "Write Level");
GRID_TEXT(ColController, "col label controller", "Controller");
GRID_TEXT(ColAcceptance, "col label acceptance", "Acceptance");
GRID_TEXT(ColName, "col label name", "Name");
GRID_TEXT(ColNameGerman, "col label name german", "German Name");
GRID_TEXT(ColNameEnglish, "col label name english", "English Name");
GRID_TEXT(ColUnit, "col label unit", "Unit");
GRID_TEXT(ColMinValue, "col label min value", "Min Value");
GRID_TEXT(ColMaxValue, "col label max value", "Max Value");
// The copy items name the first value column with this text, not with ColValue1.
GRID_TEXT(ColValue, "col label value", "Value");
GRID_TEXT(ColValue1, "col label value 1", "Value 1");
GRID_TEXT(ColCompValue, "col label comp value", "Compare 1");
GRID_TEXT(ColValue2, "col label value 2", "Value 2");
GRID_TEXT(ColCompValue2, "col label comp value 2", "Compare 2");
GRID_TEXT(ColScalingFactor, "col label scaling factor", "Scaling Factor");
GRID_TEXT(ColCompSelfcom, "col label comp selfcom", "Identified");
GRID_TEXT(ColDefault, "col label default", "Default");
GRID_TEXT(HelpGroup, "col help group", "Number of the group this parameter belongs to");
GRID_TEXT(HelpGroupIndex, "col help group index", "Index inside the parameter group");
GRID_TEXT(HelpReadLevel, "col help read level", "Minimum access level to allow read access");
GRID_TEXT(HelpWriteLevel, "col help write level", "Minimum access level to allow write access");
GRID_TEXT(HelpController, "col help controller", "Controller on which parameter is used");
GRID_TEXT(HelpAcceptance, "col help acceptance", "State at which value is applied");
GRID_TEXT(HelpNameGerman, "col help name german", "German Name");
GRID_TEXT(HelpNameEnglish, "col help name english", "English Name");
GRID_TEXT(HelpUnit, "col help unit", "Unit");
GRID_TEXT(HelpMinValue, "col help min value", "Minimum allowed value");
GRID_TEXT(HelpMaxValue, "col help max value", "Maximum allowed value");
GRID_TEXT(HelpScalingFactor, "col help scaling factor", "Scaling Factor");
GRID_TEXT(Acceptance0, "acceptance 0", "Setup");
GRID_TEXT(Acceptance1, "acceptance 1", "Ready");
GRID_TEXT(Acceptance2, "acceptance 2", "Always");
GRID_TEXT(Controller0, "controller 0", "App");
GRID_TEXT(Controller1, "controller 1", "Pwr");
GRID_TEXT(ExportCsvFile, "exportCSVFile", "Select export file name");
// Serves as the heading of the box in which CopyColumnValues lists one line per refused row.
const qvx::ResTextError CopyErrors(wxT("ParameterGrid"), wxT("copy errors"), wxT("Errors occurred when copying values:"));

#undef GRID_TEXT

const qvx::ResTextError InternalError(wxT("Application"), wxT("SW.Internal"),
                                      wxT("E99999 Software: Internal error encountered, \nin file \n'$1' \nat line $2"));

wxString CatalogueText(const wxString& type, const wxString& domain, const wxString& key) {
  return qvx::ResText::LookupText(type, domain, key);
}

// Passes no parent window, so it can be called from code that has none. The file name is converted
// from UTF-8 because __FILE__ is a narrow string.
void ShowInternalError(const char* file, int line) {
  qvx::ShowErrorMessage(nullptr, InternalError.Format(wxString::FromUTF8(file), wxString::Format(wxT("%d"), line)));
}

}  // namespace GridTexts
