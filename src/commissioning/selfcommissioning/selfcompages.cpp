/*
 * Builds the wizard's pages and keeps their texts, buttons and values in step with the drive. Each
 * constructor creates the full set of blocks and hides those not needed yet; BeforeEntry sets the
 * buttons for the visit, and OnValue redraws when a listened parameter changes. The release and
 * standstill pages take their verdict from the controller, while the config, measurement and pause
 * pages read the document. The done and error pages share one result list and are filled by calls
 * from the wizard, the done page first with ShowResults and then with Finish.
 */
#include "commissioning/selfcommissioning/selfcompages.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/startup/brand.h"
#include "app/startup/windowfactories.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/selfcommissioning/selfcomdisplay.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfparameterids.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/textwrapper.h"

using namespace selfcomid;

namespace {

// Yellow marks a state the operator is asked to change, red a fault or an unknown state.
const wxColour kYellow(255, 215, 0);
const wxColour kRed(255, 64, 64);
constexpr int kBorder = 5;

wxString Brand() { return app::brand::Name.GetText(); }
wxString Padded(const qvx::ResText& text) { return wxT(" ") + text.GetText() + wxT(" "); }

}  // namespace

// ---- SelfComMessageLine ------------------------------------------------------

SelfComMessageLine::SelfComMessageLine(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  // wxAutoBufferedPaintDC needs this style. The background is then not erased beforehand, so
  // OnPaint has to fill the whole area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  colour_ = parent->GetBackgroundColour();
  // Eight pixels more than the text height, which leaves about four above and below the centred
  // label.
  SetMinSize(wxSize(-1, GetCharHeight() + 8));
  Bind(wxEVT_PAINT, &SelfComMessageLine::OnPaint, this);
}

bool SelfComMessageLine::SetMessage(const wxString& label, const wxColour& background) {
  // State updates set the same message again and again; returning early saves the repaint, and the
  // result tells the caller whether anything changed.
  if (label == label_ && background == colour_) return false;
  label_ = label;
  colour_ = background;
  Refresh();
  return true;
}

// Works only from its arguments, so it can draw on any device context. A label 16 pixels high in a
// line of 24 starts at y = 4, and an empty label leaves just the coloured bar.
void SelfComMessageLine::DrawMessageLine(wxDC& dc, const wxSize& size, const wxString& label,
                                         const wxColour& background) {
  dc.SetBrush(wxBrush(background));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, size.x, size.y);
  if (label.empty()) return;
  dc.SetTextForeground(*wxBLACK);
  const wxSize extent = dc.GetTextExtent(label);
  dc.DrawText(label, 2, (size.y - extent.y) / 2);
}

void SelfComMessageLine::OnPaint(wxPaintEvent& /*event*/) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetFont(GetFont());
  DrawMessageLine(dc, GetClientSize(), label_, colour_);
}

// ---- SelfComPageBase ---------------------------------------------------------

SelfComPageBase::SelfComPageBase(SelfCommissioning* wizard, InverterDocument* document, SelfComPageId id)
    : wxWizardPageSimple(wizard), document_(document), wizard_(wizard), id_(id) {}

SelfComFamily SelfComPageBase::Family() const {
  return wizard_->GetController() ? wizard_->GetController()->GetFamily() : SelfComFamily::kNone;
}

// The text gets a panel of its own, so a page can show or hide the whole block through the
// returned window. The caller must call Layout() afterwards to close or open the gap.
wxWindow* SelfComPageBase::AddTextBlock(wxSizer* sizer, const wxString& text, int proportion) {
  auto* panel = new wxPanel(this, wxID_ANY);
  panel->SetSizer(qvx::CreateTextSizer(panel, text));
  sizer->Add(panel, proportion, wxEXPAND | wxALL, kBorder);
  return panel;
}

