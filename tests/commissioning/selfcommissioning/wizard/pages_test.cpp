// The wizard's pages on a document that is not connected: the result list
// (order by group and group index, the read level, the second-pass mark),
// the rating and its lines by access level, the release and standstill
// messages, the pause texts and the message line's pixels.

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <memory>

#include "../../../documents/documenttestsupport.h"
#include "app/startup/windowfactories.h"
#include "commissioning/selfcommissioning/selfcommissioning.h"
#include "commissioning/selfcommissioning/selfcompages.h"
#include "commissioning/selfcommissioning/selfcomtexts.h"
#include "controls/controlswindows.h"
#include "documents/zelmor/zelmordocument.h"
#include "model/parameterkeys.h"
#include "parameters/parameterswindows.h"

namespace {

using namespace selfcomid;
namespace pkey = qvx::pkey;

// Nothing here talks to a drive: tests write parameters straight into the document with Make, Set
// and Result, then call page methods themselves. The wizard is built on the first call of Wizard()
// or Page(), so values and access level that matter at construction have to be set before that.
class PagesTest : public ::testing::Test {
 protected:
  PagesTest() {
    app::ResetWindowFactories();
    RegisterParametersWindows(app::GetWindowFactories());
    RegisterControlsWindows(app::GetWindowFactories());
    frame = new wxFrame(nullptr, wxID_ANY, wxT("selfcom"));
    frame->Show();
    doc = std::make_unique<ZelmorDocument>();
  }
  ~PagesTest() override {
    // The wizard goes first: it uses the document, and it is a child of the frame, which deletes
    // its children, so a later reset would delete it a second time.
    wizard.reset();
    frame->Destroy();
    doctest::Pump();
    doc.reset();
    app::ResetWindowFactories();
  }
  // Creates a parameter with the three properties that the result list sorts and filters by, but
  // no value. The default read level 1 keeps it visible at the levels used in these tests.
  void Make(uint32_t id, int group, int groupIndex, int readLevel = 1) {
    ZelmorParameterObjectVector& v = doc->Values();
    v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    v.SetProperty(id, pkey::kPwlRd, qv::TypedValue(int32_t(readLevel)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kGroup, qv::TypedValue(int32_t(group)), qvx::kSetAssign, nullptr);
    v.SetProperty(id, pkey::kGroupIndex, qv::TypedValue(int32_t(groupIndex)), qvx::kSetAssign, nullptr);
  }
  void Set(uint32_t id, const qv::TypedValue& value) {
    ZelmorParameterObjectVector& v = doc->Values();
    // The object is created only when missing, so a test can set the same parameter again, as the
    // loops over cases do.
    if (!doc->HasParameter(id)) v.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    v.SetProperty(id, pkey::kValue, value, qvx::kSetAssign, nullptr);
  }
  // Result entry i (1 to 16) naming parameter index `index`.
  void Result(uint32_t i, int index) {
    // An entry counts only with its partner 16 places on: entry 1 is 0x210001 and 0x210011. The
    // stored index is relative to 0x20000, so 0x10 names parameter 0x20010.
    Set(0x210000 + i, qv::TypedValue(int32_t(index)));
    Set(0x210000 + i + 16, qv::TypedValue(int32_t(0)));
  }
  SelfCommissioning& Wizard() {
    if (!wizard) {
      wizard = std::make_unique<SelfCommissioning>(doc.get(), frame, wxID_ANY, wxT("selfcom"), wxBitmap());
      // With the timer stopped the pages change only when a test calls them, which keeps the
      // checks independent of timing.
      wizard->StopTimer();
    }
    return *wizard;
  }
  template <typename T>
  T* Page(SelfComPageId id) {
    // Gives null when the wizard has no such page or the page is of another class.
    return dynamic_cast<T*>(Wizard().GetPage(id));
  }

  doctest::AppFixture app;
  qvx::MessageCapture capture{wxID_OK};
  wxFrame* frame;
  std::unique_ptr<ZelmorDocument> doc;
  std::unique_ptr<SelfCommissioning> wizard;
};

TEST_F(PagesTest, InsertParameterSortedOrdersByGroupAndIndexAndSkipsWhatTheUserMayNotRead) {
  app.level = 2;
  Make(0x20010, 3, 5);
  Make(0x20011, 1, 7);
  Make(0x20012, 3, 5);  // the same key as 0x20010: after it
  Make(0x20013, 1, 2);
  Make(0x20014, 0, 9, 3);  // read level 3
  Make(0x20015, 2, 0);
  std::vector<uint32_t> ids;
  std::vector<double> keys;
  // By group and index the keys are 1/2, 1/7, 2/0, 3/5 and 3/5, which gives the order expected
  // below. 0x20014 would lead with group 0, but its read level 3 is above the user's 2.
  for (uint32_t id : {0x20010u, 0x20011u, 0x20012u, 0x20013u, 0x20014u, 0x20015u}) {
    Wizard().InsertParameterSorted(ids, keys, id);
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x20013, 0x20011, 0x20015, 0x20010, 0x20012}));
  // The level is looked up at each insertion: the same wizard now accepts 0x20014, and its group 0
  // puts it in front.
  app.level = 3;
  ids.clear();
  keys.clear();
  for (uint32_t id : {0x20010u, 0x20014u}) Wizard().InsertParameterSorted(ids, keys, id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{0x20014, 0x20010}));
}

