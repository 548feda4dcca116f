#pragma once
// The PC-side oscilloscope's picture (ScopeDiagramPanel) with the PC-side
// scope menu. Frames and the main window's "Scope" pane create it with the
// window name "OscilloscopeDiagramPanel", under which its settings lie.

#include "scope/diagram/scopediagrampanel.h"

class OscilloscopeDiagramPanel : public ScopeDiagramPanel {
 public:
  static constexpr int kExportImageId = 6022;

  OscilloscopeDiagramPanel(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                           const wxString& name = wxS("OscilloscopeDiagramPanel"));

 private:
  wxDECLARE_ABSTRACT_CLASS(OscilloscopeDiagramPanel);
};
