/*
 * Builds the fields for channels, time base and recording, and writes their edits into the scope
 * model. A handler first brings its field into range and then applies it; a new time scale passes
 * through ApplyTimePerDiv, which ends in SetTimePosition so that the position fits the new scale.
 * Duration and sample interval share the model's sample memory, so a change of one may move the
 * other, and both stay in their fields. Step buttons on the time base and the duration walk
 * through table rows of the scope namespace. Without a model no controls are built.
 */
#include "scope/pc/oscilloscopecontrolpanel.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>

#include "documents/inverterdocument.h"
#include "scope/device/internalscoperules.h"
#include "scope/pc/oscilloscopemenu.h"
#include "scope/pc/oscilloscoperules.h"
#include "scope/scalesteps.h"
#include "scope/scopetexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"
#include "widgets/windows/windowgeometry.h"

namespace {

const scopetext::Shared& T() { return scopetext::pc; }

// The recording on the second family is paced by its library's reads.
constexpr double kMinIntervalSecondFamily = 1.0;

}  // namespace

// The abstract form gives the classes wxWidgets type information without creation by name, which
// would need a default constructor.
wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeControlPanel, wxPanel);
wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeControlPanelOffline, OscilloscopeControlPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(OscilloscopeControlPanel, wxPanel)
  EVT_COMMAND(OscilloscopeControlPanel::kTimeScaleId, qvxEVT_TEXTWITHUNIT_CHANGED, OscilloscopeControlPanel::OnTimeScale)
  EVT_SPIN_UP(OscilloscopeControlPanel::kTimeScaleSpinId, OscilloscopeControlPanel::OnTimeScaleUp)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kTimeScaleSpinId, OscilloscopeControlPanel::OnTimeScaleDown)
  EVT_COMMAND(OscilloscopeControlPanel::kTimePositionId, qvxEVT_TEXTWITHUNIT_CHANGED,
              OscilloscopeControlPanel::OnTimePosition)
  EVT_SPIN_UP(OscilloscopeControlPanel::kTimePositionSpinId, OscilloscopeControlPanel::OnTimePositionUp)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kTimePositionSpinId, OscilloscopeControlPanel::OnTimePositionDown)
  EVT_COMMAND(OscilloscopeControlPanel::kDurationId, qvxEVT_TEXTWITHUNIT_CHANGED, OscilloscopeControlPanel::OnDuration)
  EVT_SPIN_UP(OscilloscopeControlPanel::kDurationSpinId, OscilloscopeControlPanel::OnDurationUp)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kDurationSpinId, OscilloscopeControlPanel::OnDurationDown)
  EVT_COMMAND(OscilloscopeControlPanel::kSampleIntervalId, qvxEVT_TEXTWITHUNIT_CHANGED,
              OscilloscopeControlPanel::OnSampleInterval)
  EVT_SPIN_UP(OscilloscopeControlPanel::kSampleIntervalSpinId, OscilloscopeControlPanel::OnSampleIntervalUp)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kSampleIntervalSpinId, OscilloscopeControlPanel::OnSampleIntervalDown)
  EVT_CONTEXT_MENU(OscilloscopeControlPanel::OnContextMenu)
wxEND_EVENT_TABLE()
// clang-format on

