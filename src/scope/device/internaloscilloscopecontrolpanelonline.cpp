/*
 * Adds the drive's side to the device scope's control panel: the user's settings go to the drive
 * as commands, and the drive's state and recorded samples come back. A periodic timer asks for the
 * scope status, and document notifications then update the buttons and the state text. Reading a
 * recording back is a chain: one block is requested, its arrival is checked and stored, and a
 * short timer requests the next until the set is complete and the model is rebuilt. The flags for
 * a running read-back and an outstanding block tie these handlers together. Settings are loaded on
 * construction and saved on destruction.
 */
#include "scope/device/internaloscilloscopecontrolpanelonline.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qv/numbers/typedvalue.h"
#include "qvx/text/qvxmessage.h"
#include "scope/device/internalscopesignals.h"
#include "scope/scopesettings.h"
#include "scope/scopetexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/bars/statusbar.h"
#include "widgets/values/textwithunit.h"

namespace {

using Panel = InternalOscilloscopeControlPanelOnline;
using State = qvx::ScopeData::ScopeState;

// Short access to the texts of the device-side scope.
const scopetext::Shared& T() { return scopetext::internal; }

// Parameter whose value DevicePrefix() hands to the settings functions.
constexpr uint32_t kIdDevicePrefix = 0x50020;
// Period of the status timer. RS types send a request on every third counted tick, so a single
// panel asks about every 600 ms; other types ask on each eligible tick.
constexpr int kStatusIntervalMs = 200;

// Shared by every live panel of the process (GUI thread only): state
// requests are counted across panels.
int g_pollCounter = 0;

}  // namespace

// Gives the class wx run-time type information without creation by name, as there is no default
// constructor.
wxIMPLEMENT_ABSTRACT_CLASS(InternalOscilloscopeControlPanelOnline, InternalOscilloscopeControlPanel);

// This table is searched before the base panel's. The spin entries here therefore take the event
// first, and their handlers call the base handler themselves; without that call the field would
// not move.
wxBEGIN_EVENT_TABLE(InternalOscilloscopeControlPanelOnline, InternalOscilloscopeControlPanel)
  EVT_CHECKBOX(Panel::kAutoScaleId, Panel::OnAutoScale)
  EVT_SPIN_UP(Panel::kTimePositionSpinId, Panel::OnTimePositionUpOnline)
  EVT_SPIN_DOWN(Panel::kTimePositionSpinId, Panel::OnTimePositionDownOnline)
  EVT_SPIN_DOWN(Panel::kTimeScaleSpinId, Panel::OnTimeScaleDownOnline)
  EVT_TIMER(Panel::kStatusTimerId, Panel::OnStatusTimer)
  EVT_TIMER(Panel::kBlockTimerId, Panel::OnBlockTimer)
  EVT_TIMER(Panel::kBlockTimeoutTimerId, Panel::OnBlockTimeout)
  EVT_COMMAND(Panel::kScopeListenerId, wxEVT_COMMAND_ENTER, Panel::OnScopeEvent)
  EVT_COMMAND(Panel::kDocumentListenerId, wxEVT_COMMAND_ENTER, Panel::OnDocumentNotification)
  EVT_BUTTON(Panel::kStartButtonId, Panel::OnStartButton)
  EVT_BUTTON(Panel::kConfigureButtonId, Panel::OnConfigureButton)
  EVT_BUTTON(Panel::kGetDataButtonId, Panel::OnGetDataButton)
wxEND_EVENT_TABLE()

InternalOscilloscopeControlPanelOnline::InternalOscilloscopeControlPanelOnline(qvx::ScopeData* model,
                                                                               InverterDocument* document,
                                                                               wxWindow* parent,
                                                                               const wxString& name)
    : InternalOscilloscopeControlPanel(model, document, parent, name),
      statusTimer_(this, kStatusTimerId),
      blockTimer_(this, kBlockTimerId),
      blockTimeoutTimer_(this, kBlockTimeoutTimerId) {
  // The choice has to be enabled before it can take the focus further down.
  if (!GetChannelControls().empty()) GetChannelControls()[0].signalChoice->Enable();
  // The order matters: the choices are filled from the signal list, and LoadSettings() looks ids
  // up in that list and sets the automatic scaling check box, so both must exist by then.
  BuildSignalList();
  FillSignalChoices();
  CreateAutoScaleControl();
  CreateRecordingControls();
  LoadSettings();
  if (!GetChannelControls().empty() && FindFocus() != GetChannelControls()[0].signalChoice) {
    GetChannelControls()[0].signalChoice->SetFocus();
  }
  // Registered only now, because the notification handlers use the buttons, the state text and the
  // gauge without checking that they exist.
  if (document_ != nullptr) {
    document_->AddScopeListener(this, kScopeListenerId);
    document_->AddListener(this, kDocumentListenerId, InverterDocument::kIdInternalScopeState);
    document_->AddListener(this, kDocumentListenerId, InverterDocument::kIdInternalScopeData);
  }
  statusTimer_.Start(kStatusIntervalMs);
}

