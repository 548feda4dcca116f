#pragma once
// The windows of the libraries above the application: task frames, centre
// panels, scope control panels, dialogs, menus, transfer runs, control items
// and the second family's port list. The application cannot link those
// libraries, so it asks for their windows through the entries below, which
// each library fills in a registration function of its own,
//
//   void Register<Name>Windows(app::WindowFactories& factories);
//
// declared in "<name>/<name>windows.h" (for example
// "parameters/parameterswindows.h"). The program calls every registration
// function whose header is in the tree at start-up, before the first window
// (src/program/main.cpp). An entry that is empty belongs to a library that is
// not built yet: the window is simply not offered — menus, tools and task-bar
// entries ask Has...() first, and the Create/Run helpers return null or
// wxID_CANCEL (5101) without a message.
//
// Main thread only. Registration happens once before any window exists;
// tests may fill and clear entries (ResetWindowFactories).

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class InverterDocument;
class InverterDocViewFrame;
class InverterParameterObjectVector;
class MainPanel;
class wxDialog;
class wxMenu;
class wxView;
class wxWindow;

namespace qvx {
class ParameterIdList;
class PropertyMap;
}  // namespace qvx

// Posted by a control item to its parent when a drag from the item ended on
// no target; a plain wxCommandEvent whose id is the dragged parameter id.
// Declared here so that the side bar, which cannot see the items' library,
// can handle it.
wxDECLARE_EVENT(ControlItemDropNowhereEvent, wxCommandEvent);