// The buttons belong to the wizard, not to the page, so a change made here outlasts the page until
// another page or the wizard sets the button again.
void SelfComPageBase::EnableButton(int id, bool enable) const {
  if (wxWindow* button = wizard_->FindWindow(id)) button->Enable(enable);
}

void SelfComPageBase::ShowButton(int id, bool show) const {
  if (wxWindow* button = wizard_->FindWindow(id)) button->Show(show);
}

// ---- Intro -------------------------------------------------------------------

SelfComPageIntro::SelfComPageIntro(SelfCommissioning* wizard) : SelfComPageBase(wizard, nullptr, SelfComPageId::kIntro) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  AddTextBlock(sizer, selfcom::Intro.Format(Brand()));
  SetSizer(sizer);
}

// ---- Release -----------------------------------------------------------------

SelfComPageRelease::SelfComPageRelease(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kRelease) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Stays in the text when there is no document, no templates, or a document of neither family.
  wxString stateText = wxT("???");
  InverterParameterTemplates* templates = document ? document->GetTemplates() : nullptr;
  if (templates && document->UsesSchematics()) {
    stateText = templates->GetStateText(3);
  } else if (templates && document->IsQuendal()) {
    stateText = templates->GetStateText(0);
  }
  AddTextBlock(sizer, selfcom::Release.Format(stateText));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, document ? document->GetParameterLabel(kDriveState) : wxString()), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  state_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), wxTE_READONLY);
  row->Add(state_, 1, wxALIGN_CENTER_VERTICAL);
  sizer->Add(row, 0, wxEXPAND | wxALL, kBorder);
  message_ = new SelfComMessageLine(this);
  sizer->Add(message_, 0, wxEXPAND | wxALL, kBorder);
  SetSizer(sizer);
}

// Next is enabled only while the controller sees the drive as released. The remaining states are
// tested from the expected one to the unknown one, so red "unknown" is what is left when neither
// waiting nor a fault applies. OnValue calls this after the controller has handled the same
// notification.
void SelfComPageRelease::UpdateState() {
  const SelfComController* controller = Wizard()->GetController();
  if (controller == nullptr) return;
  if (controller->IsReleased()) {
    EnableButton(wxID_FORWARD, true);
    if (!message_->GetMessage().empty()) message_->SetMessage(wxString(), GetBackgroundColour());
  } else {
    EnableButton(wxID_FORWARD, false);
    if (controller->IsAwaitingRelease()) {
      message_->SetMessage(Padded(selfcom::AssertRelease), kYellow);
    } else if (controller->IsFault()) {
      message_->SetMessage(Padded(selfcom::ErrorRelease), kRed);
    } else {
      message_->SetMessage(Padded(selfcom::UnknownState), kRed);
    }
  }
  // Outside the branches, so the state field follows the drive in each of the cases above.
  if (document_) document_->ShowActualState(state_);
}

void SelfComPageRelease::OnValue(uint32_t id) {
  if (id == kDriveState) UpdateState();
}

// ---- Standstill --------------------------------------------------------------

SelfComPageStandstill::SelfComPageStandstill(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kStandstill) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  AddTextBlock(sizer, selfcom::Standstill.Format(Brand()));
  message_ = new SelfComMessageLine(this);
  sizer->Add(message_, 0, wxEXPAND | wxALL, kBorder);
  SetSizer(sizer);
}

// Next follows the standstill state in both directions: it is taken away again if the motor starts
// to turn while the page is shown.
void SelfComPageStandstill::UpdateState() {
  const SelfComController* controller = Wizard()->GetController();
  if (controller == nullptr) return;
  if (controller->IsStandstill()) {
    EnableButton(wxID_FORWARD, true);
    // Drawn on the page's own background, so the confirmation reads as plain text and not as a
    // warning bar.
    message_->SetMessage(selfcom::StandstillOk.GetText(), GetBackgroundColour());
  } else {
    EnableButton(wxID_FORWARD, false);
    message_->SetMessage(Padded(selfcom::AssertStandstill), kYellow);
  }
}

