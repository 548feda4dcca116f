/*
 * Connects the wxWizard window, the document and the controller. Page events, timer ticks,
 * notifications and command replies arrive here and are passed to the controller, which answers
 * through the view methods; its commands to the drive go through the nested adapter to the
 * document. Page switches asked for by the controller are queued and carried out in a later event
 * round, so the handler that asked can finish first. On a page change the page prepares itself
 * before the controller enters it, and on a notification the controller acts before the page
 * redraws.
 */
#include "commissioning/selfcommissioning/selfcommissioning.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "app/startup/windowfactories.h"
#include "commissioning/selfcommissioning/selfcompages.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"
#include "documents/inverterdocument.h"
#include "linktypes/spfmessages.h"
#include "link/threads/zelmorevents.h"
#include "platform/clock.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxstocktexts.h"
#include "quendal/quendalevents.h"

wxIMPLEMENT_DYNAMIC_CLASS(SelfCommissioning, wxWizard);

namespace {
int AccessLevel() { return qvx::GetAppServices().GetAccessLevel(); }
}  // namespace

// The document as the controller sees it; notifications and replies come to
// the wizard.
class SelfCommissioning::DocumentDrive : public SelfComDrive {
 public:
  // How long the second family's done page waits for its values (5 s).
  static constexpr uint32_t kReadRounds = 250;
  static constexpr uint32_t kReadRoundMs = 20;

  DocumentDrive(InverterDocument* document, wxEvtHandler* handler) : document_(document), handler_(handler) {}

  // The schematics test comes first, so a document that would pass both tests counts as the main
  // family.
  SelfComFamily GetFamily() const override {
    if (document_ == nullptr) return SelfComFamily::kNone;
    if (document_->UsesSchematics()) return SelfComFamily::kMain;
    return document_->IsQuendal() ? SelfComFamily::kSecond : SelfComFamily::kNone;
  }
  bool IsTypeRDSD() const override { return document_ && document_->IsTypeRDSD(); }
  bool HasFeature(unsigned bit) const override { return document_ && document_->HasFeature(bit); }
  uint32_t GetUInt(uint32_t id) const override {
    return document_ ? document_->GetParameterPropertyUInt(id, wxT("value"), 0) : 0;
  }
  int32_t GetInt(uint32_t id) const override {
    return document_ ? document_->GetParameterPropertyInt(id, wxT("value"), 0) : 0;
  }
  double GetDouble(uint32_t id) const override {
    return document_ ? document_->GetParameterPropertyDouble(id, wxT("value"), -1.0) : -1.0;
  }
  bool IsConnected() const override { return document_ && document_->IsDeviceConnected(); }
  void Request(uint32_t id) override {
    if (document_) document_->RequestParameter(id);
  }
  bool StartMeasurement() override { return document_ && document_->StartSelfCommissioning(handler_); }
  // Passes no handler, unlike start and continue, which name the wizard as the receiver of their
  // replies.
  void StopMeasurement() override {
    if (document_) document_->StopSelfCommissioning(nullptr);
  }
  bool ContinueMeasurement() override { return document_ && document_->ContinueSelfCommissioning(handler_); }
  bool AcknowledgeFault() override { return document_ && document_->AcknowledgeError(nullptr); }
  void RequestFilteredParameters() override {
    if (document_) document_->RequestFilteredParameters();
  }
  bool ReadFilteredParameters() override {
    // Without a connection nothing is asked for, so the caller gets its false at once instead of
    // after the full waiting time.
    if (document_ == nullptr || !document_->IsDeviceConnected()) return false;
    document_->RequestFilteredParameters();
    // Everything asked for before the marker has been answered when the
    // thread reaches it; the answers are then on their way to the document.
    return document_->WaitUntilQueueServed(kReadRounds, kReadRoundMs);
  }
  // The notifications carry kNotificationId, the same id the wizard's constructor binds
  // OnNotification to; the two must stay equal or no value reaches the pages.
  void Listen(uint32_t id) override {
    if (document_) document_->AddListener(handler_, kNotificationId, id);
  }
  // Takes the handler off as a whole, not id by id, so listening to a single id cannot be ended
  // while the others go on.
  void StopListening() override {
    if (document_) document_->RemoveListener(handler_);
  }

 private:
  InverterDocument* document_;
  wxEvtHandler* handler_;
};