// The settings are read out of the child controls, which still exist here: wx destroys them later,
// in the base window's destructor. The listener goes last, so that the document does not notify a
// destroyed panel.
InternalOscilloscopeControlPanelOnline::~InternalOscilloscopeControlPanelOnline() {
  statusTimer_.Stop();
  blockTimer_.Stop();
  blockTimeoutTimer_.Stop();
  SaveSettings();
  if (document_ != nullptr) document_->RemoveListener(this);
}

// --- Building -----------------------------------------------------------------------------

void InternalOscilloscopeControlPanelOnline::BuildSignalList() {
  // An entry's index in this list is also its index in every channel's choice; FindSignal(),
  // OnSignalSelected() and SaveSettings() rely on it. With three signals, entries 0 to 2 carry the
  // ids base + 0 to base + 2, and entry 3 is "off".
  signals_.clear();
  for (uint32_t i = 0; i < scope::kInternalSignalCount; ++i) {
    const scope::InternalSignal& s = scope::GetInternalSignal(i);
    signals_.push_back({scope::kInternalSignalBase + i, s.name, s.unit, 1});
  }
  // "Off" is an ordinary entry, so switching a channel off takes the same path as choosing a
  // signal.
  signals_.push_back({scope::kInternalNoSignal, T().channelOff.GetText(), wxString(), 0});
}

// Must run again whenever signals_ changes, or the choice indexes no longer match the list.
void InternalOscilloscopeControlPanelOnline::FillSignalChoices() {
  wxArrayString names;
  for (const SignalInfo& s : signals_) names.Add(s.name);
  for (const ChannelControls& c : GetChannelControls()) c.signalChoice->SetChoices(names);
}

void InternalOscilloscopeControlPanelOnline::CreateAutoScaleControl() {
  if (mainSizer_ == nullptr) return;
  autoScale_ = new wxCheckBox(this, kAutoScaleId, T().autoScale.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("check"));
  autoScale_->SetToolTip(T().helpAutoScale.GetText());
  mainSizer_->Add(autoScale_, 0, wxALL, 10);
  mainSizer_->Layout();
}

void InternalOscilloscopeControlPanelOnline::CreateRecordingControls() {
  if (mainSizer_ == nullptr) return;
  recordingBox_ = new wxStaticBoxSizer(wxVERTICAL, this, scopetext::InternalControlsTitle.GetText());
  // The controls below are children of the static box, not of the panel, as wx expects for the
  // contents of a static box sizer.
  wxWindow* parent = recordingBox_->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 0, 0);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(parent, wxID_ANY, wxS("Scope Sate:"), wxDefaultPosition, wxDefaultSize, 0,
                             wxS("staticText")),
            0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  stateText_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                              wxDefaultValidator, wxS("text"));
  grid->Add(stateText_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  recordingBox_->Add(grid, 0, wxEXPAND);
  // The minimum width of 200 matches the gauge's, which lines the column up.
  auto button = [&](int id, const wxString& label) {
    auto* b = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    b->SetMinSize(wxSize(200, -1));
    recordingBox_->Add(b, 0, wxALL, 5);
    return b;
  };
  configureButton_ = button(kConfigureButtonId, scopetext::InternalConfigure.GetText());
  startButton_ = button(kStartButtonId, T().start.GetText());
  startButton_->SetToolTip(T().helpButtonStart.GetText());
  // Matches the label just given; from here on SetStartAction() changes label, tooltip and action
  // together.
  startAction_ = 1;
  getDataButton_ = button(kGetDataButtonId, scopetext::InternalGetData.GetText());
  // The range is provisional: OnGetDataButton() sets the real one from the blocks to be read.
  gauge_ = new wxGauge(parent, wxID_ANY, 625, wxDefaultPosition, wxSize(200, -1), wxGA_HORIZONTAL,
                       wxDefaultValidator, wxS("gauge"));
  recordingBox_->Add(gauge_, 0, wxALL, 5);
  recordingBox_->AddStretchSpacer(1);
  mainSizer_->Add(recordingBox_, 0, wxEXPAND);
  // The recording box has proportion 0, so this spacer takes the spare height and keeps the
  // controls at the top.
  mainSizer_->AddStretchSpacer(1000);
  mainSizer_->Layout();
}

// --- Signals --------------------------------------------------------------------------------

int InternalOscilloscopeControlPanelOnline::FindSignal(uint32_t id) const {
  // The result serves both as index into signals_ and as the choice's entry; -1 means the id is
  // not in the list, for example one stored in the settings that is no longer offered.
  for (size_t k = 0; k < signals_.size(); ++k) {
    if (signals_[k].id == id) return static_cast<int>(k);
  }
  return -1;
}