TEST_F(PagesTest, ResultListTakesCompleteEntriesAndMarksTheMotorControlMode) {
  Make(0x20010, 4, 1);
  Make(0x20011, 2, 1);
  Make(0x2016E, 1, 1);
  Result(1, 0x10);
  Result(2, 0);      // none
  Result(6, 0xFFFF);  // names no parameter
  Result(3, 0x11);
  Set(0x210004, qv::TypedValue(int32_t(0x12)));  // without its partner entry 20
  // Preset to the opposite of the expected result, so the check proves that the function writes
  // false and does not just leave the flag alone.
  bool second = true;
  // Entry 3 comes before entry 1 because 0x20011 is in group 2 and 0x20010 in group 4; the order
  // of the entries has no effect.
  EXPECT_EQ(SelfComResultList(&Wizard(), doc.get(), &second), (std::vector<uint32_t>{0x20011, 0x20010}));
  EXPECT_FALSE(second);
  // 366 is 0x16E, so this entry names 0x2016E. Its group 1 puts it first, and its presence alone
  // sets the flag for a second pass.
  Result(5, 366);
  EXPECT_EQ(SelfComResultList(&Wizard(), doc.get(), &second), (std::vector<uint32_t>{0x2016E, 0x20011, 0x20010}));
  EXPECT_TRUE(second);
}

TEST_F(PagesTest, DonePageShowsTheRatingByClassAndAccessLevel) {
  struct Case {
    int rating;
    int level;
    bool box, details, pm, reluctance;
    wxString line;
  };
  // A positive rating shows the box, with the details from level 4 on; zero shows neither box nor
  // block; -1 and -2 each select one block of their own and leave "-" as the rating.
  const Case cases[] = {
      {4, 3, true, false, false, false, selfcom::Rate4.GetText()},
      {4, 4, true, true, false, false, selfcom::Rate4.GetText()},
      {0, 4, false, false, false, false, wxT("-")},
      {-1, 4, false, false, true, false, wxT("-")},
      {-2, 4, false, false, false, true, wxT("-")},
  };
  for (const Case& c : cases) {
    // Gives each case its own number in a failure message: rating 4 at level 3 is 43, rating -2 at
    // level 4 is -16.
    SCOPED_TRACE(c.rating * 10 + c.level);
    // A new wizard for each case, so that no block shown by the case before is left on the page.
    wizard.reset();
    app.level = c.level;
    Set(kRating, qv::TypedValue(int32_t(c.rating)));
    Set(kSaliency, qv::TypedValue(0.125));
    Set(kHarmonics, qv::TypedValue(0.02));
    auto* done = Page<SelfComPageDone>(SelfComPageId::kDone);
    ASSERT_NE(done, nullptr);
    // No result entries were written, so there is nothing to list and the results box stays
    // hidden.
    EXPECT_FALSE(done->ShowResults());
    EXPECT_EQ(done->GetRatingLine()->GetLabel(), c.line);
    EXPECT_EQ(done->GetRatingBox()->IsShown(), c.box);
    EXPECT_EQ(done->GetDetailsRow()->IsShown(), c.details);
    EXPECT_EQ(done->GetPMBlock()->IsShown(), c.pm);
    EXPECT_EQ(done->GetReluctanceBlock()->IsShown(), c.reluctance);
    EXPECT_FALSE(done->GetReadingBlock()->IsShown());
    EXPECT_FALSE(done->GetResultsBox()->IsShown());
    if (c.rating > 0) {
      EXPECT_EQ(done->GetScoreLine()->GetLabel(), wxT(" 4     |    "));
      // The stored values are fractions and the page shows percent with two decimals: 0.125
      // becomes 12.50% and 0.02 becomes 2.00%.
      EXPECT_EQ(done->GetSaliencyLine()->GetLabel(), wxT(" 12.50%    |    "));
      EXPECT_EQ(done->GetHarmonicsLine()->GetLabel(), wxT(" 2.00%"));
    }
    done->Finish(false);
    EXPECT_TRUE(done->GetFinishedBlock()->IsShown());
    // Without a second pass the result page has no successor and is the wizard's last page.
    EXPECT_EQ(done->GetNext(), nullptr);
  }
}