void SelfComPageStandstill::OnValue(uint32_t id) {
  if (id == kStandstill) UpdateState();
}

// ---- Config ------------------------------------------------------------------

SelfComPageConfig::SelfComPageConfig(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kConfig) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const bool rdsd = document && document->IsTypeRDSD();
  // Only one of the two mode parameters gets an item. On RD/SD drives it starts hidden and is
  // shown by UpdateItems, whose change list names kModeRDSD as visible.
  wxWindow* mode = AddParameterItem(sizer, rdsd ? kModeRDSD : kMode, wxEXPAND);
  if (rdsd && mode) mode->Hide();
  auto* basic = new wxStaticBoxSizer(wxVERTICAL, this, selfcom::ConfigBasic.GetText());
  for (uint32_t id : selfcom::kConfigItems) AddParameterItem(basic, id, wxEXPAND);
  sizer->Add(basic, 0, wxEXPAND | wxALL, kBorder);
  SetSizer(sizer);
  sizer_ = sizer;
  basic_ = basic;
}

// Returns null, and records nothing, when no control can be made for the parameter; later
// visibility changes for that id then find no window and are skipped.
wxWindow* SelfComPageConfig::AddParameterItem(wxSizer* sizer, uint32_t id, int flag) {
  app::ControlItemInterface* item = app::CreateControlItemForParameter(
      id, document_, qvx::PropertyMap(), this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("ControlItem"));
  wxWindow* window = item ? item->GetItemWindow() : nullptr;
  if (window == nullptr) return nullptr;
  sizer->Add(window, 0, flag);
  items_.emplace_back(id, window);
  return window;
}

wxWindow* SelfComPageConfig::GetItem(uint32_t id) const {
  for (const auto& [itemId, window] : items_) {
    if (itemId == id) return window;
  }
  return nullptr;
}

void SelfComPageConfig::BeforeEntry() {
  // Finish() chains this page behind the done page for the second pass, and Back must not return
  // there. The null test keeps a page without predecessor from matching an absent done page.
  if (GetPrev() != nullptr && GetPrev() == Wizard()->GetPage(SelfComPageId::kDone)) {
    EnableButton(wxID_BACKWARD, false);
  }
  UpdateItems();
}

void SelfComPageConfig::UpdateItems() {
  if (sizer_ == nullptr || document_ == nullptr || !document_->UsesSchematics()) return;
  const bool rdsd = document_->IsTypeRDSD();
  // A missing value counts as mode 0, for which ConfigItemChanges hides no item of the box on a
  // drive other than RD/SD.
  const int mode = document_->GetParameterPropertyInt(rdsd ? kModeRDSD : kMode, wxT("value"), 0);
  for (const auto& [id, shown] : selfcom::ConfigItemChanges(rdsd, mode)) {
    if (id == 0x20146) continue;  // never hidden
    // The change list names both mode parameters, but only one has an item here, so a missing
    // window is normal.
    if (wxWindow* item = GetItem(id)) item->Show(shown);
  }
  sizer_->Layout();
  Layout();
}

void SelfComPageConfig::OnValue(uint32_t id) {
  if (id == kMode || id == kModeRDSD) UpdateItems();
}

// ---- Start, activation -------------------------------------------------------

SelfComPageStart::SelfComPageStart(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kStart) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Takes the same stock text as the wizard's Next button, so the instruction and the button agree
  // in every language.
  AddTextBlock(sizer, selfcom::Start.Format(Brand(), qvx::stock::ButtonNext.GetText()));
  SetSizer(sizer);
}

SelfComPageActivation::SelfComPageActivation(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kActivation) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  AddTextBlock(sizer, selfcom::Activating.GetText());
  SetSizer(sizer);
}

// With both buttons off the operator can only cancel; moving on is up to the controller, which
// switches the page through the wizard.
void SelfComPageActivation::BeforeEntry() {
  EnableButton(wxID_BACKWARD, false);
  EnableButton(wxID_FORWARD, false);
}

