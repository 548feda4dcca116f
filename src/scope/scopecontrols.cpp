/*
 * Builds the channel and time boxes of a control column and keeps a channel's controls in line
 * with its signal. A panel first builds a box and gets back plain pointers and ids, then binds the
 * edits by those ids. Typed values and spin steps leave through the panel's callbacks, while the
 * show box acts on the model directly. The fields themselves hold the current scale and position,
 * and the enabled state of the scale field tells whether a channel is on.
 */
#include "scope/scopecontrols.h"

#include <cmath>

#include <wx/checkbox.h>
#include <wx/debug.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>

#include "app/views/sharedlook.h"
#include "qvx/scope/qvxscopedata.h"
#include "scope/scalesteps.h"
#include "scope/scopetexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"

namespace scope {

qvx::PropertyMap HelpAttributes(const wxString& help) {
  qvx::PropertyMap attributes;
  attributes.Set(wxS("helptext"), qv::TypedValue(help.ToStdWstring()));
  return attributes;
}

qvx::SpinButton* AddSquareSpin(wxWindow* parent, int id, const wxWindow* field) {
  // The side comes from the field's best height, so the field must be created first. The handlers
  // bound below do not read the spin's own value; wrapping lets its arrows go on past the ends of
  // its range.
  const int side = field->GetBestSize().y;
  return new qvx::SpinButton(parent, id, wxDefaultPosition, wxSize(side, side),
                             wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP, wxS("wxSpinButton"));
}

int ScaleFieldWidth(const wxWindow* panel, const scopetext::Shared& texts) {
  // Measured in the panel's font with a long sample text and the translated division text, so the
  // width follows both.
  return panel->GetTextExtent(wxS("1000.0 WWW/") + texts.div.GetText()).x;
}

int PositionFieldWidth(const wxWindow* panel, const scopetext::Shared& texts) {
  return panel->GetTextExtent(wxS("-10.0 MM") + texts.div.GetText()).x;
}

wxString PerDivText(const qvx::DoubleWithUnitCtrl* field) { return field->GetLabel() + wxS(" ") + field->GetUnit(); }

ChannelControls BuildChannelBox(wxWindow* panel, unsigned n, const scopetext::Shared& t, wxSizer* sizer) {
  // Each channel owns a block of six consecutive ids: channel 2 has 6071 to 6076.
  const int base = kFirstChannelId + kControlsPerChannel * static_cast<int>(n);
  // The id range holds 20 channels: for n = 19 the last id is 6178, for n = 20 it would be 6184,
  // beyond the end.
  wxASSERT_MSG(base + kControlsPerChannel - 1 < kChannelIdsEnd, "too many oscilloscope channels");
  auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, t.channel.Format(wxString::Format(wxS("%u"), n + 1)));
  // The controls are children of the static box, not of the panel. Their command events still
  // climb to the panel, where BindChannelEdits catches them.
  wxWindow* parent = box->GetStaticBox();
  const int scaleWidth = ScaleFieldWidth(panel, t);

