#pragma once
// The pages of the self-commissioning wizard: what each shows and how it
// turns drive values into text, colour and visible items. The course from
// page to page is the controller's (selfcomcontroller.h); the wizard
// (selfcommissioning.h) tells a page when it is entered and when one of its
// values changed.

#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/wizard.h>

#include "commissioning/selfcommissioning/selfcomcontroller.h"

class InverterDocument;
class SelfCommissioning;
class wxBoxSizer;
class wxDC;
class wxGauge;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

namespace app {
class ControlItemInterface;
}

// A one-line message on a background colour, drawn by DrawMessageLine.
class SelfComMessageLine : public wxPanel {
 public:
  explicit SelfComMessageLine(wxWindow* parent);
  // Label and background change together; false when both were already so.
  bool SetMessage(const wxString& label, const wxColour& background);
  const wxString& GetMessage() const { return label_; }
  const wxColour& GetMessageColour() const { return colour_; }
  static void DrawMessageLine(wxDC& dc, const wxSize& size, const wxString& label, const wxColour& background);

 private:
  void OnPaint(wxPaintEvent& event);
  wxString label_;
  wxColour colour_;
};

class SelfComPageBase : public wxWizardPageSimple {
 public:
  SelfComPageBase(SelfCommissioning* wizard, InverterDocument* document, SelfComPageId id);
  SelfComPageId GetPageId() const { return id_; }
  InverterDocument* GetDocument() const { return document_; }
  // Before the controller's entry steps, and after them.
  virtual void BeforeEntry() {}
  virtual void AfterEntry() {}
  // A listened value changed while the page is shown.
  virtual void OnValue(uint32_t /*id*/) {}

 protected:
  // A wrapped text block in a panel of its own (so it can be shown and
  // hidden), added to the sizer.
  wxWindow* AddTextBlock(wxSizer* sizer, const wxString& text, int proportion = 0);
  SelfCommissioning* Wizard() const { return wizard_; }
  SelfComFamily Family() const;
  void EnableButton(int id, bool enable) const;
  void ShowButton(int id, bool show) const;

  InverterDocument* document_;

 private:
  SelfCommissioning* wizard_;
  SelfComPageId id_;
};

class SelfComPageIntro : public SelfComPageBase {
 public:
  explicit SelfComPageIntro(SelfCommissioning* wizard);
};

class SelfComPageRelease : public SelfComPageBase {
 public:
  SelfComPageRelease(InverterDocument* document, SelfCommissioning* wizard);
  void UpdateState();
  void AfterEntry() override { UpdateState(); }
  void OnValue(uint32_t id) override;
  wxTextCtrl* GetStateField() const { return state_; }
  SelfComMessageLine* GetMessageLine() const { return message_; }

 private:
  wxTextCtrl* state_;
  SelfComMessageLine* message_;
};

class SelfComPageStandstill : public SelfComPageBase {
 public:
  SelfComPageStandstill(InverterDocument* document, SelfCommissioning* wizard);
  void UpdateState();
  void AfterEntry() override { UpdateState(); }
  void OnValue(uint32_t id) override;
  SelfComMessageLine* GetMessageLine() const { return message_; }

 private:
  SelfComMessageLine* message_;
};

class SelfComPageConfig : public SelfComPageBase {
 public:
  SelfComPageConfig(InverterDocument* document, SelfCommissioning* wizard);
  void UpdateItems();
  void BeforeEntry() override;
  void OnValue(uint32_t id) override;
  // The item of the parameter (null when none was made).
  wxWindow* GetItem(uint32_t id) const;

 private:
  wxWindow* AddParameterItem(wxSizer* sizer, uint32_t id, int flag);
  wxBoxSizer* sizer_ = nullptr;
  wxStaticBoxSizer* basic_ = nullptr;
  std::vector<std::pair<uint32_t, wxWindow*>> items_;
};

class SelfComPageStart : public SelfComPageBase {
 public:
  SelfComPageStart(InverterDocument* document, SelfCommissioning* wizard);
};

class SelfComPageActivation : public SelfComPageBase {
 public:
  SelfComPageActivation(InverterDocument* document, SelfCommissioning* wizard);
  void BeforeEntry() override;
};