// ---- Measurement -------------------------------------------------------------

SelfComPageProcessActive::SelfComPageProcessActive(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kMeasurement) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  AddTextBlock(row, selfcom::Active.GetText());
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, 20));
  gauge_->Hide();
  row->Add(gauge_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
  sizer->Add(row, 0, wxEXPAND);
  SetSizer(sizer);
}

void SelfComPageProcessActive::BeforeEntry() {
  EnableButton(wxID_BACKWARD, false);
  EnableButton(wxID_FORWARD, false);
  // Only these drives get the progress bar. It is never hidden again, so it is still there when
  // the page is entered a second time after a pause.
  if (Family() == SelfComFamily::kMain && document_ && !document_->IsTypeRDSD() && document_->HasFeature(57)) {
    gauge_->Show();
    Layout();
  }
}

void SelfComPageProcessActive::OnValue(uint32_t id) {
  if (id != kProgress || document_ == nullptr) return;
  const uint32_t value = document_->GetParameterPropertyUInt(kProgress, wxT("value"), 0);
  // Limited while still unsigned, since the gauge's range ends at 100: a value of 250 shows as
  // 100, and a very large one cannot turn negative in the cast.
  gauge_->SetValue(static_cast<int>(std::min<uint32_t>(value, 100)));
}

// ---- Paused ------------------------------------------------------------------

SelfComPageProcessPaused::SelfComPageProcessPaused(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kPaused) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The blocks left visible here, pause and standstill, match the defaults of PauseBlocks. They
  // are what the operator sees if the first step read is 0 or 4.
  pause_ = AddTextBlock(sizer, selfcom::Pause.GetText());
  standstill_ = AddTextBlock(sizer, selfcom::Standstill.GetText() + wxT("\n") + selfcom::StandstillOk.GetText());
  reluctance_ = AddTextBlock(sizer, selfcom::PausePMASynRM.GetText());
  reluctance_->Hide();
  warning_ = new wxPanel(this, wxID_ANY);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  wxImage image;
  const wxString file = qvx::GetAppServices().GetResourcePath(wxT("warning.png"));
  wxLogNull quiet;  // a picture that cannot be read is left out
  if (wxFileName::FileExists(file) && image.LoadFile(file, wxBITMAP_TYPE_ANY)) {
    row->Add(new wxStaticBitmap(warning_, wxID_ANY, wxBitmap(image)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
  }
  row->Add(qvx::CreateTextSizer(warning_, selfcom::PausePMASynRMWarning.GetText()), 1, wxALIGN_CENTER_VERTICAL);
  warning_->SetSizer(row);
  warning_->Hide();
  sizer->Add(warning_, 0, wxEXPAND | wxALL, kBorder);
  acceleration_ = AddTextBlock(sizer, selfcom::PauseAccTests.GetText());
  acceleration_->Hide();
  SetSizer(sizer);
}

void SelfComPageProcessPaused::BeforeEntry() {
  // Next is left alone, because the operator uses it to confirm the pause.
  EnableButton(wxID_BACKWARD, false);
  if (document_) ShowStep(document_->GetParameterPropertyUInt(kPauseStep, wxT("value"), 0));
}

void SelfComPageProcessPaused::ShowStep(uint32_t step) {
  // The blocks of the step before stay as they are: after step 6, a step 0 still shows the
  // acceleration text.
  if (step == 0 || step == 4) return;
  const bool feature51 = document_ && document_->HasFeature(51);
  const selfcom::PauseBlocks blocks = selfcom::PauseBlocksForStep(step, feature51);
  pause_->Show(blocks.pause);
  standstill_->Show(blocks.standstill);
  reluctance_->Show(blocks.reluctance);
  warning_->Show(blocks.warning);
  acceleration_->Show(blocks.accelerationTests);
  Layout();
}

void SelfComPageProcessPaused::OnValue(uint32_t id) {
  // The notification carries only the id, so the step is read again from the document.
  if (id == kPauseStep && document_) ShowStep(document_->GetParameterPropertyUInt(kPauseStep, wxT("value"), 0));
}

// ---- Reset -------------------------------------------------------------------

SelfComPageProcessReset::SelfComPageProcessReset(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kReset) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  AddTextBlock(sizer, selfcom::Init.GetText());
  SetSizer(sizer);
}

