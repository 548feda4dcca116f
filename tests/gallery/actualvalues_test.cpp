// The actual values frame as the View menu opens it, on the drive emulator
// over TCP and on a second-family drive through our drive-support library,
// in English and in German, at the developer's level (every column there
// is): at the size it opens at and maximised on the 1280 x 1024 screen, the
// frame lies on the screen and every row, its last column's among them,
// caption and value field, lies whole inside the part of the rows' panel a
// user sees, without scrolling.

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup/windowfactories.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "gallery.h"
#include "languagetest.h"
#include "mainframe/mainframetestsupport.h"
#include "qvx/values/qvxpropertymap.h"
#include "status/statusframes.h"
#include "support/screenshot.h"
#include "support/wholewindow.h"

namespace {

using app::MainFrame;
using mftest::Pump;
using mftest::PumpUntil;

std::string Text(const wxRect& r) {
  std::ostringstream out;
  out << r.x << "," << r.y << " " << r.width << "x" << r.height;
  return out.str();
}

class ActualValuesFrameTest : public gallery::LanguageTest {
 protected:
  InverterDocument* Open(const wxString& address) {
    auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address, wxDOC_SILENT));
    if (doc == nullptr) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    Pump(300);
    return doc;
  }

  // The frame the View menu opens, shown and laid out.
  ActualValuesFrame* OpenFrame(MainFrame* frame) {
    const std::vector<wxWindow*> before = gallery::ShownWindows();
    wxCommandEvent command(wxEVT_MENU, MainFrame::kIdActualValues);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    ActualValuesFrame* values = nullptr;
    PumpUntil([&] {
      for (wxTopLevelWindow* window : gallery::NewWindows(before)) {
        if (auto* found = dynamic_cast<ActualValuesFrame*>(window)) values = found;
      }
      return values != nullptr && values->IsShownOnScreen();
    }, 20);
    Pump(500);
    return values;
  }

  // What the user cannot see of the frame and of its rows.
  static std::vector<std::string> Unseen(ActualValuesFrame* values) {
    std::vector<std::string> faults;
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // A window manager may put a maximised frame's border off the screen.
    const wxRect client(values->ClientToScreen(wxPoint(0, 0)), values->GetClientSize());
    if (!screen.Contains(client)) {
      faults.push_back("the frame's client area at " + Text(client) + " reaches past the screen " + Text(screen));
    }
    auto* panel = dynamic_cast<wxScrolledWindow*>(values->FindWindow(wxT("panel")));
    if (panel == nullptr) return {"no rows' panel"};
    const wxRect seen = wxRect(panel->ClientToScreen(wxPoint(0, 0)), panel->GetClientSize()).Intersect(screen);
    const status::IdColumns& columns = values->GetActualValueColumns();
    const auto last = std::find_if(columns.rbegin(), columns.rend(), [](const status::IdList& c) { return !c.empty(); });
    if (last == columns.rend()) return {"no actual values"};
    const std::set<uint32_t> ids(last->begin(), last->end());
    size_t rows = 0;
    for (app::ControlItemInterface* row : values->GetRows().Rows()) {
      const long id = row->GetProperties().GetLong(wxT("valueid"), 0);
      if (ids.count(static_cast<uint32_t>(id)) != 0) ++rows;
      std::vector<wxWindow*> parts{row->GetItemWindow()};
      for (wxWindow* child : row->GetItemWindow()->GetChildren()) {
        if (child->IsShown()) parts.push_back(child);
      }
      for (wxWindow* part : parts) {
        const wxRect rect = part->GetScreenRect();
        if (rect.width > 0 && rect.height > 0 && !seen.Contains(rect)) {
          std::ostringstream out;
          out << "row 0x" << std::hex << id << std::dec << ": "
              << wxString(part->GetClassInfo()->GetClassName()).utf8_string() << " '"
              << part->GetLabel().utf8_string() << "' at " << Text(rect) << " outside the seen part "
              << Text(seen);
          faults.push_back(out.str());
        }
      }
    }
    if (rows != ids.size()) faults.push_back("the last column has " + std::to_string(rows) + " rows of " +
                                             std::to_string(ids.size()));
    return faults;
  }

  // At the size it opens at, then maximised: a window manager gives a
  // maximised frame the screen's work area (without one, the test does).
  void ExpectSeenWhole(ActualValuesFrame* values, const std::string& name) {
    const std::string picture = name + "-" + GetParam();
    for (const std::string& fault : Unseen(values)) ADD_FAILURE() << "at the size it opens at: " << fault;
    for (const std::string& fault : qvtest::WholeWindowFaults(values)) ADD_FAILURE() << fault;
    qvtest::Screenshot(*values, picture + "-first-run");
    values->Maximize();
    Pump(300);
    if (!values->IsMaximized()) values->SetSize(wxDisplay(0u).GetClientArea());
    Pump(300);
    for (const std::string& fault : Unseen(values)) ADD_FAILURE() << "maximised: " << fault;
    for (const std::string& fault : qvtest::WholeWindowFaults(values)) ADD_FAILURE() << fault;
    qvtest::Screenshot(*values, picture + "-maximised");
  }

  doctest::Drive drive_;
};

TEST_P(ActualValuesFrameTest, EveryValueIsSeenWithoutScrolling) {
  MainFrame* frame = StartWindow();
  ASSERT_TRUE(drive_.Start(doctest::Link::kTcp, {"--release=on"}));
  ASSERT_NE(Open(drive_.Address()), nullptr);
  ActualValuesFrame* values = OpenFrame(frame);
  ASSERT_NE(values, nullptr);
  ASSERT_EQ(values->GetActualValueColumns().size(), 3u) << "the developer's level deals three columns";
  ExpectSeenWhole(values, "actualvalues");
  values->Close(true);
  Pump(200);
}

TEST_P(ActualValuesFrameTest, OnTheSecondFamilyEveryValueIsSeenWithoutScrolling) {
  MainFrame* frame = StartWindow();
  ASSERT_NE(Open(wxT("serial.drivesupport:COM5[1]")), nullptr) << (messages.empty() ? wxString() : messages.back());
  ActualValuesFrame* values = OpenFrame(frame);
  ASSERT_NE(values, nullptr);
  ExpectSeenWhole(values, "actualvalues-second");
  values->Close(true);
  Pump(200);
}

INSTANTIATE_TEST_SUITE_P(Languages, ActualValuesFrameTest, testing::Values("en_US", "de_DE"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 2);
                         });

}  // namespace