namespace app {

// What the application's panels and side bar use of a control item. The
// control-item library's item base implements it beside its window base
// (class ControlItem : public wxPanel, public app::ControlItemInterface), so a
// child window found by the application is recognised with dynamic_cast.
class ControlItemInterface {
 public:
  virtual ~ControlItemInterface() = default;
  // The item as a window (child of its panel, owned by the window tree).
  virtual wxWindow* GetItemWindow() = 0;
  // The attribute map: "valueid" (the parameter id), "layout" (the side bar
  // sets "sidebar") and the item's own.
  virtual qvx::PropertyMap& GetProperties() = 0;
  // Asks the document to read the item's parameter when it is bound to one.
  virtual void RequestValue() = 0;
  // Leaves the previous document's listeners and keeps the new one (or none).
  virtual void SetDocument(InverterDocument* document) = 0;
  // False for the placeholder item.
  virtual bool IsSelectable() const = 0;
  // One-pixel dotted or solid frame around the client area; a repaint of the
  // item removes it.
  virtual void DrawDottedFrame() = 0;
  virtual void DrawSolidFrame() = 0;
  virtual bool IsDragging() const = 0;
  virtual void StartDrag() = 0;
};

// Task frames of the document views (InverterView's kinds).
enum class TaskFrameKind {
  kControl,
  kActualValues,
  kDeviceInfo,
  kErrorState,
  kOscilloscopeOnline,
  kOscilloscopeOffline,
  kInternalOscilloscopeOnline,
  kInternalOscilloscopeOffline,
  kDeveloper,
  kDeviceUtilization,
  kMultiPump,
  kCount
};

// Centre panels made from a document alone. The oscilloscope diagram panels
// take their model from the document.
enum class CentrePanelKind {
  kActualValues,
  kErrorState,
  kDeviceUtilization,
  kMultiPump,
  kControl,
  kDeveloper,
  kSimulation,
  kOscilloscopeDiagram,
  kInternalOscilloscopeDiagram,
  kCount
};

// The oscilloscopes' control panels of the task bar.
enum class ScopeControlPanelKind { kOnline, kOffline, kInternalOnline, kInternalOffline, kCount };

// Modal dialogs for the current document; the caller shows them, ignores
// the end code and destroys them.
enum class DocumentDialogKind {
  kDeleteErrorHistory,
  kEthernetipParameterReset,
  kProfinetName,
  kBluetoothName,
  kBluetoothPin,
  kTftpFirmwareUpdate,
  kCount
};

// Menus built for a document, into the given menu or a new one (null).
enum class DocumentMenuKind { kParameter, kOscilloscope, kInternalOscilloscope, kCount };

// Modal transfers for a document, returning the end code (5100 complete).
enum class DocumentRunKind {
  kReadAll,
  kReadListed,
  kReadParameterList,
  kReadMmiData,
  kResetParameterSet,
  // The identified parameters and the motor rating after a motor
  // identification (main family; 5115 for any other document).
  kReadSelfCommissioning,
  kCount
};

template <typename E, typename F>
using FactoryTable = std::array<F, static_cast<size_t>(E::kCount)>;

struct WindowFactories {
  // (document, view, parent, title, window name): the frame makes itself the
  // view's frame; it is shown by the caller.
  using TaskFrame = std::function<InverterDocViewFrame*(InverterDocument* document, wxView* view, wxWindow* parent,
                                                        const wxString& title, const wxString& name)>;
  // (mode 0/1/3, second value, document, view, parent, title, name); the
  // frame does not show itself.
  using ParameterFrame = std::function<InverterDocViewFrame*(int mode, int second, InverterDocument* document,
                                                             wxView* view, wxWindow* parent, const wxString& title,
                                                             const wxString& name)>;
  using CentrePanel = std::function<MainPanel*(InverterDocument* document, wxWindow* parent, const wxString& name)>;
  using ParameterPanel =
      std::function<MainPanel*(int filterGroup, InverterDocument* document, wxWindow* parent, const wxString& name)>;
  // The schematic file may be empty; the document may be null.
  using SchematicPanel = std::function<MainPanel*(const wxString& schematicFile, InverterDocument* document,
                                                  wxWindow* parent, const wxString& name)>;
  using ScopeControlPanel =
      std::function<wxWindow*(InverterDocument* document, wxWindow* parent, const wxString& name)>;
  using DocumentDialog = std::function<wxDialog*(InverterDocument* document, wxWindow* parent, const wxString& title,
                                                 const wxString& name)>;
  // The control items of one filter group (the argument of the command
  // text "parameter(<group>)"); shown modally and destroyed by the caller.
  using ParameterDialog =
      std::function<wxDialog*(InverterDocument* document, uint32_t filterGroup, wxWindow* parent, const wxString& name)>;
  using SchematicDialog = std::function<wxDialog*(InverterDocument* document, const wxString& schematicFile,
                                                  wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                                  const wxSize& size, long style, const wxString& name)>;
  using AmortisationDialog = std::function<wxDialog*(wxWindow* parent, const wxString& title, const wxString& name)>;
  // The S-record check: true for a valid file, with its record count and
  // image kind; no message.
  using FirmwareFileCheck =
      std::function<bool(const wxString& file, uint32_t* lineCount, int* imageKind, wxString* problem)>;
  // The serial update dialog for a checked file; shown modally by the
  // caller, end code 5100 after a successful update.
  using FirmwareUpdateDialog = std::function<wxDialog*(wxWindow* parent, const wxString& address,
                                                       const wxString& file, uint32_t lineCount, int imageKind)>;
  using SelfCommissioning = std::function<int(InverterDocument* document, wxWindow* parent)>;
  using DocumentMenu = std::function<wxMenu*(InverterDocument* document, wxMenu* menu)>;
  using DocumentRun = std::function<int(wxWindow* parent, InverterDocument* document)>;
  // A parameter table (a wxGrid of the parameter views) for a fixed list of
  // parameters, owned by its parent; shown empty until the list is set.
  using ParameterListGrid = std::function<wxWindow*(wxWindow* parent, const wxString& name)>;
  // Binds such a grid to the document and shows the ids in list order, with
  // the column of identified (compare) values when `comparison` is set.
  using ShowParameterList = std::function<void(wxWindow* grid, InverterDocument* document,
                                               const std::vector<uint32_t>& ids, bool comparison)>;
  // (parent, document or null, vector, ids, access level, level class,
  // result ids or null, transfer mode, device address).
  using WriteParameters = std::function<int(wxWindow* parent, InverterDocument* document,
                                            InverterParameterObjectVector& vector, const qvx::ParameterIdList& ids,
                                            int accessLevel, int levelClass, qvx::ParameterIdList* written,
                                            int transferMode, const wxString& address)>;
  // (parent, document or null, vector, ids, access level, option, address).
  using WriteLanguageText =
      std::function<int(wxWindow* parent, InverterDocument* document, InverterParameterObjectVector& vector,
                        const qvx::ParameterIdList& ids, int accessLevel, int option, const wxString& address)>;
  // The manual-control warning: wxID_FORWARD (5106) when the user accepts.
  using ControlWarningDialog = std::function<int(wxWindow* parent)>;
  // The question before a motor or update file is saved with parameters whose
  // two data sets differ: wxID_OK when the user chose to save.
  using DifferentValuesDialog =
      std::function<int(wxWindow* parent, InverterDocument& document, const qvx::ParameterIdList& ids)>;
  // The parameter id of the parameter drag that is running (format
  // "application/vnd.spf-nativeid", 4 bytes).
  using DraggedParameterId = std::function<uint32_t()>;
  using ControlItemCreate = std::function<ControlItemInterface*(
      const wxString& type, const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, int id,
      const wxPoint& pos, const wxSize& size, long style, const wxString& name)>;
  using ControlItemForParameter = std::function<ControlItemInterface*(
      uint32_t parameterId, InverterDocument* document, const qvx::PropertyMap& attributes, wxWindow* parent, int id,
      const wxPoint& pos, const wxSize& size, long style, const wxString& name)>;