// The Next label depends on whether the page has a next page at the time of the call. Code that
// changes the chain of the shown page has to set the label again, as SelfComPageDone::Finish does.
void SelfComSetButtonLabels(wxWizardPage* page) {
  if (page == nullptr) return;
  wxWindow* wizard = page->GetParent();
  if (wizard == nullptr) return;
  if (wxWindow* cancel = wizard->FindWindow(wxID_CANCEL)) cancel->SetLabel(qvx::stock::ButtonCancel.GetText());
  if (wxWindow* next = wizard->FindWindow(wxID_FORWARD)) {
    next->SetLabel(page->GetNext() == nullptr ? qvx::stock::ButtonFinish.GetText()
                                              : qvx::stock::ButtonNext.GetText());
  }
  if (wxWindow* back = wizard->FindWindow(wxID_BACKWARD)) back->SetLabel(qvx::stock::ButtonBack.GetText());
}

bool SelfCommissioning::Execute(InverterDocument* document, wxWindow* parent) {
  wxBitmap bitmap;
  const wxString file = qvx::GetAppServices().GetResourcePath(wxT("selfcom.png"));
  wxImage image;
  wxLogNull quiet;  // a picture that cannot be read is left out
  if (wxFileName::FileExists(file) && image.LoadFile(file, wxBITMAP_TYPE_ANY)) bitmap = wxBitmap(image);
  wxString title = selfcom::Title.GetText();
  if (document) title = document->GetUserReadableName() + wxT(" - ") + title;
  title += wxT(" : ") + qvx::GetAppDisplayName();
  SelfCommissioning wizard(document, parent, wxID_ANY, title, bitmap);
  return wizard.Run();
}

// Leaves drive_, controller_ and all page slots null and binds no handler. Run() then returns
// false for want of an intro page, and the accessors that test controller_ do so for this case.
SelfCommissioning::SelfCommissioning() : timer_(this, kTimerId) {}

SelfCommissioning::SelfCommissioning(InverterDocument* document, wxWindow* parent, int /*id*/,
                                     const wxString& title, const wxBitmap& bitmap)
    : wxWizard(parent, wxID_ANY, title, bitmap), document_(document), timer_(this, kTimerId) {
  // The order matters: the controller keeps references to the drive adapter and to this wizard,
  // and CreatePages asks the controller for the family. Ticks that come before a page is shown are
  // dropped in OnTimer.
  drive_ = std::make_unique<DocumentDrive>(document, this);
  controller_ = std::make_unique<SelfComController>(*drive_, *this, AccessLevel());
  // SelfComPageError's destructor clears the compare values under the same two conditions; keep
  // both places in step.
  if (document_ && AccessLevel() >= 2 && document_->HasFeature(22)) document_->ClearCompareValues();
  Bind(wxEVT_TIMER, &SelfCommissioning::OnTimer, this, kTimerId);
  Bind(wxEVT_COMMAND_ENTER, &SelfCommissioning::OnNotification, this, kNotificationId);
  Bind(wxEVT_WIZARD_PAGE_CHANGING, &SelfCommissioning::OnPageChanging, this);
  Bind(wxEVT_WIZARD_PAGE_CHANGED, &SelfCommissioning::OnPageChanged, this);
  Bind(wxEVT_WIZARD_CANCEL, &SelfCommissioning::OnCancelWizard, this);
  Bind(zelmorEVT_START_SELF_COM_REPLY, &SelfCommissioning::OnStartReply, this);
  Bind(zelmorEVT_CONTINUE_SELF_COM_REPLY, &SelfCommissioning::OnContinueReply, this);
  Bind(quendalEVT_PARAMETER_SET, &SelfCommissioning::OnSecondFamilyReply, this);
  CreatePages();
  StartTimer();
}

// The document outlives the wizard and must not keep it as a listener. The pages are child windows
// and are destroyed by the base class after this body and after the members, so a page destructor
// must not reach for the controller or the drive adapter.
SelfCommissioning::~SelfCommissioning() {
  timer_.Stop();
  if (document_) {
    document_->RemoveListener(this);
    document_->UpdateAllViews();
  }
}

