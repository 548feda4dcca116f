#pragma once
// The window of the device-side oscilloscope's picture: it paints the
// diagram (InternalScopeDiagram) of its model, redraws on its own timer when
// the model's change counter moved or while the recording runs, shows the
// time and values under the pointer as a tool tip, and copies, drags and
// exports the picture as a bitmap.
//
// A main-window pane (MainPanel), hidden until its creator shows it; its
// context menu carries the document's device-side scope commands.

#include <wx/bitmap.h>
#include <wx/timer.h>

#include "app/mainpanel.h"
#include "scope/internalscopediagram.h"
#include "qvx/qvxscopedata.h"

class InternalOscilloscopeDiagramPanel : public MainPanel {
 public:
  static constexpr int kTimerId = 6004;
  static constexpr int kExportImageId = 6022;

  InternalOscilloscopeDiagramPanel(qvx::ScopeData* model, InverterDocument* document, wxWindow* parent,
                                   const wxString& name = wxS("InternalOscilloscopeDiagramPanel"));
  ~InternalOscilloscopeDiagramPanel() override;

  // The panel refreshes itself from its timer.
  void Update() override {}
  wxWindow* GetPaneWindow() override { return this; }

  // A null model also stops the timer; a model does not restart it.
  virtual void SetScopeData(qvx::ScopeData* model);
  void CopyToClipboard();
  void ExportImage();
  // The picture exactly as on screen, at the client size.
  void RenderToBitmap(wxBitmap& bitmap);

  scope::InternalScopeDiagram& GetDiagram() { return diagram_; }
  const wxTimer& GetTimer() const { return timer_; }
  int GetUpdateInterval() const { return interval_; }
  // Sets the tool tip for a point in client coordinates (removes it where
  // nothing lies under the pointer).
  void ShowValuesAt(const wxPoint& point);

  // Ticks between redraws of an unchanged running recording, by its time per
  // division (s) and number of samples: 0 (every tick), 2, 4 or 10.
  static int TickDivisor(double timePerDiv, uint32_t samples);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnExportImage(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void RedrawNow();

  qvx::ScopeData* model_;
  wxTimer timer_;
  scope::InternalScopeDiagram diagram_;
  wxBitmap buffer_;
  uint32_t lastChangeCount_ = 0;
  bool timerRepaint_ = false;
  int interval_ = 100;
  wxWindow* topLevel_ = nullptr;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(InternalOscilloscopeDiagramPanel);
};
