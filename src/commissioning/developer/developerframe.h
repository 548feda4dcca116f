#pragma once
// The two hosts of the developer panel: the task frame of a document view
// ("Developer" view kind) and the main window's "Developer" pane. Each hands
// its document to its own panel and forwards later changes.

#include "app/views/inverterdocviewframe.h"
#include "app/views/mainpanel.h"

class DeveloperPanel;
class wxBoxSizer;

class DeveloperFrame : public InverterDocViewFrame {
 public:
  static constexpr int kExitId = 5006;

  DeveloperFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                 const wxString& name = wxS("frame"));
  // Saves the window geometry.
  ~DeveloperFrame() override;

  void SetDocument(wxDocument* document) override;
  DeveloperPanel* GetPanel() const { return panel_; }

 private:
  void CreateMenuBar();
  void CreateLayout();
  // Detaches the document, then asks the frame to close.
  void OnExit(wxCommandEvent& event);

  DeveloperPanel* panel_ = nullptr;

  wxDECLARE_CLASS(DeveloperFrame);
};

class DeveloperMainPanel : public MainPanelWithGradient {
 public:
  DeveloperMainPanel(InverterDocument* document, wxWindow* parent, const wxString& name = wxS("panel"));

  // Nothing to refresh: the panel follows the document's notifications.
  void Update() override {}
  void SetDocument(InverterDocument* document) override;
  DeveloperPanel* GetPanel() const { return panel_; }

 private:
  void CreateLayout();

  wxBoxSizer* sizer_ = nullptr;
  DeveloperPanel* panel_ = nullptr;

  DeveloperMainPanel() = default;
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(DeveloperMainPanel);
};
