#pragma once
// The scope commands of one oscilloscope family for a document's recording:
// save it as an oscilloscope file (device documents only), export the
// diagram as an image, export the samples as a data file, add a comment.
// CreateItems appends them to a menu (frames, context menus, the main
// window); a ScopeMenu object, owned by a diagram panel, serves save, data
// export and comment and enables save and data export, bound on the panel's
// top-level window. The image export is the diagram panel's.
//
// The two families use ids of their own, so that the PC-side and the
// device-side items never reach one another's handlers when both menus sit
// in one menu bar.

#include <wx/event.h>

class InverterDocument;
class wxMenu;
class wxUpdateUIEvent;

namespace qvx {
class ResText;
class ScopeData;
}  // namespace qvx
namespace scopetext {
struct Shared;
}

namespace scope {

struct ScopeMenuFamily {
  int saveId;
  int exportImageId;
  int exportDataId;
  int addCommentId;
  const scopetext::Shared& texts;
  const qvx::ResText& saveTitle;  // title of the save dialog
  const qvx::ResText& frameName;  // caption of the notices
  // The document's model of this family (made on first use).
  qvx::ScopeData* (*model)(InverterDocument* document);
  bool (InverterDocument::*write)(const wxString& path);
};

extern const ScopeMenuFamily kPcScopeMenu;
extern const ScopeMenuFamily kInternalScopeMenu;

class ScopeMenu : public wxEvtHandler {
 public:
  // Appends the items to `menu`, or to a new menu when it is null (the
  // caller owns it), and returns it. Save only for a device document.
  static wxMenu* CreateItems(const ScopeMenuFamily& family, InverterDocument* document, wxMenu* menu);

  // Binds on the window's top-level parent (nothing when there is none).
  ScopeMenu(const ScopeMenuFamily& family, wxWindow* window, InverterDocument* document);
  ~ScopeMenu() override;
  ScopeMenu(const ScopeMenu&) = delete;
  ScopeMenu& operator=(const ScopeMenu&) = delete;

  // The commands (also callable directly).
  void SaveScopeData();
  // True when a file was written.
  bool ExportData();
  void AddComment();

 private:
  void OnSave(wxCommandEvent& event);
  void OnExportData(wxCommandEvent& event);
  void OnAddComment(wxCommandEvent& event);
  void OnUpdatePaused(wxUpdateUIEvent& event);
  qvx::ScopeData* Model() const;

  const ScopeMenuFamily& family_;
  wxWindow* window_;
  InverterDocument* document_;
  wxWindow* topLevel_;
};

}  // namespace scope
