/*
 * Lays out a status bar as the status text, extra fields and a connection lamp, and runs the
 * lamp's flash. fields_ holds the id and width of the extra fields; a change to it is followed by
 * UpdateFieldWidths and then PlaceFieldControls, because the controls are positioned from the new
 * field rectangles. ShowActivity starts a flash that OnFlashTimer ends in two steps, bright and
 * then pause, with connectionState_ and flashPause_ recording the phase. Lamp pictures and
 * tooltips are indexed by the same state number, 0 to 3.
 */
#include "widgets/bars/statusbar.h"

#include "qvx/text/qvxstocktexts.h"

#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>

namespace qvx {

namespace {

// Indexed by connection state, in the order of the ConnectionState enumerators.
const ResTextStatus* const kStateTexts[4] = {&stock::ToolTipNoDevice, &stock::ToolTipDisconnected,
                                            &stock::ToolTipConnected, &stock::ToolTipActive};

class LoopFlashTimer : public StatusBar::FlashTimer, public wxTimer {
 public:
  explicit LoopFlashTimer(StatusBar& bar) : bar_(bar) {}
  // The qualified name matters: an unqualified StartOnce would call this override again without
  // end.
  void StartOnce(int milliseconds) override { wxTimer::StartOnce(milliseconds); }
  void Stop() override { wxTimer::Stop(); }
  // Overriding Notify takes the tick directly, so no timer event needs binding.
  void Notify() override { bar_.OnFlashTimer(); }

 private:
  StatusBar& bar_;
};

}  // namespace

wxImage MakeConnectionLampImage(int state) {
  static const unsigned char kGrey[3] = {0xC0, 0xC0, 0xC0};
  static const unsigned char kRed[3] = {0xFF, 0x00, 0x00};
  static const unsigned char kDarkGreen[3] = {0x00, 0xA0, 0x00};
  static const unsigned char kGreen[3] = {0x00, 0xFF, 0x00};
  // State 0 leaves both lamps grey, 1 turns the right one red, 2 the left one dark green and 3 the
  // left one bright green.
  const unsigned char* left = state == 2 ? kDarkGreen : state == 3 ? kGreen : kGrey;
  const unsigned char* right = state == 1 ? kRed : kGrey;

  constexpr int kWidth = 32, kHeight = 15;
  wxImage image(kWidth, kHeight);
  image.InitAlpha();
  // Lamps 11 px across: columns 4-14 and 17-27, rows 2-12; the outline is
  // the outer pixel ring.
  const int centresX[2] = {9, 22};
  const unsigned char* fills[2] = {left, right};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image.SetRGB(x, y, 0, 0, 0);
      image.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
      for (int lamp = 0; lamp < 2; ++lamp) {
        const int dx = x - centresX[lamp], dy = y - 7;
        const int d2 = 4 * (dx * dx + dy * dy);  // (2d)^2, compared with 11^2 and 9^2
        // Worked in quadrupled squares to stay in integers. On the centre row, dx = 4 gives 64 and
        // is filled, dx = 5 gives 100 and is outline, dx = 6 gives 144 and stays transparent. The
        // centres are 13 px apart, so the lamps never overlap.
        if (d2 > 121) continue;
        image.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
        if (d2 > 81) continue;  // black outline
        image.SetRGB(x, y, fills[lamp][0], fills[lamp][1], fills[lamp][2]);
      }
    }
  }
  return image;
}

wxString GetDisconnectedText() { return stock::ToolTipDisconnected.GetText(); }

// The text colour doubles as the memory of the state last shown, so repeated calls with the same
// state cause no repaint and no flicker. When connected, the background is still set on each call,
// as the caller may pass a different one.
void ShowDriveStateColours(wxTextCtrl* control, bool connected, const wxColour& background) {
  if (connected) {
    control->SetBackgroundColour(background);
    if (control->GetForegroundColour() != *wxBLACK) {
      control->SetForegroundColour(*wxBLACK);
      control->UnsetToolTip();
      control->Refresh();
      control->Update();
    }
  } else if (control->GetForegroundColour() != *wxLIGHT_GREY) {
    control->SetBackgroundColour(*wxWHITE);
    control->SetForegroundColour(*wxLIGHT_GREY);
    control->SetToolTip(GetDisconnectedText());
    control->Refresh();
    control->Update();
  }
}

