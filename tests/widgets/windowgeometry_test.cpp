#include "widgets/windows/windowgeometry.h"

#include "widgetstestsupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <vector>

namespace {

// Made-up displays: work areas only matter to the rules.
class FakeDisplays : public qvx::DisplayLayout {
 public:
  explicit FakeDisplays(std::vector<wxRect> areas) {
    for (const wxRect& a : areas) displays_.push_back({a, a});
  }
  std::vector<qvx::DisplayArea> GetDisplays() const override { return displays_; }

 private:
  std::vector<qvx::DisplayArea> displays_;
};

class WithDisplays {
 public:
  explicit WithDisplays(std::vector<wxRect> areas) : layout_(std::move(areas)) {
    previous_ = qvx::SetDisplayLayout(&layout_);
  }
  ~WithDisplays() { qvx::SetDisplayLayout(previous_); }

 private:
  FakeDisplays layout_;
  const qvx::DisplayLayout* previous_;
};

TEST(WindowGeometry, DisplayTestUsesTheMiddleThreeFifthsAndUpperFourFifths) {
  WithDisplays displays({wxRect(0, 0, 800, 600), wxRect(800, 0, 800, 600)});
  struct Case {
    int x, y, w, h;
    bool on;
  } cases[] = {
      {0, 0, 800, 600, true},
      {-100, 0, 500, 100, true},    // left fifth off screen: test rect starts at 0
      {-101, 0, 500, 100, false},   // one more pixel
      {0, 0, 500, 750, true},       // upper 600 pixels of 750 on screen
      {0, 0, 500, 752, false},      // upper 601
      {0, -1, 500, 100, false},     // top edge is tested whole
      {600, 0, 500, 100, false},    // test rect spans both displays
      {1000, 10, 500, 100, true},   // on the second
      {0, 0, 0, 100, false},        // nothing to see
      {0, 0, 2147483647, 100, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvx::IsOnDisplay(c.x, c.y, c.w, c.h), c.on) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
}

// Without a window manager under Xvfb a frame is never really maximized or
// iconized: this one records the request and reports the state it is told.
class StateFrame : public wxFrame {
 public:
  StateFrame(const wxString& name, const wxRect& rect)
      : wxFrame(nullptr, wxID_ANY, name, rect.GetPosition(), rect.GetSize(), wxDEFAULT_FRAME_STYLE, name) {}
  void Maximize(bool maximize) override { maximized = maximize; }
  bool IsMaximized() const override { return maximized; }
  bool IsIconized() const override { return iconized; }
  bool maximized = false;
  bool iconized = false;
};

class GeometryTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new StateFrame(wxT("PumpFrame"), wxRect(0, 0, 600, 400));
    frame_->Show();
    widgetstest::Pump(50);
  }
  void TearDown() override { frame_->Destroy(); }

  widgetstest::TempConfig config_;
  StateFrame* frame_ = nullptr;
};

TEST_F(GeometryTest, SaveAndRestoreRoundTripWithTheMaximizedState) {
  WithDisplays displays({wxRect(0, 0, 1280, 1024)});
  frame_->SetSize(100, 80, 500, 300);
  config_->SetPath("/Elsewhere");
  qvx::SaveWindowGeometry(frame_);
  EXPECT_EQ(config_->GetPath(), "/Elsewhere");
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/XPosition", -1L), 100);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/YPosition", -1L), 80);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/Width", -1L), 500);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/Height", -1L), 300);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/State", wxString()), "normal");

  frame_->SetSize(10, 10, 200, 200);
  qvx::RestoreWindowGeometry(frame_);
  EXPECT_EQ(frame_->GetRect(), wxRect(100, 80, 500, 300));
  EXPECT_FALSE(frame_->IsMaximized());

  struct Case {
    const char* state;
    bool maximized;
  } states[] = {{"maximized", true}, {"Maximized", false}, {"iconized", false}, {"fullscreen", false}};
  for (const Case& c : states) {
    auto* other = new StateFrame(wxT("OtherFrame"), wxRect(0, 0, 300, 200));
    config_->Write("/LastRun/WndOtherFrame/State", wxString(c.state));
    qvx::RestoreWindowGeometry(other);
    EXPECT_EQ(other->IsMaximized(), c.maximized) << c.state;
    other->Destroy();
  }

  // Saving: the state of the window, its current rectangle also when it is
  // minimized.
  frame_->iconized = true;
  frame_->SetSize(120, 90, 400, 300);
  qvx::SaveWindowGeometry(frame_);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/State", wxString()), "iconized");
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/XPosition", -1L), 120);
  frame_->maximized = true;
  qvx::SaveWindowGeometry(frame_);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/State", wxString()), "maximized");
}