TEST_F(PagesTest, DonePageListsTheResultsAndChainsASecondPass) {
  Make(0x20010, 4, 1);
  Make(0x2016E, 1, 1);
  Result(1, 0x10);
  Result(2, 366);
  auto* done = Page<SelfComPageDone>(SelfComPageId::kDone);
  EXPECT_TRUE(done->ShowResults());
  EXPECT_TRUE(done->GetResultsBox()->IsShown());
  EXPECT_EQ(done->GetShownIds(), (std::vector<uint32_t>{0x2016E, 0x20010}));
  done->Finish(true);
  // A second pass is made by relinking: the config page follows the result page and points back to
  // it, so Next leads through the same pages once more. The finished block stays hidden because
  // the work is not over.
  EXPECT_EQ(done->GetNext(), Wizard().GetPage(SelfComPageId::kConfig));
  EXPECT_EQ(Wizard().GetPage(SelfComPageId::kConfig)->GetPrev(), done);
  EXPECT_FALSE(done->GetFinishedBlock()->IsShown());
}

TEST_F(PagesTest, MainFamilyPagesAreChainedAndLinked) {
  auto page = [this](SelfComPageId id) { return Wizard().GetPage(id); };
  using Id = SelfComPageId;
  EXPECT_EQ(page(Id::kIntro)->GetNext(), page(Id::kConfig));
  EXPECT_EQ(page(Id::kConfig)->GetPrev(), page(Id::kIntro));
  EXPECT_EQ(page(Id::kConfig)->GetNext(), page(Id::kRelease));
  EXPECT_EQ(page(Id::kStart)->GetNext(), page(Id::kActivation));
  // Activation and measurement have no previous page, so there is no way back from them to the
  // settings.
  EXPECT_EQ(page(Id::kActivation)->GetPrev(), nullptr);
  ASSERT_NE(page(Id::kPaused), nullptr);
  EXPECT_EQ(page(Id::kPaused)->GetNext(), page(Id::kMeasurement));
  EXPECT_EQ(page(Id::kMeasurement)->GetPrev(), nullptr);
  EXPECT_EQ(page(Id::kDone)->GetNext(), nullptr);
}

