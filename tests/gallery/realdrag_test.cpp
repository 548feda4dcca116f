// Dragging onto the side bar with a real mouse (XTest: press, move in steps,
// release), in the main window on the drive emulator over TCP with every
// window of the program registered: a value row of the actual values page
// and a parameter row of the parameter page each land in the side bar where
// they were dropped.

#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/filefn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <functional>
#include <vector>

#include "app/sidebar/sidebarpanel.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "mainframe/mainframetestsupport.h"
#include "qvx/threads/qvxevents.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

class RealDragTest : public mftest::MainFrameTest {
 protected:
  MainFrame* OpenDrive() {
    MainFrame* frame = StartWindow();
    if (!drive_.Start(doctest::Link::kTcp)) return nullptr;
    auto* doc = dynamic_cast<ZelmorDeviceDocument*>(manager_->CreateDocument(drive_.Address(), wxDOC_SILENT));
    if (doc == nullptr) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    Pump(300);
    return frame;
  }

  // Presses at `from`, moves to `to` in steps as a hand does, releases. The
  // drag runs the toolkit's own loop until the release, so the events come
  // from xdotool, run beside the test, while the test handles its events.
  static void Drag(const wxPoint& from, const wxPoint& to) {
    std::string command = "(xdotool mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                          " sleep 0.2 mousedown 1 sleep 0.1";
    for (int step = 1; step <= 60; ++step) {
      const wxPoint at = from + wxPoint((to.x - from.x) * step / 60, (to.y - from.y) * step / 60);
      command += " mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.02";
    }
    command += " sleep 0.3 mouseup 1; touch '" + DoneFile() + "') >/dev/null 2>&1 &";
    std::remove(DoneFile().c_str());
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(PumpUntil([] { return wxFileExists(wxString::FromUTF8(DoneFile())); }, 20)) << "xdotool";
  }
  static std::string DoneFile() {
    const char* tmp = std::getenv("QV_TEST_TMP");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/realdrag-" + std::to_string(::getpid()) + ".done";
  }

  // The first window below `top` that `wanted` accepts, in creation order.
  static wxWindow* Find(wxWindow* top, const std::function<bool(wxWindow*)>& wanted) {
    for (wxWindow* child : top->GetChildren()) {
      if (!child->IsShownOnScreen()) continue;
      if (wanted(child)) return child;
      if (wxWindow* inner = Find(child, wanted)) return inner;
    }
    return nullptr;
  }

  doctest::Drive drive_;
};

TEST_F(RealDragTest, AValueRowDroppedOnTheSideBarIsAddedWhereItFell) {
  MainFrame* frame = OpenDrive();
  ASSERT_NE(frame, nullptr);
  app::SideBarPanel* bar = frame->GetSideBarPanel();
  ASSERT_NE(bar, nullptr);
  wxQueueEvent(frame, new qvxCommandEvent(wxT("actualvaluespanel()")));
  Pump(800);
  uint32_t id = 0;
  wxWindow* row = Find(frame->GetCenterWindow(), [&](wxWindow* w) {
    auto* item = dynamic_cast<app::ControlItemInterface*>(w);
    id = item != nullptr ? item->GetProperties().GetULong(wxT("valueid"), 0) : 0;
    return id != 0 && bar->FindItem(id) == -1;
  });
  ASSERT_NE(row, nullptr) << "no value row on the page";
  const int before = bar->GetItemCount();
  const wxRect from = row->GetScreenRect();
  const wxRect to = bar->GetScreenRect();
  Drag(wxPoint(from.x + 15, from.y + from.height / 2), wxPoint(to.x + to.width / 2, to.y + 4));
  EXPECT_TRUE(PumpUntil([&] { return bar->FindItem(id) != -1; }, 5)) << "the value is not in the side bar";
  EXPECT_EQ(bar->GetItemCount(), before + 1);
  EXPECT_EQ(bar->FindItem(id), 0) << "dropped above the first item";
}

TEST_F(RealDragTest, AParameterRowDroppedOnTheSideBarIsAdded) {
  MainFrame* frame = OpenDrive();
  ASSERT_NE(frame, nullptr);
  app::SideBarPanel* bar = frame->GetSideBarPanel();
  ASSERT_NE(bar, nullptr);
  wxQueueEvent(frame, new qvxCommandEvent(wxT("parameterpanel(-1)")));
  Pump(1000);
  auto* grid = dynamic_cast<wxGrid*>(Find(frame->GetCenterWindow(), [](wxWindow* w) {
    return dynamic_cast<wxGrid*>(w) != nullptr;
  }));
  ASSERT_NE(grid, nullptr) << "no parameter table on the page";
  ASSERT_GT(grid->GetNumberRows(), 0);
  const int before = bar->GetItemCount();
  // The first row's number cell, where a drag of the row starts.
  const wxRect cell = grid->CellToRect(0, 0);
  const wxPoint start = grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + wxPoint(8, cell.height / 2));
  const wxRect to = bar->GetScreenRect();
  Drag(start, wxPoint(to.x + to.width / 2, to.GetBottom() - 20));
  EXPECT_TRUE(PumpUntil([&] { return bar->GetItemCount() == before + 1; }, 5))
      << "the side bar holds " << bar->GetItemCount() << " items, " << before << " before";
}

}  // namespace
