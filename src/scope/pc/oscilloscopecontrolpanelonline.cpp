/*
 * Adds live recording to the control column: signals chosen from the document's values, stop
 * options, a start button and settings kept in the configuration. A 200 ms timer compares the
 * model's state with the one last shown and, on a change, sets the enabled fields, the button's
 * label and action_. A click sends action_ to the document as a command; the controls follow
 * later, once the model's state has changed. signals_ backs the choice controls, so an index in a
 * choice is an index in signals_. Errors from command results and from listener events meet in
 * ShowScopeError.
 */
#include "scope/pc/oscilloscopecontrolpanelonline.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "app/views/sharedlook.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "model/parameteridlist.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxmessage.h"
#include "scope/pc/oscilloscoperules.h"
#include "scope/scopesettings.h"
#include "scope/scopetexts.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"

namespace {

const scopetext::Shared& T() { return scopetext::pc; }

constexpr uint32_t kIdDevicePrefix = 0x50020;
constexpr uint32_t kIdVirtualOutputs = 0x80005;
constexpr int kTimerMs = 200;
// The first two channels of a fresh configuration (main family): the output
// frequency at 10 per division and the motor current at 2.
constexpr uint32_t kDefaultSignal0 = 0x60068;
constexpr uint32_t kDefaultSignal1 = 0x6004B;
// The ids whose labels and units the document derives anew (process values
// and analog inputs).
constexpr uint32_t kDerivedIds[] = {0x90005, 0x90006, 0x90009, 0x90001, 0x90002,
                                    0x90007, 0x60090, 0x60091, 0x600EB};

wxString Indented(const qvx::ResText& text) { return wxS("    ") + text.GetText(); }

}  // namespace

wxIMPLEMENT_ABSTRACT_CLASS(OscilloscopeControlPanelOnline, OscilloscopeControlPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(OscilloscopeControlPanelOnline, OscilloscopeControlPanel)
  EVT_CHECKBOX(OscilloscopeControlPanelOnline::kRollModeId, OscilloscopeControlPanelOnline::OnRollMode)
  EVT_CHECKBOX(OscilloscopeControlPanelOnline::kStopOnErrorId, OscilloscopeControlPanelOnline::OnStopOnError)
  EVT_CHECKBOX(OscilloscopeControlPanelOnline::kStopOnVirtualOutputId,
               OscilloscopeControlPanelOnline::OnStopOnVirtualOutput)
  EVT_CHECKBOX(OscilloscopeControlPanelOnline::kAutoScaleId, OscilloscopeControlPanelOnline::OnAutoScale)
  EVT_BUTTON(OscilloscopeControlPanelOnline::kStartButtonId, OscilloscopeControlPanelOnline::OnStartButton)
  EVT_TIMER(OscilloscopeControlPanelOnline::kTimerId, OscilloscopeControlPanelOnline::OnTimer)
  EVT_COMMAND(OscilloscopeControlPanelOnline::kScopeListenerId, wxEVT_COMMAND_ENTER,
              OscilloscopeControlPanelOnline::OnScopeError)
  EVT_COMMAND(OscilloscopeControlPanelOnline::kDocumentListenerId, wxEVT_COMMAND_ENTER,
              OscilloscopeControlPanelOnline::OnDocumentChanged)
  EVT_SPIN_UP(OscilloscopeControlPanel::kTimePositionSpinId, OscilloscopeControlPanelOnline::OnTimePositionUp)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kTimePositionSpinId, OscilloscopeControlPanelOnline::OnTimePositionDown)
  EVT_SPIN_DOWN(OscilloscopeControlPanel::kTimeScaleSpinId, OscilloscopeControlPanelOnline::OnTimeScaleDown)
wxEND_EVENT_TABLE()
// clang-format on

