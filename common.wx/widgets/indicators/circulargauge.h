#pragma once
// Round dial instruments. qvx::CircularGaugeControl draws a disc (or a
// rectangle) with a scale of markers and numbers along an arc, a pointer, a
// hub, up to two label lines and the value as text, all configured by one
// attribute map. qvx::CircularMeter derives its scale from the limits
// "limit_lo" and "limit_hi" and eases its pointer towards each new value on a
// 50 ms timer while the number jumps at once.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

#include "qvx/values/qvxpropertymap.h"

class wxDC;

namespace qvx {

// A thick anti-aliased line (Wu's algorithm): full pixels inside, the two
// edge pixels of every column blended with the colour by their coverage.
// The end columns themselves are not drawn.
void DrawSmoothLine(wxDC& dc, const wxColour& colour, double xa, double ya, double xb, double yb,
                    int width);
// The pixel becomes present · (1 − coverage) + colour · coverage per channel,
// opaque.
void BlendPixel(wxDC& dc, int x, int y, const wxColour& colour, double coverage);

class CircularGaugeControl : public wxControl {
 public:
  // A display: the keyboard passes it by.
  bool AcceptsFocus() const override { return false; }
  CircularGaugeControl() = default;
  CircularGaugeControl(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0, const wxString& name = wxT("CircularGaugeControl"));

  virtual bool Create(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = 0, const wxString& name = wxT("CircularGaugeControl"));
  // Replaces the whole map and repaints.
  virtual void SetProperties(const PropertyMap& attributes);
  // "value", the value the pointer shows; repaints.
  virtual void SetValue(double value);
  virtual void OnPaint(wxPaintEvent& event);
  // "display value", the value written as text; repaints.
  void SetDisplayValue(double value);
  void SetProperty(const wxString& key, const qv::TypedValue& value);
  const PropertyMap& GetProperties() const { return attributes_; }

  bool HasTransparentBackground() override { return true; }

  // What the window shows, painted onto dc for a control of `size`: drawn
  // off screen, then copied whole ("gauge style" 1) or through a disc mask,
  // so that the corners of dc stay as they were.
  void Paint(wxDC& dc, const wxSize& size);
  // The drawing pass itself, onto dc (an offscreen picture).
  void Draw(wxDC& dc, const wxSize& size);
  // Where the last drawing put the scale's numbers, the label's lines and
  // the value text.
  const std::vector<wxRect>& GetScaleNumberBoxes() const { return numberBoxes_; }
  const std::vector<wxRect>& GetLabelBoxes() const { return labelBoxes_; }
  const wxRect& GetValueBox() const { return valueBox_; }

 protected:
  PropertyMap attributes_;

 private:
  struct Pointer {
    bool visible = false;
    wxColour colour;
    int tipX = 0;
    int tipY = 0;
    int width = 0;
  };
  // Everything up to the pointer; false when there is no scale (then no
  // pointer and no hub either).
  bool DrawFace(wxDC& dc, const wxSize& size, Pointer& pointer);
  void DrawHub(wxDC& dc, const wxSize& size);
  void OnEraseBackground(wxEraseEvent& event);

  wxBitmap picture_;
  std::unique_ptr<wxMask> disc_;
  std::vector<wxRect> numberBoxes_;
  std::vector<wxRect> labelBoxes_;
  wxRect valueBox_;

  wxDECLARE_DYNAMIC_CLASS(CircularGaugeControl);
  wxDECLARE_EVENT_TABLE();
};

class CircularMeter : public CircularGaugeControl {
 public:
  static constexpr int kTimerId = 6001;
  static constexpr int kTickMilliseconds = 50;

  CircularMeter();
  CircularMeter(const PropertyMap& attributes, wxWindow* parent, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
  ~CircularMeter() override;

  bool Create(const PropertyMap& attributes, wxWindow* parent, wxWindowID id,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0, const wxString& name = wxT("CircularMeter")) override;
  // Keeps the present "value" and "display value" where the new map has
  // none, and derives the scale.
  void SetProperties(const PropertyMap& attributes) override;
  // The number shows v at once; the pointer starts moving towards it.
  void SetValue(double value) override;
  // Writes the scale attributes for the map's limits and the window height.
  void ComputeScale(PropertyMap& attributes);

  // One easing step and one timer tick (the timer calls Tick).
  void Step();
  void Tick();
  bool IsMoving() const { return timer_.IsRunning(); }
  double GetTarget() const { return target_; }
  double GetCurrent() const { return current_; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);

  wxTimer timer_;
  double target_ = 0;
  double current_ = 0;
  double step_ = 0;

  wxDECLARE_DYNAMIC_CLASS(CircularMeter);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace qvx