// As on the activation page, the operator cannot move on from here; the controller decides when
// the page ends.
void SelfComPageProcessReset::BeforeEntry() {
  EnableButton(wxID_BACKWARD, false);
  EnableButton(wxID_FORWARD, false);
}

// ---- Result list -------------------------------------------------------------

std::vector<uint32_t> SelfComResultList(SelfCommissioning* wizard, InverterDocument* document, bool* secondPass) {
  std::vector<uint32_t> ids;
  std::vector<double> keys;
  // Cleared before the first return, so the caller gets a defined answer without a document as
  // well.
  if (secondPass) *secondPass = false;
  if (document == nullptr) return ids;
  constexpr uint32_t kResultGroup = 0x21;
  constexpr int kModeIndex = 366;
  for (uint32_t i = 1; i <= 16; ++i) {
    const uint32_t entry = SPF::MakeId(kResultGroup, i);
    if (!document->HasParameter(entry) || !document->HasParameter(SPF::MakeId(kResultGroup, i + 16))) continue;
    const int index = document->GetParameterPropertyInt(entry, wxT("value"), 0);
    // 366 is 0x16E, so this entry names 0x2016E, the motor-control mode. The flag is set before
    // the read permission is checked; a second pass can therefore follow even if the mode is
    // missing from the list.
    if (index == kModeIndex && secondPass) *secondPass = true;
    // 0 is no entry; an index beyond the parameter range (the drive's 0xFFFF
    // for an unused entry) names no parameter either.
    const uint32_t id = index > 0 ? SPF::MakeId(2, static_cast<uint32_t>(index)) : 0;
    if (id != 0) wizard->InsertParameterSorted(ids, keys, id);
  }
  return ids;
}

namespace {

// The "Identified parameters" box with its grid (none while the parameter
// views are not built).
wxWindow* AddResultsBox(wxWindow* page, wxSizer* sizer, wxWindow** grid) {
  // The panel around the box lets the pages show and hide frame and grid with one call.
  auto* box = new wxPanel(page, wxID_ANY);
  auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, box, selfcom::SelfComResults.GetText());
  const auto& factory = app::GetWindowFactories().parameterListGrid;
  *grid = factory ? factory(boxSizer->GetStaticBox(), wxT("panel")) : nullptr;
  if (*grid) {
    (*grid)->SetMinSize(wxSize(-1, 120));
    boxSizer->Add(*grid, 1, wxEXPAND | wxALL, 2);
  }
  box->SetSizer(boxSizer);
  sizer->Add(box, 1, wxEXPAND | wxALL, kBorder);
  return box;
}

void ShowList(wxWindow* grid, InverterDocument* document, const std::vector<uint32_t>& ids, bool comparison) {
  const auto& show = app::GetWindowFactories().showParameterList;
  // Does nothing without a grid, so the pages need no test of their own.
  if (grid && show) show(grid, document, ids, comparison);
}

}  // namespace

// ---- Done --------------------------------------------------------------------

