/*
 * Lays out a caption and a seconds field above three toggle buttons, and keeps buttons, field,
 * one-second timer and the listener parameter in step. After construction, run-state changes go
 * through SetRunState, whether they come from a click or from the end of a countdown. The field
 * doubles as the countdown display: Tick lowers the number shown there, while duration_ holds the
 * full length that ReloadPeriod puts back. Values typed into the field travel to the bound
 * parameter, and changes of that parameter come back through UpdateFromDocument. WriteListener
 * needs the current document, so leaving a document or destroying the item switches the listener
 * off first.
 */
#include "controls/items/controlitemtimer.h"

#include <cmath>

#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "controls/controltexts.h"
#include "controls/values/valueitemparts.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/values/textwithunit.h"
#include "widgets/windows/tipwindow.h"

wxIMPLEMENT_ABSTRACT_CLASS(ControlItemTimer, ControlItem);

namespace {

namespace pkey = qvx::pkey;

wxSize ScaledSize(const wxSize& size, double ratio) {
  return wxSize(static_cast<int>(size.GetWidth() * ratio), static_cast<int>(size.GetHeight() * ratio));
}

}  // namespace

ControlItemTimer::ControlItemTimer(const qvx::PropertyMap& attributes, InverterDocument* document,
                                   wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : ControlItem(attributes, document, parent, id, pos, size, style | wxTRANSPARENT_WINDOW, name),
      timer_(this, kTimerId) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  baseFontSize_ = GetFont().GetPointSize();
  const qvx::PropertyMap& props = GetProperties();
  // Zero stands for no listener: WriteListener then returns at once and the buttons change only
  // the display.
  listener_ = props.GetULong(wxS("listener"), 0);
  bool startOnInit = props.GetBool(wxS("StartOnInit"), false);
  const uint32_t pid = GetParameterId();
  if (pid != 0) {
    // A bound item without a document stays empty. Its child pointers remain null, which is why
    // SetRunState, UpdateFromDocument and Rescale test them before use.
    if (!document) return;
    labelText_ = document->GetParameterLabel(pid);
  }
  labelText_ = GetLabelAttribute(labelText_);
  // A page that opens on a drive starts nothing before manual control was
  // accepted for it.
  if (startOnInit && document && document->IsDevice() && !document->IsManualControlConfirmed()) startOnInit = false;

  field_ = new qvx::DoubleWithUnitCtrl(this, kFieldId, wxString(), wxString(), qvx::PropertyMap(), wxDefaultPosition,
                                       wxDefaultSize, 0, wxS("text"));
  start_ = new wxToggleButton(this, kStartId, ControlTexts::TimerStart.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("check"));
  startTimer_ = new wxToggleButton(this, kStartTimerId, ControlTexts::TimerStartTimer.GetText(), wxDefaultPosition,
                                   wxDefaultSize, 0, wxDefaultValidator, wxS("check"));
  stop_ = new wxToggleButton(this, kStopId, ControlTexts::TimerStop.GetText(), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxS("check"));
  // The first state is set by hand, because SetRunState(kStopId) would write 0 to the listener
  // merely because the page opened.
  startTimer_->SetValue(false);
  start_->SetValue(startOnInit);
  start_->Enable(!startOnInit);
  stop_->SetValue(!startOnInit);
  stop_->Enable(startOnInit);
  (startOnInit ? stop_ : start_)->SetFocus();
  // Opening the page writes the listener only to switch it on.
  if (startOnInit) WriteListener(true);
  label_ = new qvx::TransparentStaticText(this, wxID_ANY, labelText_, wxDefaultPosition, wxDefaultSize, 0,
                                          wxS("staticText"));

  auto* rows = new wxBoxSizer(wxVERTICAL);
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  first->AddStretchSpacer(1);
  first->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxBOTTOM | wxLEFT, 5);
  first->Add(field_, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM | wxLEFT, 5);
  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddStretchSpacer(1);
  for (wxToggleButton* button : {start_, startTimer_, stop_}) {
    second->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxLEFT, 5);
  }
  rows->Add(first, 0, wxEXPAND);
  rows->Add(second, 1, wxEXPAND);
  AttachDragSource(label_);
  AttachDragSource(field_);
  SetSizer(rows);
  rows->SetSizeHints(this);
  Layout();

  // This binds the whole id range 6053 to 6055, so the three button ids must stay consecutive,
  // with kStartId lowest and kStopId highest.
  Bind(wxEVT_TOGGLEBUTTON, &ControlItemTimer::OnButton, this, kStartId, kStopId);
  Bind(wxEVT_TIMER, &ControlItemTimer::OnTimer, this, kTimerId);
  Bind(qvxEVT_TEXTWITHUNIT_CHANGED, &ControlItemTimer::OnValueEntered, this, kFieldId);
  Bind(qvxEVT_TEXTWITHUNIT_ENTERED, &ControlItemTimer::OnValueEntered, this, kFieldId);
  // kListenerId marks change events of the bound duration parameter. It has nothing to do with
  // listener_, the parameter being switched.
  Bind(wxEVT_COMMAND_ENTER, &ControlItemTimer::OnParameterChanged, this, kListenerId);
  if (pid != 0) Listen(kListenerId, pid);
  field_->SetValue(duration_);
  // These sizes, taken after Layout at the unscaled font, are the base for Rescale. Scaling from
  // them and not from the current sizes keeps rounding from adding up over repeated zooms.
  fieldSize_ = field_->GetSize();
  buttonSizes_[0] = start_->GetSize();
  buttonSizes_[1] = startTimer_->GetSize();
  buttonSizes_[2] = stop_->GetSize();
  UpdateFromDocument();
  MarkCreated();
}

