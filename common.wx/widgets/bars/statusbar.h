#pragma once
// The status bar of every frame: the status text, extra fields that callers
// add and remove at run time (a read-only text or the progress gauge), and
// in the rightmost field a connection lamp (no device, disconnected,
// connected, connected and busy) with a tooltip that says which, and a
// short flash of the lamp whenever data moves.

#include <wx/image.h>
#include <wx/statusbr.h>

#include <memory>
#include <utility>
#include <vector>

class wxGauge;
class wxStaticBitmap;
class wxTextCtrl;

namespace qvx {

class StatusBar : public wxStatusBar {
 public:
  enum ConnectionState { kNoDevice = 0, kDisconnected = 1, kConnected = 2, kActive = 3 };
  static constexpr int kGaugeId = 6044;
  static constexpr int kLampFieldWidth = 72;
  // Bright lamp, then at least as long the normal one, in ms.
  static constexpr int kFlashMilliseconds = 200;

  // The one-shot timer of the flash; the bar's own runs on the event loop,
  // tests put in one that a fake clock fires.
  class FlashTimer {
   public:
    virtual ~FlashTimer() = default;
    virtual void StartOnce(int milliseconds) = 0;
    virtual void Stop() = 0;
  };

  explicit StatusBar(wxWindow* parent);
  ~StatusBar() override;

  // A read-only, centred, borderless text in a new field right of the status
  // text. An id that a window of the bar already has gives that window when
  // it is a text control (no new field), else null. The field is as wide as
  // the control's default and grows with a longer text (a translated state
  // is never cut); it shrinks back no further than that default.
  wxTextCtrl* AddTextField(int id);
  // The progress gauge (id 6044, range 100) the same way.
  wxGauge* AddGaugeField();
  // Deletes the field's control and the field; an unknown id does nothing.
  void RemoveField(int id);
  wxTextCtrl* FindTextField(int id) const;
  wxGauge* FindGaugeField(int id) const;
  // Empties a text field or zeroes a gauge, on the bar's background colour.
  void ResetField(int id);

  // 0 no device document, 1 not connected, 2 connected (3 is the flash's).
  void SetConnectionState(int state);
  int GetConnectionState() const { return connectionState_; }
  // The state whose lamp and tooltip are on screen.
  int GetShownState() const { return shownState_; }
  // The activity flash: only while connected and not flashing or pausing.
  void ShowActivity();
  wxStaticBitmap* GetStateIcon() const { return stateIcon_; }

  void SetFlashTimer(std::unique_ptr<FlashTimer> timer);
  // What the flash timer does when it runs out.
  void OnFlashTimer();

  // The extra fields as {window id, width}, newest first.
  const std::vector<std::pair<int, int>>& GetExtraFields() const { return fields_; }

 private:
  void ShowStateIcon(int state);
  void AddField(int id, int width);
  void UpdateFieldWidths();
  void PlaceFieldControls();
  void OnSize(wxSizeEvent& event);
  void FitTextField(wxTextCtrl* text);

  std::unique_ptr<FlashTimer> timer_;
  wxStaticBitmap* stateIcon_ = nullptr;
  int connectionState_ = kNoDevice;
  int shownState_ = kNoDevice;
  bool flashPause_ = false;
  wxBitmap lamps_[4];
  std::vector<std::pair<int, int>> fields_;
  int textFieldWidth_ = 0;  // px, a text field's default width
};

// The 32 x 15 lamp picture of a state 0-3: two round lamps with a black
// outline on a transparent ground (other states: state 0's).
wxImage MakeConnectionLampImage(int state);
// The tooltip text of state 1, "Device disconnected", translated.
wxString GetDisconnectedText();
// The colours of a field that shows the drive's state: connected, black on
// the background without a tool tip; otherwise light grey on white with
// the tool tip "Device disconnected". Repainted at once when the text
// colour changes.
void ShowDriveStateColours(wxTextCtrl* control, bool connected, const wxColour& background);

}  // namespace qvx
