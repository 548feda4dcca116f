#pragma once
// The PC-side oscilloscope's task frames: the control column left of the
// diagram, both over the document's PC-side scope model, with the scope menu
// ("&Oscilloscope", ending in "E&xit") and "&Edit" (Copy). The offline frame
// (opened files) carries the offline column, the online frame (a drive) the
// recording panel, which it keeps on its document and whose settings it
// stores; its save and data-export items are enabled only while a stopped
// recording holds samples. The window geometry is stored under the class
// name.

#include "app/views/inverterdocviewframe.h"
#include "qvx/scope/qvxscopedata.h"

class OscilloscopeControlPanel;
class OscilloscopeControlPanelOnline;
class OscilloscopeDiagramPanel;

class OscilloscopeFrame : public InverterDocViewFrame {
 public:
  OscilloscopeFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                    const wxString& name);

  OscilloscopeDiagramPanel* GetDiagram() const { return diagram_; }
  OscilloscopeControlPanel* GetControlPanel() const { return controls_; }
  qvx::ScopeData* GetScopeData() const { return model_; }
  // Detaching the frame from its document leaves the diagram without model.
  void SetDocument(wxDocument* document) override;
  void SetFocus() override;
  virtual void SaveSettings() {}

 protected:
  // Lays the column and the diagram out side by side, shows both and sizes
  // the frame.
  void Place(OscilloscopeControlPanel* controls, bool online);
  qvx::ScopeData* model_;

 private:
  void OnCopy(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);

  OscilloscopeDiagramPanel* diagram_ = nullptr;
  OscilloscopeControlPanel* controls_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(OscilloscopeFrame);
  wxDECLARE_EVENT_TABLE();
};

class OscilloscopeFrameOffline : public OscilloscopeFrame {
 public:
  OscilloscopeFrameOffline(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                           const wxString& name);
  ~OscilloscopeFrameOffline() override;

 private:
  wxDECLARE_ABSTRACT_CLASS(OscilloscopeFrameOffline);
};

class OscilloscopeFrameOnline : public OscilloscopeFrame {
 public:
  OscilloscopeFrameOnline(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                          const wxString& name);
  ~OscilloscopeFrameOnline() override;

  void SetDocument(wxDocument* document) override;
  // On every update of the document's views.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void UpdateFrame();
  void SaveSettings() override;
  OscilloscopeControlPanelOnline* GetOnlinePanel() const { return online_; }

 private:
  OscilloscopeControlPanelOnline* online_ = nullptr;

  wxDECLARE_ABSTRACT_CLASS(OscilloscopeFrameOnline);
};
