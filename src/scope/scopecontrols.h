#pragma once
// The control column pieces both oscilloscopes' panels share: the channel
// box (signal choice, scale and position fields with their spin buttons,
// the show box; ids 6059 + 6 x channel + 0..5) and the time box (time per
// division and time position with their spins, ids 6050-6053), built in the
// families' texts, and what a channel's fields, spins and show box do.

#include <wx/string.h>

#include <cstdint>
#include <functional>

#include "qvx/values/qvxpropertymap.h"

class wxCheckBox;
class wxSizer;
class wxWindow;

namespace qvx {
class ChoiceCtrl;
class ScopeData;
class DoubleWithUnitCtrl;
class SpinButton;
}  // namespace qvx
namespace scopetext {
struct Shared;
}

namespace scope {

struct ChannelControls {
  int signalChoiceId;
  qvx::ChoiceCtrl* signalChoice;
  int scaleCtrlId;
  qvx::DoubleWithUnitCtrl* scaleCtrl;
  int scaleSpinId;
  qvx::SpinButton* scaleSpin;
  int positionCtrlId;
  qvx::DoubleWithUnitCtrl* positionCtrl;
  int positionSpinId;
  qvx::SpinButton* positionSpin;
  int showChannelCheckBoxId;
  wxCheckBox* showChannelCheckBox;
};

struct TimeControls {
  qvx::DoubleWithUnitCtrl* scale = nullptr;
  qvx::SpinButton* scaleSpin = nullptr;
  qvx::DoubleWithUnitCtrl* position = nullptr;
  qvx::SpinButton* positionSpin = nullptr;
};

constexpr int kTimeScaleId = 6050;
constexpr int kTimeScaleSpinId = 6051;
constexpr int kTimePositionId = 6052;
constexpr int kTimePositionSpinId = 6053;
constexpr int kFirstChannelId = 6059;
constexpr int kControlsPerChannel = 6;
constexpr int kChannelIdsEnd = 6179;

// The attribute map of a field or choice with a help text.
qvx::PropertyMap HelpAttributes(const wxString& help);
// The square spin button (side: the field's height) after a field.
qvx::SpinButton* AddSquareSpin(wxWindow* parent, int id, const wxWindow* field);
// The minimum width of scale and time fields, and of position fields.
int ScaleFieldWidth(const wxWindow* panel, const scopetext::Shared& texts);
int PositionFieldWidth(const wxWindow* panel, const scopetext::Shared& texts);
// A field's per-division text: its value text, a blank, its unit.
wxString PerDivText(const qvx::DoubleWithUnitCtrl* field);

// Channel n's box, added to `sizer`; the show box starts ticked.
ChannelControls BuildChannelBox(wxWindow* panel, unsigned n, const scopetext::Shared& texts, wxSizer* sizer);
// The "Time" box, added to `sizer`: the time scale with the value and unit
// given, the time position at 0 divisions.
TimeControls BuildTimeBox(wxWindow* panel, const scopetext::Shared& texts, wxSizer* sizer, double timeScale,
                          const wxString& timeUnit);

// Binds channel n's scale and position fields, their spins and its show box
// on the panel: a typed value goes to setScale or setPosition, a scale spin
// steps through the scale table, a position spin moves by half a division,
// the show box shows or hides the channel in the model. Nothing happens
// while `model` gives none.
void BindChannelEdits(wxWindow* panel, unsigned n, const ChannelControls& c,
                      const std::function<qvx::ScopeData*()>& model,
                      const std::function<void(unsigned channel, double scale)>& setScale,
                      const std::function<void(unsigned channel, double position)>& setPosition);

// Channel n's controls for a record: the recorded signal's name as the
// choice's only entry. A channel without a signal (id noSignal) has its
// fields emptied and disabled with their spins and the show box, unticked:
// false. True when the channel has a signal; its values are the panel's.
bool ShowRecordedSignal(const qvx::ScopeData& model, unsigned n, const ChannelControls& c, uint32_t noSignal);

// Shows in a channel's controls the signal at `index` of its choice. With
// no signal (`on` false) the fields lose their texts and are disabled with
// their spins and the show box. With one, the scale's unit is "<unit>/<div>"
// and the position's "<div>", an empty or invalid scale takes 1 and
// position 0, and fields, spins and the show box are enabled, the show box
// ticked. True when the focus should go to the choice: the scale field had
// it and the channel goes off, or the channel comes on from off.
bool ShowChannelSignal(const ChannelControls& c, int index, bool on, const wxString& unit, const wxString& div);

// Channel n's description in the model: the signal's label, unit and
// precision, the channel's colour, the scaling and offset it had, and the
// per-division text of the scale field.
void DescribeChannel(qvx::ScopeData& model, unsigned n, const wxString& label, const wxString& unit, int precision,
                     const qvx::DoubleWithUnitCtrl* scale);

}  // namespace scope