OscilloscopeControlPanelOnline::OscilloscopeControlPanelOnline(qvx::ScopeData* model, InverterDocument* document,
                                                               wxWindow* parent, const wxString& name)
    : OscilloscopeControlPanel(model, document, parent, name), timer_(this, kTimerId) {
  // The base constructor disabled the choices, and a disabled control cannot take the focus it is
  // given below.
  if (!GetChannelControls().empty()) GetChannelControls()[0].signalChoice->Enable();
  // The order matters: the choices are filled from the signal list, and LoadSettings selects
  // signals by index and writes the option boxes, so all of these have to exist before it runs.
  BuildSignalList();
  FillSignalChoices();
  CreateOptionControls();
  LoadSettings();
  if (!GetChannelControls().empty()) {
    qvx::ChoiceCtrl* first = GetChannelControls()[0].signalChoice;
    if (wxWindow::FindFocus() != first) first->SetFocus();
  }
  // Listeners and timer come last, so that no notification or tick meets a half-built panel.
  if (document_ != nullptr) {
    document_->AddScopeListener(this, kScopeListenerId);
    document_->AddListener(this, kDocumentListenerId, InverterDocument::kIdRecomputed);
  }
  timer_.Start(kTimerMs);
}

OscilloscopeControlPanelOnline::~OscilloscopeControlPanelOnline() {
  timer_.Stop();
  // The settings are read from the child controls, which still exist here: wxWidgets destroys them
  // later, in the base class destructor.
  SaveSettings();
  if (document_ != nullptr) document_->RemoveListener(this);
}

void OscilloscopeControlPanelOnline::SetDocument(InverterDocument* document) {
  // The old document must drop this listener before its pointer is replaced. With null the timer
  // stops and the model is forgotten, so handlers that ask for the model return early.
  if (document_ != nullptr) document_->RemoveListener(this);
  document_ = document;
  if (document == nullptr) {
    timer_.Stop();
    DetachScopeData();
  }
}

// --- Signals --------------------------------------------------------------------------------

void OscilloscopeControlPanelOnline::BuildSignalList() {
  signals_.clear();
  if (document_ != nullptr) {
    qvx::ParameterIdList ids;
    document_->GetActualValueListIds(ids);
    for (uint32_t id : ids) {
      SignalRecord r{id, document_->GetParameterLabel(id), document_->GetParameterUnitText(id, qvx::pkey::kValue),
                     static_cast<int>(document_->GetParameterPrecision(id))};
      const wxString own = document_->GetParameterPropertyString(id, wxS("zelmor_id"), wxString());
      if (!own.empty()) r.label = own + wxS(" ") + r.label;
      signals_.push_back(r);
    }
  }
  // The off entry with id 0 is added even without a document. The list is therefore never empty
  // after this call, and looking up id 0 succeeds.
  signals_.push_back({0, T().channelOff.GetText(), wxString(), 0});
}

void OscilloscopeControlPanelOnline::FillSignalChoices() {
  wxArrayString labels;
  // Labels go in by list order, which keeps choice indexes and signals_ indexes equal. Saving,
  // updating and selecting signals rely on that.
  for (const SignalRecord& r : signals_) labels.Add(r.label);
  for (const ChannelControls& c : GetChannelControls()) c.signalChoice->SetChoices(labels);
}

