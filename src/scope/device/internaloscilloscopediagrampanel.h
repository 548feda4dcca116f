#pragma once
// The device-side oscilloscope's picture (ScopeDiagramPanel) with the
// device-side scope menu.

#include "scope/diagram/scopediagrampanel.h"

class InternalOscilloscopeDiagramPanel : public ScopeDiagramPanel {
 public:
  static constexpr int kExportImageId = 6122;

  InternalOscilloscopeDiagramPanel(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                   const wxString& name = wxS("InternalOscilloscopeDiagramPanel"));

 private:
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeDiagramPanel);
};
