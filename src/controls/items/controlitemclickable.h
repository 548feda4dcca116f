#pragma once
// ControlItemClickable turns an item into a button: with a "command" it
// frames itself while the mouse is over it, shows the hand cursor, takes the
// focus and runs the command on a click or Enter; without one it is inert.
// ControlItemRect ("Rect") is an invisible clickable area over a picture;
// ControlItemDummy ("Dummy") an invisible 0 x 0 placeholder that carries a
// parameter id in "valueid" and is never complete.

#include "controls/items/controlitem.h"

// What a command does: web addresses ("http:" or "https:") go to the
// default browser, any other text to the window chain as a command event.
enum class ClickCommandKind { kNone, kBrowser, kDispatch };
ClickCommandKind ClassifyClickCommand(const wxString& command);

class ControlItemClickable : public ControlItem {
 public:
  ControlItemClickable(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent,
                       wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);

  bool UsesDeviceValues() const override { return false; }
  void RunCommand();

  const wxString& GetCommand() const { return command_; }
  int GetHoverCount() const { return hoverCount_; }
  bool HasItemFocus() const { return hasFocus_; }
  // The frame as the paint handler draws it, for a client area of `size`.
  void DrawFrame(wxDC& dc, const wxSize& size) const;

  // Opens a web address; replaceable for tests (returns whether it opened).
  using BrowserLauncher = bool (*)(const wxString& url);
  static BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnMouse(wxMouseEvent& event);
  void RepaintInParent();

  bool hasFocus_ = false;
  int hoverCount_ = 0;
  wxColour border_;
  wxColour selected_;
  int frameWidth_ = 3;
  wxString command_;

  wxDECLARE_ABSTRACT_CLASS(ControlItemClickable);
};

class ControlItemRect : public ControlItemClickable {
 public:
  ControlItemRect(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                  const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  bool UsesDeviceValues() const override { return false; }

  wxDECLARE_ABSTRACT_CLASS(ControlItemRect);
};

class ControlItemDummy : public ControlItem {
 public:
  ControlItemDummy(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  bool AcceptsFocus() const override { return false; }
  bool IsSelectable() const override { return false; }
  bool UsesDeviceValues() const override { return false; }

 protected:
  wxSize DoGetBestSize() const override { return wxSize(0, 0); }

  wxDECLARE_ABSTRACT_CLASS(ControlItemDummy);
};