int OscilloscopeControlPanelOnline::IndexOfSignal(uint32_t id) const {
  for (size_t i = 0; i < signals_.size(); ++i) {
    if (signals_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void OscilloscopeControlPanelOnline::SelectChannelSignal(unsigned n, uint32_t id) {
  qvx::ScopeData* model = GetScopeData();
  const std::vector<ChannelControls>& channels = GetChannelControls();
  if (model == nullptr || n >= channels.size()) return;
  int index = IndexOfSignal(id);
  // An id the document does not offer, for example one from stored settings, turns the channel
  // off. The off entry is in the list, so index is valid from here on.
  if (index < 0) {
    id = 0;
    index = IndexOfSignal(0);
  }
  const SignalRecord& signal = signals_[static_cast<size_t>(index)];
  const ChannelControls& c = channels[n];
  model->SetChannelID(n, id);
  const bool focusChoice = scope::ShowChannelSignal(c, index, id != 0, signal.unit, T().div.GetText());
  if (id != 0) {
    model->SetChannelVisible(n, true);
    if (document_ != nullptr) {
      // Without these properties the offset is 0 and the gain 1, which leaves a value unchanged in
      // a linear conversion: 5 * 1 + 0 = 5.
      model->SetOffset(n, document_->GetParameterPropertyDouble(id, wxS("phys yintercept"), 0.0));
      model->SetGain(n, document_->GetParameterPropertyDouble(id, wxS("phys slop"), 1.0));
    }
  }
  // The focus moves after the channel's id, offset and gain are stored, so a focus handler finds
  // them in place.
  if (focusChoice) c.signalChoice->SetFocus();
  scope::DescribeChannel(*model, n, signal.label, signal.unit, signal.precision, c.scaleCtrl);
  if (id != 0) {
    // The model's scale and position follow the fields the signal came with.
    model->SetScale(n, c.scaleCtrl->GetValue());
    model->SetPosition(n, c.positionCtrl->GetValue());
  }
  // The new id may have changed the number of valid channels, on which the button depends.
  UpdateStartButton();
}

void OscilloscopeControlPanelOnline::OnChannelSignal(wxCommandEvent& event) {
  const std::vector<ChannelControls>& channels = GetChannelControls();
  const int index = event.GetInt();
  for (unsigned n = 0; n < channels.size(); ++n) {
    if (channels[n].signalChoiceId != event.GetId()) continue;
    // Matching goes by control id; an index without a signal behind it is ignored.
    if (index < 0 || static_cast<size_t>(index) >= signals_.size()) continue;
    SelectChannelSignal(n, signals_[static_cast<size_t>(index)].id);
    // Samples recorded so far belong to the old selection and are dropped. RefreshSignals then
    // describes the channels to the model again, as it does after a reset.
    if (qvx::ScopeData* model = GetScopeData()) model->Clear();
    RefreshSignals();
  }
}

void OscilloscopeControlPanelOnline::UpdateSignal(uint32_t id) {
  if (document_ == nullptr) return;
  for (size_t i = 0; i < signals_.size(); ++i) {
    SignalRecord& r = signals_[i];
    if (r.id != id) continue;
    // The record is renewed in place, so its index stays valid in the choices. Channels showing it
    // are selected again, which carries the new label, unit and precision into the model.
    r.label = document_->GetParameterLabel(id);
    r.unit = document_->GetParameterUnitText(id, qvx::pkey::kValue);
    r.precision = static_cast<int>(document_->GetParameterPrecision(id));
    const std::vector<ChannelControls>& channels = GetChannelControls();
    for (unsigned n = 0; n < channels.size(); ++n) {
      if (channels[n].signalChoice->GetValue() == static_cast<long>(i)) SelectChannelSignal(n, id);
    }
  }
}

void OscilloscopeControlPanelOnline::RefreshSignals() {
  if (document_ != nullptr && document_->UsesSchematics()) {
    // Derived signals are renewed first, so that the loop below passes current records to the
    // model.
    for (uint32_t id : kDerivedIds) UpdateSignal(id);
  }
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    const long index = channels[n].signalChoice->GetValue();
    if (index >= 0 && static_cast<size_t>(index) < signals_.size()) {
      SelectChannelSignal(n, signals_[static_cast<size_t>(index)].id);
    }
  }
}

void OscilloscopeControlPanelOnline::UpdateStartButton() {
  qvx::ScopeData* model = GetScopeData();
  // With the channels switched off there would be nothing to record, so the button waits for a
  // valid one.
  if (start_ != nullptr && model != nullptr) start_->Enable(model->GetNoOfValidChannels() != 0);
}

void OscilloscopeControlPanelOnline::OnDocumentChanged(wxCommandEvent& event) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || static_cast<uint32_t>(event.GetInt()) != InverterDocument::kIdRecomputed) return;
  // Selecting signals again rewrites the model's scales and descriptions. That is done just while
  // a recording can be set up; a running or finished one keeps the description it was made with.
  if (model->GetState() == qvx::ScopeData::eScopeWaitForMotor) RefreshSignals();
}

// --- Layout ---------------------------------------------------------------------------------

