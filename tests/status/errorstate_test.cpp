// The error state panel on a document the test fills: which history records
// are listed and in which order, the columns that feature bits and levels
// bring, the counters, rebuilds only on change, the request order, and the
// clear button's checks and replies.

#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include "app/startup/brand.h"
#include "link/threads/zelmorevents.h"
#include "qvx/text/qvxrestext.h"
#include "status/errorstatepanel.h"
#include "statustestsupport.h"

namespace {

using statustest::HostFrame;
using statustest::TestDocument;

// Drives a live error state panel inside a host frame over a document the test fills itself. A
// test sets the level, features and records first and then calls Open(), since the checks right
// after it read columns and rows already built from them. Later changes reach the panel either
// through a direct UpdateHistory() or through doc.Tell() with the marker id followed by Pump().
// The rebuild counters tell a list that was left alone from one that was filled again with the
// same rows.
class ErrorStateTest : public ::testing::Test {
 protected:
  // Each test starts as a first run: no column widths kept from the lists of
  // an earlier test, which may have had other columns.
  ErrorStateTest() {
    // Get(false) returns the current config without creating one, so with no config there is
    // nothing to delete.
    if (wxConfigBase* config = wxConfigBase::Get(false)) config->DeleteGroup(wxT("/LastRun"));
  }
  // Fills one history slot at 0xB0000 + slot. With visible at -1 the visibility property is left
  // out altogether, which is a different case from 0 (hidden) and 1 (shown). The active time and
  // the temperature are written for every record, but they show only when feature 19 or the id
  // 0x6004C brings their column.
  void Record(uint32_t slot, uint32_t number, uint32_t time, int visible = -1, uint32_t active = 0) {
    const uint32_t id = 0xB0000 + slot;
    doc.Set(id, qvx::pkey::kValue, qv::TypedValue(number));
    doc.Set(id, wxT("time_stamp"), qv::TypedValue(time));
    doc.Set(id, wxT("drive_active"), qv::TypedValue(active));
    doc.Set(id, wxT("igbt_temp"), qv::TypedValue(41.26));
    if (visible >= 0) doc.Set(id, wxT("visible_to_customer"), qv::TypedValue(static_cast<uint32_t>(visible)));
  }
  // Overwrites frame without destroying the old one, so a test that opens a second panel must
  // destroy the first frame itself.
  ErrorStatePanel* Open() {
    frame = new HostFrame();
    return frame->Put(new ErrorStatePanel(&doc, frame));
  }
  std::vector<uint32_t> Numbers(const ErrorStatePanel& panel) {
    std::vector<uint32_t> out;
    for (const auto& e : panel.GetHistoryEntries()) out.push_back(e.number);
    return out;
  }
  // wxWidgets defers the deletion of a top-level window, and the yield lets it happen here. This
  // body runs before the members are destroyed, so the document the panel points to still exists
  // while the window goes.
  ~ErrorStateTest() override {
    if (frame != nullptr) frame->Destroy();
    wxYield();
  }

