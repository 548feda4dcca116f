/*
 * Builds the controls of the oscilloscope that records in the drive and keeps them in step with a
 * ScopeData model. A typed value is already in its field, so its handler passes it on to the
 * model, while spin steps go through setters that write field and model together. Time scale and
 * time position depend on each other: the scale is stored first, then the position is limited to
 * what that scale allows. Without a model no controls are built, and after ClearScopeData the
 * edits change nothing, so methods test the model or a control before use.
 */
#include "scope/device/internaloscilloscopecontrolpanel.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>

#include "app/views/sharedlook.h"
#include "scope/device/internaloscilloscopemenu.h"
#include "scope/device/internalscoperules.h"
#include "scope/device/internalscopesignals.h"
#include "scope/scopecontrols.h"
#include "scope/scopetexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"
#include "widgets/windows/windowgeometry.h"

namespace {

const scopetext::Shared& T() { return scopetext::internal; }

using scope::HelpAttributes;

}  // namespace

// The abstract form gives run-time class information but no creation by class name, as the
// constructor needs its arguments.
wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeControlPanel, wxPanel);
wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeControlPanelOffline, InternalOscilloscopeControlPanel);

wxBEGIN_EVENT_TABLE(InternalOscilloscopeControlPanel, wxPanel)
  EVT_COMMAND(InternalOscilloscopeControlPanel::kTimeScaleId, qvxEVT_TEXTWITHUNIT_CHANGED,
              InternalOscilloscopeControlPanel::OnTimeScaleSet)
  EVT_SPIN_UP(InternalOscilloscopeControlPanel::kTimeScaleSpinId, InternalOscilloscopeControlPanel::OnTimeScaleUp)
  EVT_SPIN_DOWN(InternalOscilloscopeControlPanel::kTimeScaleSpinId,
                InternalOscilloscopeControlPanel::OnTimeScaleDown)
  EVT_COMMAND(InternalOscilloscopeControlPanel::kTimePositionId, qvxEVT_TEXTWITHUNIT_CHANGED,
              InternalOscilloscopeControlPanel::OnTimePositionSet)
  EVT_SPIN_UP(InternalOscilloscopeControlPanel::kTimePositionSpinId,
              InternalOscilloscopeControlPanel::OnTimePositionUp)
  EVT_SPIN_DOWN(InternalOscilloscopeControlPanel::kTimePositionSpinId,
                InternalOscilloscopeControlPanel::OnTimePositionDown)
  EVT_COMMAND(InternalOscilloscopeControlPanel::kPreScalerId, qvxEVT_TEXTWITHUNIT_CHANGED,
              InternalOscilloscopeControlPanel::OnPreScalerSet)
  EVT_SPIN_UP(InternalOscilloscopeControlPanel::kPreScalerSpinId, InternalOscilloscopeControlPanel::OnPreScalerUp)
  EVT_SPIN_DOWN(InternalOscilloscopeControlPanel::kPreScalerSpinId,
                InternalOscilloscopeControlPanel::OnPreScalerDown)
  EVT_COMMAND(InternalOscilloscopeControlPanel::kTriggerId, qvxEVT_CHOICECTRL_CHANGED,
              InternalOscilloscopeControlPanel::OnTriggerSelected)
  EVT_COMMAND(InternalOscilloscopeControlPanel::kThresholdId, qvxEVT_TEXTWITHUNIT_CHANGED,
              InternalOscilloscopeControlPanel::OnThresholdSet)
  EVT_SPIN_UP(InternalOscilloscopeControlPanel::kThresholdSpinId, InternalOscilloscopeControlPanel::OnThresholdUp)
  EVT_SPIN_DOWN(InternalOscilloscopeControlPanel::kThresholdSpinId,
                InternalOscilloscopeControlPanel::OnThresholdDown)
  EVT_CONTEXT_MENU(InternalOscilloscopeControlPanel::OnContextMenu)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(InternalOscilloscopeControlPanelOffline, InternalOscilloscopeControlPanel)
