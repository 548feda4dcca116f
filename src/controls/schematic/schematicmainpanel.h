#pragma once
// SchematicMainPanel: one schematic page (an XML file in "schematics"
// beside the program) shown over its background picture with its control
// items bound to a document (or none: the start page). The panel lives in a
// scrolled window of its own, which is the pane the main window docks; with
// "scaling" "auto" the page follows the window's size in steps of 0.1.
// Main thread only.

#include <wx/filename.h>
#include <wx/image.h>

#include <vector>

#include "app/views/mainpanel.h"
#include "qvx/files/qvxxmlparser.h"

class ControlItem;
class wxScrolledWindow;

namespace SchematicIds {
constexpr int kReload = 6001;
constexpr int kToggleGrid = 6002;
constexpr int kToggleNaturalSize = 6003;
}  // namespace SchematicIds

// The file actually read for a page: the variant with "." and the language
// id before the extension when it exists, else the file itself.
wxFileName SchematicLanguageVariant(const wxFileName& file, const wxString& languageId);

// The background picture's file: "src" relative to the page's folder; a name
// without extension tries ".png", then ".jpg", then keeps none. Empty for a
// name that leads out of the page's folder.
wxString SchematicPicturePath(const wxFileName& page, const wxString& source);

// A page named by a command text (schematic(<name>)), relative to the
// program's "schematics" folder: the name with "/" separators and its "."
// and ".." steps resolved. Empty for an empty or absolute name, one that
// starts with a drive letter (also once resolved) or one whose ".." steps
// lead out of the folder.
wxString SchematicPageName(const wxString& name);

// The largest side of a scaled page picture (whatever the page's bounds).
constexpr int kMaxPageSide = 8192;

// The automatic scale for a window of W x H and a picture of w x h: the
// smaller fit less a 20-pixel margin, cut to one decimal, within the bounds;
// `current` when the window leaves no room.
double ComputeSchematicScale(const wxSize& window, const wxSize& picture, double minScale, double maxScale,
                             double current);

class SchematicMainPanel : public MainPanel {
 public:
  // The page name is relative to the program folder ("schematics/welcome.xml");
  // empty shows nothing.
  SchematicMainPanel(const wxFileName& page, InverterDocument* document, wxWindow* parent, wxWindowID id,
                     const wxPoint& pos, const wxSize& size, long style, const wxString& name);
  SchematicMainPanel() = default;
  ~SchematicMainPanel() override;

  bool Destroy() override;
  void Update() override;
  void SetDocument(InverterDocument* document) override;
  wxWindow* GetPaneWindow() override;
  bool UsesSideBar() override { return usesSideBar_; }

  void UpdateScale();
  ControlItem* FindItemAt(int x, int y) const;
  void DrawBackground(wxDC& dc);

  const std::vector<ControlItem*>& GetItems() const { return items_; }
  const wxFileName& GetPageFile() const { return pageFile_; }
  double GetScale() const { return scale_; }
  double GetMinScale() const { return minScale_; }
  double GetMaxScale() const { return maxScale_; }
  bool IsAutoScaling() const { return autoScaling_; }
  bool IsGridShown() const { return grid_; }
  const wxImage& GetPicture() const { return picture_; }
  const wxImage& GetScaledPicture() const { return scaled_; }

 private:
  void Init();
  void Load();
  void CreateControls(const qvx::XmlNode& root);
  void CreateControl(const qvx::XmlNode& control);
  void DestroyItems();

  void OnParentSize(wxSizeEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnReload(wxCommandEvent& event);
  void OnToggleGrid(wxCommandEvent& event);
  void OnToggleNaturalSize(wxCommandEvent& event);

  wxFileName page_;
  wxFileName pageFile_;
  std::vector<ControlItem*> items_;
  bool usesSideBar_ = false;
  wxImage picture_;
  wxImage scaled_;
  bool autoScaling_ = false;
  double scale_ = 1.0;
  double minScale_ = 0.5;
  double maxScale_ = 2.0;
  bool grid_ = false;
  wxColour gridColour_{96, 96, 96};
  bool naturalSize_ = false;
  wxScrolledWindow* scrolled_ = nullptr;

  wxDECLARE_DYNAMIC_CLASS(SchematicMainPanel);
  wxDECLARE_EVENT_TABLE();
};
