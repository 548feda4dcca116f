#pragma once
// The context menu of the program's windows. It is shown through the frame
// that contains its owner, so that the frame's status bar shows the help of
// the item under the mouse like for the frame's own menus; the commands are
// handed on to the owner, whose handlers work as if the owner had shown the
// menu itself. The status text is put back afterwards.

#include <wx/menu.h>

class wxFrame;
class wxStatusBar;

namespace qvx {

class PopupMenu : public wxMenu {
 public:
  explicit PopupMenu(wxWindow* owner);
  ~PopupMenu() override;

  // Modal; the position is in the owner's client coordinates, the default
  // is the mouse pointer.
  void Popup(const wxPoint& position = wxDefaultPosition);
  void Popup(int x, int y) { Popup(wxPoint(x, y)); }

  wxFrame* GetFrame() const { return frame_; }

 private:
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnMenuHighlight(wxMenuEvent& event);
  void OnCommand(wxCommandEvent& event);
  void RestoreStatus();
  void SetStatus(const wxString& text);
  void PushStatus(wxStatusBar& bar, const wxString& text);

  bool statusPushed_ = false;
  wxWindow* owner_;
  wxFrame* frame_ = nullptr;
  bool forwarding_ = false;
  wxString savedStatus_;
};

}  // namespace qvx