TEST_F(GeometryTest, GeometryOffEveryDisplayIsNeitherWrittenNorApplied) {
  WithDisplays displays({wxRect(0, 0, 800, 600)});
  config_->Write("/LastRun/WndPumpFrame/XPosition", 700L);
  config_->Write("/LastRun/WndPumpFrame/YPosition", 20L);
  config_->Write("/LastRun/WndPumpFrame/Width", 400L);
  config_->Write("/LastRun/WndPumpFrame/Height", 300L);
  config_->Write("/LastRun/WndPumpFrame/State", wxString("maximized"));
  const wxRect before = frame_->GetRect();
  qvx::RestoreWindowGeometry(frame_);
  EXPECT_EQ(frame_->GetRect().GetPosition(), before.GetPosition());
  EXPECT_TRUE(frame_->IsMaximized());  // the state still applies
  frame_->Maximize(false);

  // Saving off screen keeps the last good values; the state is written.
  frame_->SetSize(700, 20, 400, 300);
  config_->Write("/LastRun/WndPumpFrame/XPosition", 5L);
  qvx::SaveWindowGeometry(frame_);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/XPosition", -1L), 5);
  EXPECT_EQ(config_->Read("/LastRun/WndPumpFrame/State", wxString()), "normal");

  // A missing key: nothing applied.
  config_->DeleteEntry("/LastRun/WndPumpFrame/Height");
  frame_->SetSize(10, 10, 200, 200);
  qvx::RestoreWindowGeometry(frame_);
  EXPECT_EQ(frame_->GetRect(), wxRect(10, 10, 200, 200));
}

TEST_F(GeometryTest, StoredSizesAreOutsideInputAndClampedToTheDisplay) {
  WithDisplays displays({wxRect(0, 0, 800, 600)});
  // Passes the display test (5/3 of the width, 5/4 of the height) but is
  // larger than the display.
  config_->Write("/LastRun/WndPumpFrame/XPosition", -250L);
  config_->Write("/LastRun/WndPumpFrame/YPosition", 0L);
  config_->Write("/LastRun/WndPumpFrame/Width", 1300L);
  config_->Write("/LastRun/WndPumpFrame/Height", 700L);
  qvx::RestoreWindowGeometry(frame_);
  EXPECT_EQ(frame_->GetRect(), wxRect(-250, 0, 800, 600));
  // Numbers beyond the int range are no geometry.
  config_->Write("/LastRun/WndPumpFrame/XPosition", 1L << 40);
  frame_->SetSize(10, 10, 200, 200);
  qvx::RestoreWindowGeometry(frame_);
  EXPECT_EQ(frame_->GetRect(), wxRect(10, 10, 200, 200));
}

TEST_F(GeometryTest, RestorePositionKeepsTheSize) {
  WithDisplays displays({wxRect(0, 0, 1280, 1024)});
  config_->Write("/LastRun/WndPumpFrame/XPosition", 50L);
  config_->Write("/LastRun/WndPumpFrame/YPosition", 60L);
  frame_->SetSize(0, 0, 320, 240);
  qvx::RestoreWindowPosition(frame_);
  EXPECT_EQ(frame_->GetRect(), wxRect(50, 60, 320, 240));
}