ControlItemTimer::~ControlItemTimer() {
  timer_.Stop();
  // What this item switched on does not outlive it.
  if (listenerOn_) WriteListener(false);
}

void ControlItemTimer::SetDocument(InverterDocument* document) {
  if (document != GetDocument()) {
    // Both steps come before the base class takes the new document, since WriteListener asks
    // GetDocument() and has to reach the old one.
    timer_.Stop();
    if (listenerOn_) WriteListener(false);
  }
  ControlItem::SetDocument(document);
}

wxSize ControlItemTimer::DoGetBestSize() const {
  return wxSize(GetTextExtent(labelText_).GetWidth() + GetValueTextWidth() + GetLabelTextWidth() + 25,
                GetTextExtent(wxS("M")).GetHeight());
}

// During a countdown this is the remaining time, not the full duration, because Tick stores its
// progress in the field.
double ControlItemTimer::GetPeriod() const { return field_ ? field_->GetValue() : duration_; }

// Writes 1 or 0 and notes in listenerOn_ what was last requested here. The destructor and
// SetDocument rely on that flag to switch off only what this item switched on.
void ControlItemTimer::WriteListener(bool on) {
  InverterDocument* document = GetDocument();
  if (!document || listener_ == 0) return;
  document->SetParameterValue(listener_, pkey::kValue, qv::TypedValue(on ? 1.0 : 0.0), true, nullptr, -1);
  listenerOn_ = on;
}

// Replaces whatever the field shows by the full duration: a 30 second countdown stopped at 12
// shows 30 again if the parameter still holds 30. Without a document, the last known duration_ is
// used.
void ControlItemTimer::ReloadPeriod() {
  if (InverterDocument* document = GetDocument()) {
    duration_ = document->GetParameterPropertyDouble(GetParameterId(), pkey::kValue, duration_);
  }
  if (field_) field_->SetValue(duration_);
}

void ControlItemTimer::UpdateFromDocument() {
  InverterDocument* document = GetDocument();
  if (!document || !field_) return;
  const uint32_t pid = GetParameterId();
  qvx::PropertyMap attributes;
  document->CopyParameterProperty(pid, pkey::kHelpText, attributes);
  attributes.SetLong(pkey::kPrec, 0);
  field_->SetProperties(attributes, qvx::kSetAssign);
  // The unit is set after SetProperties so that the properties just assigned cannot replace it.
  field_->SetUnit(wxS("s"));
  ReloadPeriod();
  SetToolTips(document->GetParameterPropertyString(pid, pkey::kInfoText, wxString()),
              {this, start_, startTimer_, stop_, label_});
}