OscilloscopeControlPanel::OscilloscopeControlPanel(qvx::ScopeData* model, InverterDocument* document,
                                                   wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      document_(document),
      scope_(model) {
  // Has to come before CreateControls, which puts this minimum into the interval field: 1.0 s on
  // the second family, otherwise 0.02 s.
  if (document != nullptr && document->IsQuendal()) minSampleInterval_ = kMinIntervalSecondFamily;
  Hide();
  CreateControls();
  // Signal choices, duration and interval stay disabled here; the online panel enables them while
  // a recording can be set up.
  EnableAcquisitionControls(false);
  // Virtual calls made during base construction reach the base version, so UpdateSamplesText shows
  // the model's sample count at this point, also in an online panel.
  LoadFromScopeData();
}

OscilloscopeControlPanel::~OscilloscopeControlPanel() = default;

OscilloscopeControlPanelOffline::OscilloscopeControlPanelOffline(qvx::ScopeData* model, InverterDocument* document,
                                                                 wxWindow* parent, const wxString& name)
    : OscilloscopeControlPanel(model, document, parent, name) {}

// --- Building -----------------------------------------------------------------------------

void OscilloscopeControlPanel::CreateControls() {
  // The control pointers then stay null, and the null tests in the other methods rest on that.
  if (scope_ == nullptr) return;
  mainSizer_ = new wxBoxSizer(wxVERTICAL);
  const unsigned count = scope_->GetNoOfChannels();
  for (unsigned n = 0; n < count; ++n) CreateChannelControls(n, mainSizer_);
  // Row 10 is just a first content: LoadFromScopeData replaces it with the model's time base or a
  // fitted one.
  const scope::PcTimeBaseRow& minute = scope::GetPcTimeBaseRow(10);
  time_ = scope::BuildTimeBox(this, T(), mainSizer_, minute.shown, wxString(minute.prefix) + T().div.GetText());
  CreateAcquisitionControls(mainSizer_);
  // The online panel appends its check box and start button after this spacer, which pushes them
  // to the bottom of the column.
  mainSizer_->AddStretchSpacer(1);
  SetSizer(mainSizer_);
}

void OscilloscopeControlPanel::CreateChannelControls(unsigned n, wxSizer* sizer) {
  const ChannelControls c = scope::BuildChannelBox(this, n, T(), sizer);
  Bind(qvxEVT_CHOICECTRL_CHANGED, &OscilloscopeControlPanel::OnChannelSignalEvent, this, c.signalChoiceId);
  // The model is fetched by a call at the time of an edit and not captured, so after
  // DetachScopeData the edit handlers get null and not a stale pointer.
  scope::BindChannelEdits(
      this, n, c, [this] { return GetScopeData(); },
      [this](unsigned channel, double scale) { SetChannelScale(channel, scale); },
      [this](unsigned channel, double position) { SetChannelPosition(channel, position); });
  // Channels are appended in order, so an index in channels_ is also the channel number in the
  // model.
  channels_.push_back(c);
}

void OscilloscopeControlPanel::CreateAcquisitionControls(wxSizer* sizer) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, scopetext::PcAcquisition.GetText());
  wxWindow* parent = box->GetStaticBox();
  acquisitionBox_ = parent;
  const int width = scope::ScaleFieldWidth(this, T());
  acquisitionGrid_ = new wxFlexGridSizer(2, 0, 0);
  auto label = [&](const qvx::ResText& text) {
    acquisitionGrid_->Add(new wxStaticText(parent, wxID_ANY, text.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                                           wxS("staticText")),
                          0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  };
  label(scopetext::PcDuration);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  duration_ = new qvx::DoubleWithUnitCtrl(parent, kDurationId, wxEmptyString, wxS("s"), qvx::PropertyMap(),
                                          wxDefaultPosition, wxSize(80, -1), 0, wxS("text"));
  duration_->SetValue(1.0);
  duration_->SetMinSize(wxSize(width, -1));
  row->Add(duration_, 0, wxEXPAND | wxALL, 0);
  durationSpin_ = scope::AddSquareSpin(parent, kDurationSpinId, duration_);
  row->Add(durationSpin_, 0, wxEXPAND | wxALL, 0);
  acquisitionGrid_->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

  label(scopetext::PcSampleInterval);
  row = new wxBoxSizer(wxHORIZONTAL);
  sampleInterval_ = new qvx::DoubleWithUnitCtrl(parent, kSampleIntervalId, wxEmptyString, wxS("s"),
                                                qvx::PropertyMap(), wxDefaultPosition, wxSize(80, -1), 0,
                                                wxS("text"));
  sampleInterval_->SetValue(minSampleInterval_);
  sampleInterval_->SetMinSize(wxSize(width, -1));
  row->Add(sampleInterval_, 0, wxEXPAND | wxALL, 0);
  sampleIntervalSpin_ = scope::AddSquareSpin(parent, kSampleIntervalSpinId, sampleInterval_);
  row->Add(sampleIntervalSpin_, 0, wxEXPAND | wxALL, 0);
  acquisitionGrid_->Add(row, 0, wxEXPAND | wxALL, 5);

  // The empty left cell and the samples text on its right must stay the last two items of the
  // grid, because the online panel counts back from the end to insert its options.
  acquisitionGrid_->AddSpacer(5);
  samplesText_ = new wxStaticText(parent, kSamplesTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxS("staticText"));
  acquisitionGrid_->Add(samplesText_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  box->Add(acquisitionGrid_, 0, wxEXPAND | wxALL, 0);
  sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  UpdateSamplesText();
}

void OscilloscopeControlPanel::LoadFromScopeData() {
  if (scope_ == nullptr) return;
  const wxString div = T().div.GetText();
  for (unsigned n = 0; n < channels_.size(); ++n) {
    ChannelControls& c = channels_[n];
    if (scope::ShowRecordedSignal(*scope_, n, c, 0)) {
      // The unit has to be in the field before SetChannelScale runs, since that takes the
      // per-division text for the channel info from the field.
      c.scaleCtrl->SetUnit(scope_->GetChannelInfo(n).GetUnit() + wxS("/") + div);
      SetChannelScale(n, scope_->GetScale(n));
      SetChannelPosition(n, scope_->GetPosition(n));
      c.showChannelCheckBox->SetValue(scope_->IsChannelVisible(n));
    }
  }
  sampleInterval_->SetValue(scope_->GetSampleInterval());
  const scope::DurationShown shown = scope::ShowDuration(scope_->GetDuration());
  duration_->SetValue(shown.value);
  duration_->SetUnit(shown.unit);
  // Zero means that the model holds no time base yet, so one is fitted to the duration field,
  // which is why that field is filled first. Otherwise the stored values are shown as they are,
  // without limiting them or writing them back.
  if (scope_->GetTimePerDiv() == 0.0) {
    FitTimeBaseToDuration();
  } else {
    time_.scale->SetValue(scope_->GetTimePerDiv());
    time_.scale->SetUnit(wxS("s/div"));
    time_.position->SetValue(scope_->GetTimeOffset());
    time_.position->SetUnit(wxS("div"));
  }
  UpdateSamplesText();
}

// --- Operations ---------------------------------------------------------------------------

void OscilloscopeControlPanel::ShowSamples(uint32_t count) {
  if (samplesText_ == nullptr) return;
  samplesText_->SetLabel(scopetext::PcSamples.Format(wxString::Format(wxS("%5u"), count)));
}

void OscilloscopeControlPanel::UpdateSamplesText() {
  if (scope_ != nullptr) ShowSamples(scope_->GetNoOfSamples());
}

// In this panel the choices are disabled and the signals belong to the stored recording, so there
// is nothing to do.
void OscilloscopeControlPanel::OnChannelSignal(wxCommandEvent&) {}

// The base constructor binds the choices to this method; the virtual call lets the online panel's
// override handle them.
void OscilloscopeControlPanel::OnChannelSignalEvent(wxCommandEvent& event) { OnChannelSignal(event); }

void OscilloscopeControlPanel::EnableAcquisitionControls(bool enable) {
  // The controls are built together, so one null pointer stands for the whole group.
  if (duration_ == nullptr) return;
  for (ChannelControls& c : channels_) c.signalChoice->Enable(enable);
  duration_->Enable(enable);
  durationSpin_->Enable(enable);
  sampleInterval_->Enable(enable);
  sampleIntervalSpin_->Enable(enable);
}

void OscilloscopeControlPanel::EnableTimeControls(bool enable) {
  if (time_.scale == nullptr) return;
  time_.scale->Enable(enable);
  time_.scaleSpin->Enable(enable);
  time_.position->Enable(enable);
  time_.positionSpin->Enable(enable);
}

double OscilloscopeControlPanel::NextScaleStepUp(double value) { return scope::NextScaleUp(value); }

double OscilloscopeControlPanel::NextScaleStepDown(double value) { return scope::NextScaleDown(value); }

void OscilloscopeControlPanel::SetChannelScale(unsigned n, double scale) {
  if (n >= channels_.size()) return;
  // Written as a negation so that NaN, which fails the comparison, is replaced by 1.0 just like
  // zero and negative values.
  if (!(scale > 0)) scale = 1.0;
  if (scope_ == nullptr) return;
  qvx::DoubleWithUnitCtrl* field = channels_[n].scaleCtrl;
  // The field is set first because PerDivText reads it below. The scale is held in the model's
  // scale and in its channel info, and both are kept in step here; info is a local copy, so it has
  // to be written back.
  field->SetValue(scale);
  scope_->SetScale(n, scale);
  qvx::ScopeChannelInfo info = scope_->GetChannelInfo(n);
  info.SetScaling(scale);
  info.SetPerDiv(scope::PerDivText(field));
  scope_->SetChannelInfo(n, info);
}

void OscilloscopeControlPanel::SetChannelPosition(unsigned n, double position) {
  if (n >= channels_.size() || scope_ == nullptr) return;
  channels_[n].positionCtrl->SetValue(position);
  // The position is stored twice as well, as the channel's position and as the offset in its info.
  scope_->SetPosition(n, position);
  qvx::ScopeChannelInfo info = scope_->GetChannelInfo(n);
  info.SetOffset(position);
  scope_->SetChannelInfo(n, info);
}

double OscilloscopeControlPanel::GetTimePerDiv() const {
  if (time_.scale == nullptr) return 0;
  return scope::TimePerDivOf(time_.scale->GetValue(), time_.scale->GetUnit(), T().div.GetText());
}

double OscilloscopeControlPanel::GetDuration() const {
  if (duration_ == nullptr) return 0;
  return scope::DurationSecondsOf(duration_->GetValue(), duration_->GetUnit().wc_str());
}

double OscilloscopeControlPanel::GetSampleInterval() const {
  return sampleInterval_ != nullptr ? sampleInterval_->GetValue() : 0;
}

// Works on the fields and not on the model, so it tells how many samples a recording would give
// before it starts.
uint32_t OscilloscopeControlPanel::GetCalculatedNoOfSamples() const {
  if (duration_ == nullptr) return 0;
  return scope::CalculatedNoOfSamples(GetDuration(), GetSampleInterval());
}

// The limit combines the duration stored in the model with the time per division in the field. An
// edited duration field therefore does not move the limit until a recording start stores it.
double OscilloscopeControlPanel::LimitTimePosition(double x) const {
  if (scope_ == nullptr) return 0;
  return scope::LimitTimePosition(x, scope_->GetDivisionsX(), scope_->GetDuration(), scope_->GetDurationTolerance(),
                                  GetTimePerDiv());
}

void OscilloscopeControlPanel::SetTimePosition(double x) {
  if (scope_ == nullptr) return;
  const double y = LimitTimePosition(x);
  time_.position->SetValue(y);
  scope_->SetTimeOffset(y);
}

// The position counts divisions, so its meaning changes with the scale: 5 divisions are 5 s at 1
// s/div but 50 s at 10 s/div. It is therefore limited again once the new scale is stored.
void OscilloscopeControlPanel::ApplyTimePerDiv() {
  if (scope_ == nullptr) return;
  scope_->SetTimePerDiv(GetTimePerDiv());
  SetTimePosition(time_.position->GetValue());
}

// Changes the field alone; the model follows when the caller runs ApplyTimePerDiv.
void OscilloscopeControlPanel::ShowTimeBaseRow(int row) {
  const scope::PcTimeBaseRow& r = scope::GetPcTimeBaseRow(row);
  time_.scale->SetValue(r.shown);
  time_.scale->SetUnit(wxString(r.prefix) + T().div.GetText());
}

void OscilloscopeControlPanel::ShowDurationRow(int row) {
  const scope::PcDurationRow& r = scope::GetPcDurationRow(row);
  duration_->SetValue(r.shown);
  duration_->SetUnit(r.unit);
}

void OscilloscopeControlPanel::FitTimeBaseToDuration() {
  if (scope_ == nullptr) return;
  // The position goes to 0 before the scale changes, because ApplyTimePerDiv takes up whatever
  // position the field holds.
  SetTimePosition(0.0);
  ShowTimeBaseRow(scope::PcFitTimeBaseRow(GetDuration()));
  ApplyTimePerDiv();
}

// Expects the times that were in view before a scale change and picks the position at the new
// scale from them. The callers have tested scope_ already.
void OscilloscopeControlPanel::KeepTimeWindow(double start, double end) {
  SetTimePosition(scope::KeepTimeWindow(start, end, scope_->GetTimePerDiv(), scope_->GetDivisionsX(),
                                        scope_->GetDuration()));
}

void OscilloscopeControlPanel::ZoomToRow(int row) {
  // Both times have to be read before ApplyTimePerDiv, which changes what the model reports as the
  // visible window.
  const double start = scope_->GetLeftTime(), end = scope_->GetRightTime();
  ShowTimeBaseRow(row);
  ApplyTimePerDiv();
  KeepTimeWindow(start, end);
}

// Keeps the duration and lets the interval give way. At 0.02 s, 100 s take about 5000 samples; if
// the model's maximum is lower, the interval has to grow. The field is left untouched when the
// fitted value equals the present one.
void OscilloscopeControlPanel::FitSampleIntervalToMemory() {
  if (scope_ == nullptr) return;
  const double fitted =
      scope::FitSampleIntervalToMemory(GetDuration(), GetSampleInterval(), scope_->GetMaxNoOfSamples());
  if (fitted != GetSampleInterval()) sampleInterval_->SetValue(fitted);
}

// The counterpart to FitSampleIntervalToMemory: the interval is kept and the duration gives way. A
// negative row leaves the duration field as it is.
void OscilloscopeControlPanel::FitDurationToMemory() {
  if (scope_ == nullptr) return;
  const int row = scope::FitDurationToMemory(GetDuration(), GetSampleInterval(), scope_->GetMaxNoOfSamples());
  if (row >= 0) ShowDurationRow(row);
  SetTimePosition(time_.position->GetValue());
}

void OscilloscopeControlPanel::StepDurationDown() { ShowDurationRow(scope::PcNextSmallerDurationIndex(GetDuration())); }

void OscilloscopeControlPanel::AfterDurationChange() {
  // The interval is fitted before the samples text is renewed, because the online panel calculates
  // that text from both fields.
  FitSampleIntervalToMemory();
  UpdateSamplesText();
  SetTimePosition(time_.position->GetValue());
}

// --- Handlers ------------------------------------------------------------------------------

void OscilloscopeControlPanel::OnTimeScale(wxCommandEvent&) {
  if (scope_ == nullptr) return;
  const double t = GetTimePerDiv();
  const double start = scope_->GetLeftTime(), end = scope_->GetRightTime();
  // Values out of range go to the first or last table row. A typed value within the range stays,
  // even if no row holds it.
  if (t < scope::kPcMinTimePerDiv) {
    ShowTimeBaseRow(0);
  } else if (t > scope::kPcMaxTimePerDiv) {
    ShowTimeBaseRow(scope::kPcTimeBaseRows - 1);
  }
  ApplyTimePerDiv();
  KeepTimeWindow(start, end);
}

// Example without tolerance: a 10 s window on a 10 s recording gives 10 < 10, which is false, and
// the scale stays; a 5 s window gives 5 < 10 and moves to the next larger row.
void OscilloscopeControlPanel::OnTimeScaleUp(wxSpinEvent&) {
  if (scope_ == nullptr) return;
  // Nothing to zoom out to while the whole recording is in view.
  if (!(scope_->GetRightTime() - scope_->GetLeftTime() + scope_->GetDurationTolerance() < scope_->GetDuration())) {
    return;
  }
  ZoomToRow(scope::PcNextLargerTimeBaseIndex(GetTimePerDiv()));
}

void OscilloscopeControlPanel::OnTimeScaleDown(wxSpinEvent&) {
  if (scope_ == nullptr) return;
  // Unlike the step up, this choice also depends on the sample interval, taken from the model and
  // not from the field.
  ZoomToRow(scope::PcNextSmallerTimeBaseIndex(GetTimePerDiv(), scope_->GetSampleInterval()));
}

void OscilloscopeControlPanel::OnTimePosition(wxCommandEvent&) { SetTimePosition(time_.position->GetValue()); }

// A higher position shows earlier times, a lower one later times.
void OscilloscopeControlPanel::OnTimePositionUp(wxSpinEvent&) { SetTimePosition(time_.position->GetValue() + 1.0); }

void OscilloscopeControlPanel::OnTimePositionDown(wxSpinEvent&) { SetTimePosition(time_.position->GetValue() - 1.0); }

void OscilloscopeControlPanel::OnDuration(wxCommandEvent&) {
  if (duration_ == nullptr) return;
  const double d = GetDuration();
  // As with the time scale, values outside the range snap to an end row and the others are kept as
  // typed.
  if (d < scope::kPcMinDuration) {
    ShowDurationRow(0);
  } else if (d > scope::kPcMaxDuration) {
    ShowDurationRow(scope::kPcDurationRows - 1);
  }
  AfterDurationChange();
}

void OscilloscopeControlPanel::OnDurationUp(wxSpinEvent&) {
  if (duration_ == nullptr) return;
  ShowDurationRow(scope::PcNextLargerDurationIndex(GetDuration()));
  AfterDurationChange();
}

void OscilloscopeControlPanel::OnDurationDown(wxSpinEvent& event) {
  if (duration_ == nullptr) return;
  StepDurationDown();
  UpdateSamplesText();
  // A shorter duration needs fewer samples, so the interval goes one step finer as well while it
  // is above its minimum. That handler takes nothing from the event, and it fits the duration to
  // the memory and renews the text itself.
  if (GetSampleInterval() > minSampleInterval_) OnSampleIntervalDown(event);
  SetTimePosition(time_.position->GetValue());
}

void OscilloscopeControlPanel::OnSampleInterval(wxCommandEvent&) {
  if (sampleInterval_ == nullptr) return;
  const double v = sampleInterval_->GetValue();
  // The negated test also replaces NaN. With the default limits 0.005 becomes 0.02 and 45 becomes
  // 30; on the second family 0.5 becomes 1.0.
  if (!(v >= minSampleInterval_)) {
    sampleInterval_->SetValue(minSampleInterval_);
  } else if (v > maxSampleInterval_) {
    sampleInterval_->SetValue(maxSampleInterval_);
  }
  FitDurationToMemory();
  UpdateSamplesText();
}

void OscilloscopeControlPanel::OnSampleIntervalUp(wxSpinEvent&) {
  if (sampleInterval_ == nullptr) return;
  // A step beyond the maximum ends at the maximum. The duration needs no fitting here, since a
  // longer interval takes fewer samples: 10 s at 0.5 s are about 20 samples, at 1 s about 10.
  sampleInterval_->SetValue(std::min(maxSampleInterval_, NextScaleStepUp(sampleInterval_->GetValue())));
  UpdateSamplesText();
}

void OscilloscopeControlPanel::OnSampleIntervalDown(wxSpinEvent&) {
  if (sampleInterval_ == nullptr) return;
  sampleInterval_->SetValue(std::max(minSampleInterval_, NextScaleStepDown(sampleInterval_->GetValue())));
  // A finer interval takes more samples for the same duration, so the duration may have to shrink
  // before the count is shown.
  FitDurationToMemory();
  UpdateSamplesText();
}

void OscilloscopeControlPanel::OnContextMenu(wxContextMenuEvent&) {
  // The menu is built anew for each request and lives as long as this call.
  qvx::PopupMenu menu(qvx::GetTopLevelParent(this));
  OscilloscopeMenu::CreateMenu(document_, &menu);
  menu.Popup();
}