SelfComPageDone::SelfComPageDone(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kDone) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  reading_ = AddTextBlock(sizer, selfcom::Read.GetText());
  finished_ = AddTextBlock(sizer, selfcom::Done.Format(Brand()));
  finished_->Hide();
  pm_ = AddTextBlock(sizer, selfcom::SelfstartPMSM.Format(Brand()));
  pm_->Hide();
  reluctance_ = AddTextBlock(sizer, selfcom::SelfstartRSM.Format(Brand()));
  reluctance_->Hide();

  ratingBox_ = new wxPanel(this, wxID_ANY);
  auto* ratingSizer = new wxStaticBoxSizer(wxVERTICAL, ratingBox_, selfcom::Rating.GetText());
  wxWindow* box = ratingSizer->GetStaticBox();
  rating_ = new wxStaticText(box, wxID_ANY, wxT("-"));
  ratingSizer->Add(rating_, 0, wxALL, 2);
  details_ = new wxPanel(box, wxID_ANY);
  auto* detailSizer = new wxBoxSizer(wxHORIZONTAL);
  // Puts a label and its value side by side and returns the value's control, which ShowResults
  // fills later.
  auto addPair = [this, detailSizer](const qvx::ResText& label) {
    detailSizer->Add(new wxStaticText(details_, wxID_ANY, label.GetText()), 0, wxALIGN_CENTER_VERTICAL);
    auto* value = new wxStaticText(details_, wxID_ANY, wxT("-"));
    detailSizer->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    return value;
  };
  score_ = addPair(selfcom::Score);
  saliency_ = addPair(selfcom::SaliencyRatio);
  harmonics_ = addPair(selfcom::Harmonics);
  details_->SetSizer(detailSizer);
  details_->Hide();
  ratingSizer->Add(details_, 0, wxEXPAND | wxALL, 2);
  ratingBox_->SetSizer(ratingSizer);
  sizer->Add(ratingBox_, 0, wxEXPAND | wxALL, kBorder);

  resultsBox_ = AddResultsBox(this, sizer, &grid_);
  resultsBox_->Hide();
  // Starts the grid with an empty list; the real one comes with ShowResults once the values are
  // read.
  ShowList(grid_, document_, {}, false);
  SetSizer(sizer);
}

void SelfComPageDone::BeforeEntry() {
  EnableButton(wxID_BACKWARD, false);
  // Finish() brings Cancel back when a second pass follows, and the error page does so on its own
  // entry.
  ShowButton(wxID_CANCEL, false);
  // Finish waits until the values are read (both families).
  EnableButton(wxID_FORWARD, false);
  Layout();
  Wizard()->Layout();
}

// Fills the page from values that must already be in the document. A rating above 0 shows the
// rating box, while -1 and -2 each show a text block of their own and 0 shows neither. Next is
// enabled whatever the rating is. The result tells whether the list named the motor-control mode.
bool SelfComPageDone::ShowResults() {
  const int r = document_ ? document_->GetParameterPropertyInt(kRating, wxT("value"), 0) : 0;
  if (const qvx::ResText* text = selfcom::RatingText(r)) rating_->SetLabel(text->GetText());
  if (r == -1) pm_->Show();
  if (r == -2) reluctance_->Show();
  if (r > 0) {
    score_->SetLabel(selfcom::ScoreLine(r));
    // document_ needs no test here: without a document r is 0 and this branch is not reached.
    saliency_->SetLabel(selfcom::SaliencyLine(document_->GetParameterPropertyDouble(kSaliency, wxT("value"), 0.0)));
    harmonics_->SetLabel(
        selfcom::HarmonicsLine(document_->GetParameterPropertyDouble(kHarmonics, wxT("value"), 0.0)));
  }
  ids_ = SelfComResultList(Wizard(), document_, &secondPass_);
  ShowList(grid_, document_, ids_, false);
  ratingBox_->Show(r > 0);
  // The three single values are for access level 4 and above; lower levels see only the rating
  // text.
  details_->Show(r > 0 && qvx::GetAppServices().GetAccessLevel() >= 4);
  // The page can be shown twice, so a text left over from an earlier pass is removed when the new
  // rating is 0 or more.
  if (r >= 0) {
    pm_->Hide();
    reluctance_->Hide();
  }
  resultsBox_->Show(!ids_.empty());
  reading_->Hide();
  EnableButton(wxID_FORWARD, true);
  Layout();
  return secondPass_;
}