TEST_F(GeometryTest, DialogsOpenNearTheirParentOnItsDisplay) {
  WithDisplays displays({wxRect(0, 0, 800, 600)});
  frame_->SetSize(0, 0, 600, 400);
  EXPECT_EQ(qvx::GetPositionNearParent(frame_), wxPoint(200, 100));
  frame_->SetSize(0, 0, 100, 100);
  EXPECT_EQ(qvx::GetPositionNearParent(frame_), wxPoint(20, 20));
  EXPECT_EQ(qvx::GetPositionNearParent(nullptr), wxDefaultPosition);

  // Near the right edge: pulled back to cx + cw - 101, then the dialog's
  // right edge 50 px inside the work area.
  frame_->SetSize(650, 100, 300, 300);
  EXPECT_EQ(qvx::GetPositionNearParent(frame_), wxPoint(699, 150));
  auto* dialog = new wxDialog(frame_, wxID_ANY, wxT("near"), wxDefaultPosition, wxSize(200, 150));
  qvx::PlaceNearParent(dialog);
  EXPECT_EQ(dialog->GetPosition(), wxPoint(800 - 50 - 1 - 200, 150));
  // Wider than the reduced work area: its left edge goes left of it.
  dialog->SetSize(900, 150);
  qvx::PlaceNearParent(dialog);
  EXPECT_EQ(dialog->GetPosition().x, 750 - 1 - 900);
  dialog->Destroy();

  // Parent on no display: the dialog stays.
  frame_->SetSize(3000, 3000, 300, 300);
  EXPECT_EQ(qvx::GetPositionNearParent(frame_), wxDefaultPosition);
}

TEST_F(GeometryTest, PopupsAreFittedOntoADisplay) {
  WithDisplays displays({wxRect(0, 0, 800, 600), wxRect(800, 0, 800, 600)});
  auto* popup = new wxFrame(nullptr, wxID_ANY, wxT("popup"), wxPoint(700, 500), wxSize(200, 200));
  // Overlaps both displays, no owner: into the first it meets.
  qvx::KeepWindowOnDisplay(popup, nullptr);
  EXPECT_EQ(popup->GetPosition(), wxPoint(600, 400));
  // With an owner on the second display: onto that one.
  frame_->SetSize(900, 100, 300, 200);
  popup->Move(700, 500);
  qvx::KeepWindowOnDisplay(popup, frame_);
  EXPECT_EQ(popup->GetPosition(), wxPoint(800, 400));
  // Wholly on a display: stays.
  popup->Move(100, 100);
  qvx::KeepWindowOnDisplay(popup, nullptr);
  EXPECT_EQ(popup->GetPosition(), wxPoint(100, 100));
  // Larger than the display: on its left and top edges.
  popup->SetSize(-50, -50, 900, 700);
  qvx::KeepWindowOnDisplay(popup, nullptr);
  EXPECT_EQ(popup->GetPosition(), wxPoint(0, 0));
  // On no display at all: onto the first one.
  popup->SetSize(5000, 5000, 100, 100);
  qvx::KeepWindowOnDisplay(popup, nullptr);
  EXPECT_EQ(popup->GetPosition(), wxPoint(10, 10));
  popup->Destroy();
}

TEST_F(GeometryTest, NewFramesOpenWholeOnTheDisplayOfTheirParent) {
  WithDisplays displays({wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 800, 600)});
  // Parent near the first display's right edge: a wide frame near it is
  // pulled back inside that display, not onto the second.
  frame_->SetSize(900, 300, 300, 300);
  auto* frame = new wxFrame(frame_, wxID_ANY, wxT("task"), wxDefaultPosition, wxSize(700, 600), wxDEFAULT_FRAME_STYLE,
                            wxT("NewTaskFrame"));
  qvx::PlaceNewFrame(frame);
  EXPECT_EQ(frame->GetRect(), wxRect(1280 - 700, 350, 700, 600));
  // Below the bottom edge, and larger than the work area: shrunk and moved.
  frame->SetSize(100, 900, 1400, 300);
  qvx::KeepWindowWhole(frame);
  EXPECT_EQ(frame->GetRect(), wxRect(0, 1024 - 300, 1280, 300));
  // Already whole: left alone.
  frame->SetSize(10, 20, 300, 200);
  qvx::KeepWindowWhole(frame);
  EXPECT_EQ(frame->GetRect(), wxRect(10, 20, 300, 200));
  // A stored position is kept (then made whole).
  frame->SetSize(5, 6, 300, 200);
  qvx::SaveWindowGeometry(frame);
  frame->Move(200, 200);
  qvx::RestoreWindowPosition(frame);
  qvx::PlaceNewFrame(frame);
  EXPECT_EQ(frame->GetPosition(), wxPoint(5, 6));
  frame->Destroy();
  // A first main window without parent and stored position: centred on the first display.
  auto* main = new wxFrame(nullptr, wxID_ANY, wxT("main"), wxDefaultPosition, wxSize(1000, 700),
                           wxDEFAULT_FRAME_STYLE, wxT("NewMainFrame"));
  qvx::PlaceNewFrame(main);
  const wxRect r = main->GetRect();
  EXPECT_EQ(r, wxRect(140, 162, 1000, 700));
  main->Destroy();
}