// Brings the model and the channel's controls to the given signal. Selection, settings and refresh
// all come through here, so id, offset, gain and visibility stay in step.
void InternalOscilloscopeControlPanelOnline::SetChannelSignal(unsigned n, uint32_t id) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || n >= GetChannelControls().size()) return;
  const int k = FindSignal(id);
  if (k < 0) {
    // An unknown id switches the channel off. The test ends the recursion if even the "off" entry
    // is missing, as with a list not yet built.
    if (id != scope::kInternalNoSignal) SetChannelSignal(n, scope::kInternalNoSignal);
    return;
  }
  const ChannelControls& c = GetChannelControls()[n];
  const SignalInfo& s = signals_[static_cast<size_t>(k)];
  model->SetChannelID(n, id);
  const bool on = id != scope::kInternalNoSignal;
  const bool moveFocus = scope::ShowChannelSignal(c, k, on, s.unit, T().div.GetText());
  if (on) {
    model->SetChannelVisible(n, true);
    // Offset 0 and gain 1 are the fallback, also when there is no document.
    double offset = 0.0, gain = 1.0;
    if (document_ != nullptr) {
      offset = document_->GetParameterPropertyDouble(id, wxS("phys yintercept"), 0.0);
      gain = document_->GetParameterPropertyDouble(id, wxS("phys slop"), 1.0);
    }
    model->SetOffset(n, offset);
    model->SetGain(n, gain);
  }
  // Navigate() steps on from the choice in tab order, so the focus ends on the control after it.
  if (moveFocus) {
    c.signalChoice->SetFocus();
    c.signalChoice->Navigate();
  }
  scope::DescribeChannel(*model, n, s.name, s.unit, s.precision, c.scaleCtrl);
}

// Finds the channel by the id of the choice that sent the event. An entry outside the list, such
// as -1 for no selection, changes nothing.
void InternalOscilloscopeControlPanelOnline::OnSignalSelected(wxCommandEvent& event) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    if (channels[n].signalChoiceId != event.GetId()) continue;
    const int entry = event.GetInt();
    if (entry < 0 || static_cast<size_t>(entry) >= signals_.size()) continue;
    SetChannelSignal(n, signals_[static_cast<size_t>(entry)].id);
    // The samples held so far belong to the previous selection and cannot be shown under the new
    // one.
    model->Clear();
    // After the clear every channel's choice is applied again, not just the changed one, so that
    // ids, offsets and gains in the model agree with the choices.
    RefreshChannelSignals();
  }
}

void InternalOscilloscopeControlPanelOnline::RefreshChannelSignals() {
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    const long v = channels[n].signalChoice->GetValue();
    if (v >= 0 && static_cast<size_t>(v) < signals_.size()) SetChannelSignal(n, signals_[static_cast<size_t>(v)].id);
  }
}

// Looks at no more than the first four channels, the same ones a read-back covers. The start
// button depends on the answer.
bool InternalOscilloscopeControlPanelOnline::AnyChannelHasSignal() const {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return false;
  for (uint32_t n = 0; n < 4 && n < model->GetNoOfChannels(); ++n) {
    if (model->GetChannelID(n) != scope::kInternalNoSignal) return true;
  }
  return false;
}

// --- Automatic scaling and following --------------------------------------------------------

void InternalOscilloscopeControlPanelOnline::SetAutoScale(bool on) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  // The check box shows what the model accepted, which need not be what was asked for.
  model->SetAutoScale(on);
  autoScale_->SetValue(model->GetAutoScale());
}

void InternalOscilloscopeControlPanelOnline::OnAutoScale(wxCommandEvent&) {
  SetAutoScale(autoScale_->GetValue());
  // Switching on takes effect through an immediate model update; switching off leaves the present
  // scales as they are.
  if (autoScale_->GetValue() && GetScopeData() != nullptr) GetScopeData()->Update();
}

// What automatic scaling changed in the model goes into the enabled fields.
void InternalOscilloscopeControlPanelOnline::SyncChannelFields() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    const ChannelControls& c = channels[n];
    // Runs on every status tick, so a field is written only when it differs from the model.
    // Disabled fields are passed over.
    if (c.scaleCtrl->IsEnabled() && c.scaleCtrl->GetValue() != model->GetScale(n)) SetChannelScale(n, model->GetScale(n));
    if (c.positionCtrl->IsEnabled() && c.positionCtrl->GetValue() != model->GetPosition(n)) {
      SetChannelPosition(n, model->GetPosition(n));
    }
  }
}

// A move by hand in this direction ends following, or the next scroll would undo it.
void InternalOscilloscopeControlPanelOnline::OnTimePositionUpOnline(wxSpinEvent& event) {
  OnTimePositionUp(event);
  following_ = false;
}

// Following resumes once the view's right edge has reached the newest sample, within the
// tolerance: with the edge at 9.9 s, a tolerance of 0.2 s and the newest sample at 10.0 s, 10.1 >
// 10.0 holds. It resumes only in roll mode; if the edge falls short, the flag stays as it was.
void InternalOscilloscopeControlPanelOnline::OnTimePositionDownOnline(wxSpinEvent& event) {
  OnTimePositionDown(event);
  qvx::ScopeData* model = GetScopeData();
  if (model != nullptr && model->GetState() == qvx::ScopeData::eScopeRunning &&
      model->GetRightTime() + model->GetDurationTolerance() > model->GetLastSampleTime()) {
    following_ = model->GetRollMode();
  }
}

