#pragma once
// ParameterFrame: the task window in which the user works on the parameters
// of one document, in one of three modes (parameter values, parameter
// administration, MMI administration): a parameter grid fills it, its tool
// bar carries save, export, read and write, the filter-group choice and the
// AutoWrite check box, its menus saving, export, compare, new entries and
// the manuals. It reaches the drive only through its document and the
// reading dialogs.

#include <wx/arrstr.h>

#include "app/views/inverterdocviewframe.h"
#include "parameters/grid/parametermenu.h"

class ParameterGrid;
class wxCheckBox;
class wxPanel;

namespace qvx {
class ComboBox;
}

class ParameterFrame : public InverterDocViewFrame {
 public:
  enum FrameType : int { kParValue = 0, kParAdmin = 1, kParSelect = 2, kMMIAdmin = 3 };

  static constexpr int kIdNotify = 6157;
  static constexpr int kIdRead = 6003;
  static constexpr int kIdWrite = 6004;
  static constexpr int kIdAutoWriteMenu = 6005;
  static constexpr int kIdFilterCombo = 6050;
  static constexpr int kIdNewEntry = 6051;
  static constexpr int kIdImport = 6052;
  static constexpr int kIdAutoWriteCheck = 6054;
  static constexpr int kIdManuals = 6055;
  static constexpr int kIdFirstManual = 6056;

  ParameterFrame(FrameType type, int filterGroup, InverterDocument* document, wxView* view, wxWindow* parent,
                 const wxString& title, const wxString& name = wxT("frame"));
  ~ParameterFrame() override;

  void SetDocument(wxDocument* document) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnInternalIdle() override;

  FrameType GetFrameType() const { return type_; }
  int GetFilterGroup() const { return filterGroup_; }
  ParameterGrid* GetGrid() const { return grid_; }
  qvx::ComboBox* GetFilterCombo() const { return combo_; }
  wxCheckBox* GetAutoWriteCheckBox() const { return autoWrite_; }
  const wxArrayString& GetManuals() const { return manuals_; }
  bool IsSetUp() const { return !firstIdle_; }

  // The first-idle set-up at once (tool bar, stored filter, shown, grid bound).
  void InitialSetUp();
  void UpdateFromDocument();
  void RefreshGrid();
  void FillFilterCombo();
  // The new-entry command with the entered text (the dialog's part left
  // out): true when an entry was made.
  bool AddNewEntry(const wxString& text);
  // The AutoWrite switch: asks first when switching on with modified
  // values; false when the user declined (nothing changed then).
  bool SwitchAutoWrite(bool on);

  // ---- Configuration import (administration frames, level 5) -------------
  // The property group an import of the frame type fills: 2 for parameter
  // administration, 14 for MMI administration, 0 (no import) otherwise.
  static int GroupForFrameType(FrameType type);
  // Reads a "Paraconfig" or "HMI config" list into the document: new
  // objects only, nothing sent; the problems in one box at the end.
  void ImportConfigFile(const wxString& path);
  // Appends one E604 line to `errors` when the status is not 0.
  static void AppendImportError(wxString& errors, const wxString& indexText, unsigned line, unsigned column,
                                int status);

 protected:
  // The file to import, chosen in the file dialog; empty when the user
  // cancelled. Tests answer here (the toolkit's own dialog cannot be).
  virtual wxString ChooseImportFile(const wxString& title, const wxString& folder, const wxString& wildcard);

 private:
  void BuildMenus();
  void BuildToolBar();
  void CreateControls();
  void LoadFilterSelection();
  void SelectFilter(int group);

  void OnExitMenu(wxCommandEvent& event);
  void OnRead(wxCommandEvent& event);
  void OnWrite(wxCommandEvent& event);
  void OnAutoWriteMenu(wxCommandEvent& event);
  void OnNewEntry(wxCommandEvent& event);
  void OnImport(wxCommandEvent& event);
  void OnFilterSelected(wxCommandEvent& event);
  void OnAutoWriteCheckBox(wxCommandEvent& event);
  void OnDocumentNotify(wxCommandEvent& event);
  void OnManual(wxCommandEvent& event);

  ParameterMenu menu_;
  wxArrayString manuals_;
  bool firstIdle_ = true;
  wxPanel* panel_ = nullptr;
  ParameterGrid* grid_ = nullptr;
  FrameType type_;
  qvx::ComboBox* combo_ = nullptr;
  int filterGroup_ = -1;
  wxCheckBox* autoWrite_ = nullptr;
  int toolBarLabelledWidth_ = 0;  // px, the tool bar's width with its labels

  wxDECLARE_CLASS(ParameterFrame);
  wxDECLARE_EVENT_TABLE();
};
