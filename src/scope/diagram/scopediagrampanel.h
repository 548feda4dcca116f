#pragma once
// The window of an oscilloscope's picture, for either family: it paints the
// diagram (ScopeDiagram) of its model, redraws on its own timer when the
// model's change counter moved or while the recording runs, shows the time
// and values under the pointer as a tool tip, and copies, drags and exports
// the picture as a bitmap. It owns its family's scope-menu handler, bound on
// its top-level window, and binds Copy and the family's image export there.
//
// A main-window pane (MainPanel), hidden until its creator shows it.

#include <wx/bitmap.h>
#include <wx/timer.h>

#include <memory>

#include "app/views/mainpanel.h"
#include "qvx/scope/qvxscopedata.h"
#include "scope/diagram/scopediagram.h"
#include "scope/scopemenu.h"

class ScopeDiagramPanel : public MainPanel {
 public:
  static constexpr int kTimerId = 6004;
  static constexpr int kExportImageCommandId = 6001;

  ~ScopeDiagramPanel() override;

  // The panel refreshes itself from its timer.
  void Update() override {}
  wxWindow* GetPaneWindow() override { return this; }

  // A null model also stops the timer; a model does not restart it.
  virtual void SetScopeData(qvx::ScopeData* model);
  qvx::ScopeData* GetScopeData() const { return model_; }
  void CopyToClipboard();
  // Asks for a file (PNG or BMP by the chosen entry) and saves the picture.
  void ExportImage();
  // The picture exactly as on screen, at the client size.
  void RenderToBitmap(wxBitmap& bitmap);

  scope::ScopeDiagram& GetDiagram() { return diagram_; }
  const wxTimer& GetTimer() const { return timer_; }
  int GetUpdateInterval() const { return interval_; }
  scope::ScopeMenu* GetMenu() const { return menu_.get(); }
  // Sets the tool tip for a point in client coordinates (removes it where
  // nothing lies under the pointer).
  void ShowValuesAt(const wxPoint& point);

  // Ticks between redraws of an unchanged running recording, by its time per
  // division (s) and number of samples: 0 (every tick), 2, 4 or 10.
  static int TickDivisor(double timePerDiv, uint32_t samples);

 protected:
  ScopeDiagramPanel(const scope::ScopeMenuFamily& family, qvx::ScopeData* model, InverterDocument* document,
                    wxWindow* parent, const wxString& name);
  void SetMenu(std::unique_ptr<scope::ScopeMenu> menu) { menu_ = std::move(menu); }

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

  const scope::ScopeMenuFamily& family_;
  qvx::ScopeData* model_;
  wxTimer timer_;
  scope::ScopeDiagram diagram_;
  wxBitmap buffer_;
  uint32_t lastChangeCount_ = 0;
  // Timer ticks since the panel's last unforced redraw.
  int ticks_ = 0;
  bool timerRepaint_ = false;
  int interval_ = 100;
  wxWindow* topLevel_ = nullptr;
  std::unique_ptr<scope::ScopeMenu> menu_;

  wxDECLARE_EVENT_TABLE();
  wxDECLARE_ABSTRACT_CLASS(ScopeDiagramPanel);
};