  statustest::ProgramRows rows;
  doctest::AppFixture app;
  qvx::MessageCapture capture;
  TestDocument doc;
  HostFrame* frame = nullptr;
};

TEST_F(ErrorStateTest, HistoryFilterOrderAndVisibilityByLevel) {
  app.level = 3;
  Record(0, 11, 500);
  Record(1, 12, 900);
  Record(2, 0xFFFFFFFF, 950);      // empty slot
  Record(3, 14, 0);                // empty slot
  Record(4, 15, 700, 0);           // hidden from customers
  Record(5, 16, 500);              // same time as slot 0, read later: first
  Record(6, 17, 300, 1);
  ErrorStatePanel* panel = Open();
  // By time: 12 at 900, then 16 and 11 at 500, then 17 at 300. 15 at 700 is missing because it is
  // marked hidden, while records without the mark are listed.
  EXPECT_EQ(Numbers(*panel), (std::vector<uint32_t>{12, 16, 11, 17}));
  wxListCtrl* list = panel->GetHistoryList();
  ASSERT_EQ(list->GetItemCount(), 4);
  // 900 seconds are 15 minutes; the hours are written even when they are 0.
  EXPECT_EQ(list->GetItemText(0, 1), wxT("0:15:00"));
  EXPECT_EQ(list->GetItemText(0, 2), wxT("12")) << "no active-time column without feature 19";
  EXPECT_EQ(list->GetItemText(0, 3), doc.GetDeviceErrorText(12));
  EXPECT_EQ(list->GetName(), wxT("ErrorHistoryList"));

  app.level = 4;
  panel->UpdateHistory();
  EXPECT_EQ(Numbers(*panel), (std::vector<uint32_t>{12, 15, 16, 11, 17})) << "level 4 sees every record";

  app.level = 3;
  // Type and vendor count together: at level 3 with the same vendor text, 0x10017 brings the
  // hidden record back and 0x1001E does not.
  doc.SetType(0x10017);
  app::brand::Vendor.SetTranslation(wxT("QuistraMova"));
  panel->UpdateHistory();
  EXPECT_EQ(Numbers(*panel).size(), 5u) << "the brand's own drives show hidden records";
  doc.SetType(0x1001E);
  panel->UpdateHistory();
  EXPECT_EQ(Numbers(*panel).size(), 4u);
  // The vendor text lives outside the fixture, so it is emptied here to keep it from reaching
  // later tests.
  app::brand::Vendor.SetTranslation(wxString());
}

TEST_F(ErrorStateTest, ColumnsCountersAndRebuildOnlyOnChange) {
  app.level = 3;
  doc.SetFeature(19);
  doc.Make(0x6004C, {{qvx::pkey::kLabel, TextValue(wxT("IGBT temperature"))},
                     {qvx::pkey::kUnit, TextValue(wxT("°C"))},
                     {qvx::pkey::kPrec, qv::TypedValue(1)}});
  // 3725 s is 1:02:05. 90061 s is 25 h, 1 min and 1 s, which shows that hours run on past 24
  // instead of turning into days.
  Record(0, 21, 3725, -1, 90061);
  doc.SetU(0x130001, 0);
  // In a counter record the value is the error number and "count" is how often it occurred.
  doc.Set(0x130002, qvx::pkey::kValue, qv::TypedValue(uint32_t{21}));
  doc.Set(0x130002, wxT("count"), qv::TypedValue(uint32_t{3}));
  doc.Set(0x130003, qvx::pkey::kValue, qv::TypedValue(uint32_t{22}));
  doc.Set(0x130003, wxT("count"), qv::TypedValue(uint32_t{0}));
  ErrorStatePanel* panel = Open();
  wxListCtrl* history = panel->GetHistoryList();
  ASSERT_EQ(history->GetColumnCount(), 6) << "blank, time, active time, number, message, IGBT";
  wxListItem heading;
  heading.SetMask(wxLIST_MASK_TEXT);
  history->GetColumn(5, heading);
  EXPECT_EQ(heading.GetText(), wxT("IGBT temperature"));
  EXPECT_EQ(history->GetItemText(0, 1), wxT("1:02:05"));
  EXPECT_EQ(history->GetItemText(0, 2), wxT("25:01:01"));
  EXPECT_EQ(history->GetItemText(0, 3), wxT("21"));
  // 41.26 is rounded to the one decimal given by kPrec; the unit follows, with a space after it.
  EXPECT_EQ(history->GetItemText(0, 5), wxT("41.3 °C "));
  EXPECT_EQ(history->GetColumnWidth(0), 1);

  wxListCtrl* counters = panel->GetCounterList();
  ASSERT_NE(counters, nullptr) << "level 3 with 0x130001";
  ASSERT_EQ(counters->GetItemCount(), 1) << "a count of 0 is left out";
  EXPECT_EQ(counters->GetItemText(0, 1), wxT("21"));
  EXPECT_EQ(counters->GetItemText(0, 3), wxT("3"));

  // Later checks compare against these numbers rather than fixed ones, so it does not matter how
  // many rebuilds opening took.
  const int historyBuilt = panel->GetHistoryRebuilds();
  const int countersBuilt = panel->GetCounterRebuilds();
  history->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  doc.Tell(ErrorStatePanel::kMarkerId);
  statustest::Pump();
  EXPECT_EQ(panel->GetHistoryRebuilds(), historyBuilt) << "an unchanged list is not rebuilt";
  EXPECT_EQ(panel->GetCounterRebuilds(), countersBuilt);
  EXPECT_EQ(history->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED) << "selection kept";

  // 4000 is later than 3725, so the new record must take row 0 and push 21 down, with exactly one
  // rebuild.
  Record(1, 23, 4000);
  doc.Tell(ErrorStatePanel::kMarkerId);
  statustest::Pump();
  EXPECT_EQ(panel->GetHistoryRebuilds(), historyBuilt + 1);
  EXPECT_EQ(history->GetItemText(0, 3), wxT("23"));
  statustest::Screenshot("errorstate_panel");
}

TEST_F(ErrorStateTest, AHeadingLongerThanItsColumnWidensIt) {
  app.level = 3;
  doc.Make(0x6004C, {{qvx::pkey::kLabel, TextValue(wxT("Temperature of the power stage"))},
                     {qvx::pkey::kUnit, TextValue(wxT("°C"))}});
  // Made after 0x6004C, yet its column is expected before the temperature: the column order does
  // not follow the order in which the ids are made.
  doc.Make(0x6004D, {{qvx::pkey::kLabel, TextValue(wxT("DC link"))}, {qvx::pkey::kUnit, TextValue(wxT("V"))}});
  Record(0, 21, 3725);
  ErrorStatePanel* panel = Open();
  wxListCtrl* history = panel->GetHistoryList();
  ASSERT_EQ(history->GetColumnCount(), 6) << "blank, time, number, message, DC link, temperature";
  // Ten capital Ms in the panel's font are the least width of these columns, so the expected
  // pixels follow the font in use.
  const int w10 = panel->GetTextExtent(wxT("MMMMMMMMMM")).x;
  wxListItem heading;
  heading.SetMask(wxLIST_MASK_TEXT);
  history->GetColumn(4, heading);
  ASSERT_EQ(heading.GetText(), wxT("DC link"));
  EXPECT_EQ(history->GetColumnWidth(4), w10) << "a short heading keeps the least width";
  history->GetColumn(5, heading);
  ASSERT_EQ(heading.GetText(), wxT("Temperature of the power stage"));
  // Guards the fixture: were this heading no longer than the least width, the next check would
  // pass without any widening.
  EXPECT_GT(history->GetTextExtent(heading.GetText()).x, w10) << "the fixture's heading is longer than the least width";
  EXPECT_GE(history->GetColumnWidth(5), history->GetTextExtent(heading.GetText()).x) << "its heading whole";
}

TEST_F(ErrorStateTest, EmptyListsSayNoErrorAndLowLevelsHideParts) {
  app.level = 2;
  doc.SetU(0x130001, 0);
  ErrorStatePanel* panel = Open();
  EXPECT_TRUE(panel->IsHistoryAllowed());
  EXPECT_EQ(panel->GetCounterList(), nullptr) << "counters from level 3";
  EXPECT_EQ(panel->GetClearButton(), nullptr);
  ASSERT_EQ(panel->GetHistoryList()->GetItemCount(), 1);
  EXPECT_EQ(panel->GetHistoryList()->GetItemText(0, 0), wxT(""));
  // The placeholder text stands in column 2, which holds the error number in a filled list without
  // feature 19.
  EXPECT_EQ(panel->GetHistoryList()->GetItemText(0, 2), wxT("No error"));
  const int built = panel->GetHistoryRebuilds();
  doc.Tell(ErrorStatePanel::kMarkerId);
  statustest::Pump();
  EXPECT_EQ(panel->GetHistoryRebuilds(), built + 1) << "an empty list is rebuilt every time";
  panel->ShowHistory(false);
  EXPECT_FALSE(panel->IsHistoryShown());

  frame->Destroy();
  wxYield();
  app.level = 1;
  frame = nullptr;
  ErrorStatePanel* low = Open();
  EXPECT_FALSE(low->IsHistoryAllowed());
  // Asking for the history does not override the level; the request is ignored at level 1.
  low->ShowHistory(true);
  EXPECT_FALSE(low->IsHistoryShown()) << "never above what the level allows";
}

TEST_F(ErrorStateTest, RequestsEndWithTheMarker) {
  app.level = 2;
  ErrorStatePanel* panel = Open();
  // Drops whatever opening the panel requested, so that only the ids of the explicit call are
  // compared, order and repeats included.
  doc.requested.clear();
  panel->RequestValues();
  EXPECT_EQ(doc.requested,
            (std::vector<uint32_t>{0x7008D, 0x70076, 0x70075, 0x70077, 0x130000, 0xB0000, 0x40001, 0x10003}));
  // Hiding the history takes 0x130000, 0xB0000 and 0x40001 out of the requests; the rest keep
  // their order and 0x10003 stays last.
  panel->ShowHistory(false);
  doc.requested.clear();
  panel->RequestValues();
  EXPECT_EQ(doc.requested, (std::vector<uint32_t>{0x7008D, 0x70076, 0x70075, 0x70077, 0x10003}));
}

TEST_F(ErrorStateTest, FailedRepliesShowTheirMessages) {
  ErrorStatePanel* panel = Open();
  ZelmorErrorAckReplyWxEvent ack(SPF::ErrorCode(5));
  panel->GetEventHandler()->ProcessEvent(ack);
  // Code 0 is success and must stay silent, so three replies leave two messages. The message text
  // depends on the kind of reply: E260 for the acknowledge, E261 for the delete.
  ZelmorDeleteErrorHistoryReplyWxEvent deleted(SPF::ErrorCode(0));
  panel->GetEventHandler()->ProcessEvent(deleted);
  ZelmorDeleteErrorHistoryReplyWxEvent failed(SPF::ErrorCode(39));
  panel->GetEventHandler()->ProcessEvent(failed);
  const auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, wxT("E260 Sending error acknowledge failed!"));
  EXPECT_EQ(messages[1].message, wxT("E261 Sending delete error history failed!"));
}