TEST_F(GeometryTest, AspectTitleWidthAndRootWindow) {
  auto* dialog = new wxDialog(frame_, wxID_ANY, wxT("A title that is quite a bit longer than the window"),
                              wxDefaultPosition, wxSize(100, 200));
  qvx::AdjustDialogAspect(dialog);
  EXPECT_EQ(dialog->GetSize(), wxSize(200, 200));  // (100 + 300) / 2
  qvx::AdjustDialogAspect(dialog);
  EXPECT_EQ(dialog->GetSize(), wxSize(250, 200));
  dialog->SetSize(300, 200);
  qvx::AdjustDialogAspect(dialog);
  EXPECT_EQ(dialog->GetSize(), wxSize(300, 200));  // wide enough
  qvx::FitWidthToTitle(dialog);
  int title = 0;
  dialog->GetTextExtent(dialog->GetTitle(), &title, nullptr);
  EXPECT_EQ(dialog->GetSize().x, std::max(300, title + 150));

  auto* button = new wxButton(dialog, wxID_OK);
  EXPECT_EQ(qvx::GetTopLevelParent(button), dialog);
  EXPECT_EQ(qvx::GetRootWindow(button), frame_);
  EXPECT_EQ(qvx::GetRootWindow(frame_), frame_);
  EXPECT_EQ(qvx::GetRootWindow(nullptr), nullptr);
  dialog->Destroy();
}

// The keys move the focus to the next or the previous control once their
// handling ends; other keys leave it.
TEST_F(GeometryTest, NavigationKeysMoveTheFocus) {
  struct Case {
    int key;
    bool shift;
    bool handled;
    int focus;  // -1 the one before, 1 the one after, 0 stays
  } cases[] = {
      {WXK_TAB, false, true, 1},   {WXK_TAB, true, true, -1},   {WXK_RETURN, true, true, 1},
      {WXK_NUMPAD_ENTER, false, true, 1}, {WXK_DOWN, false, true, 1}, {WXK_UP, false, true, -1},
      {WXK_LEFT, false, false, 0}, {WXK_RIGHT, false, false, 0},
  };
  auto* panel = new wxPanel(frame_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  wxButton* fields[3];
  for (wxButton*& field : fields) {
    field = new wxButton(panel, wxID_ANY, wxT("field"));
    sizer->Add(field);
  }
  panel->SetSizer(sizer);
  frame_->Layout();
  frame_->Raise();
  widgetstest::Pump(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    fields[1]->SetFocus();
    widgetstest::Pump(20);
    ASSERT_EQ(wxWindow::FindFocus(), fields[1]);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = c.key;
    key.m_shiftDown = c.shift;
    EXPECT_EQ(qvx::HandleNavigationKey(fields[1], key), c.handled);
    for (int i = 0; i < 20 && wxWindow::FindFocus() != fields[1 + c.focus]; ++i) widgetstest::Pump(10);
    EXPECT_EQ(wxWindow::FindFocus(), fields[1 + c.focus]);
  }
  wxKeyEvent tab(wxEVT_KEY_DOWN);
  tab.m_keyCode = WXK_TAB;
  EXPECT_FALSE(qvx::HandleNavigationKey(nullptr, tab));
}

}  // namespace
