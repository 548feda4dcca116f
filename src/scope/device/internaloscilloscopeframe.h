#pragma once
// The device-side oscilloscope's task frames: the control column left of
// the diagram, both over the document's device-side scope model, with the
// device-side scope menu ("&Internal Oscilloscope", ending in "E&xit") and
// "&Edit" (Copy). The offline frame (stored data) carries the offline
// column, the online frame (a connected drive) the live panel, which it
// keeps on its document and whose settings it stores with its own; its save
// and data-export items are enabled only while a stopped recording holds
// samples. The window geometry is stored under the class name.

#include "app/views/inverterdocviewframe.h"
#include "qvx/scope/qvxscopedata.h"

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
  void SetFocus() override;

 protected:
  // Lays the column and the diagram out side by side, shows both and sizes
  // the frame.
  void Place(InternalOscilloscopeControlPanel* controls, bool online);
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
  ~InternalOscilloscopeFrameOffline() override;

 private:
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeFrameOffline);
};

class InternalOscilloscopeFrameOnline : public InternalOscilloscopeFrame {
 public:
  InternalOscilloscopeFrameOnline(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                                  const wxString& name);

  ~InternalOscilloscopeFrameOnline() override;
  void SetDocument(wxDocument* document) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void UpdateFrame();
  void SaveSettings();
  InternalOscilloscopeControlPanelOnline* GetOnlinePanel() const { return online_; }

 private:
  InternalOscilloscopeControlPanelOnline* online_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeFrameOnline);
};