StatusBar::StatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE | wxFULL_REPAINT_ON_RESIZE, wxT("statusBar")) {
  timer_ = std::make_unique<LoopFlashTimer>(*this);
  for (int state = 0; state < 4; ++state) lamps_[state] = wxBitmap(MakeConnectionLampImage(state));
  stateIcon_ = new wxStaticBitmap(this, wxID_ANY, lamps_[0], wxDefaultPosition, wxDefaultSize, 0,
                                  wxT("staticBitmap"));
  // Set here directly because shownState_ already starts at 0, for which ShowStateIcon returns
  // without doing anything.
  stateIcon_->SetToolTip(kStateTexts[0]->GetText());
  UpdateFieldWidths();
  SetMinHeight(15);
  Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
}

StatusBar::~StatusBar() {
  // Keeps a pending tick from calling into a bar that is being destroyed.
  if (timer_) timer_->Stop();
}

// The new timer is not started, so swap it only while no flash or pause is running; otherwise that
// phase waits for a tick that nobody scheduled. ShowActivity needs a timer that is not null.
void StatusBar::SetFlashTimer(std::unique_ptr<FlashTimer> timer) {
  if (timer_) timer_->Stop();
  timer_ = std::move(timer);
}

namespace {

// A field that shows a text: the keyboard never stops on it, nor does a
// new window put its first focus there.
class StatusTextField : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;
  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }
};

}  // namespace

wxTextCtrl* StatusBar::AddTextField(int id) {
  if (wxWindow* existing = FindWindow(id)) return dynamic_cast<wxTextCtrl*>(existing);
  wxRect field;
  GetFieldRect(0, field);
  auto* text = new StatusTextField(this, id, wxString(), wxDefaultPosition, wxSize(-1, field.height - 2),
                                   wxTE_READONLY | wxTE_CENTRE | wxBORDER_NONE, wxDefaultValidator, wxT("text"));
  text->SetCanFocus(false);
  // Measured once, on the first text field, and then used as the lower limit for the width of them
  // all.
  if (textFieldWidth_ == 0) textFieldWidth_ = text->GetSize().x;
  // Bound to the control itself, so the handler goes away together with it. Skip lets other
  // handlers see the change.
  text->Bind(wxEVT_TEXT, [this, text](wxCommandEvent& event) {
    FitTextField(text);
    event.Skip();
  });
  // The 2 extra pixels are the margin of 1 px on each side that PlaceFieldControls leaves.
  AddField(id, text->GetSize().x + 2);
  FitTextField(text);
  return text;
}

wxGauge* StatusBar::AddGaugeField() {
  if (wxWindow* existing = FindWindow(kGaugeId)) return dynamic_cast<wxGauge*>(existing);
  // GTK draws a progress bar at the bottom of a taller allocation: the
  // gauge keeps its natural height and is centred in its field.
  auto* gauge = new wxGauge(this, kGaugeId, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL,
                            wxDefaultValidator, wxT("gauge"));
  AddField(kGaugeId, gauge->GetSize().x + 2);
  return gauge;
}

void StatusBar::RemoveField(int id) {
  wxWindow* window = FindWindow(id);
  // FindWindow also matches the bar's own id, and the bar must not destroy itself.
  if (window == nullptr || window == this) return;
  // Pointers to this control handed out earlier are invalid from here on.
  window->Destroy();
  std::vector<std::pair<int, int>> kept;
  for (const auto& field : fields_) {
    if (field.first != id) kept.push_back(field);
  }
  fields_.swap(kept);
  UpdateFieldWidths();
  PlaceFieldControls();
}

wxTextCtrl* StatusBar::FindTextField(int id) const {
  return dynamic_cast<wxTextCtrl*>(const_cast<StatusBar*>(this)->FindWindow(id));
}