void SelfCommissioning::CreatePages() {
  using Id = SelfComPageId;
  const SelfComFamily family = controller_->GetFamily();
  const bool rdsd = document_ && document_->IsTypeRDSD();
  // The wizard owns the page as its child window; pages_ only points to it, and the slot of a page
  // that is not created stays null. Being in the page area sizer lets the page count towards the
  // wizard's size.
  auto add = [this](SelfComPageBase* page) {
    pages_[static_cast<size_t>(page->GetPageId())] = page;
    GetPageAreaSizer()->Add(page);
  };
  add(new SelfComPageIntro(this));
  add(new SelfComPageRelease(document_, this));
  add(new SelfComPageStandstill(document_, this));
  add(new SelfComPageStart(document_, this));
  add(new SelfComPageActivation(document_, this));
  add(new SelfComPageProcessActive(document_, this));
  add(new SelfComPageProcessReset(document_, this));
  add(new SelfComPageDone(document_, this));
  add(new SelfComPageError(document_, this));
  if (SelfComController::HasPage(family, rdsd, Id::kConfig)) add(new SelfComPageConfig(document_, this));
  if (SelfComController::HasPage(family, rdsd, Id::kPaused)) add(new SelfComPageProcessPaused(document_, this));
  for (const SelfComLink& link : SelfComController::PageLinks(family, rdsd)) {
    SelfComPageBase* from = GetPage(link.from);
    SelfComPageBase* to = GetPage(link.to);
    // Config and paused pages do not exist for every family and board type, so a step that names
    // an absent page is left out.
    if (from == nullptr || to == nullptr) continue;
    from->SetNext(to);
    // For a linked step the target keeps no previous page, which is what bars the way back.
    if (link.chained) to->SetPrev(from);
  }
}

wxWizardPage* SelfCommissioning::GetFirstPage() const { return GetPage(SelfComPageId::kIntro); }

bool SelfCommissioning::Run() {
  if (GetFirstPage() == nullptr) return false;
  return RunWizard(GetFirstPage());
}

SelfComPageBase* SelfCommissioning::GetShownPage() const {
  return dynamic_cast<SelfComPageBase*>(GetCurrentPage());
}

void SelfCommissioning::SetErrorText(const wxString& text) {
  if (controller_) controller_->SetErrorText(text);
}

const wxString& SelfCommissioning::GetErrorText() const {
  // Static, because a reference is returned and must stay valid when there is no controller to
  // hold the text.
  static const wxString kNone;
  return controller_ ? controller_->GetErrorText() : kNone;
}

void SelfCommissioning::InsertParameterSorted(std::vector<uint32_t>& ids, std::vector<double>& keys,
                                              uint32_t id) const {
  if (document_ == nullptr || !document_->CanReadParameter(id)) return;
  // Group 2 with index 366 gives the key 2366. A parameter with neither property gets -1001 and so
  // sorts ahead of regular ones. `keys` runs parallel to `ids` and has to be passed along
  // unchanged from one insertion to the next.
  const double key = document_->GetParameterPropertyInt(id, wxT("group"), -1) * 1000.0 +
                     document_->GetParameterPropertyInt(id, wxT("group_index"), -1);
  InverterDocument::InsertSorted(ids, keys, id, key);
}

// Entry, notification and tick times all come from here, so the controller can subtract one from
// another; a time from a different clock must not be mixed in.
int64_t SelfCommissioning::NowMs() { return qv::platform::MonotonicNanoseconds() / 1000000; }

void SelfCommissioning::OnTimer(wxTimerEvent& /*event*/) {
  if (controller_ && GetShownPage()) controller_->OnTick(NowMs());
}

void SelfCommissioning::OnNotification(wxCommandEvent& event) {
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  SelfComPageBase* page = GetShownPage();
  // An event that was already queued when listening ended can still arrive, and is dropped here.
  if (!controller_ || page == nullptr || !controller_->IsListening(id)) return;
  controller_->OnNotification(id, NowMs());
  // The controller may have stopped listening or opened a modal dialog in which the page changed;
  // the page gets the value only if it is still shown and the id still listened to.
  if (GetShownPage() == page && controller_->IsListening(id)) page->OnValue(id);
}

void SelfCommissioning::OnPageChanging(wxWizardEvent& event) {
  event.Skip();
  if (auto* page = dynamic_cast<SelfComPageBase*>(event.GetPage())) {
    controller_->OnLeave(page->GetPageId());
    // Pages such as the measurement page turn Next off on entry. The paused page touches only Back
    // in its entry steps, so without this it could inherit a disabled Next button.
    if (wxWindow* next = FindWindow(wxID_FORWARD)) next->Enable();
  }
}