// Exactly one button is pressed, and that one is disabled, so a second click cannot release it and
// leave no state chosen. The id must be one of the three button ids, as any other would release
// all three and still switch the listener on.
void ControlItemTimer::SetRunState(int buttonId) {
  if (!field_ || !start_ || !startTimer_ || !stop_) return;
  const bool open = buttonId == kStartId;
  const bool timed = buttonId == kStartTimerId;
  const bool stopped = buttonId == kStopId;
  start_->SetValue(open);
  start_->Enable(!open);
  startTimer_->SetValue(timed);
  startTimer_->Enable(!timed);
  stop_->SetValue(stopped);
  stop_->Enable(!stopped);
  // While counting, the field shows the remaining seconds, so typing into it is blocked.
  field_->Enable(!timed);
  if (timed) {
    timer_.Start(1000);
  } else {
    timer_.Stop();
    // Leaving the countdown, by "stop" or by changing to "start", drops the remaining seconds and
    // shows the full duration again.
    ReloadPeriod();
  }
  (stopped ? start_ : stop_)->SetFocus();
  WriteListener(!stopped);
}

// Keeps no counter of its own: it reads the field, drops any fraction and writes back one less.
// From 30 the first tick shows 29 and the thirtieth reaches 0 and stops; 2.7 becomes 2 and stops
// at the second tick. Values below 1, NaN and infinity give n = 0, which stops at once without the
// subtraction wrapping around.
void ControlItemTimer::Tick() {
  const double period = GetPeriod();
  unsigned long n = period >= 1 && std::isfinite(period) ? static_cast<unsigned long>(period) : 0;
  if (n != 0) {
    --n;
    if (field_) field_->SetValue(static_cast<double>(n));
  }
  if (n == 0) SetRunState(kStopId);
}

void ControlItemTimer::OnTimer(wxTimerEvent&) { Tick(); }

void ControlItemTimer::OnButton(wxCommandEvent& event) { SetRunState(event.GetId()); }

void ControlItemTimer::OnValueEntered(wxCommandEvent&) {
  if (!field_) return;
  duration_ = field_->GetValue();
  if (InverterDocument* document = GetDocument()) {
    document->SetParameterValue(GetParameterId(), pkey::kValue, qv::TypedValue(duration_), true, this, kReplyId);
  }
}

void ControlItemTimer::OnParameterChanged(wxCommandEvent&) { UpdateFromDocument(); }

void ControlItemTimer::Rescale(double factor, int originX, int originY) {
  // label_ is the last child the constructor creates, so when it is set the field and the buttons
  // exist too.
  if (GetSize().GetWidth() <= 0 || GetSize().GetHeight() <= 0 || !label_ || baseFontSize_ <= 0) return;
  int points = static_cast<int>(baseFontSize_ * factor + 0.5);
  // The font never falls below 70 percent of its base: with 10 points, a factor of 0.5 gives 5,
  // which is raised to 7.
  points = std::max(points, static_cast<int>(baseFontSize_ * 0.7));
  wxFont font = label_->GetFont();
  font.SetPointSize(points);
  label_->SetFont(font);
  field_->SetFont(font);
  field_->SetUnitFont(font);
  // Controls grow with the rounded font, not with the factor, so that their texts keep fitting. At
  // 10 points and factor 1.25 the font becomes 13 and the ratio 1.3.
  const double ratio = static_cast<double>(points) / baseFontSize_;
  wxToggleButton* buttons[3] = {start_, startTimer_, stop_};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->SetFont(font);
    buttons[i]->SetMinSize(ScaledSize(buttonSizes_[i], ratio));
  }
  field_->SetMinSize(ScaledSize(fieldSize_, ratio));
  GetSizer()->SetSizeHints(this);
  Layout();
  PlaceAt(originX, originY, factor);
}