void OscilloscopeControlPanelOnline::CreateOptionControls() {
  if (acquisitionGrid_ == nullptr) return;
  wxWindow* parent = acquisitionBox_;
  // The samples text stays the grid's last row: the boxes go in before its
  // spacer and text.
  size_t at = acquisitionGrid_->GetItemCount() - 2;
  // The base class leaves six items in the grid: two labels, two field rows, the spacer and the
  // samples text, so at starts at 4. An option fills both columns, a spacer and its box: roll mode
  // lands at 4 and 5, stop on error at 6 and 7, and the samples text remains last.
  auto insert = [&](int id, const qvx::ResText& label, const qvx::ResText& help) {
    auto* box = new wxCheckBox(parent, id, Indented(label), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("check"));
    box->SetToolTip(help.GetText());
    acquisitionGrid_->Insert(at++, 5, 5);
    acquisitionGrid_->Insert(at++, box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    acquisitionGrid_->Layout();
    return box;
  };
  rollMode_ = insert(kRollModeId, scopetext::PcRollMode, T().helpRollMode);
  stopOnError_ = insert(kStopOnErrorId, scopetext::PcStopOnError, T().helpStopOnError);
  // Without this parameter the box does not exist, hence the null tests wherever
  // stopOnVirtualOutput_ is used.
  if (document_ != nullptr && document_->HasParameter(kIdVirtualOutputs)) {
    stopOnVirtualOutput_ = insert(kStopOnVirtualOutputId, scopetext::PcStopOnVirtualOutput, T().helpStopOnVirtualOutput);
  }
  // A child of the panel and not of the acquisition box; it goes behind the stretch spacer of the
  // main sizer.
  autoScale_ = new wxCheckBox(this, kAutoScaleId, T().autoScale.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("check"));
  autoScale_->SetToolTip(T().helpAutoScale.GetText());
  mainSizer_->Add(autoScale_, 0, wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  start_ = new wxButton(this, kStartButtonId, T().start.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, wxS("button"));
  row->Add(start_, 0, wxALL, 10);
  row->AddStretchSpacer(1);
  mainSizer_->Add(row, 0, wxEXPAND);
  mainSizer_->Layout();
}

// --- Settings -------------------------------------------------------------------------------

wxString OscilloscopeControlPanelOnline::DevicePrefix(InverterDocument* document) {
  // Documents with schematics share settings without a prefix; others are told apart by a text the
  // device supplies. Saving and loading both use this method, so they arrive at the same place.
  if (document == nullptr || document->UsesSchematics()) return wxString();
  return document->GetParameterPropertyString(kIdDevicePrefix, qvx::pkey::kValue, wxString());
}

void OscilloscopeControlPanelOnline::SaveSettings() {
  wxConfigBase* config = wxConfigBase::Get();
  if (config == nullptr || GetDurationCtrl() == nullptr) return;
  scope::PanelSettings s;
  for (const ChannelControls& c : GetChannelControls()) {
    scope::ChannelSetting cs;
    const long v = c.signalChoice->GetValue();
    // A choice without a valid index is stored as 0, which is the off entry.
    cs.parameterId = v >= 0 && static_cast<size_t>(v) < signals_.size() ? signals_[static_cast<size_t>(v)].id : 0;
    // An empty field leaves the setting unset, so loading can tell it from a stored 0 and keeps
    // the field's own value.
    if (!c.scaleCtrl->GetLabel().empty()) cs.scale = c.scaleCtrl->GetValue();
    if (!c.positionCtrl->GetLabel().empty()) cs.position = c.positionCtrl->GetValue();
    s.channels.push_back(cs);
  }
  s.numberOfChannels = static_cast<long>(s.channels.size());
  s.timeValue = GetTimeScaleCtrl()->GetValue();
  s.timeUnit = GetTimeScaleCtrl()->GetUnit();
  s.positionX = GetTimePositionCtrl()->GetValue();
  s.durationValue = GetDurationCtrl()->GetValue();
  s.durationUnit = GetDurationCtrl()->GetUnit();
  s.sampleRate = GetSampleIntervalCtrl()->GetValue();
  s.rollMode = rollMode_ != nullptr && rollMode_->GetValue();
  s.stopOnError = stopOnError_ != nullptr && stopOnError_->GetValue();
  // Tells a missing box apart from one that is not ticked.
  s.writeStopOnVirtualOutput = stopOnVirtualOutput_ != nullptr;
  s.stopOnVirtualOutput = stopOnVirtualOutput_ != nullptr && stopOnVirtualOutput_->GetValue();
  s.autoScale = autoScale_ != nullptr && autoScale_->GetValue();
  scope::SavePanelSettings(*config, scope::PanelConfigPath(GetName()), DevicePrefix(document_), scope::PanelSide::kPc,
                           s);
}

void OscilloscopeControlPanelOnline::LoadSettings() {
  qvx::ScopeData* model = GetScopeData();
  wxConfigBase* config = wxConfigBase::Get();
  if (model == nullptr || config == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  const scope::PanelSettings s = scope::LoadPanelSettings(*config, scope::PanelConfigPath(GetName()),
                                                          DevicePrefix(document_), scope::PanelSide::kPc,
                                                          channels.size());
  // While the model waits for a start, the stored settings go into fields and model. In other
  // states the model already carries a recording with its own signals and options, and the
  // controls are set from it.
  if (model->GetState() == qvx::ScopeData::eScopeWaitForMotor) {
    // With four channels a stored count of 6 becomes 4, and -1 becomes 0, which is treated as no
    // settings at all.
    const unsigned stored =
        static_cast<unsigned>(std::clamp<long>(s.numberOfChannels, 0, static_cast<long>(channels.size())));
    if (stored == 0) {
      const bool schematics = document_ != nullptr && document_->UsesSchematics();
      for (unsigned n = 0; n < channels.size(); ++n) SelectChannelSignal(n, 0);
      if (schematics && channels.size() >= 2) {
        // The scale goes into the field before the signal is selected, because SelectChannelSignal
        // ends by copying the field's scale and position into the model.
        SetChannelScale(0, 10.0);
        SelectChannelSignal(0, kDefaultSignal0);
        SetChannelScale(1, 2.0);
        SelectChannelSignal(1, kDefaultSignal1);
      }
    } else {
      for (unsigned n = 0; n < channels.size(); ++n) {
        if (n >= stored) {
          SelectChannelSignal(n, 0);
          continue;
        }
        const scope::ChannelSetting& cs = s.channels[n];
        // Position and scale come before the signal for the same reason as in the defaults above.
        if (cs.position) SetChannelPosition(n, *cs.position);
        if (cs.scale) SetChannelScale(n, *cs.scale);
        if (cs.parameterId) SelectChannelSignal(n, *cs.parameterId);
      }
    }
    if (s.timeValue) GetTimeScaleCtrl()->SetValue(*s.timeValue);
    if (s.timeUnit) GetTimeScaleCtrl()->SetUnit(*s.timeUnit);
    // Value and unit together give the time per division, so both are set before it is applied.
    // The position follows, since its limit depends on the scale.
    ApplyTimePerDiv();
    SetTimePosition(s.positionX ? *s.positionX : GetTimePositionCtrl()->GetValue());
    SetRollMode(s.rollMode);
    SetStopOnError(s.stopOnError);
    SetStopOnVirtualOutput(s.stopOnVirtualOutput);
  } else {
    for (unsigned n = 0; n < channels.size(); ++n) {
      const int index = IndexOfSignal(model->GetChannelID(n));
      // Just the choice is set. SelectChannelSignal would overwrite the recording's offset, gain
      // and scale in the model.
      if (index >= 0) channels[n].signalChoice->SetValue(index);
    }
    rollMode_->SetValue(model->GetRollMode());
    stopOnError_->SetValue(model->GetStopOnError());
    if (stopOnVirtualOutput_ != nullptr) stopOnVirtualOutput_->SetValue(model->GetStopOnVirtualOutput());
  }
  // Duration and interval go into the fields in either state; the model gets them when a recording
  // is started.
  GetDurationCtrl()->SetValue(s.durationValue);
  GetDurationCtrl()->SetUnit(s.durationUnit);
  GetSampleIntervalCtrl()->SetValue(s.sampleRate ? *s.sampleRate : GetMinSampleInterval());
  SetAutoScale(s.autoScale);
}

// --- Options --------------------------------------------------------------------------------

void OscilloscopeControlPanelOnline::SetRollMode(bool on) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  model->SetRollMode(on);
  // The box is set from the model and so shows what the model took. SetValue on a check box sends
  // no event, so the handler is not entered again; the next two setters work the same way.
  if (rollMode_ != nullptr) rollMode_->SetValue(model->GetRollMode());
}

void OscilloscopeControlPanelOnline::SetStopOnError(bool on) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  model->SetStopOnError(on);
  if (stopOnError_ != nullptr) stopOnError_->SetValue(model->GetStopOnError());
}

void OscilloscopeControlPanelOnline::SetStopOnVirtualOutput(bool on) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  model->SetStopOnVirtualOutput(on);
  if (stopOnVirtualOutput_ != nullptr) stopOnVirtualOutput_->SetValue(model->GetStopOnVirtualOutput());
}