void SelfCommissioning::OnPageChanged(wxWizardEvent& event) {
  event.Skip();
  auto* page = dynamic_cast<SelfComPageBase*>(event.GetPage());
  if (page == nullptr) return;
  SelfComSetButtonLabels(page);
  // Has to run before OnEnter: buttons and blocks that the controller's entry steps turn on would
  // otherwise be reset by the page's own preparation.
  page->BeforeEntry();
  controller_->OnEnter(page->GetPageId(), NowMs());
  // A page switched away from inside its entry steps is left at once.
  if (GetCurrentPage() == page) page->AfterEntry();
}

void SelfCommissioning::OnCancelWizard(wxWizardEvent& event) {
  event.Skip();
  pending_ = SelfComPageId::kCount;
  if (auto* page = dynamic_cast<SelfComPageBase*>(event.GetPage())) controller_->OnCancel(page->GetPageId());
}

void SelfCommissioning::OnStartReply(wxCommandEvent& event) {
  if (auto* reply = dynamic_cast<ZelmorStatusWxEvent*>(&event)) controller_->OnStartReply(reply->GetStatus());
}

void SelfCommissioning::OnContinueReply(wxCommandEvent& event) {
  if (auto* reply = dynamic_cast<ZelmorStatusWxEvent*>(&event)) controller_->OnContinueReply(reply->GetStatus());
}

void SelfCommissioning::OnSecondFamilyReply(wxCommandEvent& event) {
  // A parameter-set reply of the second family is treated as the answer to the start command; no
  // reply of this kind is passed on as one to continue.
  if (auto* reply = dynamic_cast<QuendalParameterSetWxEvent*>(&event)) controller_->OnStartReply(reply->GetStatus());
}

void SelfCommissioning::ShowPage(SelfComPageId page) {
  // The error page is not displaced by a later request of the same round.
  if (pending_ == SelfComPageId::kError) return;
  // One call is queued for a round; a further request before it runs only replaces the target
  // page.
  const bool queued = pending_ != SelfComPageId::kCount;
  pending_ = page;
  if (!queued) CallAfter(&SelfCommissioning::SwitchPending);
}

void SelfCommissioning::SwitchPending() {
  const SelfComPageId target = pending_;
  pending_ = SelfComPageId::kCount;
  SelfComPageBase* page = GetPage(target);
  SelfComPageBase* shown = GetShownPage();
  // A request for the page already shown is dropped, since switching would run its leaving and
  // entry steps again, and nothing is switched once the modal run is over.
  if (page == nullptr || shown == nullptr || page == shown || !IsModal()) return;
  controller_->OnLeave(shown->GetPageId());
  if (wxWindow* next = FindWindow(wxID_FORWARD)) next->Enable();
  // Names the base class to get wxWidgets' own switch instead of the queueing overload. The
  // direction is always forward, even for a target that comes earlier in the page order.
  wxWizard::ShowPage(page, true);
}

int SelfCommissioning::ReadResults(SelfComPageId page) {
  return app::RunDocumentRun(app::DocumentRunKind::kReadSelfCommissioning, GetPage(page), document_);
}

bool SelfCommissioning::ShowDoneResults() {
  auto* done = dynamic_cast<SelfComPageDone*>(GetPage(SelfComPageId::kDone));
  return done && done->ShowResults();
}

void SelfCommissioning::FinishDonePage(bool secondPass) {
  if (auto* done = dynamic_cast<SelfComPageDone*>(GetPage(SelfComPageId::kDone))) done->Finish(secondPass);
}

void SelfCommissioning::ShowErrorReading() {
  if (auto* error = dynamic_cast<SelfComPageError*>(GetPage(SelfComPageId::kError))) error->ShowReading();
}

void SelfCommissioning::ShowErrorResults() {
  if (auto* error = dynamic_cast<SelfComPageError*>(GetPage(SelfComPageId::kError))) error->ShowResults();
}

bool SelfCommissioning::ConfirmAcknowledge() {
  const long style = qvx::kMsgYes | qvx::kMsgNo | qvx::kMsgIconQuestion;
  // Any answer other than Yes, including closing the box, counts as a refusal.
  return qvx::ShowMessage(this, selfcom::AcknowledgeQuestion.GetText(), selfcom::Title.GetText(), style) == wxID_YES;
}

void SelfCommissioning::ReportUnexpectedCase(int line) {
  qvx::ShowErrorMessage(
      this, SPF::DefaultCaseText.Format(wxT("0"), wxT("selfcommissioning"), wxString::Format(wxT("%d"), line)),
      nullptr, qvx::kMsgErrorBox);
}
