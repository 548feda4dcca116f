#pragma once
// The self-commissioning wizard: a modal wxWizard over one document that
// leads the operator through the drive's motor identification. It owns the
// pages, the 500 ms poll and the controller that decides the course; it
// carries out the controller's decisions (page switches, the modal read of
// the results, the operator's question before a fault is acknowledged).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/timer.h>
#include <wx/wizard.h>

#include "commissioning/selfcommissioning/selfcomcontroller.h"

class InverterDocument;
class SelfComPageBase;
class SelfComPageConfig;
class SelfComPageDone;
class SelfComPageError;
class SelfComPageProcessActive;
class SelfComPageProcessPaused;
class SelfComPageProcessReset;
class SelfComPageRelease;
class SelfComPageStandstill;

class SelfCommissioning : public wxWizard, public SelfComView {
 public:
  static constexpr int kTimerId = 6000;
  static constexpr int kTimerMs = 500;
  // The window id of the wizard's parameter-change notifications.
  static constexpr int kNotificationId = 7233;

  // Runs the wizard modally for the document; true when it ended with
  // Finish.
  static bool Execute(InverterDocument* document, wxWindow* parent);

  // An empty wizard (run-time creation).
  SelfCommissioning();
  // The id is not used: the wizard always takes any id.
  SelfCommissioning(InverterDocument* document, wxWindow* parent, int id, const wxString& title,
                    const wxBitmap& bitmap);
  ~SelfCommissioning() override;

  void SetErrorText(const wxString& text);
  const wxString& GetErrorText() const;

  // Inserts the parameter, when the user may read it, before the first id
  // whose key ("group" x 1000 + "group_index") is greater.
  void InsertParameterSorted(std::vector<uint32_t>& ids, std::vector<double>& keys, uint32_t id) const;

  InverterDocument* GetDocument() const { return document_; }
  SelfComController* GetController() const { return controller_.get(); }
  SelfComPageBase* GetPage(SelfComPageId id) const { return pages_[static_cast<size_t>(id)]; }
  SelfComPageBase* GetShownPage() const;
  bool IsTimerRunning() const { return timer_.IsRunning(); }
  wxWizardPage* GetFirstPage() const;
  // Builds the pages and runs the wizard from the intro page.
  bool Run();

  void StartTimer() override { timer_.Start(kTimerMs); }
  void StopTimer() override { timer_.Stop(); }

 private:
  class DocumentDrive;

  void CreatePages();
  void OnTimer(wxTimerEvent& event);
  void OnNotification(wxCommandEvent& event);
  void OnPageChanging(wxWizardEvent& event);
  void OnPageChanged(wxWizardEvent& event);
  void OnCancelWizard(wxWizardEvent& event);
  void OnStartReply(wxCommandEvent& event);
  void OnContinueReply(wxCommandEvent& event);
  void OnSecondFamilyReply(wxCommandEvent& event);
  void SwitchPending();
  static int64_t NowMs();

  // SelfComView
  using wxWizard::ShowPage;
  void ShowPage(SelfComPageId page) override;
  int ReadResults(SelfComPageId page) override;
  bool ShowDoneResults() override;
  void FinishDonePage(bool secondPass) override;
  void ShowErrorReading() override;
  void ShowErrorResults() override;
  bool ConfirmAcknowledge() override;
  void ReportUnexpectedCase(int line) override;

  InverterDocument* document_ = nullptr;
  wxTimer timer_;
  std::unique_ptr<DocumentDrive> drive_;
  std::unique_ptr<SelfComController> controller_;
  std::array<SelfComPageBase*, static_cast<size_t>(SelfComPageId::kCount)> pages_{};
  // A switch the controller asked for, done on the next event round.
  SelfComPageId pending_ = SelfComPageId::kCount;

  wxDECLARE_DYNAMIC_CLASS(SelfCommissioning);
};

// Sets the translated labels of the wizard's Cancel, Next (Finish on a page
// without next page) and Back buttons.
void SelfComSetButtonLabels(wxWizardPage* page);