void OscilloscopeControlPanelOnline::SetAutoScale(bool on) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const bool was = model->GetAutoScale();
  model->SetAutoScale(on);
  if (autoScale_ != nullptr) autoScale_->SetValue(model->GetAutoScale());
  // Updates at once when the option goes from off to on; setting it again while it is on costs no
  // update.
  if (on && !was) model->Update();
}

void OscilloscopeControlPanelOnline::OnRollMode(wxCommandEvent&) { SetRollMode(rollMode_->GetValue()); }
void OscilloscopeControlPanelOnline::OnStopOnError(wxCommandEvent&) { SetStopOnError(stopOnError_->GetValue()); }
void OscilloscopeControlPanelOnline::OnStopOnVirtualOutput(wxCommandEvent&) {
  if (stopOnVirtualOutput_ != nullptr) SetStopOnVirtualOutput(stopOnVirtualOutput_->GetValue());
}
void OscilloscopeControlPanelOnline::OnAutoScale(wxCommandEvent&) { SetAutoScale(autoScale_->GetValue()); }

// --- Recording ------------------------------------------------------------------------------

void OscilloscopeControlPanelOnline::OnStartButton(wxCommandEvent&) {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  switch (action_) {
    case kActionReset:
      model->Clear();
      RefreshSignals();
      break;
    case kActionStart:
      RefreshSignals();
      // Here the fields enter the model. The duration has to be stored before
      // FitTimeBaseToDuration, which limits the position against the model's duration.
      model->SetSampleInterval(GetSampleInterval());
      model->SetDuration(GetDuration());
      FitTimeBaseToDuration();
      break;
    default:
      break;
  }
  // A new click is a new attempt, so an error shown before may be shown again. This must precede
  // the command, whose result is checked against it.
  lastShownError_ = 0;
  if (document_ == nullptr) return;
  // The command takes whole values in milliseconds, so an interval of 0.02 s goes out as 20.
  const int result = document_->OscilloscopeCommand(
      action_, scope::MillisecondsOf(model->GetDuration()), scope::MillisecondsOf(model->GetSampleInterval()),
      model->GetRollMode(), model->GetStopOnError(), model->GetStopOnVirtualOutput());
  ShowScopeError(result);
}

