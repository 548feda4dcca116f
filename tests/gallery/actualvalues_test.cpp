// The actual values frame as the View menu opens it, on the drive emulator
// over TCP and on a second-family drive through our drive-support library,
// in English and in German, at the developer's level (every column there
// is): at the size it opens at and maximised on the 1280 x 1024 screen, the
// frame lies on the screen and every row, its last column's among them,
// caption and value field, lies whole inside the part of the rows' panel a
// user sees, without scrolling. In German every caption is German but for
// the developer's own values, whose table holds one text for all languages.

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <map>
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
#include "model/parameterkeys.h"
#include "qvx/values/qvxpropertymap.h"
#include "status/statusframes.h"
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
  static void ExpectSeenWhole(ActualValuesFrame* values) {
    for (const std::string& fault : Unseen(values)) ADD_FAILURE() << "at the size it opens at: " << fault;
    for (const std::string& fault : qvtest::WholeWindowFaults(values)) ADD_FAILURE() << fault;
    values->Maximize();
    Pump(300);
    if (!values->IsMaximized()) values->SetSize(wxDisplay(0u).GetClientArea());
    Pump(300);
    for (const std::string& fault : Unseen(values)) ADD_FAILURE() << "maximised: " << fault;
    for (const std::string& fault : qvtest::WholeWindowFaults(values)) ADD_FAILURE() << fault;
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
  ExpectSeenWhole(values);
  values->Close(true);
  Pump(200);
}

TEST_P(ActualValuesFrameTest, OnTheSecondFamilyEveryValueIsSeenWithoutScrolling) {
  MainFrame* frame = StartWindow();
  ASSERT_NE(Open(wxT("serial.drivesupport:COM5[1]")), nullptr) << (messages.empty() ? wxString() : messages.back());
  ActualValuesFrame* values = OpenFrame(frame);
  ASSERT_NE(values, nullptr);
  ExpectSeenWhole(values);
  values->Close(true);
  Pump(200);
}

// Each row's caption, by the row's id.
std::map<long, wxString> Captions(const ActualValuesFrame* values) {
  std::map<long, wxString> captions;
  for (app::ControlItemInterface* row : values->GetRows().Rows()) {
    wxString caption;
    for (wxWindow* child : row->GetItemWindow()->GetChildren()) {
      auto* text = dynamic_cast<wxStaticText*>(child);
      if (text != nullptr && !text->GetLabel().empty()) caption += (caption.empty() ? wxString() : wxT(" ")) + text->GetLabel();
    }
    captions[row->GetProperties().GetLong(wxT("valueid"), 0)] = caption.Strip(wxString::both);
  }
  return captions;
}

class ActualValuesCaptionTest : public mftest::MainFrameTest {
 protected:
  ~ActualValuesCaptionTest() override { gallery::UseLanguage(wxT("en_US")); }

  // The captions of the frame on a drive, in the language given, at the
  // developer's level; `developers` gets the ids of the developer's own
  // values (level 4, their table has one text for every language).
  std::map<long, wxString> CaptionsIn(const wxString& language, const std::function<wxString()>& address,
                                      std::set<long>* developers = nullptr) {
    EXPECT_TRUE(gallery::UseLanguage(language));
    app::AccessLevels::Set(5);
    MainFrame* frame = StartWindow();
    auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address(), wxDOC_SILENT));
    if (doc == nullptr) return {};
    EXPECT_TRUE(PumpUntil([&] { return doc->GetState() == InverterDocument::kStateComplete; }, 60));
    const std::vector<wxWindow*> before = gallery::ShownWindows();
    wxCommandEvent command(wxEVT_MENU, MainFrame::kIdActualValues);
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    std::map<long, wxString> captions;
    for (wxTopLevelWindow* window : gallery::NewWindows(before)) {
      if (auto* values = dynamic_cast<ActualValuesFrame*>(window)) captions = Captions(values);
    }
    if (developers != nullptr) {
      for (const auto& [id, caption] : captions) {
        // Their table places them after every other value.
        const uint32_t value = static_cast<uint32_t>(id);
        if (doc->GetParameterPropertyInt(value, qvx::pkey::kPwlRd, 0) >= 4 &&
            doc->GetParameterPropertyInt(value, qvx::pkey::kGroupIndex, 0) > 100) {
          developers->insert(id);
        }
      }
    }
    CloseEverything();
    return captions;
  }

  // The German captions that read as the English ones, but for the
  // developer's values and the words both languages share.
  static std::vector<std::string> Untranslated(const std::map<long, wxString>& english,
                                               const std::map<long, wxString>& german,
                                               const std::set<long>& developers) {
    const std::set<wxString> shared = {wxT(""), wxT("Potentiometer")};
    std::vector<std::string> found;
    EXPECT_EQ(german.size(), english.size()) << "the same rows in both languages";
    for (const auto& [id, caption] : german) {
      const auto other = english.find(id);
      if (other == english.end() || other->second != caption || shared.count(caption) != 0) continue;
      if (developers.count(id) != 0) continue;
      std::ostringstream out;
      out << "row 0x" << std::hex << id << " '" << caption.utf8_string() << "'";
      found.push_back(out.str());
    }
    return found;
  }

  doctest::Drive drive_;
};

// Every caption the demonstration drive's tables give in German is German;
// the developer's own values keep the one text of their table.
TEST_F(ActualValuesCaptionTest, InGermanEveryCaptionIsGerman) {
  ASSERT_TRUE(drive_.Start(doctest::Link::kTcp, {"--release=on"}));
  const auto address = [&] { return drive_.Address(); };
  const std::map<long, wxString> english = CaptionsIn(wxT("en_US"), address);
  std::set<long> developers;
  const std::map<long, wxString> german = CaptionsIn(wxT("de_DE"), address, &developers);
  ASSERT_GT(english.size(), 50u);
  EXPECT_EQ(developers.size(), 10u) << "the developer's table";
  for (const std::string& caption : Untranslated(english, german, developers)) ADD_FAILURE() << caption;
}

TEST_F(ActualValuesCaptionTest, OnTheSecondFamilyInGermanEveryCaptionIsGerman) {
  const auto address = [] { return wxString(wxT("serial.drivesupport:COM5[1]")); };
  const std::map<long, wxString> english = CaptionsIn(wxT("en_US"), address);
  const std::map<long, wxString> german = CaptionsIn(wxT("de_DE"), address);
  ASSERT_GT(english.size(), 40u);
  for (const std::string& caption : Untranslated(english, german, {})) ADD_FAILURE() << caption;
}

INSTANTIATE_TEST_SUITE_P(Languages, ActualValuesFrameTest, testing::Values("en_US", "de_DE"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 2);
                         });

}  // namespace