// The toolkit sizes a shown window in steps, each with its size event, and
// lays out changed windows when it is idle; the list fits its columns at
// each step: true once the list's width and column widths stayed the same
// for 100 ms of events and idle time (at most 5 s).
bool Settled(wxListCtrl* list) {
  // Takes the client width and every column width as one list, so a change in any of them, or in
  // the number of columns, counts as movement.
  const auto look = [list] {
    std::vector<int> widths{list->GetClientSize().x};
    for (int c = 0; c < list->GetColumnCount(); ++c) widths.push_back(list->GetColumnWidth(c));
    return widths;
  };
  std::vector<int> last = look();
  wxLongLong still = wxGetLocalTimeMillis();
  const wxLongLong end = still + 5000;
  while (wxGetLocalTimeMillis() < end) {
    // Idle time is when a window lays out its changed children.
    wxYield();
    wxTheApp->ProcessIdle();
    wxMilliSleep(5);
    const std::vector<int> now = look();
    if (now != last) {
      last = now;
      still = wxGetLocalTimeMillis();
    } else if (wxGetLocalTimeMillis() - still >= 100) {
      return true;
    }
  }
  return false;
}

// In a list as narrow as the main window's pane at its first-run size the
// columns from Time to Message all lie inside the list's visible width, in
// English and in German; widened, the message column takes its full width
// again; a width the user drags stays.
TEST_F(ErrorStateTest, AtThePaneWidthEveryColumnUpToTheMessageIsVisible) {
  app.level = 3;
  doc.SetFeature(19);
  Record(0, 21, 3725, -1, 90061);
  for (const wxString& language : {wxString("en_US"), wxString("de_DE")}) {
    SCOPED_TRACE(language);
    // The texts are loaded before the panel is built, so that its headings and their measured
    // widths belong to this language.
    ASSERT_TRUE(qvx::ResText::LoadTexts(language, nullptr));
    frame = new HostFrame(wxSize(420, 500));
    ErrorStatePanel* panel = frame->Put(new ErrorStatePanel(&doc, frame));
    frame->Show();
    statustest::Pump();
    wxListCtrl* history = panel->GetHistoryList();
    // Widths read before the list has settled could be those of an intermediate layout step.
    ASSERT_TRUE(Settled(history));
    ASSERT_EQ(history->GetColumnCount(), 5) << "blank, time, active time, number, message";
    const int visible = history->GetClientSize().x;
    int right = 0;
    // The columns stand side by side from the left edge, so the sum of all five widths is where
    // the message column ends.
    for (int column = 0; column < 5; ++column) right += history->GetColumnWidth(column);
    EXPECT_LE(right, visible) << "the message column ends inside the list";
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    history->GetColumn(4, heading);
    EXPECT_GE(history->GetColumnWidth(4), history->GetTextExtent(heading.GetText()).x) << "its heading whole";
    // Column 0 is blank and the message column may cut its text in a narrow list, so only time,
    // active time and number must show their values whole.
    for (int column = 1; column < 4; ++column) {
      EXPECT_GE(history->GetColumnWidth(column), history->GetTextExtent(history->GetItemText(0, column)).x)
          << "column " << column << " shows its value whole";
    }
    statustest::Screenshot(("errorstate_narrow_" + language).ToStdString());
    frame->Destroy();
    // In a wide list every column keeps its full width.
    frame = new HostFrame(wxSize(1200, 500));
    panel = frame->Put(new ErrorStatePanel(&doc, frame));
    frame->Show();
    statustest::Pump();
    ASSERT_TRUE(Settled(panel->GetHistoryList()));
    // 48 capital Ms are the message column's full width, against ten for the time column.
    const int w48 = panel->GetTextExtent(wxT("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")).x;
    EXPECT_EQ(panel->GetHistoryList()->GetColumnWidth(4), w48) << "wide enough: the full width";
    EXPECT_EQ(panel->GetHistoryList()->GetColumnWidth(1), panel->GetTextExtent(wxT("MMMMMMMMMM")).x);
    frame->Destroy();
    // Cleared so that the destructor does not destroy the same frame again.
    frame = nullptr;
    statustest::Pump();
  }
  // The loaded language outlasts the test, and other tests compare English texts such as "No
  // error".
  ASSERT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
}

}  // namespace