void OscilloscopeControlPanelOnline::UpdateStateControls() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const int state = model->GetState();
  // Ticks without a change end here, so labels, tips and enabling are not set again five times a
  // second.
  if (state == lastShownState_) return;
  // True when no state has been shown yet, as in a panel opened on a recording that already
  // exists.
  const bool first = lastShownState_ == 0;
  switch (state) {
    case qvx::ScopeData::eScopeWaitForMotor:
      ShowReadyToStart();
      break;
    case qvx::ScopeData::eScopeWaitForTrigger:
    case qvx::ScopeData::eScopeRunning:
      // Waiting for the trigger can be stopped just like a running recording; following the newest
      // samples begins with running.
      ShowRecording(state == qvx::ScopeData::eScopeRunning);
      break;
    case qvx::ScopeData::eScopePaused:
      ShowRecorded(first);
      break;
    default:
      // An unknown state is reported and then shown like the off state, so no button action is
      // left active.
      if (state != qvx::ScopeData::eScopeOff) {
        SPF::ShowDefaultCaseError(wxString::Format(wxS("%d"), state), wxS(__FILE__), __LINE__);
      }
      ShowScopeOff();
      break;
  }
  UpdateSamplesText();
  SyncChannelScales();
  lastShownState_ = state;
}

void OscilloscopeControlPanelOnline::EnableRecordOptions(bool enable) {
  rollMode_->Enable(enable);
  stopOnError_->Enable(enable);
  if (stopOnVirtualOutput_ != nullptr) stopOnVirtualOutput_->Enable(enable);
}

