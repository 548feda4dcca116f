#pragma once
// The task bar "Tasks": for one document, the tasks it offers as collapsible
// groups ("Cockpit", "Parameter", "Actual Values", ...), each only when the
// document and the access level at construction allow it. Opening a group
// sends the main window the command text of its centre pane; the
// "Parameter" group lists the document's parameter filter groups, and an
// entry sends "parameterpanel(n)". Below the groups the main window may
// place an oscilloscope control panel. Built once per document; only the
// document's notifications 0x10009 and 0x1000a change the parameter
// entries. Main thread only.

#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include <cstdint>
#include <vector>

#include "documents/inverterdocument.h"

namespace qvx {
class TaskBar;
}

namespace app {

class TaskBarPanel : public wxScrolledWindow {
 public:
  enum : int {
    kIdListener = 7049,
    kIdCockpit = 7050,
    kIdParameter = 7051,
    kIdDeveloper = 7052,
    kIdSimulation = 7053,
    kIdUtilization = 7054,
    kIdMultipump = 7055,
    kIdActualValues = 7056,
    kIdError = 7057,
    kIdControl = 7058,
    kIdScope = 7059,
    kIdInternalScope = 7060,
    kIdFirstEntry = 7061,
    kIdLastEntry = 7161,
  };
  static constexpr int kMaxEntries = kIdLastEntry - kIdFirstEntry + 1;

  // The document must be given.
  TaskBarPanel(InverterDocument* document, wxWindow* parent, const wxString& name = wxT("panel"));
  ~TaskBarPanel() override;

  // Stops listening, drops the control panel without a new layout and
  // forgets the document; the result of RemoveControlPanel.
  bool DetachDocument();
  // Embeds a child window below the groups; false when one is there.
  bool SetControlPanel(wxWindow* panel);
  bool RemoveControlPanel(bool relayout);
  wxWindow* GetControlPanel() const { return controlPanel_; }
  void SelectScopeGroup(bool open);
  void SelectInternalScopeGroup(bool open);
  void SelectParameterGroup();
  void SetConfigKey(const wxString& key) { configKey_ = key; }
  const wxString& GetConfigKey() const { return configKey_; }

  qvx::TaskBar* GetTaskBar() const { return taskBar_; }
  InverterDocument* GetDocument() const { return document_; }
  // The group number of a group's window id (7050 to 7060); 0 when the
  // group does not exist.
  int GetGroupNumber(int windowId) const;
  int GetLastSelectedGroup() const { return lastSelected_; }
  // The filter-group number of each entry of the "Parameter" group.
  const std::vector<int32_t>& GetEntryValues() const { return entryValues_; }
  void UpdateParameterGroup();

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void BuildGroups();
  void Relayout();
  void FitPane();
  wxBitmap LoadBitmap(bool reportMissing, const wxString& fileName);
  void SelectGroup(int group, bool open);
  void PostCommand(const wxString& text);

  void OnParameterEntry(wxCommandEvent& event);
  void OnGroupSelected(wxCommandEvent& event);
  void OnDocumentNotify(wxCommandEvent& event);

  // The bar may outlive its document while the main window changes
  // documents: the reference clears itself when the document goes.
  wxWeakRef<InverterDocument> document_;
  qvx::TaskBar* taskBar_ = nullptr;
  int lastSelected_ = 0;
  int cockpit_ = 0;
  int parameter_ = 0;
  int actualValues_ = 0;
  int error_ = 0;
  int control_ = 0;
  int utilization_ = 0;
  int multipump_ = 0;
  int developer_ = 0;
  int simulation_ = 0;
  int scope_ = 0;
  int internalScope_ = 0;
  wxWindow* controlPanel_ = nullptr;
  wxString configKey_;
  std::vector<int32_t> entryValues_;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace app
