#pragma once
// What the task frames of both oscilloscope families share: the menu bar
// (the family's scope menu ending in "E&xit", then "&Edit" with Copy), the
// first size (fitted to the panels, 3:2 for stored data, 6:5 for a drive,
// then the stored geometry), and the items that only a stopped recording
// with samples enables.

class wxFrame;
class wxMenu;
class wxMenuBar;
class wxString;
class wxWindow;

namespace qvx {
class ScopeData;
}

namespace scope {

// Takes the scope menu (owned by the bar afterwards) and sets the bar.
void SetScopeMenuBar(wxFrame* frame, wxMenu* scopeMenu, const wxString& title);
// Fits the frame to its sizer, makes that its minimum, sets the width to 3/2
// of the height and the height to 5/4 of it for a drive's frame, then
// restores the stored geometry.
void SizeScopeFrame(wxFrame* frame, bool online);
// Lays the control column and the diagram out side by side (the diagram
// takes the spare width), shows both and sizes the frame (SizeScopeFrame).
void PlaceScopePanels(wxFrame* frame, wxWindow* controls, wxWindow* diagram, bool online);
// Enables the two items exactly in the stopped state (4).
void EnablePausedItems(wxMenuBar* bar, const qvx::ScopeData* model, int saveId, int exportDataId);

}  // namespace scope
