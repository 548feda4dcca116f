#pragma once
// What the toolkit gives an in-place editor's popup: a window that no window
// manager handles (it opens painted, exactly where it is put, and nobody
// hands the keyboard elsewhere while it is open), and the keyboard and the
// pointer for as long as it is open, the way the toolkit's own drop-down
// lists and menus take them. A press of a mouse button outside the popup is
// reported to it instead of reaching the window under the pointer.
// Main thread only.

#include <wx/window.h>

#include <functional>

namespace qvx {

// The toolkit's handle of a new unmanaged top-level window for the popup
// to adopt before it creates itself (null where the toolkit has none).
WXWidget NewUnmanagedWindow();

// Prepares an adopted window before it is first shown: the toolkit would
// otherwise wait for a window manager that never answers for it.
void PrepareUnmanagedWindow(wxWindow* popup);

class PopupInput {
 public:
  // `pressedOutside` runs when a mouse button goes down outside the popup
  // while the input is held; that press goes nowhere else.
  PopupInput(wxWindow* popup, std::function<void()> pressedOutside);
  ~PopupInput();
  PopupInput(const PopupInput&) = delete;
  PopupInput& operator=(const PopupInput&) = delete;

  // Takes keyboard and pointer (the popup must be shown); false when the
  // window system refused (another program holds them) or there is no
  // toolkit support. Taking it again while held renews it.
  bool Take();
  // Gives both back; nothing when not held.
  void Release();
  bool IsHeld() const { return held_; }
  // A press of a mouse button at the screen point while the input is held:
  // true when it lay outside the popup (the handler has run), false when
  // it belongs to the popup.
  bool OnPress(const wxPoint& screenPoint);

 private:
  wxWindow* popup_;
  std::function<void()> pressedOutside_;
  unsigned long pressHandler_ = 0;
  bool held_ = false;
};

}  // namespace qvx