wxEND_EVENT_TABLE()

InternalOscilloscopeControlPanel::InternalOscilloscopeControlPanel(qvx::ScopeData* model,
                                                                   InverterDocument* document, wxWindow* parent,
                                                                   const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      document_(document),
      model_(model) {
  // Hidden while it is built, so the panel does not show half-made controls; its owner has to show
  // it.
  Hide();
  CreateControls();
  // This has to follow CreateControls, which fills the channel list it walks through. The signal
  // choices stay disabled until something calls this with true.
  EnableSignalChoices(false);
  UpdateControls();
}

InternalOscilloscopeControlPanel::~InternalOscilloscopeControlPanel() = default;

// Adds no step of its own, so the signal choices stay disabled as the base constructor leaves
// them.
InternalOscilloscopeControlPanelOffline::InternalOscilloscopeControlPanelOffline(qvx::ScopeData* model,
                                                                                 InverterDocument* document,
                                                                                 wxWindow* parent,
                                                                                 const wxString& name)
    : InternalOscilloscopeControlPanel(model, document, parent, name) {}

// --- Building -----------------------------------------------------------------------------

void InternalOscilloscopeControlPanel::CreateControls() {
  // Without a model the controls are not created, which is why the enabling methods below test for
  // a missing control.
  if (model_ == nullptr) return;
  mainSizer_ = new wxBoxSizer(wxVERTICAL);
  // A model with more channels than kMaxChannels shows the first ones and leaves the rest without
  // controls.
  const unsigned count = std::min<unsigned>(model_->GetNoOfChannels(), kMaxChannels);
  for (unsigned n = 0; n < count; ++n) CreateChannelControls(n, mainSizer_);
  CreateTimeControls(mainSizer_);
  CreateConfigurationControls(mainSizer_);
  mainSizer_->AddStretchSpacer(1);
  SetSizer(mainSizer_);
}

void InternalOscilloscopeControlPanel::CreateChannelControls(unsigned n, wxSizer* sizer) {
  const ChannelControls c = scope::BuildChannelBox(this, n, T(), sizer);
  // The children of the box's static box send to it; the handlers sit on
  // the panel, which the events reach as they propagate.
  Bind(qvxEVT_CHOICECTRL_CHANGED, &InternalOscilloscopeControlPanel::OnSignalSelected, this, c.signalChoiceId);
  // The model is passed as a getter rather than as a pointer fixed while the box is built, so an
  // edit can ask for the one the panel holds at that moment.
  scope::BindChannelEdits(
      this, n, c, [this] { return GetScopeData(); },
      [this](unsigned channel, double scale) { SetChannelScale(channel, scale); },
      [this](unsigned channel, double position) { SetChannelPosition(channel, position); });
  // Boxes are added in channel order, so the position in this list is the channel number used with
  // the model.
  channels_.push_back(c);
}

void InternalOscilloscopeControlPanel::CreateTimeControls(wxSizer* sizer) {
  const scope::TimeControls tc = scope::BuildTimeBox(this, T(), sizer, 0.2, wxS("s/") + T().div.GetText());
  timeScale_ = tc.scale;
  timeScaleSpin_ = tc.scaleSpin;
  timePosition_ = tc.position;
  timePositionSpin_ = tc.positionSpin;
}

void InternalOscilloscopeControlPanel::CreateConfigurationControls(wxSizer* sizer) {
  // The names go in by trigger number, because the value of the choice is used directly as the
  // trigger: as index for GetTrigger and as the number stored in the model. Sorting or leaving out
  // a name would break that.
  triggerNames_.clear();
  for (int v = 0; v < scope::kTriggerCount; ++v) triggerNames_.Add(scope::GetTrigger(v).name);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, scopetext::InternalConfigTitle.GetText());
  wxWindow* parent = box->GetStaticBox();
  // The minimum width is measured from a long sample in the panel's font with the translated
  // division text, so that the fields have room for number and unit in other languages too.
  const int width = GetTextExtent(wxS("1000.0 WWW/") + T().div.GetText()).x;
  configGrid_ = new wxFlexGridSizer(2, 0, 0);
  configGrid_->AddGrowableCol(1);
  // The grid fills row by row in two columns, so each label call must come directly before its
  // control is added; otherwise the later rows shift by one cell.
  auto label = [&](const qvx::ResText& text) {
    configGrid_->Add(new wxStaticText(parent, wxID_ANY, text.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                                      wxS("staticText")),
                     0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  };

  label(scopetext::InternalPrescaler);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  preScaler_ = new qvx::UInt32WithUnitCtrl(parent, kPreScalerId, wxEmptyString, wxEmptyString, qvx::PropertyMap(),
                                           wxDefaultPosition, wxSize(80, -1), 0, wxS("text"));
  preScaler_->SetValue(0);
  preScaler_->SetMinSize(wxSize(width, -1));
  row->Add(preScaler_, 1, wxEXPAND);
  preScalerSpin_ = scope::AddSquareSpin(parent, kPreScalerSpinId, preScaler_);
  row->Add(preScalerSpin_, 0, wxEXPAND);
  configGrid_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

  label(scopetext::InternalTrigger);
  trigger_ = new qvx::ChoiceCtrl(triggerNames_, parent, wxSize(80, -1));
  trigger_->SetMinSize(wxSize(width, -1));
  configGrid_->Add(trigger_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

  label(scopetext::InternalThreshold);
  row = new wxBoxSizer(wxHORIZONTAL);
  threshold_ = new qvx::DoubleWithUnitCtrl(parent, kThresholdId, wxEmptyString, wxEmptyString, qvx::PropertyMap(),
                                           wxDefaultPosition, wxSize(80, -1), 0, wxS("text"));
  threshold_->SetMinSize(wxSize(width, -1));
  row->Add(threshold_, 1, wxEXPAND);
  thresholdSpin_ = scope::AddSquareSpin(parent, kThresholdSpinId, threshold_);
  row->Add(thresholdSpin_, 0, wxEXPAND);
  configGrid_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

  box->Add(configGrid_, 0, wxEXPAND | wxBOTTOM, 5);
  sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  // A threshold applies to triggers 2 to 6 only (see OnTriggerSelected), so its field starts
  // disabled.
  EnableThreshold(false);
}

void InternalOscilloscopeControlPanel::UpdateControls() {
  if (model_ == nullptr) return;
  const wxString div = T().div.GetText();
  for (unsigned n = 0; n < channels_.size(); ++n) {
    ChannelControls& c = channels_[n];
    const qvx::ScopeChannelInfo& info = model_->GetChannelInfo(n);
    if (scope::ShowRecordedSignal(*model_, n, c, scope::kInternalNoSignal)) {
      // The unit must be in the field before SetChannelScale runs, because that method takes the
      // text per division from the field.
      c.scaleCtrl->SetUnit(info.GetUnit() + wxS("/") + div);
      // The model's own values go back through the setters, so a stored scale of 0 is shown as 1.0
      // and also corrected in the model.
      SetChannelScale(n, model_->GetScale(n));
      SetChannelPosition(n, model_->GetPosition(n));
      c.showChannelCheckBox->SetValue(model_->IsChannelVisible(n));
    }
  }
  // From here on the model's values are put into the fields as they are, without the limits that
  // the setters and handlers apply.
  timeScale_->SetValue(model_->GetTimePerDiv());
  timeScale_->SetUnit(wxS("s/div"));
  timePosition_->SetValue(model_->GetTimeOffset());
  timePosition_->SetUnit(wxS("div"));
  preScaler_->SetValue(model_->GetPreScaler());
  trigger_->SetValue(static_cast<long>(model_->GetTrigger()));
  threshold_->SetValue(model_->GetThreshold());
  // A refresh leaves the configuration locked, the threshold included. Code that allows editing
  // must enable it after this call, not before.
  EnableConfigurationControls(false);
}

// --- Protected operations -----------------------------------------------------------------

void InternalOscilloscopeControlPanel::EnableSignalChoices(bool enable) {
  for (ChannelControls& c : channels_) c.signalChoice->Enable(enable);
}

void InternalOscilloscopeControlPanel::EnableTimeControls(bool enable) {
  // The four time controls are created together, so testing one of them is enough.
  if (timeScale_ == nullptr) return;
  timeScale_->Enable(enable);
  timeScaleSpin_->Enable(enable);
  timePosition_->Enable(enable);
  timePositionSpin_->Enable(enable);
}

void InternalOscilloscopeControlPanel::EnableConfigurationControls(bool enable) {
  if (preScaler_ == nullptr) return;
  preScaler_->Enable(enable);
  preScalerSpin_->Enable(enable);
  trigger_->Enable(enable);
  EnableThreshold(enable);
}

void InternalOscilloscopeControlPanel::EnableThreshold(bool enable) {
  if (threshold_ == nullptr) return;
  threshold_->Enable(enable);
  thresholdSpin_->Enable(enable);
}

void InternalOscilloscopeControlPanel::SetChannelScale(unsigned n, double scale) {
  if (n >= channels_.size()) return;
  // A scale of zero or less cannot be drawn and becomes 1.0. NaN needs its own test, since every
  // ordered comparison with it is false.
  if (scale <= 0 || std::isnan(scale)) scale = 1.0;
  if (model_ == nullptr) return;
  qvx::DoubleWithUnitCtrl* field = channels_[n].scaleCtrl;
  field->SetValue(scale);
  model_->SetScale(n, scale);
  // The model holds the scale twice, by SetScale and in the channel information. The information
  // is copied, changed and put back so that both agree and its other entries are kept.
  qvx::ScopeChannelInfo info = model_->GetChannelInfo(n);
  info.SetScaling(scale);
  info.SetPerDiv(scope::PerDivText(field));
  model_->SetChannelInfo(n, info);
}

// As for the scale, the position goes to the field, to the model and into the channel information;
// here the value is taken without a check.
void InternalOscilloscopeControlPanel::SetChannelPosition(unsigned n, double position) {
  if (n >= channels_.size() || model_ == nullptr) return;
  channels_[n].positionCtrl->SetValue(position);
  model_->SetPosition(n, position);
  qvx::ScopeChannelInfo info = model_->GetChannelInfo(n);
  info.SetOffset(position);
  model_->SetChannelInfo(n, info);
}

double InternalOscilloscopeControlPanel::ReadTimePerDiv() const {
  if (timeScale_ == nullptr) return 0;
  // The number alone is not the time, because the unit may carry a prefix, as ShowTimeScaleRow
  // writes it. Value and unit must therefore be read together.
  return scope::TimePerDivOf(timeScale_->GetValue(), timeScale_->GetUnit(), T().div.GetText());
}

// The limits follow from the scale shown in the field, not from the one stored in the model, so
// the field must hold the new scale before a position is limited.
double InternalOscilloscopeControlPanel::LimitTimePosition(double x) const {
  if (model_ == nullptr) return 0;
  return scope::LimitTimePosition(x, model_->GetDivisionsX(), model_->GetDuration(), model_->GetDurationTolerance(),
                                  ReadTimePerDiv());
}

void InternalOscilloscopeControlPanel::SetTimePosition(double x) {
  if (model_ == nullptr) return;
  // The limited value also replaces what the user typed, so the field never shows a position the
  // model did not get.
  const double y = LimitTimePosition(x);
  timePosition_->SetValue(y);
  model_->SetTimeOffset(y);
}

void InternalOscilloscopeControlPanel::SetPreScaler(unsigned value) {
  if (model_ == nullptr) return;
  preScaler_->SetValue(value);
  model_->SetPreScaler(value);
}

// Sets the trigger alone. The threshold, its unit and its enabled state stay as they are, unlike
// in OnTriggerSelected.
void InternalOscilloscopeControlPanel::SetTrigger(long value) {
  if (model_ == nullptr) return;
  trigger_->SetValue(value);
  model_->SetTrigger(static_cast<uint32_t>(value));
}

void InternalOscilloscopeControlPanel::SetThreshold(double value) {
  if (model_ == nullptr) return;
  threshold_->SetValue(value);
  model_->SetThreshold(value);
}

// Takes the scale from the field into the model, then sets the present position again, since a
// position allowed at the old scale may lie outside the range of the new one.
void InternalOscilloscopeControlPanel::ApplyTimeScale() {
  if (model_ == nullptr) return;
  model_->SetTimePerDiv(ReadTimePerDiv());
  SetTimePosition(timePosition_->GetValue());
}

// Changes the field only; ApplyTimeScale must follow for the model to get the scale.
void InternalOscilloscopeControlPanel::ShowTimeScaleRow(int row) {
  const scope::TimeScaleRow& r = scope::GetTimeScaleRow(row);
  timeScale_->SetValue(r.shown);
  timeScale_->SetUnit(wxString(r.prefix) + T().div.GetText());
}

// Starts at position 0 with the row chosen for the record's duration. The first limit still uses
// the old scale, and ApplyTimeScale limits the position once more under the new one.
void InternalOscilloscopeControlPanel::FitTimeScale() {
  if (model_ == nullptr) return;
  SetTimePosition(0);
  ShowTimeScaleRow(scope::FitTimeScaleRow(model_->GetDuration()));
  ApplyTimeScale();
}

// Drops the pointer without freeing the model. The controls keep their last values, and later
// edits find no model to write to.
void InternalOscilloscopeControlPanel::ClearScopeData() { model_ = nullptr; }

// Takes the left and right times from before a scale change and finds the position for the new
// scale. It must run after ApplyTimeScale, as it reads the time per division from the model, and
// its callers must have checked that there is a model.
void InternalOscilloscopeControlPanel::KeepTimeWindow(double a, double b) {
  const double t = model_->GetTimePerDiv();
  SetTimePosition(scope::KeepTimeWindow(a, b, t, model_->GetDivisionsX(), model_->GetDuration()));
}

// --- Handlers ------------------------------------------------------------------------------

void InternalOscilloscopeControlPanel::OnSignalSelected(wxCommandEvent&) {}

void InternalOscilloscopeControlPanel::OnTimeScaleSet(wxCommandEvent&) {
  if (model_ == nullptr) return;
  const double v = ReadTimePerDiv();
  // The typed scale has not reached the model yet, so these are still the edges of the old window.
  const double a = model_->GetLeftTime(), b = model_->GetRightTime();
  // Scales outside 0.0001 to 43200 s per division go to the first or last row of the table: 50000
  // gives the last row. A value in between stays as typed and need not match a row.
  if (v < 0.0001) {
    ShowTimeScaleRow(0);
  } else if (v > 43200) {
    ShowTimeScaleRow(scope::kTimeScaleRows - 1);
  }
  ApplyTimeScale();
  KeepTimeWindow(a, b);
}

// The window edges must be read before the row is applied, because the model's answer changes with
// the scale. The callers check the model.
void InternalOscilloscopeControlPanel::ZoomToRow(int row) {
  const double a = model_->GetLeftTime(), b = model_->GetRightTime();
  ShowTimeScaleRow(row);
  ApplyTimeScale();
  KeepTimeWindow(a, b);
}

void InternalOscilloscopeControlPanel::OnTimeScaleUp(wxSpinEvent&) {
  if (model_ == nullptr) return;
  // Stops when the visible span reaches the duration within its tolerance. With 10 divisions of
  // 0.5 s the span is 5 s, so a record of 4.8 s ends the stepping and one of 20 s lets it go on.
  if (model_->GetDivisionsX() * model_->GetTimePerDiv() + model_->GetDurationTolerance() >= model_->GetDuration()) {
    return;  // the whole record is in view
  }
  ZoomToRow(scope::TimeScaleRowUp(ReadTimePerDiv()));
}

void InternalOscilloscopeControlPanel::OnTimeScaleDown(wxSpinEvent&) {
  if (model_ == nullptr) return;
  ZoomToRow(scope::TimeScaleRowDown(ReadTimePerDiv()));
}

void InternalOscilloscopeControlPanel::OnTimePositionSet(wxCommandEvent&) {
  SetTimePosition(timePosition_->GetValue());
}

// One step is one division. SetTimePosition limits the result, so stepping at the end of the range
// goes no further.
void InternalOscilloscopeControlPanel::OnTimePositionUp(wxSpinEvent&) {
  SetTimePosition(timePosition_->GetValue() + 1.0);
}

void InternalOscilloscopeControlPanel::OnTimePositionDown(wxSpinEvent&) {
  SetTimePosition(timePosition_->GetValue() - 1.0);
}

void InternalOscilloscopeControlPanel::OnPreScalerSet(wxCommandEvent&) {
  // The field already holds the typed value, so it goes to the model alone; the spin steps below
  // use SetPreScaler to change both.
  if (model_ != nullptr) model_->SetPreScaler(static_cast<uint32_t>(preScaler_->GetValue()));
}

void InternalOscilloscopeControlPanel::OnPreScalerUp(wxSpinEvent&) {
  if (model_ == nullptr) return;
  SetPreScaler(scope::PrescalerUp(static_cast<uint32_t>(preScaler_->GetValue())));
}

void InternalOscilloscopeControlPanel::OnPreScalerDown(wxSpinEvent&) {
  if (model_ == nullptr) return;
  SetPreScaler(scope::PrescalerDown(static_cast<uint32_t>(preScaler_->GetValue())));
}

void InternalOscilloscopeControlPanel::OnTriggerSelected(wxCommandEvent&) {
  if (model_ == nullptr) return;
  const long v = trigger_->GetValue();
  // Triggers 2 to 6 compare with a threshold whose unit depends on the trigger, so a number set
  // for the previous one would mean something else. Changing from 2 to 3 with 0.7 set therefore
  // starts again at 0.2, in the field and in the model. Any other trigger just disables the field
  // and leaves the stored threshold alone.
  if (v >= 2 && v <= 6) {
    threshold_->SetValue(0.2);
    model_->SetThreshold(0.2);
    threshold_->SetUnit(scope::GetTrigger(static_cast<int>(v)).unit);
    EnableThreshold(true);
  } else {
    EnableThreshold(false);
  }
  model_->SetTrigger(static_cast<uint32_t>(v));
}

void InternalOscilloscopeControlPanel::OnThresholdSet(wxCommandEvent&) {
  if (model_ != nullptr) model_->SetThreshold(threshold_->GetValue());
}

// Steps from the number now in the field, typed or stepped; the unit stays that of the chosen
// trigger.
void InternalOscilloscopeControlPanel::OnThresholdUp(wxSpinEvent&) {
  if (model_ != nullptr) SetThreshold(scope::ThresholdUp(threshold_->GetValue()));
}

void InternalOscilloscopeControlPanel::OnThresholdDown(wxSpinEvent&) {
  if (model_ != nullptr) SetThreshold(scope::ThresholdDown(threshold_->GetValue()));
}

void InternalOscilloscopeControlPanel::OnContextMenu(wxContextMenuEvent&) {
  // The menu is built anew for each opening and exists for this call only, so its entries can
  // follow the document's present state.
  qvx::PopupMenu menu(qvx::GetTopLevelParent(this));
  InternalOscilloscopeMenu::CreateMenu(document_, &menu);
  menu.Popup();
}