// A new time scale moves the right edge, so a following view has to be brought back to the newest
// sample.
void InternalOscilloscopeControlPanelOnline::OnTimeScaleDownOnline(wxSpinEvent& event) {
  OnTimeScaleDown(event);
  qvx::ScopeData* model = GetScopeData();
  if (model != nullptr && model->GetState() == qvx::ScopeData::eScopeRunning && following_) ScrollToNewestSample();
}

// Moves the view towards older samples while the newest one lies before its
// last division, and stops where the position no longer changes.
void InternalOscilloscopeControlPanelOnline::StepBackToNewestSample() {
  // The callers have checked the model. Example with 1 s per division: newest sample at 7.5 s,
  // right edge at 10 s, last division from 9 s. Two steps bring the edge to 8 s and the division's
  // start to 7 s, and the loop ends with the sample inside the last division.
  qvx::ScopeData* model = GetScopeData();
  const double last = model->GetLastSampleTime();
  while (model->GetRightTime() > last && model->GetLastDivisionTime() > last) {
    const double before = model->GetTimeOffset();
    SetTimePosition(before + 1);
    // A limited position no longer changes; without this test the loop would not end.
    if (model->GetTimeOffset() == before) break;
  }
}

// Corrects the view in both directions: first back if it runs past the newest sample, then forward
// if it falls short. With the right edge at 10 s, 1 s per division, a tolerance of 0.1 s and the
// newest sample at 12.4 s, three steps forward bring the edge to 13 s.
void InternalOscilloscopeControlPanelOnline::KeepNewestSampleInView() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  StepBackToNewestSample();
  const double last = model->GetLastSampleTime();
  while (model->GetRightTime() + model->GetDurationTolerance() < last) {
    const double before = model->GetTimeOffset();
    SetTimePosition(before - 1);
    if (model->GetTimeOffset() == before) break;
  }
}

void InternalOscilloscopeControlPanelOnline::ScrollToNewestSample() {
  if (GetScopeData() == nullptr) return;
  StepBackToNewestSample();
  KeepNewestSampleInView();
}

// --- Settings -------------------------------------------------------------------------------

wxString InternalOscilloscopeControlPanelOnline::DevicePrefix(InverterDocument* document) {
  // Without a document, or for one that uses schematics, the prefix is empty. Loading and saving
  // both use this function and so agree on where the settings lie.
  if (document == nullptr || document->UsesSchematics()) return wxString();
  return document->GetParameterPropertyString(kIdDevicePrefix, qvx::pkey::kValue, wxString());
}

// Reads the controls, not the model, so what is stored is what the user sees. The window name
// selects the configuration path: panels created under different names keep separate settings.
void InternalOscilloscopeControlPanelOnline::SaveSettings() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  scope::PanelSettings s;
  s.numberOfChannels = static_cast<long>(channels.size());
  for (const ChannelControls& c : channels) {
    scope::ChannelSetting cs;
    const long v = c.signalChoice->GetValue();
    // A choice without a valid entry is stored as "no signal", which loads again as a channel
    // switched off.
    cs.parameterId = v >= 0 && static_cast<size_t>(v) < signals_.size() ? signals_[static_cast<size_t>(v)].id
                                                                         : scope::kInternalNoSignal;
    cs.scale = c.scaleCtrl->GetValue();
    cs.position = c.positionCtrl->GetValue();
    s.channels.push_back(cs);
  }
  // The time scale field stands for the whole group: if it was built, the position and
  // configuration fields are taken to exist too.
  if (GetTimeScaleCtrl() != nullptr) {
    s.timeValue = GetTimeScaleCtrl()->GetValue();
    s.timeUnit = GetTimeScaleCtrl()->GetUnit();
    s.positionX = GetTimePositionCtrl()->GetValue();
    s.preScaler = static_cast<long>(GetPreScalerCtrl()->GetValue());
    s.trigger = GetTriggerChoice()->GetValue();
    s.threshold = GetThresholdCtrl()->GetValue();
  }
  s.autoScale = autoScale_ != nullptr && autoScale_->GetValue();
  scope::SavePanelSettings(*config, scope::PanelConfigPath(GetName()), DevicePrefix(document_),
                           scope::PanelSide::kDevice, s);
}