// Decides where Next leads. For a second pass the config page becomes the next page and Cancel
// returns; otherwise, or if there is no config page, the chain ends here and the button becomes
// Finish. It relies on ShowResults having filled the page before.
void SelfComPageDone::Finish(bool secondPass) {
  auto* config = dynamic_cast<wxWizardPageSimple*>(Wizard()->GetPage(SelfComPageId::kConfig));
  if (secondPass && config) {
    SetNext(config);
    config->SetPrev(this);
    secondPass_ = false;
    if (wxWindow* next = Wizard()->FindWindow(wxID_FORWARD)) next->SetLabel(qvx::stock::ButtonNext.GetText());
    ShowButton(wxID_CANCEL, true);
    ShowButton(wxID_FORWARD, true);
    EnableButton(wxID_FORWARD, true);
    if (auto* measurement = dynamic_cast<SelfComPageProcessActive*>(Wizard()->GetPage(SelfComPageId::kMeasurement))) {
      // The gauge still shows the progress of the first pass and would start the second one with
      // it.
      measurement->GetGauge()->SetValue(0);
    }
  } else {
    reading_->Hide();
    finished_->Show();
    // After a second pass the config page is still chained from the first one; without this, Next
    // would lead into a third. It must come before the labels are set, as they depend on the next
    // page.
    SetNext(nullptr);
    SelfComSetButtonLabels(this);
    EnableButton(wxID_FORWARD, true);
  }
  Layout();
}

// ---- Error -------------------------------------------------------------------

SelfComPageError::SelfComPageError(InverterDocument* document, SelfCommissioning* wizard)
    : SelfComPageBase(wizard, document, SelfComPageId::kError) {
  // Kept as a member because BeforeEntry adds the error text later, when it is known.
  sizer_ = new wxBoxSizer(wxVERTICAL);
  AddTextBlock(sizer_, selfcom::SelfComError.GetText());
  reading_ = AddTextBlock(sizer_, selfcom::Read.GetText());
  reading_->Hide();
  resultsBox_ = AddResultsBox(this, sizer_, &grid_);
  resultsBox_->Hide();
  ShowList(grid_, document_, {}, false);
  SetSizer(sizer_);
}

SelfComPageError::~SelfComPageError() {
  // Drops the comparison values when the wizard closes, under the same conditions as its
  // constructor. The wizard's own members are already gone by then, so only the document is used
  // here.
  if (document_ && qvx::GetAppServices().GetAccessLevel() >= 2 && document_->HasFeature(22)) {
    document_->ClearCompareValues();
  }
}

void SelfComPageError::BeforeEntry() {
  EnableButton(wxID_BACKWARD, false);
  EnableButton(wxID_FORWARD, false);
  // The done page hides Cancel. With Back and Next off it is the only button left for closing the
  // wizard from here.
  ShowButton(wxID_CANCEL, true);
  EnableButton(wxID_CANCEL, true);
  const wxString& text = Wizard()->GetErrorText();
  // The block is replaced only for a new, non-empty text, so entering the page again with the same
  // error does not add it twice. Destroying the old panel also takes it out of the sizer.
  if (!text.empty() && text != shownError_) {
    if (errorBlock_) errorBlock_->Destroy();
    errorBlock_ = AddTextBlock(sizer_, wxT("\n") + text, 1);
    shownError_ = text;
  }
  Layout();
}

void SelfComPageError::ShowReading() {
  reading_->Show();
  Layout();
}

void SelfComPageError::ShowResults() {
  // No second pass is offered after an error, so the flag is not asked for.
  ids_ = SelfComResultList(Wizard(), document_, nullptr);
  ShowList(grid_, document_, ids_, true);
  reading_->Hide();
  // Unlike on the done page, the box appears even when the list is empty.
  resultsBox_->Show();
  Layout();
}