class SelfComPageProcessActive : public SelfComPageBase {
 public:
  SelfComPageProcessActive(InverterDocument* document, SelfCommissioning* wizard);
  void BeforeEntry() override;
  void OnValue(uint32_t id) override;
  wxGauge* GetGauge() const { return gauge_; }

 private:
  wxGauge* gauge_;
};

class SelfComPageProcessPaused : public SelfComPageBase {
 public:
  SelfComPageProcessPaused(InverterDocument* document, SelfCommissioning* wizard);
  void BeforeEntry() override;
  void OnValue(uint32_t id) override;
  void ShowStep(uint32_t step);
  wxWindow* GetPauseBlock() const { return pause_; }
  wxWindow* GetStandstillBlock() const { return standstill_; }
  wxWindow* GetReluctanceBlock() const { return reluctance_; }
  wxWindow* GetWarningRow() const { return warning_; }
  wxWindow* GetAccelerationBlock() const { return acceleration_; }

 private:
  wxWindow* pause_;
  wxWindow* standstill_;
  wxWindow* reluctance_;
  wxWindow* warning_;
  wxWindow* acceleration_;
};

class SelfComPageProcessReset : public SelfComPageBase {
 public:
  SelfComPageProcessReset(InverterDocument* document, SelfCommissioning* wizard);
  void BeforeEntry() override;
};

// The identified-parameter list of group 0x21 (entries 1 to 16 hold the
// indexes, entries 17 to 32 must exist too), sorted and filtered by read
// level; `secondPass` is set when it lists index 366 (the motor-control mode).
std::vector<uint32_t> SelfComResultList(SelfCommissioning* wizard, InverterDocument* document, bool* secondPass);

class SelfComPageDone : public SelfComPageBase {
 public:
  SelfComPageDone(InverterDocument* document, SelfCommissioning* wizard);
  void BeforeEntry() override;
  bool ShowResults();
  void Finish(bool secondPass);
  wxStaticText* GetRatingLine() const { return rating_; }
  wxStaticText* GetScoreLine() const { return score_; }
  wxStaticText* GetSaliencyLine() const { return saliency_; }
  wxStaticText* GetHarmonicsLine() const { return harmonics_; }
  wxWindow* GetReadingBlock() const { return reading_; }
  wxWindow* GetFinishedBlock() const { return finished_; }
  wxWindow* GetPMBlock() const { return pm_; }
  wxWindow* GetReluctanceBlock() const { return reluctance_; }
  wxWindow* GetRatingBox() const { return ratingBox_; }
  wxWindow* GetDetailsRow() const { return details_; }
  wxWindow* GetResultsBox() const { return resultsBox_; }
  const std::vector<uint32_t>& GetShownIds() const { return ids_; }

 private:
  wxStaticText* rating_;
  wxStaticText* score_;
  wxStaticText* saliency_;
  wxStaticText* harmonics_;
  wxWindow* reading_;
  wxWindow* finished_;
  wxWindow* ratingBox_;
  wxWindow* details_;
  wxWindow* pm_;
  wxWindow* reluctance_;
  wxWindow* resultsBox_;
  wxWindow* grid_ = nullptr;
  std::vector<uint32_t> ids_;
  bool secondPass_ = false;
};

class SelfComPageError : public SelfComPageBase {
 public:
  SelfComPageError(InverterDocument* document, SelfCommissioning* wizard);
  ~SelfComPageError() override;
  void BeforeEntry() override;
  void ShowReading();
  void ShowResults();
  wxWindow* GetReadingBlock() const { return reading_; }
  wxWindow* GetResultsBox() const { return resultsBox_; }
  // The error text shown on the last entry (empty: none).
  const wxString& GetShownError() const { return shownError_; }
  const std::vector<uint32_t>& GetShownIds() const { return ids_; }

 private:
  wxBoxSizer* sizer_;
  wxWindow* reading_;
  wxWindow* resultsBox_;
  wxWindow* grid_ = nullptr;
  wxWindow* errorBlock_ = nullptr;
  wxString shownError_;
  std::vector<uint32_t> ids_;
};