// Stored settings are applied only while the model is idle. In any other state it already holds a
// recording or its configuration, which the settings must not overwrite, so the fields follow the
// model instead.
void InternalOscilloscopeControlPanelOnline::LoadSettings() {
  qvx::ScopeData* model = GetScopeData();
  wxConfigBase* config = wxConfigBase::Get();
  if (model == nullptr || config == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  const scope::PanelSettings s = scope::LoadPanelSettings(*config, scope::PanelConfigPath(GetName()),
                                                          DevicePrefix(document_), scope::PanelSide::kDevice,
                                                          channels.size());
  if (model->GetState() == qvx::ScopeData::eScopeWaitForMotor) {
    // The stored count is limited to the channels present, as it bounds the index into s.channels
    // below: with four channels, 50 becomes 4 and -1 becomes 0.
    const unsigned stored = static_cast<unsigned>(std::clamp<long>(s.numberOfChannels, 0, static_cast<long>(channels.size())));
    // Nothing stored yet: all channels start switched off, and schematics documents get starting
    // scales for the first two.
    if (stored == 0) {
      const bool schematics = document_ == nullptr || document_->UsesSchematics();
      for (unsigned n = 0; n < channels.size(); ++n) SetChannelSignal(n, scope::kInternalNoSignal);
      if (schematics && channels.size() >= 2) {
        SetChannelScale(0, 10);
        SetChannelScale(1, 2);
      }
    } else {
      for (unsigned n = 0; n < stored; ++n) {
        const scope::ChannelSetting& c = s.channels[n];
        // Each value is optional; one that is missing leaves the control's default in place.
        if (c.position) SetChannelPosition(n, *c.position);
        if (c.scale) SetChannelScale(n, *c.scale);
        if (c.parameterId) SetChannelSignal(n, *c.parameterId);
      }
      // Channels beyond the stored count are switched off explicitly, so that model and controls
      // agree on them too.
      for (unsigned n = stored; n < channels.size(); ++n) SetChannelSignal(n, scope::kInternalNoSignal);
    }
    // Value and unit must both be in the field before ApplyTimeScale() takes the time scale from
    // it.
    if (s.timeValue) GetTimeScaleCtrl()->SetValue(*s.timeValue);
    if (s.timeUnit) GetTimeScaleCtrl()->SetUnit(*s.timeUnit);
    ApplyTimeScale();
    // From here on a missing setting falls back to the field's own value, which is still passed
    // through the setter so that the model receives it.
    SetTimePosition(s.positionX ? *s.positionX : GetTimePositionCtrl()->GetValue());
    SetPreScaler(s.preScaler ? static_cast<unsigned>(*s.preScaler)
                             : static_cast<unsigned>(GetPreScalerCtrl()->GetValue()));
    SetTrigger(s.trigger ? *s.trigger : GetTriggerChoice()->GetValue());
    SetThreshold(s.threshold ? *s.threshold : GetThresholdCtrl()->GetValue());
  } else {
    UpdateControlsFromScopeData();
  }
  EnableConfigurationControls(true);
  // The threshold can be edited only for trigger values above 1; the same test is repeated
  // wherever the configuration controls are enabled again.
  EnableThreshold(GetTriggerChoice()->GetValue() > 1);
  SetAutoScale(s.autoScale);
}

// Goes from the model to the fields only. The caller must have checked the model; a channel whose
// id is not in the list keeps its present choice.
void InternalOscilloscopeControlPanelOnline::UpdateControlsFromScopeData() {
  qvx::ScopeData* model = GetScopeData();
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    const int k = FindSignal(model->GetChannelID(n));
    if (k >= 0) channels[n].signalChoice->SetValue(k);
  }
  GetPreScalerCtrl()->SetValue(model->GetPreScaler());
  GetTriggerChoice()->SetValue(static_cast<long>(model->GetTrigger()));
  GetThresholdCtrl()->SetValue(model->GetThreshold());
}

void InternalOscilloscopeControlPanelOnline::SetDocument(InverterDocument* document) {
  // The old document must drop the panel before the pointer is replaced, as afterwards the panel
  // can no longer reach it.
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
  if (document == nullptr) {
    // All three timers serve requests to a document, so they stop with it.
    statusTimer_.Stop();
    blockTimer_.Stop();
    blockTimeoutTimer_.Stop();
    ClearScopeData();
  }
}

// --- Recording ------------------------------------------------------------------------------

wxString InternalOscilloscopeControlPanelOnline::DeviceStateName(uint32_t state) {
  // The drive's state is the index into the names. A value of 6 or more gives an empty string, on
  // which ShowStateDisplay() leaves the text and the read-back button unchanged.
  static const wchar_t* const kNames[] = {L"eScopeOff",     L"eScopeWaitForMotor", L"eScopeWaitForTrigger",
                                          L"eScopeRunning", L"eScopePaused",       L"eScopeDataAvailable"};
  return state < 6 ? wxString(kNames[state]) : wxString();
}

// Actions 1 (start) and 2 (stop) are at the same time the command numbers OnStartButton() sends.
// Any other value shows "reset"; that is action 3, which is handled in the panel and not sent.
void InternalOscilloscopeControlPanelOnline::SetStartAction(int action) {
  startAction_ = action;
  switch (action) {
    case 1:
      startButton_->SetLabel(T().start.GetText());
      startButton_->SetToolTip(T().helpButtonStart.GetText());
      break;
    case 2:
      startButton_->SetLabel(T().stop.GetText());
      startButton_->SetToolTip(T().helpButtonStop.GetText());
      break;
    default:
      startButton_->SetLabel(T().reset.GetText());
      startButton_->SetToolTip(T().helpButtonNew.GetText());
      break;
  }
}

