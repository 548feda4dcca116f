/*
 * Fills the status entries of the application's window factory tables. A slot, indexed by a window
 * kind, receives a function without captures that creates one concrete frame, panel or dialog and
 * returns it as a base pointer. The templates generate these functions from the window type alone,
 * so RegisterStatusWindows is a list of assignments. Registration creates no window; that happens
 * when a stored function is called.
 */
#include "status/statuswindows.h"

#include "app/startup/windowfactories.h"
#include "status/confirmcommanddialog.h"
#include "status/statusframes.h"
#include "status/statuspanes.h"

namespace {

template <class Frame>
app::WindowFactories::TaskFrame FrameCreator() {
  // A parent that is not a wxFrame reaches the constructor as null, because dynamic_cast yields
  // null for it.
  return [](InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
            const wxString& name) -> InverterDocViewFrame* {
    return new Frame(document, view, dynamic_cast<wxFrame*>(parent), wxID_ANY, title, wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_FRAME_STYLE, name);
  };
}

template <class Pane>
app::WindowFactories::CentrePanel PaneCreator() {
  // Pane must take the parent before the document, the reverse of the order in which the stored
  // function receives them.
  return [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new Pane(parent, document, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
  };
}

template <class Dialog>
app::WindowFactories::DocumentDialog DialogCreator() {
  return [](InverterDocument* document, wxWindow* parent, const wxString& title, const wxString& name) -> wxDialog* {
    // Whatever Dialog is, it gets the style of ConfirmCommandDialog, so its constructor must
    // accept that style.
    return new Dialog(document, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                      ConfirmCommandDialog::kStyle, name);
  };
}

// Makes a table index from an enumerator. There is no range check here: the value must lie below
// the size of the table.
template <class E>
size_t At(E kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

void RegisterStatusWindows(app::WindowFactories& factories) {
  using app::CentrePanelKind;
  using app::DocumentDialogKind;
  using app::TaskFrameKind;
  factories.taskFrames[At(TaskFrameKind::kActualValues)] = FrameCreator<ActualValuesFrame>();
  factories.taskFrames[At(TaskFrameKind::kDeviceInfo)] = FrameCreator<DeviceInfoFrame>();
  factories.taskFrames[At(TaskFrameKind::kErrorState)] = FrameCreator<ErrorStateFrame>();
  factories.taskFrames[At(TaskFrameKind::kDeviceUtilization)] = FrameCreator<DeviceUtilizationFrame>();
  factories.taskFrames[At(TaskFrameKind::kMultiPump)] = FrameCreator<MultiPumpFrame>();
  // Written out because this constructor takes the document first, which does not fit the argument
  // order of PaneCreator.
  factories.centrePanels[At(CentrePanelKind::kActualValues)] =
      [](InverterDocument* document, wxWindow* parent, const wxString& name) -> MainPanel* {
    return new ActualValuesMainPanel(document, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
  };
  factories.centrePanels[At(CentrePanelKind::kErrorState)] = PaneCreator<ErrorStateMainPanel>();
  factories.centrePanels[At(CentrePanelKind::kDeviceUtilization)] = PaneCreator<DeviceUtilizationMainPanel>();
  factories.centrePanels[At(CentrePanelKind::kMultiPump)] = PaneCreator<MultiPumpMainPanel>();
  factories.documentDialogs[At(DocumentDialogKind::kDeleteErrorHistory)] = DialogCreator<DeleteErrorHistoryDialog>();
  factories.documentDialogs[At(DocumentDialogKind::kEthernetipParameterReset)] =
      DialogCreator<EthernetipParameterResetDialog>();
}
