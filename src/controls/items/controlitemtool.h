#pragma once
// ControlItemTool ("Tool"): one tool of the main window's tool table on a
// page, as its picture with the label below. Hovering raises a frame,
// shows the hand cursor, the tool's help in the status bar and after half a
// second its tool tip; a click runs the tool's command as the tool bar
// would, but only while that command is enabled in the window.

#include <wx/timer.h>

#include "controls/items/controlitem.h"

class wxStaticText;
namespace qvx {
class TipWindow;
class TransparentStaticBitmap;
class TransparentStaticText;
}  // namespace qvx

class ControlItemTool : public ControlItem {
 public:
  static constexpr int kTipTimerId = 6001;
  static constexpr int kTipDelayMs = 500;

  ControlItemTool(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                  const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  ~ControlItemTool() override;

  bool UsesDeviceValues() const override { return false; }
  // The keyboard reaches a tool: Enter and Space run it, Tab and the arrow
  // keys move on; the focus shows as the raised frame of the pointer.
  bool AcceptsFocus() const override { return true; }
  bool AcceptsFocusFromKeyboard() const override { return true; }
  // Only moved: a tool keeps its size on a scaled page.
  void Rescale(double factor, int originX, int originY) override;

  // The raised frame while hovered (nothing otherwise).
  void Draw(wxDC& dc);

  int GetCommandId() const { return commandId_; }
  int GetHoverCount() const { return hover_; }
  bool IsTipShown() const { return tip_ != nullptr; }
  bool IsHelpPushed() const { return helpPushed_; }
  qvx::TransparentStaticBitmap* GetPicture() const { return picture_; }
  qvx::TransparentStaticText* GetLabelWindow() const { return label_; }
  // Whether the top-level window would run the command now (its menu and
  // tool bar entries and its update handlers).
  static bool IsCommandEnabled(wxWindow* top, int commandId);

 private:
  void OnMouse(wxMouseEvent& event);
  void OnChar(wxKeyEvent& event);
  // Runs the tool's command when the window has it enabled.
  void RunCommand();
  void OnTipTimer(wxTimerEvent& event);
  void OnPaint(wxPaintEvent& event);
  void CloseTip();
  void PopHelp();

  int commandId_ = -1;
  int hover_ = 0;
  wxString shortHelp_;
  wxString longHelp_;
  qvx::TipWindow* tip_ = nullptr;
  wxTimer tipTimer_;
  bool helpPushed_ = false;
  qvx::TransparentStaticBitmap* picture_ = nullptr;
  qvx::TransparentStaticText* label_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(ControlItemTool);
};
