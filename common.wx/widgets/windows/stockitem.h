#pragma once
// The labels, menu help texts and accelerators of the library's standard
// command ids. The program defines the library's own stock-item functions
// (wxIsStockID, wxIsStockLabel, wxGetStockLabel, wxGetStockHelpString,
// wxGetStockAccelerator, and on GTK wxGetStockGtkID), so that every button,
// menu item and tool made with a standard id and no label of its own gets
// them: the labels OK, Cancel, Apply, Yes, No, Close, Save, Undo, Next and
// Back come from the program's texts (domain "Application", type
// "Button") and follow its language tables; the others go through the
// library's translation catalogue. GTK's own stock buttons are never used,
// since they would bring GTK's labels back.

namespace qvx {

// Links the definitions into the program (they replace the library's at
// load time); the application calls it at start-up, InstallMessageDialog
// does too. Always true.
bool UseProgramStockLabels();

}  // namespace qvx