  ChannelControls c{};
  c.signalChoiceId = base;
  c.signalChoice = new qvx::ChoiceCtrl(HelpAttributes(t.helpChannelSelect.GetText()), parent, base);
  const wxColour colour = app::GetScopeChannelColour(static_cast<int>(n));
  c.signalChoice->SetForegroundColour(colour);
  // Disabled text keeps the channel's colour too, the same one DescribeChannel gives the model.
  c.signalChoice->SetDisabledTextColour(colour);
  c.signalChoice->SetMinSize(wxSize(scaleWidth, -1));
  box->Add(c.signalChoice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  c.scaleCtrlId = base + 1;
  c.scaleCtrl = new qvx::DoubleWithUnitCtrl(parent, c.scaleCtrlId, wxEmptyString, wxEmptyString,
                                            HelpAttributes(t.helpChannelScale.GetText()), wxDefaultPosition,
                                            wxSize(60, -1), 0, wxS("text"));
  c.scaleCtrl->SetMinSize(wxSize(scaleWidth, -1));
  row->Add(c.scaleCtrl, 1, wxEXPAND);
  c.scaleSpinId = base + 2;
  c.scaleSpin = AddSquareSpin(parent, c.scaleSpinId, c.scaleCtrl);
  row->Add(c.scaleSpin, 0, wxEXPAND);
  c.positionCtrlId = base + 3;
  c.positionCtrl = new qvx::DoubleWithUnitCtrl(parent, c.positionCtrlId, wxEmptyString, wxEmptyString,
                                               HelpAttributes(t.helpChannelPosition.GetText()), wxDefaultPosition,
                                               wxDefaultSize, 0, wxS("text"));
  c.positionCtrl->SetMinSize(wxSize(PositionFieldWidth(panel, t), -1));
  row->Add(c.positionCtrl, 1, wxEXPAND | wxLEFT, 5);
  c.positionSpinId = base + 4;
  c.positionSpin = AddSquareSpin(parent, c.positionSpinId, c.positionCtrl);
  row->Add(c.positionSpin, 0, wxEXPAND);
  c.showChannelCheckBoxId = base + 5;
  c.showChannelCheckBox = new wxCheckBox(parent, c.showChannelCheckBoxId, wxEmptyString, wxDefaultPosition,
                                         wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
  c.showChannelCheckBox->SetValue(true);
  c.showChannelCheckBox->SetToolTip(t.tooltipShowChannel.GetText());
  row->Add(c.showChannelCheckBox, 0, wxLEFT | wxRIGHT | wxTOP, 5);
  box->Add(row, 0, wxEXPAND | wxALL, 5);
  sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  return c;
}

bool ShowRecordedSignal(const qvx::ScopeData& model, unsigned n, const ChannelControls& c, uint32_t noSignal) {
  // The name is appended and entry 0 selected, so the choice has to be empty beforehand; otherwise
  // an older entry would be shown.
  c.signalChoice->AppendChoice(model.GetChannelInfo(n).GetName());
  c.signalChoice->SetValue(0);
  if (model.GetChannelID(n) != noSignal) return true;
  c.scaleCtrl->SetLabelAndUnit(wxEmptyString, wxEmptyString);
  c.positionCtrl->SetLabelAndUnit(wxEmptyString, wxEmptyString);
  c.scaleCtrl->Disable();
  c.scaleSpin->Disable();
  c.positionCtrl->Disable();
  c.positionSpin->Disable();
  c.showChannelCheckBox->Disable();
  // Setting the value from code sends no checkbox event, so the model's visibility is left alone.
  c.showChannelCheckBox->SetValue(false);
  return false;
}

// The handlers capture by value: they keep copies of the callbacks and of the control pointers, so
// `c` may be a temporary, but the controls must live as long as the panel can receive their
// events. The model is asked for anew at every event, so the panel may exchange or drop it without
// binding again.
void BindChannelEdits(wxWindow* panel, unsigned n, const ChannelControls& c,
                      const std::function<qvx::ScopeData*()>& model,
                      const std::function<void(unsigned channel, double scale)>& setScale,
                      const std::function<void(unsigned channel, double position)>& setPosition) {
  panel->Bind(qvxEVT_TEXTWITHUNIT_CHANGED, [=](wxCommandEvent&) {
    if (model() != nullptr) setScale(n, c.scaleCtrl->GetValue());
  }, c.scaleCtrlId);
  panel->Bind(wxEVT_SPIN_UP, [=](wxSpinEvent&) {
    // The step starts from the field, not from the model, so setScale has to put the new value
    // there for the next step to go on from it.
    if (model() != nullptr) setScale(n, NextScaleUp(c.scaleCtrl->GetValue()));
  }, c.scaleSpinId);
  panel->Bind(wxEVT_SPIN_DOWN, [=](wxSpinEvent&) {
    // From 5 this goes to 2, from 1 to 0.5.
    if (model() != nullptr) setScale(n, NextScaleDown(c.scaleCtrl->GetValue()));
  }, c.scaleSpinId);
  panel->Bind(qvxEVT_TEXTWITHUNIT_CHANGED, [=](wxCommandEvent&) {
    if (model() != nullptr) setPosition(n, c.positionCtrl->GetValue());
  }, c.positionCtrlId);
  panel->Bind(wxEVT_SPIN_UP, [=](wxSpinEvent&) {
    // No limit is applied here: 1.0 becomes 1.5, and any bounds on the position are up to
    // setPosition.
    if (model() != nullptr) setPosition(n, c.positionCtrl->GetValue() + 0.5);
  }, c.positionSpinId);
  panel->Bind(wxEVT_SPIN_DOWN, [=](wxSpinEvent&) {
    if (model() != nullptr) setPosition(n, c.positionCtrl->GetValue() - 0.5);
  }, c.positionSpinId);
  panel->Bind(wxEVT_CHECKBOX, [=](wxCommandEvent&) {
    if (qvx::ScopeData* shown = model()) shown->SetChannelVisible(n, c.showChannelCheckBox->GetValue());
  }, c.showChannelCheckBoxId);
}

// Only builds the controls; the time box has no counterpart to BindChannelEdits here, so the panel
// has to bind the fixed ids itself.
TimeControls BuildTimeBox(wxWindow* panel, const scopetext::Shared& t, wxSizer* sizer, double timeScale,
                          const wxString& timeUnit) {
  TimeControls tc;
  auto* box = new wxStaticBoxSizer(wxVERTICAL, panel, t.time.GetText());
  wxWindow* parent = box->GetStaticBox();
  const wxString div = t.div.GetText();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  tc.scale = new qvx::DoubleWithUnitCtrl(parent, kTimeScaleId, wxEmptyString, timeUnit,
                                         HelpAttributes(t.helpTimeScale.GetText()), wxDefaultPosition, wxDefaultSize,
                                         0, wxS("text"));
  tc.scale->SetValue(timeScale);
  tc.scale->SetMinSize(wxSize(ScaleFieldWidth(panel, t), -1));
  row->Add(tc.scale, 1, wxEXPAND);
  tc.scaleSpin = AddSquareSpin(parent, kTimeScaleSpinId, tc.scale);
  row->Add(tc.scaleSpin, 0, wxEXPAND);
  tc.position = new qvx::DoubleWithUnitCtrl(parent, kTimePositionId, wxEmptyString, div,
                                            HelpAttributes(t.helpTimePosition.GetText()), wxDefaultPosition,
                                            wxDefaultSize, 0, wxS("text"));
  tc.position->SetValue(0);
  tc.position->SetMinSize(wxSize(PositionFieldWidth(panel, t), -1));
  row->Add(tc.position, 1, wxEXPAND | wxLEFT, 5);
  const int high = tc.scale->GetBestSize().y;
  // Time runs sideways, hence the horizontal spin, half as wide again as it is high: a field 20
  // pixels high gives 30 x 20.
  tc.positionSpin = new qvx::SpinButton(parent, kTimePositionSpinId, wxDefaultPosition, wxSize(high * 3 / 2, high),
                                        wxSP_HORIZONTAL | wxSP_WRAP, wxS("wxSpinButton"));
  row->Add(tc.positionSpin, 0, wxEXPAND);
  box->Add(row, 0, wxEXPAND | wxALL, 5);
  sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  return tc;
}

bool ShowChannelSignal(const ChannelControls& c, int index, bool on, const wxString& unit, const wxString& div) {
  if (!on) {
    // Asked before anything is disabled, because disabling the focused field can move the focus
    // and lose the answer.
    const bool hadFocus = wxWindow::FindFocus() == c.scaleCtrl;
    c.scaleCtrl->SetLabelAndUnit(wxEmptyString, wxEmptyString);
    c.positionCtrl->SetLabelAndUnit(wxEmptyString, wxEmptyString);
    c.signalChoice->SetValue(index);
    c.scaleCtrl->Disable();
    c.scaleSpin->Disable();
    c.positionCtrl->Disable();
    c.positionSpin->Disable();
    c.showChannelCheckBox->Disable();
    return hadFocus;
  }
  // Must be read before Enable below, which would make every channel look as if it had been on
  // already.
  const bool wasOff = !c.scaleCtrl->IsEnabled();
  c.scaleCtrl->SetUnit(unit + wxS("/") + div);
  c.signalChoice->SetValue(index);
  c.scaleCtrl->Enable();
  c.scaleSpin->Enable();
  // The text was emptied when the channel went off, so it starts again at 1. A channel that only
  // changes its signal keeps its number: a scale of 5 stays 5 with the new unit.
  if (c.scaleCtrl->GetLabel().empty() || std::isnan(c.scaleCtrl->GetValue())) c.scaleCtrl->SetValue(1.0);
  c.positionCtrl->SetUnit(div);
  c.positionCtrl->Enable();
  c.positionSpin->Enable();
  if (c.positionCtrl->GetLabel().empty() || std::isnan(c.positionCtrl->GetValue())) c.positionCtrl->SetValue(0.0);
  c.showChannelCheckBox->Enable();
  // Ticks the box even if the user had hidden the channel. No event follows, so the caller has to
  // bring the model's visibility in line.
  c.showChannelCheckBox->SetValue(true);
  return wasOff;
}

void DescribeChannel(qvx::ScopeData& model, unsigned n, const wxString& label, const wxString& unit, int precision,
                     const qvx::DoubleWithUnitCtrl* scale) {
  const qvx::ScopeChannelInfo& old = model.GetChannelInfo(n);
  // `old` refers to the channel's present description, so scaling and offset are taken over before
  // SetChannelInfo replaces it.
  qvx::ScopeChannelInfo info(label, unit, precision, app::GetScopeChannelColour(static_cast<int>(n)), old.GetScaling(),
                             old.GetOffset());
  // Read from the field as it stands, so the scale and its unit must be set first; the value text
  // "1.0" with the unit "A/div" gives "1.0 A/div".
  info.SetPerDiv(PerDivText(scale));
  model.SetChannelInfo(n, info);
}

}  // namespace scope