wxGauge* StatusBar::FindGaugeField(int id) const {
  return dynamic_cast<wxGauge*>(const_cast<StatusBar*>(this)->FindWindow(id));
}

void StatusBar::ResetField(int id) {
  if (wxTextCtrl* text = FindTextField(id)) {
    text->SetBackgroundColour(GetBackgroundColour());
    // ChangeValue sends no text event, so FitTextField does not run and the field keeps its
    // present width.
    text->ChangeValue(wxString());
  } else if (wxGauge* gauge = FindGaugeField(id)) {
    gauge->SetBackgroundColour(GetBackgroundColour());
    gauge->SetValue(0);
  }
}

void StatusBar::SetConnectionState(int state) {
  if (state != connectionState_) ShowStateIcon(state);
  connectionState_ = state;
}

void StatusBar::ShowActivity() {
  // Calls during a flash or its pause are dropped, not queued, so steady traffic blinks at most
  // once per 400 ms.
  if (connectionState_ != kConnected || flashPause_) return;
  SetConnectionState(kActive);
  timer_->StartOnce(kFlashMilliseconds);
}

void StatusBar::OnFlashTimer() {
  // Second tick: the pause is over and the next activity may flash again.
  if (flashPause_) {
    flashPause_ = false;
    ShowStateIcon(connectionState_);
    return;
  }
  // A caller's change during the flash (a lost connection) stands.
  if (connectionState_ != kActive) return;
  SetConnectionState(kConnected);
  flashPause_ = true;
  // The timer is one-shot, so the pause needs its own start.
  timer_->StartOnce(kFlashMilliseconds);
}

void StatusBar::ShowStateIcon(int state) {
  if (state == shownState_) return;
  // The bounds protect the two four-element arrays.
  if (state >= 0 && state <= 3) {
    stateIcon_->SetBitmap(lamps_[state]);
    stateIcon_->SetToolTip(kStateTexts[state]->GetText());
  }
  shownState_ = state;
}

void StatusBar::AddField(int id, int width) {
  // Inserted in front, so the newest field lies directly right of the status text and the older
  // ones move one place towards the lamp.
  fields_.insert(fields_.begin(), {id, width});
  UpdateFieldWidths();
  PlaceFieldControls();
}

void StatusBar::UpdateFieldWidths() {
  std::vector<int> widths;
  // A negative width takes the space left over by the fixed fields. With extras of 102 and 82 the
  // list is -1, 102, 82, 72.
  widths.push_back(-1);
  for (const auto& field : fields_) widths.push_back(field.second);
  widths.push_back(kLampFieldWidth);
  SetFieldsCount(int(widths.size()), widths.data());
}

void StatusBar::PlaceFieldControls() {
  auto place = [this](wxWindow* control, int field) {
    wxRect r;
    if (!GetFieldRect(field, r)) return;
    const wxSize size = control->GetSize();
    control->Move(r.x + 1, r.y + (r.height - size.y) / 2);
  };
  // Field 0 is the status text, so extra i sits in field i + 1 and the lamp follows the last
  // extra.
  place(stateIcon_, int(fields_.size()) + 1);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (wxWindow* control = FindWindow(fields_[i].first)) place(control, int(i) + 1);
  }
}

void StatusBar::FitTextField(wxTextCtrl* text) {
  const int needed = std::max(textFieldWidth_, text->GetSizeFromTextSize(text->GetTextExtent(text->GetValue()).x).x);
  for (auto& field : fields_) {
    if (field.first != text->GetId()) continue;
    // Most text changes end here without a new layout. With a default of 80, a text that needs 130
    // widens the field to 132, and a short one later brings it back to 82.
    if (field.second == needed + 2) return;
    field.second = needed + 2;
  }
  text->SetSize(needed, -1);
  UpdateFieldWidths();
  PlaceFieldControls();
}

void StatusBar::OnSize(wxSizeEvent& event) {
  PlaceFieldControls();
  // Lets the base class handle the resize as well.
  event.Skip();
}

}  // namespace qvx
