#pragma once
// The gallery of the program's windows: each window is opened as the
// program opens it, looked at for parts a user cannot see whole
// (support/wholewindow.h) and, with QV_SCREENSHOT_DIR set, saved as a
// picture and listed in <folder>/index.txt with what it shows. The size is
// the one the window opens at; with QV_GALLERY_SIZE=maximised every frame
// (not the dialogs, which do not maximise) is maximised first, for which a
// window manager must run (scripts/screenshots.sh starts one).

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

namespace gallery {

// The language as a start of the program in it sets it: the texts, and
// the description tables of both families read again on their next use.
// False when the language's texts cannot be loaded.
bool UseLanguage(const wxString& language);

bool Maximised();
// "first-run" or "maximised".
std::string SizeTag();

// Takes the window in: maximises a frame when the run asks for it, moves
// the pointer off it, then pictures it as "<name>-<language>-<size>" and
// collects its faults.
// Returns the faults, each prefixed with the picture's name.
std::vector<std::string> Take(wxTopLevelWindow* window, const std::string& name, const std::string& what,
                              const std::string& language);

// The pop-ups of the process (tool tips, menus) shown over the window's
// rectangle, each as "W x H at X,Y". A capture of the window shows them as
// black boxes over its content, so Take counts each as a fault.
std::vector<std::string> PopupsOver(wxTopLevelWindow* window);

// Presses Tab (real key events) once per control the keyboard should stop
// on, starting on the first; the controls the focus never reached, each a
// line prefixed with the picture's name.
std::vector<std::string> TabThrough(wxTopLevelWindow* window, const std::string& name, const std::string& language);

// The top-level windows shown now that were not shown before.
std::vector<wxTopLevelWindow*> NewWindows(const std::vector<wxWindow*>& before);
std::vector<wxWindow*> ShownWindows();

// The modal dialog shown on screen, or null.
wxDialog* ShownModalDialog();

// From now on the toolkit's critical messages and warnings are kept (and
// still printed); called once, before the first window.
void ListenToTheToolkit();
// What the toolkit complained of since then, one message a line.
const std::string& ToolkitComplaints();

}  // namespace gallery
