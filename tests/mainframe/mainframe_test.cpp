// The main window itself: its size on a fresh configuration and its
// smallest size, the geometry and Window items kept across windows, the
// start page of the first idle step, the cascade of further windows, the
// access-level field and the rebuild after a new level chosen in the
// access-level dialog.

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/tooltip.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/dialogs/accessleveldialog.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "mainframetestsupport.h"
#include "support/dialogdriver.h"
#include "widgets/bars/statusbar.h"

#include <set>

namespace {

using app::MainFrame;
using mftest::MainFrames;
using mftest::MenuTitles;
using mftest::Pump;
using mftest::PumpUntil;
using mftest::Screenshot;

// Drives real main windows through the fixture's pumping helpers and compares what wxWidgets
// reports with fixed expectations. A test starts from StartWindow, which takes a window from
// MainFrame::GetOrCreate, shows it and pumps for about 100 ms, so the first idle step is over
// before the checks. Sizes, positions and deletions arrive through events, so the tests change
// something, pump until it has taken effect and only then compare. Windows still open at the end
// are closed by the base fixture's destructor.
class MainWindowTest : public mftest::MainFrameTest {};

TEST_F(MainWindowTest, AFreshConfigurationOpensAt1000By700WithTheStartPage) {
  MainFrame* frame = StartWindow();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 5));
  Pump(200);
  EXPECT_EQ(frame->GetSize(), wxSize(1000, 700));
  EXPECT_EQ(frame->GetName(), "frame");
  EXPECT_TRUE(frame->GetTitle().StartsWith(wxT("Inverter "))) << frame->GetTitle();
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  EXPECT_NE(frame->GetCenterWindow(), nullptr);
  EXPECT_EQ(frame->GetToolBar(), nullptr);
  EXPECT_EQ(frame->GetToolTip(), nullptr);
  EXPECT_EQ(MenuTitles(frame->GetMenuBar()),
            (std::vector<wxString>{wxT("&File"), wxT("&Device"), wxT("&Extra"), wxT("&Window"), wxT("&Help")}));
  qvx::StatusBar* bar = frame->GetMainStatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetConnectionState(), qvx::StatusBar::kNoDevice);
  wxTextCtrl* level = bar->FindTextField(MainFrame::kFieldAccessLevel);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetValue(), "User");
  ASSERT_NE(level->GetToolTip(), nullptr);
  EXPECT_EQ(level->GetToolTip()->GetTip(), "Current access level");
  EXPECT_TRUE(frame->GetStateTimer().IsRunning());
  EXPECT_EQ(frame->GetStateTimer().GetInterval(), 1000);
  EXPECT_EQ(frame->GetStateTimer().GetId(), MainFrame::kIdStateTimer);
  // The start page is shown once, on the first idle call only.
  wxWindow* startPage = frame->GetCenterWindow();
  // The pane was taken after StartWindow had already run idle steps. A further 100 ms of them must
  // leave the same window object in the centre, not an equal one built anew.
  Pump(100);
  EXPECT_EQ(frame->GetCenterWindow(), startPage);
  Screenshot("mainframe-empty");

  // Mapped and painted: menu bar, start pane and status bar on the screen
  // give more than a few colours.
  const wxRect client = frame->GetScreenRect();
  wxBitmap shot(client.GetSize());
  {
    wxScreenDC screen;
    // Both device contexts live in a block of their own: the bitmap has to be released from the
    // memory DC before ConvertToImage reads it.
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, client.width, client.height, &screen, client.x, client.y);
  }
  const wxImage image = shot.ConvertToImage();
  std::set<unsigned long> colours;
  // Every seventh pixel in both directions is enough: a window of 1000 by 700 gives 143 by 100
  // samples.
  for (int y = 0; y < image.GetHeight(); y += 7) {
    for (int x = 0; x < image.GetWidth(); x += 7) {
      colours.insert((unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
    }
  }
  // A window that was mapped but never painted would give one colour or hardly more; at least four
  // are required.
  EXPECT_GT(colours.size(), 3u);
}

TEST_F(MainWindowTest, TheWindowNeverGetsSmallerThan700By500) {
  MainFrame* frame = StartWindow();
  EXPECT_EQ(frame->GetMinSize(), wxSize(700, 500));
  frame->SetSize(400, 300);
  Pump(200);
  EXPECT_GE(frame->GetSize().x, 700);
  EXPECT_GE(frame->GetSize().y, 500);
}

TEST_F(MainWindowTest, GeometryAndWindowItemsSurviveANewWindow) {
  MainFrame* frame = StartWindow();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 5));
  wxMenuBar* menus = frame->GetMenuBar();
  // Missing settings: both Window items start checked.
  EXPECT_TRUE(menus->IsChecked(MainFrame::kIdMyControls));
  EXPECT_TRUE(menus->IsChecked(MainFrame::kIdTaskBarItem));
  // Check marks the item without sending a menu event, so the state has to be picked up from the
  // item itself and not from a click.
  menus->Check(MainFrame::kIdMyControls, false);
  frame->SetSize(120, 90, 850, 640);
  // The window manager applies a new size some time later. Taking the rectangle before that would
  // compare the next window with the old geometry.
  ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(850, 640); }, 5));
  const wxRect before = frame->GetRect();
  frame->Destroy();
  Pump(100);
  ASSERT_TRUE(MainFrames().empty());

  // Has to follow the destruction of the first window: whatever that window stores while it goes
  // must be in the old configuration object when it is flushed to the file and replaced.
  NewConfiguration();
  MainFrame* next = StartWindow();
  ASSERT_TRUE(PumpUntil([&] { return next->IsShownOnScreen(); }, 5));
  Pump(200);
  EXPECT_EQ(next->GetSize(), before.GetSize());
  EXPECT_EQ(next->GetPosition(), before.GetPosition());
  EXPECT_FALSE(next->GetMenuBar()->IsChecked(MainFrame::kIdMyControls));
  EXPECT_TRUE(next->GetMenuBar()->IsChecked(MainFrame::kIdTaskBarItem));
}

