#pragma once
// The about box: program name, version and build, a description and the
// copyright line from the brand texts, the vendor's logo and, when its
// picture file is there, a "Software by" picture. Logo and picture link to
// web addresses. Ctrl+C and the context menu's "Copy" put the version lines
// on the clipboard (the desktop here has no system menu to extend). The
// pictures are generic bitmap windows: they get the mouse events of links.

#include <wx/dialog.h>

class wxGenericStaticBitmap;

namespace app {

class AboutDialog : public wxDialog {
 public:
  // The copy command, also the context menu's entry.
  static constexpr int kCopyId = 5032;

  // The title passed in is replaced by "About <display name>".
  AboutDialog(wxWindow* parent, const wxString& title, const wxString& name);

  const wxString& GetVersionText() const { return versionText_; }
  wxGenericStaticBitmap* GetLogo() const { return logo_; }
  wxGenericStaticBitmap* GetPicture() const { return picture_; }
  // The version lines to the clipboard; nothing when it cannot be opened.
  void CopyToClipboard();

  // The web address the picture links to (a setting of the program).
  static void SetAuthorUrl(const wxString& url);
  static wxString GetAuthorUrl();

 private:
  void BuildControls();
  wxGenericStaticBitmap* LoadPicture(const wxString& path);
  void OnKeyUp(wxKeyEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnLinkMouse(wxMouseEvent& event, wxWindow* control, const wxString& url);

  wxString versionText_;
  wxGenericStaticBitmap* logo_ = nullptr;
  wxGenericStaticBitmap* picture_ = nullptr;
};

}  // namespace app