// Device word, trigger, threshold and prescaler as the drive is to get them.
int InternalOscilloscopeControlPanelOnline::SendCommand(int command) {
  // Every command carries the complete configuration from the model, whatever its number: 1 and 2
  // from the start button, 6 to configure, 7 for the status request. Without model or document the
  // result is 0, which callers treat as no error.
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || document_ == nullptr) return 0;
  return document_->InternalScopeCommand(command, model->GetInternalScopeSetup().deviceWord, model->GetTrigger(),
                                         model->GetThreshold(), model->GetPreScaler());
}

// Tells the user of a failed command and stops the scope. A status equal to the last one shown is
// not shown again, otherwise the status timer would raise the same box over and over.
void InternalOscilloscopeControlPanelOnline::ShowCommandError(int status) {
  if (status == 0 || GetScopeData() == nullptr || status == lastErrorStatus_ || errorBoxOpen_) return;
  // The message box runs its own event loop, in which timers and notifications go on; the flag
  // keeps a second box from opening on top.
  errorBoxOpen_ = true;
  const wxString prefix = scopetext::InternalFrameName.GetText() + wxS(":");
  // A lost link was told already, once, by the document.
  if (document_ == nullptr || !document_->IsLinkDown()) {
    qvx::ShowMessage(this, InverterDocument::GetParameterErrorText(status, prefix),
                     qvx::ErrorMessageTitle.Format(qvx::GetAppDisplayName()), qvx::kMsgOk);
  }
  if (document_ != nullptr) document_->OscilloscopeCommand(InverterDocument::kScopeStop, 0, 0, false, false, false);
  // Ends a running read-back: OnBlockTimer() and OnBlockTimeout() do nothing once this is false.
  readingBack_ = false;
  lastErrorStatus_ = status;
  errorBoxOpen_ = false;
}

void InternalOscilloscopeControlPanelOnline::OnStatusTimer(wxTimerEvent&) {
  if (GetScopeData() == nullptr || document_ == nullptr) return;
  // Ticks needed per status request. With 3, the counter goes 1, 2, 3 and sends on the third tick;
  // with 0, the first tick is already enough.
  const int n = document_->IsTypeRS() ? 3 : 0;
  // The gauge is visible only during a read-back.
  gauge_->Show(readingBack_);
  SyncChannelFields();
  const uint32_t driveState = document_->GetParameterPropertyUInt(InverterDocument::kIdDriveState, qvx::pkey::kValue, 0);
  auto* frame = dynamic_cast<wxFrame*>(document_->GetDocumentWindow());
  auto* bar = frame != nullptr ? dynamic_cast<qvx::StatusBar*>(frame->GetStatusBar()) : nullptr;
  // The connection state is read from the frame's status bar, so without one no status is
  // requested.
  if (bar == nullptr) return;
  const int connection = bar->GetConnectionState();
  const bool polled = driveState == 2 || driveState == 3 || driveState == 5 || driveState == 7 || driveState == 8;
  if (document_->IsDeviceConnected() && (connection == 2 || connection == 3) && polled) {
    if (++g_pollCounter >= n) {
      const int status = SendCommand(7);
      // Reset before a possible error box, since ticks go on being counted while that box is open.
      g_pollCounter = 0;
      ShowCommandError(status);
    }
  }
}

// The event's integer tells which of the two parameters registered in the constructor has changed.
void InternalOscilloscopeControlPanelOnline::OnDocumentNotification(wxCommandEvent& event) {
  if (GetScopeData() == nullptr || document_ == nullptr) return;
  if (static_cast<uint32_t>(event.GetInt()) == InverterDocument::kIdInternalScopeState) {
    ShowStateDisplay();
  } else if (static_cast<uint32_t>(event.GetInt()) == InverterDocument::kIdInternalScopeData) {
    OnBlockArrived();
  }
}

// Two states meet here: the drive's own, from the last status, and the model's. The drive's
// governs the text and the start or stop action, the model's which controls can be edited.
void InternalOscilloscopeControlPanelOnline::ShowStateDisplay() {
  qvx::ScopeData* model = GetScopeData();
  const uint32_t device = model->GetInternalScopeStatus().state;
  startButton_->Enable(!readingBack_ && AnyChannelHasSignal());
  configureButton_->Enable(!readingBack_ && device == 0);
  const wxString name = DeviceStateName(device);
  if (!name.empty()) {
    // Rewritten only on a change, as the display is refreshed with every status; ChangeValue()
    // sends no text event.
    if (stateText_->GetValue() != name) stateText_->ChangeValue(name);
    // States 0, 4 and 5 are off, paused and data available. Other states leave the button as it is
    // and do not disable it.
    if (device == 0 || device == 4 || device == 5) getDataButton_->Enable();
  }
  const int s = model->GetState();
  if (s == lastScopeState_) {
    if (device != deviceState_) {
      // With the model's state unchanged, only the drive's counts: 0 offers start, anything else
      // stop. If both change at once, the model's change is handled first and deviceState_ keeps
      // its old value, so the next notification catches up.
      SetStartAction(device == 0 ? 1 : 2);
      deviceState_ = device;
    }
  } else if (s == qvx::ScopeData::eScopePaused) {
    // A paused recording is on display: the view can still be moved, but signals and configuration
    // stay locked until a reset, because the samples belong to them.
    SetStartAction(3);
    EnableSignalChoices(false);
    EnableTimeControls(true);
    EnableConfigurationControls(false);
  } else {
    EnableSignalChoices(true);
    EnableConfigurationControls(true);
    EnableThreshold(GetTriggerChoice()->GetValue() > 1);
  }
  lastScopeState_ = s;
  Layout();
  // The layout may have changed height, so the scrolling parent has to work out its scroll range
  // again.
  if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(GetParent())) scrolled->FitInside();
}