  FactoryTable<TaskFrameKind, TaskFrame> taskFrames;
  ParameterFrame parameterFrame;
  FactoryTable<CentrePanelKind, CentrePanel> centrePanels;
  ParameterPanel parameterPanel;
  SchematicPanel schematicPanel;
  FactoryTable<ScopeControlPanelKind, ScopeControlPanel> scopeControlPanels;
  FactoryTable<DocumentDialogKind, DocumentDialog> documentDialogs;
  ParameterDialog parameterDialog;
  SchematicDialog schematicDialog;
  AmortisationDialog amortisationDialog;
  FirmwareFileCheck firmwareFileCheck;
  FirmwareUpdateDialog firmwareUpdateDialog;
  SelfCommissioning selfCommissioning;
  FactoryTable<DocumentMenuKind, DocumentMenu> documentMenus;
  FactoryTable<DocumentRunKind, DocumentRun> documentRuns;
  ParameterListGrid parameterListGrid;
  ShowParameterList showParameterList;
  WriteParameters writeParameters;
  WriteLanguageText writeLanguageText;
  ControlWarningDialog controlWarningDialog;
  DifferentValuesDialog differentValuesDialog;
  DraggedParameterId draggedParameterId;
  ControlItemCreate controlItemCreate;
  ControlItemForParameter controlItemForParameter;
  // As controlItemForParameter, else the placeholder item keeping the id.
  ControlItemForParameter controlItemForParameterOrDummy;

  // The second family (its library does not build on the application; the
  // program fills these from it directly).
  std::function<void()> resetSecondFamilyTexts;  // both description sets reload
  std::function<std::vector<wxString>()> registeredSecondFamilyPorts;
  std::function<std::vector<uint32_t>(const wxString& port)> secondFamilyBusAddresses;
  std::function<bool()> secondFamilyDriverAvailable;
  // An empty vector of the family for one of its parameter files, its
  // descriptions (owned by the vector) and drive kind chosen by the file's
  // name; `parent` takes their messages.
  std::function<std::unique_ptr<InverterParameterObjectVector>(const wxString& file, wxWindow* parent)>
      secondFamilyFileVector;
};

// The process-wide registry.
WindowFactories& GetWindowFactories();
// Empties every entry (tests).
void ResetWindowFactories();

// Safe calls: false/null/wxID_CANCEL when the entry is empty.
bool HasTaskFrame(TaskFrameKind kind);
InverterDocViewFrame* CreateTaskFrame(TaskFrameKind kind, InverterDocument* document, wxView* view, wxWindow* parent,
                                      const wxString& title, const wxString& name);
bool HasCentrePanel(CentrePanelKind kind);
MainPanel* CreateCentrePanel(CentrePanelKind kind, InverterDocument* document, wxWindow* parent,
                             const wxString& name);
bool HasDocumentDialog(DocumentDialogKind kind);
// Creates the dialog, shows it modally and destroys it; its end code, or
// wxID_CANCEL when the entry is empty.
int ShowDocumentDialog(DocumentDialogKind kind, InverterDocument* document, wxWindow* parent, const wxString& title,
                       const wxString& name);
bool HasDocumentMenu(DocumentMenuKind kind);
wxMenu* CreateDocumentMenu(DocumentMenuKind kind, InverterDocument* document, wxMenu* menu);
bool HasDocumentRun(DocumentRunKind kind);
int RunDocumentRun(DocumentRunKind kind, wxWindow* parent, InverterDocument* document);
// Through controlItemForParameter; null when the entry is empty.
ControlItemInterface* CreateControlItemForParameter(uint32_t parameterId, InverterDocument* document,
                                                    const qvx::PropertyMap& attributes, wxWindow* parent, int id,
                                                    const wxPoint& pos, const wxSize& size, long style,
                                                    const wxString& name);
// Through controlItemForParameterOrDummy; null when the entry is empty.
ControlItemInterface* CreateControlItemForParameterOrDummy(uint32_t parameterId, InverterDocument* document,
                                                           const qvx::PropertyMap& attributes, wxWindow* parent,
                                                           int id, const wxPoint& pos, const wxSize& size,
                                                           long style, const wxString& name);
// Through controlItemCreate (type names compared exactly); null when the
// entry is empty or no item has the type.
ControlItemInterface* CreateControlItem(const wxString& type, const qvx::PropertyMap& attributes,
                                        InverterDocument* document, wxWindow* parent, int id, const wxPoint& pos,
                                        const wxSize& size, long style, const wxString& name);
// The parameter id a running drag carries; 0 when none runs or the entry is
// empty.
uint32_t GetDraggedParameterId();

}  // namespace app