TEST_F(PagesTest, ReleaseAndStandstillMessagesFollowTheDrive) {
  struct Case {
    uint32_t state;
    wxString message;
    wxColour colour;
  };
  auto* release = Page<SelfComPageRelease>(SelfComPageId::kRelease);
  // The page's own colour is what the message line must return to when there is nothing to say, as
  // the last case checks.
  const wxColour page = release->GetBackgroundColour();
  const Case cases[] = {
      {2, wxT(" Please assert the release input! "), wxColour(255, 215, 0)},
      {5, wxT(" Please clear faults! "), wxColour(255, 64, 64)},
      {9, wxT(" Self commissioning not possible for this state "), wxColour(255, 64, 64)},
      {3, wxString(), page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Set(kDriveState, qv::TypedValue(c.state));
    release->UpdateState();
    EXPECT_EQ(release->GetMessageLine()->GetMessage(), c.message);
    EXPECT_EQ(release->GetMessageLine()->GetMessageColour(), c.colour);
  }
  // An unchanged message is not set again (no flicker).
  Set(kDriveState, qv::TypedValue(uint32_t(2)));
  // The loop ended with state 3 and an empty line, so the message has to be set once more before a
  // repeat of it can be tested.
  release->UpdateState();
  // SetMessage returns false when both text and colour are what the line already shows.
  EXPECT_FALSE(release->GetMessageLine()->SetMessage(wxT(" Please assert the release input! "), wxColour(255, 215, 0)));

  auto* standstill = Page<SelfComPageStandstill>(SelfComPageId::kStandstill);
  // Any value other than a standstill asks for the inverter to be switched off; 0.0 brings the
  // confirming text.
  Set(kStandstill, qv::TypedValue(3.5));
  standstill->UpdateState();
  EXPECT_EQ(standstill->GetMessageLine()->GetMessage(), wxT(" Please switch off the inverter! "));
  Set(kStandstill, qv::TypedValue(0.0));
  standstill->UpdateState();
  EXPECT_EQ(standstill->GetMessageLine()->GetMessage(), selfcom::StandstillOk.GetText());
}

TEST_F(PagesTest, PausePageShowsTheTextsOfTheStep) {
  auto* paused = Page<SelfComPageProcessPaused>(SelfComPageId::kPaused);
  ASSERT_NE(paused, nullptr);
  paused->ShowStep(3);
  EXPECT_TRUE(paused->GetWarningRow()->IsShown());
  EXPECT_FALSE(paused->GetAccelerationBlock()->IsShown());
  paused->ShowStep(6);
  EXPECT_FALSE(paused->GetPauseBlock()->IsShown());
  EXPECT_FALSE(paused->GetWarningRow()->IsShown());
  EXPECT_TRUE(paused->GetAccelerationBlock()->IsShown());
  // Going back from step 6 to step 3 shows that a step also restores what another one has hidden.
  paused->ShowStep(3);
  EXPECT_FALSE(paused->GetAccelerationBlock()->IsShown());
  EXPECT_TRUE(paused->GetPauseBlock()->IsShown());
  // Steps 0 and 4 leave the page and change nothing here.
  paused->ShowStep(0);
  EXPECT_TRUE(paused->GetWarningRow()->IsShown());
}

TEST(SelfComMessageLinePixels, BackgroundAndTextAreDrawn) {
  wxBitmap bitmap(200, 20, 24);
  wxMemoryDC dc(bitmap);
  SelfComMessageLine::DrawMessageLine(dc, wxSize(200, 20), wxT(" WWWW "), wxColour(255, 215, 0));
  // The bitmap must be released from the device context before it is converted, or the drawing may
  // not be complete in it.
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  // Column 190 lies far to the right of the short text, so it shows the pure background.
  EXPECT_EQ(image.GetRed(190, 10), 255);
  EXPECT_EQ(image.GetGreen(190, 10), 215);
  EXPECT_EQ(image.GetBlue(190, 10), 0);
  int dark = 0;
  for (int x = 0; x < 60; ++x) {
    // The background's red is 255, so a red below 100 can only come from the text. A count is used
    // because the exact pixels depend on the font.
    for (int y = 0; y < 20; ++y) dark += image.GetRed(x, y) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 10);
}

}  // namespace

namespace {

// Every page shows the one side picture, the error page too, so it carries
// no mark of an outcome: no pixel of the green of a success mark.
TEST(SelfComPicture, TheSidePictureShowsNoOutcome) {
  wxImage picture;
  // Loading needs a PNG handler; it is added only when none is registered yet, and wxImage then
  // owns it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(picture.LoadFile(wxString::FromUTF8(QV_SOURCE_ROOT "/resources/selfcom.png"), wxBITMAP_TYPE_PNG));
  int green = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
      // Green must stand out from both other channels by more than 40: (60, 160, 70) counts, while
      // a grey such as (200, 200, 200) does not, however bright it is.
      if (g > 90 && g > r + 40 && g > b + 40) ++green;
    }
  }
  EXPECT_EQ(green, 0) << "green pixels of a check mark";
}

}  // namespace