void InternalOscilloscopeControlPanelOnline::OnStartButton(wxCommandEvent&) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || document_ == nullptr) return;
  // Reset concerns the panel's data only: the model is emptied and set idle, the button offers
  // start again, and nothing is sent to the drive.
  if (startAction_ == 3) {
    model->Clear();
    model->SetState(qvx::ScopeData::eScopeWaitForMotor);
    SetStartAction(1);
    return;
  }
  ShowCommandError(SendCommand(startAction_));
}

void InternalOscilloscopeControlPanelOnline::OnConfigureButton(wxCommandEvent&) {
  if (GetScopeData() == nullptr || document_ == nullptr) return;
  ShowCommandError(SendCommand(6));
}

// One button both starts and aborts a read-back; readingBack_ decides which.
void InternalOscilloscopeControlPanelOnline::OnGetDataButton(wxCommandEvent&) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || document_ == nullptr) return;
  if (!readingBack_) {
    qv::InternalScopeBlockOrigin origin;
    readingBack_ = true;
    model->Clear();
    // Status requests pause while blocks are read. Each way out, whether completion, abort or
    // failure, must start this timer again, or the state display stands still.
    statusTimer_.Stop();
    // The read-back is told which of the four channels carry a signal.
    std::array<bool, 4> hasSignal{};
    for (uint32_t n = 0; n < 4 && n < model->GetNoOfChannels(); ++n) {
      hasSignal[n] = model->GetChannelID(n) != scope::kInternalNoSignal;
    }
    readBack_.Start(hasSignal, static_cast<int64_t>(qv::GetTimeStamp()));
    gauge_->SetRange(readBack_.GetRange());
    gauge_->SetValue(0);
    gauge_->Show();
    configureButton_->Disable();
    startButton_->Disable();
    EnableSignalChoices(false);
    EnableConfigurationControls(false);
    getDataButton_->SetLabel(scopetext::InternalGetDataStop.GetText());
    document_->SetInternalScopeState(qvx::ScopeData::eScopeRunning);
    blockRepeats_ = 0;
    // Notes the serial of the block now in the store. Only one read later can pass
    // IsAnswerToRequest(), so a leftover from an earlier read-back is not mistaken for the first
    // answer.
    model->GetInternalScopeBlock(&origin);
    takenSerial_ = origin.serial;
    RequestBlock();
    Layout();
    return;
  }
  // Abort: blocks already asked for still arrive and are taken.
  statusTimer_.Start(kStatusIntervalMs);
  blockTimeoutTimer_.Stop();
  readingBack_ = false;
  gauge_->Hide();
  configureButton_->Enable();
  startButton_->Enable();
  EnableSignalChoices(true);
  EnableConfigurationControls(true);
  EnableThreshold(GetTriggerChoice()->GetValue() > 1);
  getDataButton_->SetLabel(scopetext::InternalGetData.GetText());
  Layout();
}

// Asks for the block that readBack_ is due to take next. Called for the first block, from the
// block timer for each further one, and from the timeout for a repeat; the position moves on only
// when a block is stored.
void InternalOscilloscopeControlPanelOnline::RequestBlock() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || document_ == nullptr) return;
  const int status = document_->ReadInternalScope(model->GetInternalScopeStatus().dataAddress,
                                                  static_cast<uint8_t>(readBack_.GetBuffer()),
                                                  static_cast<uint8_t>(readBack_.GetBlock()));
  ++blockRequests_;
  // Only an accepted request is waited for; a refused one goes to ShowCommandError(), which ends
  // the read-back.
  if (status == 0) {
    blockOutstanding_ = true;
    blockTimeoutTimer_.StartOnce(document_->IsTypeRS() ? kBlockTimeoutRsMs : kBlockTimeoutMs);
  }
  ShowCommandError(status);
}

// Whether the store's last block read is the answer to the block asked for:
// read after the last block taken, and from the block now due. A late
// answer to an earlier request (one asked for again) is neither.
bool InternalOscilloscopeControlPanelOnline::IsAnswerToRequest(const qv::InternalScopeBlockOrigin& origin) const {
  // The signed difference keeps the order right even when a 32-bit counter wraps. With 7 taken
  // last, serial 8 gives 1 and passes, while 7 gives 0 and 6 gives -1, and both are refused.
  return static_cast<int32_t>(origin.serial - takenSerial_) > 0 && origin.buffer == readBack_.GetBuffer() &&
         origin.block == readBack_.GetBlock();
}

