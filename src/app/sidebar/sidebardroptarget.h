#pragma once
// The side bar's drop target: takes parameter ids dragged in the format
// "application/vnd.spf-nativeid" (the id as 4 bytes) from any window of the
// program and hands the drag's course to its side bar, which shows where
// the drop lands and adds or moves the item.

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <cstdint>

namespace app {

class SideBarPanel;

// The id a parameter drag carries, as a custom data object.
class ParameterIdDataObject : public wxCustomDataObject {
 public:
  explicit ParameterIdDataObject(uint32_t id = 0);
  void SetParameterId(uint32_t id);
  // 0 when the data is not 4 bytes.
  uint32_t GetParameterId() const;
};

class SPFDropTarget : public wxDropTarget {
 public:
  explicit SPFDropTarget(SideBarPanel* sideBar);

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
  void OnLeave() override;
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

  ParameterIdDataObject* GetParameterData() const { return data_; }

 protected:
  // Fetches the dropped bytes into the data object (the toolkit's GetData).
  virtual bool FetchData();

 private:
  SideBarPanel* sideBar_;
  ParameterIdDataObject* data_;  // owned by the base
};

}  // namespace app
