// The batch run's log pane as a real window: it shows the program log, error
// lines in red, appends while the log only grows and fills itself again when
// its rows no longer match the log's head and tail.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/batch/consolepanel.h"
#include "apptestsupport.h"
#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "support/screenshot.h"

namespace {

using apptest::Pump;

std::vector<wxString> Rows(wxListCtrl* list) {
  std::vector<wxString> rows;
  for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i));
  return rows;
}

std::vector<wxString> LogLines() {
  const wxArrayString lines = qvx::Log::GetLines();
  return std::vector<wxString>(lines.begin(), lines.end());
}

class ConsolePanelTest : public testing::Test {
 protected:
  ConsolePanelTest() {
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("log"), wxDefaultPosition, wxSize(700, 500));
    panel_ = new MainPanelConsole(nullptr, frame_, wxT("panel"));
    panel_->Show();  // as the main window shows a docked pane
    frame_->Show();
    frame_->SendSizeEvent();
    Pump(100);
  }
  ~ConsolePanelTest() override {
    frame_->Destroy();
    Pump(20);
  }
  wxListCtrl* List() const { return panel_->GetList(); }

  wxFrame* frame_;
  MainPanelConsole* panel_;
};

TEST_F(ConsolePanelTest, ShowsTheLogWithErrorLinesInRedAndFollowsIt) {
  qvx::Log::Write(wxT("first line"));
  qvx::Log::Write(wxT("second line"));
  Pump(100);
  const wxString prefix = qvx::Log::GetErrorPrefix().GetText();
  ASSERT_EQ(prefix, "Error: ");
  qvx::Log::Write(prefix + wxT("E122 Cannot load data from Device!"));
  qvx::Log::Write(wxT("a line naming Error: later"));
  Pump(100);
  EXPECT_EQ(Rows(List()), LogLines());
  const long count = List()->GetItemCount();
  ASSERT_GE(count, 4);
  EXPECT_EQ(List()->GetItemTextColour(count - 2), *wxRED);
  EXPECT_NE(List()->GetItemTextColour(count - 1), *wxRED);
  EXPECT_NE(List()->GetItemTextColour(count - 3), *wxRED);
  EXPECT_EQ(List()->GetColumnWidth(0), MainPanelConsole::kColumnWidth);

  qvtest::Screenshot("logpane");
}

TEST_F(ConsolePanelTest, AGrowingLogIsAppendedAndAChangedHeadFillsTheListAgain) {
  for (int i = 0; i < 3; ++i) qvx::Log::Write(wxString::Format(wxT("line %d"), i));
  Pump(100);
  ASSERT_GE(List()->GetItemCount(), 3);
  // A row between head and tail that only a full fill would restore.
  const long middle = 1;
  const wxString original = List()->GetItemText(middle);
  List()->SetItemText(middle, wxT("marked"));
  qvx::Log::Write(wxT("appended"));
  Pump(100);
  EXPECT_EQ(List()->GetItemText(middle), "marked") << "appended, not refilled";
  EXPECT_EQ(List()->GetItemText(List()->GetItemCount() - 1), "appended");

  // The head no longer matches (as after the log dropped its oldest lines).
  List()->SetItemText(0, wxT("gone"));
  qvx::Log::Write(wxT("after the change"));
  Pump(100);
  EXPECT_EQ(Rows(List()), LogLines());
  EXPECT_EQ(List()->GetItemText(middle), original);
}

TEST_F(ConsolePanelTest, ANotificationWithoutNewLinesFillsTheListAgain) {
  qvx::Log::Write(wxT("one"));
  qvx::Log::Write(wxT("two"));
  Pump(100);
  ASSERT_GE(List()->GetItemCount(), 3);
  List()->SetItemText(1, wxT("marked"));
  wxCommandEvent notify(qvxEVT_LOG_LINE, qvx::Log::kListenerId);
  panel_->ProcessWindowEvent(notify);
  EXPECT_EQ(Rows(List()), LogLines());
}

}  // namespace
