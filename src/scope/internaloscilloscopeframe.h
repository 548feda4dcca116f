#pragma once
// The device-side oscilloscope's task frames: the control column left of
// the diagram, both over the document's device-side scope model. The
// offline frame (stored data) carries the offline column, the online frame
// (a connected drive) the live panel, which it keeps on its document and
// whose settings it stores with its own. Copy (5032) copies the picture;
// exit (5006) closes the frame.

#include "app/inverterdocviewframe.h"
#include "qvx/qvxscopedata.h"

class InternalOscilloscopeControlPanel;
class InternalOscilloscopeControlPanelOnline;
class InternalOscilloscopeDiagramPanel;

class InternalOscilloscopeFrame : public InverterDocViewFrame {
 public:
  InternalOscilloscopeFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                            const wxString& name);

  InternalOscilloscopeDiagramPanel* GetDiagram() const { return diagram_; }
  InternalOscilloscopeControlPanel* GetControlPanel() const { return controls_; }
  // Detaching the frame from its document leaves the diagram without model.
  void SetDocument(wxDocument* document) override;

 protected:
  // Lays the column and the diagram out side by side and shows both.
  void Place(InternalOscilloscopeControlPanel* controls);
  qvx::ScopeData* model_;

 private:
  void OnCopy(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  InternalOscilloscopeDiagramPanel* diagram_ = nullptr;
  InternalOscilloscopeControlPanel* controls_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeFrame);
  wxDECLARE_EVENT_TABLE();
};

class InternalOscilloscopeFrameOffline : public InternalOscilloscopeFrame {
 public:
  InternalOscilloscopeFrameOffline(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                                   const wxString& name);

 private:
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeFrameOffline);
};

class InternalOscilloscopeFrameOnline : public InternalOscilloscopeFrame {
 public:
  InternalOscilloscopeFrameOnline(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                                  const wxString& name);

  void SetDocument(wxDocument* document) override;
  void SaveSettings();
  InternalOscilloscopeControlPanelOnline* GetOnlinePanel() const { return online_; }

 private:
  InternalOscilloscopeControlPanelOnline* online_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeFrameOnline);
};
