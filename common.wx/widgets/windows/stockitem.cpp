/*
 * Defines wxWidgets' stock-item functions from fixed tables, so that standard ids get the
 * program's labels, help texts and accelerators. FindLabel decides which ids count as stock ids,
 * and wxGetStockLabel builds the text from the row found, adding what wxGetStockAccelerator
 * supplies when asked. wxIsStockLabel compares against that same result. Help texts and
 * accelerators have tables of their own, since only some ids have them; an id missing there yields
 * an empty value, not an error.
 */
#include "widgets/windows/stockitem.h"

#include "qvx/text/qvxstocktexts.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/menuitem.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

namespace {

using qvx::ResTextButton;

// Each row sets exactly one of programText and label, the other being null. wxGetStockLabel tests
// programText first and passes label to the translation without a check, so a row with neither
// must not be added.
struct StockLabel {
  int id;
  const ResTextButton* programText;  // null: the label below, translated by the catalogue
  const wxChar* label;
};

// The first row with a matching id wins, so an id belongs here once; the order has no other
// effect. An id without a row is no stock id for wxIsStockID, even if it has a help text or an
// accelerator below.
const StockLabel kLabels[] = {
    {wxID_OPEN, nullptr, wxT("&Open")},
    {wxID_CLOSE, &qvx::stock::ButtonClose, nullptr},
    {wxID_NEW, nullptr, wxT("&New")},
    {wxID_SAVE, &qvx::stock::ButtonSave, nullptr},
    {wxID_SAVEAS, nullptr, wxT("Save &As...")},
    {wxID_EXIT, nullptr, wxT("&Quit")},
    {wxID_UNDO, &qvx::stock::ButtonUndo, nullptr},
    {wxID_REDO, nullptr, wxT("&Redo")},
    {wxID_HELP, nullptr, wxT("&Help")},
    {wxID_PRINT, nullptr, wxT("&Print")},
    {wxID_PREVIEW, nullptr, wxT("Print previe&w")},
    {wxID_ABOUT, nullptr, wxT("&About")},
    {wxID_PREFERENCES, nullptr, wxT("&Preferences")},
    {wxID_EDIT, nullptr, wxT("&Edit")},
    {wxID_CUT, nullptr, wxT("Cu&t")},
    {wxID_COPY, nullptr, wxT("&Copy")},
    {wxID_PASTE, nullptr, wxT("&Paste")},
    {wxID_CLEAR, nullptr, wxT("&Clear")},
    {wxID_FIND, nullptr, wxT("&Find")},
    {wxID_SELECTALL, nullptr, wxT("Select all")},
    {wxID_DELETE, nullptr, wxT("&Delete")},
    {wxID_REPLACE, nullptr, wxT("Rep&lace")},
    {wxID_PROPERTIES, nullptr, wxT("&Properties")},
    {wxID_FILE, nullptr, wxT("&File")},
    {wxID_OK, &qvx::stock::ButtonOk, nullptr},
    {wxID_CANCEL, &qvx::stock::ButtonCancel, nullptr},
    {wxID_APPLY, &qvx::stock::ButtonApply, nullptr},
    {wxID_YES, &qvx::stock::ButtonYes, nullptr},
    {wxID_NO, &qvx::stock::ButtonNo, nullptr},
    {wxID_FORWARD, &qvx::stock::ButtonNext, nullptr},
    {wxID_BACKWARD, &qvx::stock::ButtonBack, nullptr},
    {wxID_ADD, nullptr, wxT("Add")},
    {wxID_REMOVE, nullptr, wxT("Remove")},
    {wxID_UP, nullptr, wxT("&Up")},
    {wxID_DOWN, nullptr, wxT("&Down")},
    {wxID_HOME, nullptr, wxT("&Home")},
    {wxID_REFRESH, nullptr, wxT("Refresh")},
    {wxID_STOP, nullptr, wxT("&Stop")},
    {wxID_INDEX, nullptr, wxT("&Index")},
    {wxID_BOLD, nullptr, wxT("&Bold")},
    {wxID_ITALIC, nullptr, wxT("&Italic")},
    {wxID_JUSTIFY_CENTER, nullptr, wxT("Centered")},
    {wxID_JUSTIFY_FILL, nullptr, wxT("Justified")},
    {wxID_JUSTIFY_RIGHT, nullptr, wxT("Align Right")},
    {wxID_JUSTIFY_LEFT, nullptr, wxT("Align Left")},
    {wxID_UNDERLINE, nullptr, wxT("&Underline")},
    {wxID_INDENT, nullptr, wxT("Indent")},
    {wxID_UNINDENT, nullptr, wxT("&Unindent")},
    {wxID_ZOOM_100, nullptr, wxT("&Actual Size")},
    {wxID_ZOOM_FIT, nullptr, wxT("Zoom to &Fit")},
    {wxID_ZOOM_IN, nullptr, wxT("Zoom &In")},
    {wxID_ZOOM_OUT, nullptr, wxT("Zoom &Out")},
    {wxID_UNDELETE, nullptr, wxT("Undelete")},
    {wxID_REVERT_TO_SAVED, nullptr, wxT("Revert to Saved")},
};

// Returns null for an unknown id. The pointer leads into the constant table, so it stays valid and
// the caller does not own it.
const StockLabel* FindLabel(wxWindowID id) {
  for (const StockLabel& entry : kLabels) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

struct StockHelp {
  int id;
  const wxChar* help;
};

// These are the untranslated texts; wxGetStockHelpString looks up the translation at each call.
const StockHelp kHelp[] = {
    {wxID_CLOSE, wxT("Close current document")},
    {wxID_SAVE, wxT("Save current document")},
    {wxID_SAVEAS, wxT("Save current document with a different filename")},
    {wxID_EXIT, wxT("Quit this program")},
    {wxID_UNDO, wxT("Undo last action")},
    {wxID_REDO, wxT("Redo last action")},
    {wxID_ABOUT, wxT("Show about dialog")},
    {wxID_CUT, wxT("Cut selection")},
    {wxID_COPY, wxT("Copy selection")},
    {wxID_PASTE, wxT("Paste selection")},
    {wxID_DELETE, wxT("Delete selection")},
    {wxID_REPLACE, wxT("Replace selection")},
};

}  // namespace

namespace qvx {

// The body has nothing to do, as the call itself is the point. The function must stay in the same
// source file as the definitions below, so that a reference to it brings them in as well.
bool UseProgramStockLabels() { return true; }

}  // namespace qvx

bool wxIsStockID(wxWindowID id) { return FindLabel(id) != nullptr; }

wxString wxGetStockLabel(wxWindowID id, long flags) {
  const StockLabel* entry = FindLabel(id);
  if (entry == nullptr) {
    // Asking for the label of an unknown id is a caller's mistake and asserts in debug builds;
    // wxIsStockID answers the question without one.
    wxFAIL_MSG(wxT("invalid stock item ID"));
    return wxString();
  }
  wxString label = entry->programText != nullptr ? entry->programText->GetText() : wxGetTranslation(entry->label);
  // Stripping turns "&Open" into "Open". It has to come before the accelerator is added, because
  // it also cuts off everything from a tab on.
  if (!(flags & wxSTOCK_WITH_MNEMONIC)) label = wxStripMenuCodes(label, wxStrip_Mnemonics | wxStrip_Accel);
  if ((flags & wxSTOCK_WITH_ACCELERATOR) && !label.empty()) {
    const wxAcceleratorEntry accelerator = wxGetStockAccelerator(id);
    // A tab separates label and accelerator, as menu items expect: untranslated, wxID_OPEN with
    // both flags gives "&Open", a tab and "Ctrl+O". wxID_CLOSE has no accelerator and so gets no
    // tab.
    if (accelerator.IsOk()) label << wxT('\t') << accelerator.ToString();
  }
  return label;
}

// An empty label counts as stock, meaning that the standard text is wanted. Otherwise the label
// must equal the current text with or without its mnemonic: for an untranslated wxID_OPEN both
// "&Open" and "Open" match, "open" does not.
bool wxIsStockLabel(wxWindowID id, const wxString& label) {
  if (label.empty()) return true;
  const wxString stock = wxGetStockLabel(id, wxSTOCK_WITH_MNEMONIC);
  if (label == stock) return true;
  wxString plain = stock;
  plain.Replace(wxT("&"), wxString());
  return label == plain;
}

wxString wxGetStockHelpString(wxWindowID id, wxStockHelpStringClient client) {
  // Only menus have help texts here; other clients get an empty string.
  if (client != wxSTOCK_MENU) return wxString();
  for (const StockHelp& entry : kHelp) {
    if (entry.id == id) return wxGetTranslation(entry.help);
  }
  return wxString();
}

wxAcceleratorEntry wxGetStockAccelerator(wxWindowID id) {
  static const struct {
    int id;
    int key;
  } kAccelerators[] = {
      {wxID_OPEN, 'O'}, {wxID_NEW, 'N'}, {wxID_SAVE, 'S'},    {wxID_HELP, 'H'},    {wxID_CUT, 'X'},
      {wxID_COPY, 'C'}, {wxID_PASTE, 'V'}, {wxID_FIND, 'F'}, {wxID_REPLACE, 'R'},
  };
  for (const auto& entry : kAccelerators) {
    // The table holds just the letter; each accelerator is combined with Ctrl here.
    if (entry.id == id) return wxAcceleratorEntry(wxACCEL_CTRL, entry.key, id);
  }
  // A default entry fails IsOk, which is how wxGetStockLabel learns that there is no accelerator.
  return wxAcceleratorEntry();
}

#ifdef __WXGTK20__
// GTK's stock buttons and menu items would show GTK's own labels.
const char* wxGetStockGtkID(wxWindowID /*id*/) { return nullptr; }
#endif