void OscilloscopeControlPanelOnline::SetStartButton(const qvx::ResText& label, const qvx::ResText& tip) {
  start_->SetLabel(label.GetText());
  start_->SetToolTip(tip.GetText());
}

void OscilloscopeControlPanelOnline::ShowReadyToStart() {
  EnableAcquisitionControls(true);
  // There is no recording yet through which the time fields could move.
  EnableTimeControls(false);
  EnableRecordOptions(true);
  SetStartButton(T().start, T().helpButtonStart);
  GetSamplesText()->SetToolTip(T().helpSamplesNew.GetText());
  action_ = kActionStart;
  // Not a plain Enable, because starting needs a valid channel.
  UpdateStartButton();
}

void OscilloscopeControlPanelOnline::ShowRecordControls(const qvx::ResText& label, const qvx::ResText& tip,
                                                        int action) {
  EnableAcquisitionControls(false);
  EnableTimeControls(true);
  EnableRecordOptions(false);
  SetStartButton(label, tip);
  GetSamplesText()->SetToolTip(T().helpSamples.GetText());
  // Stop and reset have to work whatever the channels hold, so the button is enabled without the
  // channel test.
  start_->Enable();
  action_ = action;
}

void OscilloscopeControlPanelOnline::ShowRecording(bool running) {
  ShowRecordControls(T().stop, T().helpButtonStop, kActionStop);
  if (running) follow_ = true;
}

void OscilloscopeControlPanelOnline::ShowRecorded(bool first) {
  ShowRecordControls(T().reset, T().helpButtonNew, kActionReset);
  // A recording that has just ended is shown in full. When the panel opens on an existing one, the
  // time base found in the model is kept.
  if (!first) FitTimeBaseToDuration();
}

void OscilloscopeControlPanelOnline::ShowScopeOff() {
  EnableAcquisitionControls(false);
  EnableTimeControls(false);
  EnableRecordOptions(false);
  start_->SetLabel(wxEmptyString);
  start_->UnsetToolTip();
  GetSamplesText()->UnsetToolTip();
  start_->Disable();
  action_ = kActionNone;
}

// The model's scale and position may change without these fields, so differing values are taken
// over from it. Disabled fields are skipped.
void OscilloscopeControlPanelOnline::SyncChannelScales() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const std::vector<ChannelControls>& channels = GetChannelControls();
  for (unsigned n = 0; n < channels.size(); ++n) {
    const ChannelControls& c = channels[n];
    if (c.scaleCtrl->IsEnabled() && c.scaleCtrl->GetValue() != model->GetScale(n)) {
      SetChannelScale(n, model->GetScale(n));
    }
    if (c.positionCtrl->IsEnabled() && c.positionCtrl->GetValue() != model->GetPosition(n)) {
      SetChannelPosition(n, model->GetPosition(n));
    }
  }
}

void OscilloscopeControlPanelOnline::Tick() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  // The state comes first: a recording that began since the last tick sets follow_ here and is
  // followed in the same tick.
  UpdateStateControls();
  SyncChannelScales();
  if (model->GetState() == qvx::ScopeData::eScopeRunning) {
    UpdateSamplesText();
    if (follow_) FollowNewestSamples();
  }
}

void OscilloscopeControlPanelOnline::OnTimer(wxTimerEvent&) { Tick(); }

