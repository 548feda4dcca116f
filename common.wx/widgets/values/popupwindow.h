#pragma once
// The base of the program's in-place editors: a borderless, hidden top-level
// window without task-bar entry that opens over its owner, follows the
// owner's moves, cancels when it loses activation and reports exactly one
// result to its target (else its parent): a posted PopupWindowOKEvent with
// the accepted value and how it was accepted, or a PopupWindowCancelEvent.
// No window manager handles it: while shown it holds the keyboard and the
// pointer (PopupInput), and a mouse press beside it cancels.
// Main thread only; results are always posted, never processed in place.

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/event.h>
#include <wx/toplevel.h>

#include "qv/numbers/typedvalue.h"
#include "widgets/values/popupinput.h"

namespace qvx {

// How a popup was accepted.
enum PopupHow : int {
  kPopupEnter = 2,     // Enter, keypad Enter or the OK button
  kPopupTab = 3,       // Tab
  kPopupShiftTab = 4,  // Shift+Tab
};

// Fixed window ids of the popups' children.
enum PopupChildId : int {
  kPopupOkId = 6001,
  kPopupCancelId = 6002,
  kPopupInputId = 6003,
};

class PopupWindowOKEvent;
class PopupWindowCancelEvent;

}  // namespace qvx

wxDECLARE_EVENT(qvxEVT_POPUP_OK, qvx::PopupWindowOKEvent);
wxDECLARE_EVENT(qvxEVT_POPUP_CANCEL, qvx::PopupWindowCancelEvent);

namespace qvx {

// The accepted value; the event's integer is the how code as well.
class PopupWindowOKEvent : public wxCommandEvent {
 public:
  PopupWindowOKEvent(int id = 0, const qv::TypedValue& value = qv::TypedValue(), int how = 0);
  PopupWindowOKEvent(const PopupWindowOKEvent& other);
  wxEvent* Clone() const override { return new PopupWindowOKEvent(*this); }
  const qv::TypedValue& GetValue() const { return value_; }
  int GetHow() const { return how_; }

 private:
  qv::TypedValue value_;
  int how_;
};

class PopupWindowCancelEvent : public wxCommandEvent {
 public:
  explicit PopupWindowCancelEvent(int id = 0) : wxCommandEvent(qvxEVT_POPUP_CANCEL, id) {}
  wxEvent* Clone() const override { return new PopupWindowCancelEvent(*this); }
};

class PopupWindow : public wxTopLevelWindow {
 public:
  // For dynamic creation: no window, destroy flag clear.
  PopupWindow();
  // Hidden; the size is taken from the content by the subclasses. The
  // style gets wxPOPUP_WINDOW and wxFRAME_NO_TASKBAR.
  PopupWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
              const wxString& name);
  ~PopupWindow() override;

  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
              const wxString& name);

  // Puts the top-left corner at the screen point; subclasses align their
  // input field with it instead.
  virtual void Position(const wxPoint& screenPoint);
  // A key the opener hands to the freshly opened popup.
  virtual void OnStartKey(wxKeyEvent& event);
  // Position at the parent's top-left screen corner plus (1, 1).
  virtual void PlaceAtOwner();

  // Showing clears the result flag and places the popup at its owner.
  bool Show(bool show = true) override;

  // One OK event unless a result was sent already; then Finish.
  void Accept(const qv::TypedValue& value, int how);
  // One cancel event unless a result was sent already; then Finish.
  void Cancel();
  // Posts the event (its id = the popup's) to the target, else the parent;
  // nothing and the flag stays clear without a receiver.
  void SendResult(wxCommandEvent& event);
  // Closes (destroy flag set) or hides the popup.
  void Finish();

  void SetTarget(wxEvtHandler* target) { target_ = target; }
  wxEvtHandler* GetTarget() const { return target_; }
  bool IsResultSent() const { return resultSent_; }
  void SetDestroyWhenFinished(bool destroy) { flags_ = destroy ? (flags_ | 1u) : (flags_ & ~1u); }

 protected:
  // While set, losing activation does not cancel (a child's own drop-down
  // takes the keyboard for a while); clearing it takes the keyboard back.
  void SetKeepOpenOnDeactivation(bool keep);
  // Where a direct child lies on the screen.
  wxPoint GetChildScreenPosition(const wxWindow* child) const;
  // Called after the popup became visible (focus, drop-down).
  virtual void OnShown() {}
  void OnOwnerMove(wxMoveEvent& event);

 private:
  void BindOwnEvents();
  void OnActivate(wxActivateEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  bool resultSent_ = false;
  bool finishing_ = false;
  bool keepOnDeactivation_ = false;
  uint32_t flags_ = 0;
  wxEvtHandler* target_ = nullptr;
  wxWindow* owner_ = nullptr;
  // Keyboard and pointer while shown; a press outside cancels.
  PopupInput input_{this, [this] { Cancel(); }};

  wxDECLARE_DYNAMIC_CLASS(PopupWindow);
};

// The button and message images of the popups, drawn here: a green check
// mark and a red diagonal cross, 16 x 16 when the row is taller than 21
// pixels, else 10 x 10 (strokes 3 and 2 pixels wide); the message icon is a
// 16 x 14 red frame around a white field with a black exclamation mark.
wxBitmap MakeTickBitmap(int rowHeight);
// The OK (tick) or Cancel (cross) button of a popup row of height h: h x h
// with a simple border, or the toolkit's smallest button when that is
// larger (GTK pads its buttons more than a 22-pixel row leaves room for).
// The image is the one for the row height when it fits inside the padding,
// else the small one.
wxBitmapButton* CreatePopupButton(wxWindow* parent, int id, bool tick, int rowHeight);
wxBitmap MakeCrossBitmap(int rowHeight);
wxBitmap MakeMessageBitmap();

}  // namespace qvx