// A failed read on the thread sends nothing: the same block is asked for
// again, and after the last repeat the read-back ends with an error. An
// answer that has come, its event still queued behind a busy window, is
// waited for and not asked for again.
void InternalOscilloscopeControlPanelOnline::OnBlockTimeout(wxTimerEvent&) {
  if (!readingBack_ || !blockOutstanding_ || document_ == nullptr) return;
  qv::InternalScopeBlockOrigin origin;
  GetScopeData()->GetInternalScopeBlock(&origin);
  if (IsAnswerToRequest(origin)) {
    // The timeout is started again, so that a lost notification cannot leave the read-back waiting
    // for good.
    blockTimeoutTimer_.StartOnce(document_->IsTypeRS() ? kBlockTimeoutRsMs : kBlockTimeoutMs);
    return;
  }
  // The count goes back to 0 with each block taken, so the limit holds per block and not for the
  // whole read-back.
  if (blockRepeats_ < kBlockRetries && document_->HasCommThread()) {
    ++blockRepeats_;
    RequestBlock();
    return;
  }
  // Cleared first: an answer that comes while the error box is open is then ignored by
  // OnBlockArrived().
  blockOutstanding_ = false;
  ShowCommandError(kBlockTimeoutError);
  EndReadBack();
}

// A read-back that cannot finish: the controls as after an abort, and the
// model, emptied at the start, idle again rather than running.
void InternalOscilloscopeControlPanelOnline::EndReadBack() {
  readingBack_ = false;
  if (document_ != nullptr) document_->SetInternalScopeState(qvx::ScopeData::eScopeWaitForMotor);
  blockTimeoutTimer_.Stop();
  statusTimer_.Start(kStatusIntervalMs);
  gauge_->Hide();
  configureButton_->Enable();
  // Unlike after an abort, start is enabled only if some channel has a signal.
  startButton_->Enable(AnyChannelHasSignal());
  EnableSignalChoices(true);
  EnableConfigurationControls(true);
  EnableThreshold(GetTriggerChoice()->GetValue() > 1);
  getDataButton_->SetLabel(scopetext::InternalGetData.GetText());
  SetStartAction(2);
  Layout();
}

// Takes one answer, stores it, and either finishes or arranges the next request.
void InternalOscilloscopeControlPanelOnline::OnBlockArrived() {
  // A block this panel did not ask for (another panel's, on the same
  // document, or the second answer to a block asked for again) is not
  // taken.
  qvx::ScopeData* model = GetScopeData();
  qv::InternalScopeBlockOrigin origin;
  const qv::InternalScopeBlock block = model->GetInternalScopeBlock(&origin);
  if (!blockOutstanding_ || !IsAnswerToRequest(origin)) return;
  blockOutstanding_ = false;
  // From here on this serial counts as old, so a repeated notification for the same block is
  // turned away.
  takenSerial_ = origin.serial;
  blockTimeoutTimer_.Stop();
  blockRepeats_ = 0;
  const bool complete = readBack_.Store(block);
  // Cleared before the views are updated, so that they and the branch below already see the
  // read-back as finished.
  if (complete) readingBack_ = false;
  // Each block moves the gauge on by one; the limit keeps it within its range.
  gauge_->SetValue(std::min(gauge_->GetValue() + 1, gauge_->GetRange()));
  if (complete) {
    // The drive's status gives the position of the oldest sample, which the rebuild needs to put
    // the stored blocks into time order.
    readBack_.Rebuild(*model, model->GetInternalScopeStatus().oldestPosition);
    if (document_ != nullptr) document_->UpdateAllViews();
    getDataButton_->SetLabel(scopetext::InternalGetData.GetText());
  }
  // Reached after the last block, and also after an abort whose last requested block still came
  // in. In neither case is another block asked for. Start and configure are enabled again by the
  // next state display.
  if (!readingBack_) {
    FitTimeScale();
    SetStartAction(2);
    statusTimer_.Start(kStatusIntervalMs);
    gauge_->Hide();
    Layout();
  } else {
    // The toolkit's timers need a positive period: 1 ms stands for "at once".
    blockTimer_.StartOnce(document_ != nullptr && document_->IsTypeRS() ? 250 : 1);
  }
}

void InternalOscilloscopeControlPanelOnline::OnBlockTimer(wxTimerEvent&) {
  // An abort or an error may have ended the read-back while the timer was running; the pending
  // request is then dropped.
  if (GetScopeData() == nullptr || document_ == nullptr || !readingBack_) return;
  if (document_->HasCommThread()) RequestBlock();
}

// The scope listener's events carry a status in their extra long; it is treated like the direct
// result of a command, so 0 shows nothing.
void InternalOscilloscopeControlPanelOnline::OnScopeEvent(wxCommandEvent& event) {
  if (GetScopeData() == nullptr || document_ == nullptr) return;
  ShowCommandError(static_cast<int>(event.GetExtraLong()));
}
