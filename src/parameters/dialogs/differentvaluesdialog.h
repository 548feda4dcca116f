#pragma once
// DifferentParameterValuesDialog: the question before a motor or
// parameter-update file is saved from a document whose two data sets differ.
// It lists the differing parameters in a parameter grid; "&Save" (5100) goes
// on with the save, "&Cancel", Escape or the close box (5101) give it up.

#include <cstdint>
#include <vector>

#include <wx/dialog.h>

class InverterDocument;
class ParameterGrid;

namespace qvx {
class ParameterIdList;
}

class DifferentParameterValuesDialog : public wxDialog {
 public:
  DifferentParameterValuesDialog(InverterDocument* document, const std::vector<uint32_t>& ids, wxWindow* parent,
                                 const wxString& name = wxT("frame"));
  ~DifferentParameterValuesDialog() override;

  ParameterGrid* GetGrid() const { return grid_; }
  const std::vector<uint32_t>& GetIds() const { return ids_; }

  // Shows the dialog modally for the ids (in display order); its result.
  static int Ask(wxWindow* parent, InverterDocument& document, const qvx::ParameterIdList& ids);

 private:
  InverterDocument* document_;
  ParameterGrid* grid_ = nullptr;
  std::vector<uint32_t> ids_;

  wxDECLARE_CLASS(DifferentParameterValuesDialog);
};
