#pragma once
// The modal dialog in which the user chooses the access level: a read-only
// list of the levels from 2 up to the highest, "<number> : <name>", the
// current one selected. OK sets the chosen level (AccessLevels::Set).

#include <wx/dialog.h>

class wxComboBox;

namespace app {

class AccessLevelDialog : public wxDialog {
 public:
  static constexpr int kComboId = 6050;

  AccessLevelDialog(wxWindow* parent, const wxString& title, const wxString& name);

  // "Access Level", " : " and the application's display name: the title
  // that the access-level command gives the dialog.
  static wxString MakeTitle();

  wxComboBox* GetComboBox() const { return combo_; }

 private:
  void OnOK(wxCommandEvent& event);

  wxComboBox* combo_ = nullptr;
};

// Shows the dialog (titled MakeTitle(), window name "frame") and returns
// true when the access level differs afterwards: the caller then rebuilds
// its windows.
bool ChooseAccessLevel(wxWindow* parent);

}  // namespace app