void OscilloscopeControlPanelOnline::FollowNewestSamples() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const double newest = model->GetLastSampleTime();
  const double tolerance = model->GetDurationTolerance();
  // Whole divisions towards earlier times while the window lies past the
  // newest sample, then towards later times while it lags behind; each loop
  // ends where the position limit stops it.
  while (model->GetRightTime() > newest && model->GetLastDivisionTime() > newest) {
    const double before = model->GetTimeOffset();
    SetTimePosition(before + 1);
    if (model->GetTimeOffset() == before) break;
  }
  while (newest > model->GetRightTime() + tolerance) {
    const double before = model->GetTimeOffset();
    SetTimePosition(before - 1);
    if (model->GetTimeOffset() == before) break;
  }
}

void OscilloscopeControlPanelOnline::OnTimePositionUp(wxSpinEvent& event) {
  // This class's event table is searched first and the event is not skipped, so the base handler
  // has to be called by name.
  OscilloscopeControlPanel::OnTimePositionUp(event);
  // Going back to earlier samples ends the following; otherwise the next tick would pull the
  // window forward again.
  follow_ = false;
}

void OscilloscopeControlPanelOnline::OnTimePositionDown(wxSpinEvent& event) {
  OscilloscopeControlPanel::OnTimePositionDown(event);
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr || model->GetState() != qvx::ScopeData::eScopeRunning) return;
  // Following resumes once the window has reached the newest sample, and then in roll mode. With
  // the end at 12 s, a tolerance of 0.5 s and the newest sample at 12.3 s, 12.5 > 12.3 holds and
  // follow_ takes the roll mode's value.
  if (model->GetRightTime() + model->GetDurationTolerance() > model->GetLastSampleTime()) {
    follow_ = model->GetRollMode();
  }
}

void OscilloscopeControlPanelOnline::OnTimeScaleDown(wxSpinEvent& event) {
  OscilloscopeControlPanel::OnTimeScaleDown(event);
  qvx::ScopeData* model = GetScopeData();
  // Zooming in shortens the window and may leave the newest sample outside it; this corrects it
  // without waiting for the timer.
  if (model != nullptr && model->GetState() == qvx::ScopeData::eScopeRunning && follow_) FollowNewestSamples();
}

void OscilloscopeControlPanelOnline::UpdateSamplesText() {
  qvx::ScopeData* model = GetScopeData();
  if (model == nullptr) return;
  const int state = model->GetState();
  // A running or paused recording shows the samples it holds. Before that, the text shows what the
  // fields would give: 10 s at 0.5 s are about 20 samples.
  if (state == qvx::ScopeData::eScopeRunning || state == qvx::ScopeData::eScopePaused) {
    OscilloscopeControlPanel::UpdateSamplesText();
  } else {
    ShowSamples(GetCalculatedNoOfSamples());
  }
}

// --- Errors ---------------------------------------------------------------------------------

void OscilloscopeControlPanelOnline::OnScopeError(wxCommandEvent& event) {
  ShowScopeError(static_cast<int>(event.GetExtraLong()));
}

void OscilloscopeControlPanelOnline::ShowScopeError(int code) {
  // The same code is shown once until the start button clears lastShownError_. errorBoxOpen_ is
  // needed because the message box lets events through, and a listener event arriving meanwhile
  // would open a second box.
  if (code == 0 || GetScopeData() == nullptr || code == lastShownError_ || errorBoxOpen_) return;
  errorBoxOpen_ = true;
  const wxString prefix = scopetext::PcFrameName.GetText() + wxS(":");
  // A lost link is told once, by the document.
  if (document_ == nullptr || !document_->IsLinkDown()) {
    qvx::ShowMessage(this, InverterDocument::GetParameterErrorText(code, prefix),
                     qvx::ErrorMessageTitle.Format(qvx::GetAppDisplayName()), qvx::kMsgOk);
  }
  // document_ is tested again because SetDocument may have run while the box was open. The result
  // of the stop is ignored, so a failing stop cannot bring up a further message.
  if (document_ != nullptr) document_->OscilloscopeCommand(InverterDocument::kScopeStop, 0, 0, false, false, false);
  // The code is remembered even when the link is down and no box was shown.
  lastShownError_ = code;
  errorBoxOpen_ = false;
}
