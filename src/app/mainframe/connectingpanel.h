#pragma once
// The pane the main window shows while the drive of its document is being
// connected: a bold title and one sentence naming the device family and the
// port or IP address tried. Built once from the document's address; it sits
// in the middle of a scrolled window of its own, which is the pane.

#include "app/views/mainpanel.h"

class wxScrolledWindow;

class MainPanelConnect : public MainPanel {
 public:
  // Around the title and the sentence, and added to the panel's fitted size.
  static constexpr int kExtraSize = 50;

  // Creates the scrolled window (a child of the parent, name "panel") and
  // the panel inside it.
  MainPanelConnect(InverterDocument* document, wxWindow* parent, const wxString& name);
  MainPanelConnect() = default;
  ~MainPanelConnect() override;

  void Update() override {}
  wxWindow* GetPaneWindow() override;
  // Destroys the scrolled window, and with it the panel.
  bool Destroy() override;

  // The sentence shown (empty without a document).
  const wxString& GetMessage() const { return message_; }

  // The sentence for a document: the family's device name and the port
  // (with its bus address) or IP address; "???" for a document of neither
  // family.
  static wxString DescribeConnection(const InverterDocument& document, bool* known);

 private:
  void CreateControls();

  wxString message_;

  wxDECLARE_DYNAMIC_CLASS(MainPanelConnect);
};