TEST_F(MainWindowTest, FurtherWindowsCascadeBy30PixelsAndFreeOnesAreReused) {
  MainFrame* first = StartWindow();
  EXPECT_EQ(MainFrame::GetOrCreate(manager_.get()), first) << "a window without a document is reused";
  // These documents are locals and die before the fixture closes the windows, so both are detached
  // from their windows again further down.
  ZelmorDeviceDocument one, two;
  first->SetDocument(&one);
  // The first window now holds a document and is no longer free, so a new one is made. The third
  // comes about the same way once the second has its document.
  MainFrame* second = MainFrame::GetOrCreate(manager_.get());
  ASSERT_NE(second, first);
  second->SetDocument(&two);
  MainFrame* third = MainFrame::GetOrCreate(manager_.get());
  ASSERT_NE(third, second);
  EXPECT_EQ(second->GetPosition() - first->GetPosition(), wxPoint(30, 30));
  // The offset grows with each window: with the first at (100, 100), the second is at (130, 130)
  // and the third at (160, 160).
  EXPECT_EQ(third->GetPosition() - first->GetPosition(), wxPoint(60, 60));
  EXPECT_EQ(MainFrames().size(), 3u);
  // Losing its document closes a window while others exist.
  second->SetDocument(nullptr);
  Pump(100);
  EXPECT_EQ(MainFrames().size(), 2u);
  // The third window never had a document to lose, so it is destroyed by hand. Only then is the
  // first one the last window, which must stay open when its document goes.
  third->Destroy();
  Pump(100);
  first->SetDocument(nullptr);
  Pump(100);
  // The last one stays and shows the start page.
  ASSERT_EQ(MainFrames().size(), 1u);
  EXPECT_EQ(first->GetCenterPaneName(), "Schematic");
}

TEST_F(MainWindowTest, LevelThreeChosenFromTheFieldRebuildsOneWindowWithTheSameGeometry) {
  MainFrame* frame = StartWindow();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }, 5));
  frame->SetSize(60, 50, 900, 650);
  ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == wxSize(900, 650); }, 5));
  const wxRect before = frame->GetRect();
  // The item exists only from level 3 on, so its absence here and its presence at the end show
  // that the menus were built again.
  EXPECT_EQ(frame->GetMenuBar()->FindItem(MainFrame::kIdDisconnectItem), nullptr);

  wxTextCtrl* field = frame->GetMainStatusBar()->FindTextField(MainFrame::kFieldAccessLevel);
  ASSERT_NE(field, nullptr);
  int dialogs = 0;
  // The driver must exist before the double click, because its handler is what operates the dialog
  // and closes it.
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    ++dialogs;
    EXPECT_EQ(dialog->GetTitle(), app::AccessLevelDialog::MakeTitle());
    auto* combo = wxDynamicCast(dialog->FindWindow(app::AccessLevelDialog::kComboId), wxComboBox);
    ASSERT_NE(combo, nullptr);
    combo->SetSelection(1);  // "3 : OEM"
    Screenshot("mainframe-accesslevel");
    wxUIActionSimulator sim;
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    sim.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(5, 5));
    Pump(50);
    sim.MouseClick();
  });
  // A real double click on the field.
  wxUIActionSimulator sim;
  // The pointer first rests elsewhere in the window, so that the next move really enters the
  // field.
  sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(300, 300));
  Pump(100);
  sim.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(5, 5));
  Pump(200);
  sim.MouseDblClick();
  // The rebuild replaces the window, so the wait ends at one live main window with another
  // address. The size is tested before the first element is read, since the list may be empty in
  // between. Afterwards the old pointer is no longer used.
  ASSERT_TRUE(PumpUntil([&] { return dialogs == 1 && MainFrames().size() == 1 && MainFrames()[0] != frame; }, 10))
      << dialogs << " dialogs, " << MainFrames().size() << " windows, field at "
      << field->GetScreenRect().GetPosition().x << "," << field->GetScreenRect().GetPosition().y;
  Pump(300);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(app::AccessLevels::Get(), 3);
  ASSERT_EQ(MainFrames().size(), 1u);
  MainFrame* next = MainFrames()[0];
  EXPECT_EQ(next->GetRect(), before);
  EXPECT_NE(next->GetMenuBar()->FindItem(MainFrame::kIdDisconnectItem), nullptr);
  EXPECT_EQ(next->GetMainStatusBar()->FindTextField(MainFrame::kFieldAccessLevel)->GetValue(), "OEM");
}

TEST_F(MainWindowTest, TheSameLevelAgainRebuildsNothing) {
  MainFrame* frame = StartWindow();
  qvtest::DialogDriver driver([&](wxDialog* dialog) { dialog->EndModal(wxID_OK); });
  wxCommandEvent command(wxEVT_MENU, MainFrame::kIdAccessLevel);
  frame->ProcessWindowEvent(command);
  Pump(200);
  EXPECT_EQ(driver.seen, 1);
  ASSERT_EQ(MainFrames().size(), 1u);
  // The count alone would not tell, as a rebuild also ends with one window; the address must be
  // the same.
  EXPECT_EQ(MainFrames()[0], frame);
}

}  // namespace
