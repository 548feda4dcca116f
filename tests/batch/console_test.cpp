// The batch run's log pane as a real window: it follows the program log,
// appends while the log only grows, rebuilds when its head no longer
// matches, and shows error lines (those starting with the error prefix) in
// red.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/mainpanelconsole.h"
#include "qvx/qvxlog.h"
#include "qvx/qvxrestext.h"

namespace {

// Yielding lets the window's pending events run between checks. The wait gives up after 500 rounds
// of 10 ms, about five seconds, and does so silently, so the caller has to check the condition
// again afterwards.
void PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<wxString> Rows(wxListCtrl* list) {
  std::vector<wxString> rows;
  for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i));
  return rows;
}

TEST(ConsolePaneTest, FollowsTheLogAndShowsErrorLinesInRed) {
  const wxString error = qvx::Log::GetErrorPrefix().GetText();
  // Logged before the pane exists: the row count is compared below without pumping events, so the
  // pane must already hold earlier lines by then.
  qvx::Log::Write(wxT("first line"));
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("console"), wxDefaultPosition, wxSize(600, 400));
  auto* pane = new MainPanelConsole(nullptr, frame, wxT("panel"));
  frame->Show();
  wxListCtrl* list = pane->GetList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), wxT("listCtrl"));
  EXPECT_EQ(static_cast<size_t>(list->GetItemCount()), qvx::Log::GetLines().size());

  qvx::Log::Write(error + wxT("E131 Batch mode without anything to do!"));
  // The prefix in mid-line must not colour the row; only a line that starts with it counts as an
  // error.
  qvx::Log::Write(wxT("a line with ") + error + wxT("inside"));
  // The log is counted afresh in each round, so a line added meanwhile is waited for too.
  PumpUntil([&] { return static_cast<size_t>(list->GetItemCount()) == qvx::Log::GetLines().size(); });
  const wxArrayString lines = qvx::Log::GetLines();
  ASSERT_EQ(static_cast<size_t>(list->GetItemCount()), lines.size());
  // Counted from the end because the process's log may already hold other lines: n - 2 is the E131
  // line, n - 1 the one with the prefix inside, n - 3 the line before both.
  const long n = list->GetItemCount();
  EXPECT_EQ(list->GetItemText(n - 2), error + wxT("E131 Batch mode without anything to do!"));
  EXPECT_EQ(list->GetItemTextColour(n - 2), *wxRED);
  EXPECT_NE(list->GetItemTextColour(n - 1), *wxRED);
  EXPECT_NE(list->GetItemTextColour(n - 3), *wxRED);
  frame->Destroy();
}

TEST(ConsolePaneTest, AppendsWhileTheHeadMatchesElseRebuilds) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("console"));
  auto* pane = new MainPanelConsole(nullptr, frame, wxT("panel"));
  wxListCtrl* list = pane->GetList();
  const struct {
    std::vector<const wxChar*> start;
    std::vector<const wxChar*> log;
  } cases[] = {
      {{wxT("a"), wxT("b")}, {wxT("a"), wxT("b"), wxT("c"), wxT("d")}},  // grown: appended
      {{wxT("a"), wxT("b")}, {wxT("x"), wxT("b"), wxT("c")}},           // oldest dropped: rebuilt
      {{wxT("a")}, {wxT("a"), wxT("b")}},                               // one row: rebuilt
      {{wxT("a"), wxT("b")}, {wxT("a"), wxT("b")}},                     // nothing new: rebuilt the same
      {{wxT("a"), wxT("b"), wxT("c")}, {wxT("a"), wxT("b")}},           // shorter: rebuilt
  };
  // One pane serves all cases, so each start list also replaces the rows left by the case before:
  // after a, b, c, d the second case begins with the shorter a, b.
  for (const auto& c : cases) {
    wxArrayString start, log;
    for (const wxChar* s : c.start) start.push_back(s);
    for (const wxChar* s : c.log) log.push_back(s);
    pane->Follow(start);
    pane->Follow(log);
    const std::vector<wxString> rows = Rows(list);
    EXPECT_EQ(rows, std::vector<wxString>(log.begin(), log.end()));
  }
  frame->Destroy();
}

}  // namespace
