// A window's first showing under a window manager (openbox), each case in a
// process of its own, the first in it to show a window: a window fitted to
// its content opens with all of its content in its client area, however
// large the manager's frame turns out, and one whose least size is its
// content keeps that; a window larger than its content and one at a size
// a user chose keep their size, a maximised one stays maximised, and one
// as tall as the screen is no taller than the work area; every one lies
// whole on the screen.

#include "widgets/windows/windowgeometry.h"

#include "support/windowmanager.h"
#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <ostream>
#include <string>

namespace {

using widgetstest::Pump;

std::string Text(const wxSize& size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

// Until the window is on the screen and its place and size held still for
// half a second (the window manager's answers are in), at most 10 s.
void Settle(wxTopLevelWindow* window) {
  wxRect last;
  int still = 0;
  for (int round = 0; round < 100 && still < 5; ++round) {
    Pump(100);
    const wxRect now(window->GetPosition(), window->GetSize());
    const bool laidOut = window->GetClientSize() == window->GetSizer()->GetSize();
    still = window->IsShownOnScreen() && now == last && laidOut ? still + 1 : 0;
    last = now;
  }
}

// How the window is sized before its first showing, after its sizer's
// SetSizeHints. The GUI library fits a window once more after its first
// showing only while nothing changed its size or least size since.
enum class Kind {
  kScrolls,            // then widened, and given a smaller least size (its content scrolls)
  kLeastSizeSetAgain,  // then given the same least size again, and widened to its title
  kDialog,             // the same as a dialog, sized by the dialogs' hook
  kFixedDialog,        // the same as a dialog a user cannot resize
  kLargerThanContent,  // then given an outer size and least size of its own (as the main window)
  kMaximised,          // then widened, given a smaller least size and maximised
  kStoredSize,         // then given a smaller least size, and a stored size smaller than its content
  kAsTallAsTheScreen,  // the least size set again, its content taller than the work area
};

struct Case {
  const char* name;
  Kind kind;
  wxSize content;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FirstShowTest : public testing::TestWithParam<Case> {};

TEST_P(FirstShowTest, UnderAWindowManagerAFittedWindowOpensWithItsWholeContent) {
  if (!qvtest::RunsAlone()) {
    std::string printed;
    EXPECT_TRUE(qvtest::RunAloneUnderWindowManager(&printed)) << printed;
    return;
  }
  const Case& c = GetParam();
  widgetstest::TempConfig config;
  qvx::SizeDialogsBeforeFirstShow();
  const wxString title = wxT("A window whose title is a good deal wider than its content");
  wxTopLevelWindow* window = nullptr;
  if (c.kind == Kind::kDialog || c.kind == Kind::kFixedDialog) {
    window = new wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                          c.kind == Kind::kDialog ? wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER : wxDEFAULT_DIALOG_STYLE);
  } else {
    window = new wxFrame(nullptr, wxID_ANY, title);
  }
  auto* content = new wxPanel(window);
  content->SetMinSize(c.content);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(content, 1, wxEXPAND);
  window->SetSizer(sizer);
  sizer->SetSizeHints(window);
  const wxRect area = wxDisplay(0u).GetClientArea();
  const wxSize needed(c.content.x, std::min(c.content.y, area.height));
  const wxSize smaller(200, 200);
  switch (c.kind) {
    case Kind::kScrolls:
    case Kind::kMaximised:
      window->SetSize(window->GetSize() + wxSize(10, 10));
      window->SetMinSize(smaller);
      if (c.kind == Kind::kMaximised) window->Maximize(true);
      break;
    case Kind::kLargerThanContent:
      window->SetSize(1000, 700);
      window->SetMinSize(wxSize(700, 500));
      break;
    case Kind::kStoredSize:
      window->SetMinSize(smaller);
      window->SetSize(100, 100, 500, 400);
      qvx::SaveWindowGeometry(window);
      window->SetSize(0, 0, 600, 800);
      qvx::RestoreWindowGeometry(window);
      break;
    default:
      window->SetMinSize(window->GetMinSize());
      qvx::FitWidthToTitle(window);
      break;
  }
  const wxSize outer = window->GetSize();
  if (dynamic_cast<wxDialog*>(window) == nullptr) qvx::PlaceNewFrame(window);
  window->Show();
  Settle(window);

  const wxSize client = window->GetClientSize();
  // (The library places a maximised window at its client area's corner.)
  const wxRect rect(window->GetPosition(), window->GetSize());
  if (c.kind != Kind::kMaximised) {
    EXPECT_TRUE(area.Contains(rect)) << "at " << rect.x << "," << rect.y << " " << Text(rect.GetSize());
  }
  const auto expectWholeContent = [&] {
    EXPECT_GE(client.x, needed.x) << Text(client);
    EXPECT_GE(client.y, needed.y) << Text(client) << ", the content needs " << Text(needed);
    EXPECT_GE(content->GetSize().y, needed.y);
  };
  switch (c.kind) {
    case Kind::kScrolls:
      expectWholeContent();
      EXPECT_EQ(Text(window->GetMinSize()), Text(smaller)) << "its own least size stays";
      break;
    case Kind::kStoredSize:
      EXPECT_EQ(Text(window->GetSize()), "500 x 400") << "the size a user chose stays";
      break;
    case Kind::kLargerThanContent:
      EXPECT_EQ(Text(window->GetSize()), Text(outer)) << "its outer size stays";
      EXPECT_EQ(Text(window->GetMinSize()), "700 x 500") << "its own least size stays";
      break;
    case Kind::kMaximised:
      EXPECT_TRUE(window->IsMaximized());
      EXPECT_EQ(Text(window->GetSize()), Text(area.GetSize()));
      break;
    case Kind::kFixedDialog:
      expectWholeContent();
      break;
    case Kind::kAsTallAsTheScreen:
      EXPECT_EQ(window->GetSize().y, area.height) << "as tall as the work area, no taller";
      EXPECT_GE(client.x, needed.x);
      break;
    default:
      expectWholeContent();
      // Nor can a user make it smaller than its content.
      EXPECT_GE(window->GetMinClientSize().y, needed.y);
      window->SetClientSize(needed.x, needed.y - 100);
      Settle(window);
      EXPECT_GE(window->GetClientSize().y, needed.y) << "its least size";
      break;
  }
  window->Destroy();
  Pump(100);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FirstShowTest,
    testing::Values(Case{"ScrollsWhenMadeSmaller", Kind::kScrolls, wxSize(300, 700)},
                    Case{"LeastSizeSetAgain", Kind::kLeastSizeSetAgain, wxSize(300, 700)},
                    Case{"Dialog", Kind::kDialog, wxSize(300, 700)},
                    Case{"FixedSizeDialog", Kind::kFixedDialog, wxSize(300, 700)},
                    Case{"LargerThanItsContent", Kind::kLargerThanContent, wxSize(300, 200)},
                    Case{"Maximised", Kind::kMaximised, wxSize(300, 700)},
                    Case{"StoredSize", Kind::kStoredSize, wxSize(300, 700)},
                    Case{"AsTallAsTheScreen", Kind::kAsTallAsTheScreen, wxSize(300, 2000)}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
