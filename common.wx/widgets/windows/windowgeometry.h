#pragma once
// Where windows go: their last position and size in the configuration (the
// window's group of qvx/config/qvxwindowconfig.h), dialogs near the window that
// opened them, popups kept on a display, the application icon, and focus
// moves by the Enter and arrow keys. Main (GUI) thread only.

#include "qvx/config/qvxwindowconfig.h"

#include <wx/gdicmn.h>

#include <vector>

class wxFrame;
class wxKeyEvent;
class wxWindow;

namespace qvx {

// The displays as the placement rules see them, in index order: each one's
// whole area and its work area (without task bars and docked bars).
struct DisplayArea {
  wxRect geometry;
  wxRect clientArea;
};

class DisplayLayout {
 public:
  virtual ~DisplayLayout() = default;
  virtual std::vector<DisplayArea> GetDisplays() const;
};

// Installs a layout (not owned; tests give a made-up set of displays) and
// returns the one before; null restores the system's displays.
const DisplayLayout* SetDisplayLayout(const DisplayLayout* layout);
std::vector<DisplayArea> GetDisplays();
// The display that holds the rectangle (the one its centre lies on, else
// the one it overlaps most), -1 when it meets none.
int FindDisplay(const wxRect& rect);

// True when the middle three fifths of the width and the upper four fifths
// of the height, (x + w/5, y, w - 2*(w/5), 4*h/5), lie wholly in the work
// area of one display.
bool IsOnDisplay(int x, int y, int width, int height);

// "XPosition", "YPosition", "Width", "Height" (only when the window passes
// the display test) and, for a top-level window, "State" ("maximized",
// "iconized", "fullscreen" or "normal").
void SaveWindowGeometry(wxWindow* window);
// Applies position and size only when all four were read and pass the
// display test (the size clamped to that display's work area); maximizes a
// top-level window whose "State" is exactly "maximized".
void RestoreWindowGeometry(wxWindow* window);
// The same for the position alone, with the window's current size.
void RestoreWindowPosition(wxWindow* window);

// The top-left corner for a window opened from the parent: 100 px left of
// and above its centre, at least 20 px inside its top-left corner, kept on
// the parent's display; wxDefaultPosition when there is no parent, it lies
// on no display or the work area is smaller than 100 px.
wxPoint GetPositionNearParent(const wxWindow* parent);
// Moves a dialog there, its right and bottom edges kept 50 px inside the
// work area.
void PlaceNearParent(wxWindow* window);
// Moves a popup placed next to its owner onto a display, preferring the
// owner's.
void KeepWindowOnDisplay(wxWindow* window, const wxWindow* owner);
// The work area of the display that holds the window's parent (without a
// parent, or a parent on no display: the display that holds most of the
// window, else the first); an empty rectangle without displays.
wxRect GetWorkAreaFor(const wxWindow* window);
// Before a frame is first shown: moves it, and shrinks it where it is
// larger, so that it lies wholly in the work area of the display that holds
// its parent (without a parent, or a parent on no display: the display that
// holds most of the window, else the first).
void KeepWindowWhole(wxWindow* window);
// A frame about to be shown the first time: without a stored position it
// goes near its parent (without a parent: the centre of the screen); then
// KeepWindowWhole.
void PlaceNewFrame(wxWindow* window);
// Just before a top-level window is first shown: gives the toolkit's window
// the size it is to show at. The GUI library holds the first showing back
// until the window manager has told it the frame's size, and meanwhile
// leaves the window with a placeholder area of a pixel or two, in which the
// toolkit would lay the window's content out once, each control given less
// than its least size. Nothing happens to a window already shown or realized.
// Once shown, the window manager's frame is known: where it is larger than
// the library assumed before (it learns it from a process's first window of
// a kind), the library keeps the window's outer size and its client area
// comes out smaller than the program gave it. The window, unless maximised,
// iconised or full screen, then gets its client area back as far as its
// sizer's content needs it (within the work area, kept whole there) and a
// least size fitted to its content again in client terms. A size restored
// by RestoreWindowGeometry, and later resizes, stay as they are.
void SizeBeforeFirstShow(wxWindow* window);
// From now on every dialog (wizards too) is given its size as above just
// before its first showing, modal or not. The application calls it once at
// start-up; dialogs keep their own layout (nothing else changes in it).
void SizeDialogsBeforeFirstShow();
// From now on every modal dialog (the toolkit's own ones too) is raised and
// made the active window once shown. A window manager may put a window that
// opens without the user's doing, as a box at start-up does, below the
// active window: a modal one there would block the program unseen. The
// application calls it once at start-up.
void RaiseModalDialogsWhenShown();
// Gives a window the least size and the client size its sizer needs now,
// and lays it out, as the sizer's SetSizeHints does, also for a dialog that
// refits itself while shown (a status text that changes). For a top-level
// window of fixed size the GUI library's SetSizeHints leaves the toolkit's
// size request on the client area alone, whose least size the library
// reports as nothing: the toolkit, asked to lay the window out again, may
// have the window manager make it a pixel wide, and every control gets
// 0 px. Here the request stays on the window too, at the client size.
void FitToSizer(wxWindow* window);
// Widens a top-level window so that its title fits (title width + 150 px).
void FitWidthToTitle(wxWindow* window);
// Widens a window narrower than 1.5 times its height halfway towards that.
void AdjustDialogAspect(wxWindow* window);

// After a control's text grew past its width: the windows above it take
// the control's new least size (a least size fitted to their content at
// creation grows with it) and lay themselves out again, up to the first
// scrolled window, which scrolls further, or the top-level window, which
// grows where its content no longer fits, within its display's work area.
// Nothing is laid out while the control is not on screen: the first layout
// takes the new sizes.
void GrowToFit(wxWindow* control);

// A frame's tool bar made with labels under its icons (wxTB_TEXT), whose
// width with them is `labelledWidth`: narrower than that, the frame shows
// the icons alone (their tool tips name them) and the labels again once it
// is wide enough.
void FitToolBarLabels(wxFrame* frame, int labelledWidth);

// The first control below the window, in tab order, that the keyboard
// stops on: shown, enabled and taking the focus itself (not a panel that
// hands it to a child); null when there is none.
wxWindow* FindFirstKeyboardControl(wxWindow* window);

// The window itself when top-level, else its nearest top-level ancestor.
wxWindow* GetTopLevelParent(wxWindow* window);
// The outermost top-level window above the window (a window without a
// parent is its own root).
wxWindow* GetRootWindow(wxWindow* window);

// Gives a frame or dialog the icon "app.ico" from the resources folder; a
// missing or unreadable file leaves the icon as it is.
void SetAppIcon(wxWindow* window);

// Tab (Shift: backward), Enter, keypad Enter and Down move the focus
// forward, Up backward: true with *forward set for those keys, false for
// any other key.
bool GetNavigationDirection(const wxKeyEvent& event, bool* forward);

// For the keys of GetNavigationDirection: moves the focus once the key's
// handling has ended and returns true; false for any other key.
bool HandleNavigationKey(wxWindow* window, const wxKeyEvent& event);

}  // namespace qvx
