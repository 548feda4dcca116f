/*
 * Sends made-up mouse events to a panel watched by DragStartMonitor and records what the monitor
 * reports to its owner: the press, then a drag start once enough motions with the button held have
 * followed. The last test covers the command event, whose text has to reach the top-level window.
 * Results are read after Pump, which gives queued events their turn. Each owner is declared before
 * its monitor and so outlives it.
 */
#include "widgets/windows/dragstart.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>

#include <memory>
#include <string>

#include "graphsupport.h"

namespace {

using graphtest::Mouse;
using graphtest::Pump;
using graphtest::ShownFrame;

// Records the monitor's events as "D" (button down) and "S" (drag start).
class Owner : public wxEvtHandler {
 public:
  Owner() {
    Bind(qvxEVT_DRAG_BUTTON_DOWN, [this](wxCommandEvent& e) { seen += "D"; ids += e.GetId(); });
    Bind(qvxEVT_DRAG_START, [this](wxCommandEvent& e) { seen += "S"; ids += e.GetId(); });
  }
  std::string seen;
  int ids = 0;
};

TEST(DragStartMonitor, SequencesOfMouseEvents) {
  ShownFrame frame;
  auto* panel = new wxPanel(frame.get());
  // d: left down, m: motion with the left button held, o: motion without a
  // button, u: left up, l: leaving, L: leaving with the left button held
  // (on the way of a drag), c: double click.
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {{"dmmu", "D"},       {"dmmm", "DS"},   {"dmmmmm", "DS"}, {"dmmmu dmmm", "DSDS"},
               {"domm", "D"},       {"dlmmm", "D"},   {"dd", "D"},      {"ddd", "DD"},
               {"dcmmm", "D"},      {"dmmudmmm", "DDS"}, {"dmLmm", "DS"},  {"dLmmu", "D"}};
  // The third held motion starts the drag, and later ones add nothing. A second press ends the
  // watch without a report of its own, so "ddd" gives "DD". Leaving with the button held neither
  // ends the watch nor counts as a motion: in "dLmmu" it would otherwise be the first of three and
  // add an "S".
  for (const Case& c : cases) {
    Owner owner;
    // A new monitor for each row, so that no press or motion count carries over from the row
    // before.
    qvx::DragStartMonitor monitor(&owner);
    monitor.AddWindow(panel);
    for (const char* p = c.input; *p != 0; ++p) {
      switch (*p) {
        case 'd': Mouse(panel, wxEVT_LEFT_DOWN, wxPoint(5, 5)); break;
        case 'm': Mouse(panel, wxEVT_MOTION, wxPoint(6, 6), true); break;
        case 'o': Mouse(panel, wxEVT_MOTION, wxPoint(6, 6), false); break;
        case 'u': Mouse(panel, wxEVT_LEFT_UP, wxPoint(6, 6)); break;
        case 'l': Mouse(panel, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1)); break;
        case 'L': Mouse(panel, wxEVT_LEAVE_WINDOW, wxPoint(-1, -1), true); break;
        case 'c': Mouse(panel, wxEVT_LEFT_DCLICK, wxPoint(5, 5), true); break;
        // The blank in "dmmmu dmmm" ends up here and sends nothing.
        default: break;
      }
    }
    Pump();
    EXPECT_EQ(owner.seen, c.expected) << c.input;
    EXPECT_EQ(owner.ids, -static_cast<int>(owner.seen.size())) << c.input;  // every event carries id -1
  }
}

TEST(DragStartMonitor, WatchesEachWindowOnceAndLetsEventsPass) {
  ShownFrame frame;
  auto* panel = new wxPanel(frame.get());
  int downsSeenByPanel = 0;
  // Bound before the monitor watches the panel. wx tries later handlers first, so this one counts
  // the press only if the monitor lets it pass.
  panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
    ++downsSeenByPanel;
    e.Skip();
  });
  Owner owner;
  auto monitor = std::make_unique<qvx::DragStartMonitor>(&owner);
  monitor->AddWindow(panel);
  monitor->AddWindow(panel);
  monitor->AddWindow(nullptr);
  EXPECT_TRUE(monitor->IsWatched(panel));
  EXPECT_FALSE(monitor->IsWatched(nullptr));
  Mouse(panel, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  EXPECT_TRUE(monitor->IsTracking());
  Mouse(panel, wxEVT_LEFT_UP, wxPoint(5, 5));
  Pump();
  EXPECT_EQ(owner.seen, "D");  // bound once: a second binding would have ended the watch
  EXPECT_EQ(downsSeenByPanel, 1);

  monitor->RemoveWindow(panel);
  EXPECT_FALSE(monitor->IsWatched(panel));
  Mouse(panel, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  Pump();
  EXPECT_EQ(owner.seen, "D");

  monitor->AddWindow(panel);
  monitor.reset();  // releases the window
  // If the destroyed monitor had left its handlers on the panel, this press would call into a dead
  // object.
  Mouse(panel, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  Pump();
  EXPECT_EQ(owner.seen, "D");

  // Without an owner there is nobody to report to, and the press does not even start a watch.
  qvx::DragStartMonitor orphan;
  orphan.AddWindow(panel);
  Mouse(panel, wxEVT_LEFT_DOWN, wxPoint(5, 5));
  for (int i = 0; i < 3; ++i) Mouse(panel, wxEVT_MOTION, wxPoint(6, 6), true);
  Pump();
  EXPECT_FALSE(orphan.IsTracking());
  EXPECT_STREQ(orphan.GetClassInfo()->GetClassName(), L"DragStartMonitor");
}

TEST(CommandEvent, TextReachesTheTopLevelWindow) {
  ShownFrame frame;
  auto* panel = new wxPanel(frame.get());
  auto* button = new wxButton(panel, wxID_ANY, wxT("x"));
  std::vector<wxString> received;
  frame->Bind(qvxEVT_COMMAND, [&](wxCommandEvent& e) {
    received.push_back(e.GetString());
    EXPECT_EQ(e.GetId(), 0);
  });
  // Posted to the outermost top-level window above the sender.
  qvxCommandEvent posted(FormatCommandText(wxT("add2sidebar"), 0x10203));
  // wxPostEvent queues a clone, which waits for Pump.
  wxPostEvent(wxGetTopLevelParent(button), posted);
  // Handled at the sender, it travels up the window chain.
  qvxCommandEvent sent(FormatCommandText(wxT("parameterpanel"), wxT("-1")));
  // Runs the handlers before it returns, going from the button through the panel to the frame.
  button->GetEventHandler()->ProcessEvent(sent);
  Pump();
  // The event sent second arrives first, as the posted one was still queued. A number is written
  // in decimal: 0x10203 = 65536 + 2 * 256 + 3 = 66051.
  EXPECT_EQ(received, (std::vector<wxString>{wxT("parameterpanel(-1)"), wxT("add2sidebar(66051)")}));

  qvxCommandEvent original(wxT("cockpit()"));
  original.SetInt(5);
  // Clone returns a heap object that the caller has to delete.
  std::unique_ptr<wxEvent> copy(original.Clone());
  auto* clone = dynamic_cast<qvxCommandEvent*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetEventType(), qvxEVT_COMMAND);
  EXPECT_EQ(clone->GetId(), 0);
  EXPECT_EQ(clone->GetString(), wxT("cockpit()"));
  // The 5 is not carried over. As posting goes through a clone, whatever a receiver needs has to
  // be in the text.
  EXPECT_EQ(clone->GetInt(), 0);
  EXPECT_TRUE(clone->ShouldPropagate());
}

}  // namespace
