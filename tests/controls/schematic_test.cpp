// Schematic pages in real windows: a table of good and bad pages read into a
// panel (a bad page gives its message and the rest of the page is kept), the
// automatic scale, the caption binding of the text item and a live value
// that keeps its right edge, the shipped start page, and the start page
// shown by a real main window through the registration.

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/startup/programfiles.h"
#include "app/startup/windowfactories.h"
#include "controls/items/controlitemfactory.h"
#include "controls/graphs/controlitemgauge.h"
#include "controls/items/controlitemtext.h"
#include "controls/manual/controlmainpanel.h"
#include "controls/controlswindows.h"
#include "controls/schematic/schematicdialog.h"
#include "controls/schematic/schematicmainpanel.h"
#include "controlstestsupport.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "link/simulator/zelmorsimulator.h"
#include "platform/clock.h"
#include "mainframe/mainframetestsupport.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/files/qvxxmlparser.h"
#include "support/dialogdriver.h"
#include "widgets/indicators/circulargauge.h"
#include "widgets/windows/tipwindow.h"

namespace {

using ctltest::Pump;
using qv::TypedValue;
namespace pkey = qvx::pkey;

// A program folder of the test's own with "schematics/bg.png" (400 x 300).
class PageFolder {
 public:
  PageFolder() {
    char path[] = "/tmp/schematictestXXXXXX";
    folder_ = mkdtemp(path) ? path : "/tmp";
    wxFileName::Mkdir(Dir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxImage picture(400, 300);
    picture.SetRGB(wxRect(0, 0, 400, 300), 200, 210, 220);
    picture.SaveFile(Dir() + wxS("/bg.png"), wxBITMAP_TYPE_PNG);
    app::SetProgramFolder(wxString::FromUTF8(folder_));
  }
  ~PageFolder() {
    app::SetProgramFolder(wxString());
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  wxString Dir() const { return wxString::FromUTF8(folder_) + wxS("/schematics"); }
  void Write(const char* name, const std::string& text) const {
    std::ofstream(std::string(Dir().utf8_str()) + "/" + name) << text;
  }

 private:
  std::string folder_;
};

std::vector<wxString> Texts(const qvx::MessageCapture& capture) {
  std::vector<wxString> texts;
  for (const qvx::MessageRequest& request : capture.Messages()) texts.push_back(request.message);
  return texts;
}

class SchematicTest : public ctltest::ItemTest {
 protected:
  SchematicMainPanel* Open(const wxString& page, InverterDocument* document) {
    auto* panel = new SchematicMainPanel(wxFileName(page), document, frame, wxID_ANY, wxDefaultPosition,
                                         wxDefaultSize, 0, wxS("panel"));
    panel->GetPaneWindow()->SetSize(frame->GetClientSize());
    panel->Show();
    Pump(20);
    return panel;
  }
  PageFolder pages;
};

const char* const kHead = "<schematic><description name=\"Page\"/><background src=\"bg\"/>";

struct PageCase {
  const char* what;
  std::string text;  // empty: no file
  bool withDocument;
  size_t items;
  wxString windowName;
  std::vector<const char*> messages;  // each message starts with the text
  const char* detail;                 // a part of the single message
};

TEST_F(SchematicTest, PagesAreReadIntoTheirItemsAndABadControlLosesOnlyItself) {
  Make(0x70058, {{&pkey::kValue, TypedValue(3)}});
  const std::string head = kHead;
  const std::vector<PageCase> cases = {
      {"good page", "<?xml version=\"1.0\"?><Schematic><description name=\"Page\"/><background src=\"bg\"/>"
                    "<control type=\"Text\" x=\"10\" y=\"10\" label=\"Caption\"/>"
                    "<Control type=\"Spacer\" x=\"50\" y=\"50\"/>"
                    "<control type=\"Status\" x=\"100\" y=\"100\" width=\"120\" height=\"20\"/>"
                    "<control type=\"Text\" x=\"1\" y=\"1\" label=\"x\"><control type=\"Txet\"/></control>"
                    "</Schematic>",
       true, 4, "Page", {}, ""},
      {"missing file", "", true, 0, "panel", {"E1001 Error in line 0, column 0"}, "File not found"},
      {"not well-formed", "<schematic><description name=\"a\"/><background", true, 0, "panel", {"E1001"}, ""},
      {"another root", "<page><description name=\"a\"/></page>", true, 0, "panel", {"E1001"},
       "First Tag not found"},
      {"unknown type, quietfail does not apply",
       (head + "<control type=\"Txet\" quietfail=\"1\"/><control type=\"Text\" label=\"kept\"/></schematic>"),
       true, 1, "Page", {"E1002 Invalid control 'Txet'"}, "unknown type"},
      {"status without a document", (head + "<control type=\"Status\"/><control type=\"Spacer\"/></schematic>"),
       false, 1, "Page", {"E1002 Invalid control 'Status'"}, "E1007 No document for control item!"},
      {"quietfail silences a failed item",
       (head + "<control type=\"Status\" quietfail=\"1\"/><control type=\"Text\" label=\"\" quietfail=\"true\"/>"
               "</schematic>"),
       false, 0, "Page", {"E1002 Invalid control 'Text'"}, "E1006 Control 'Text' has invalid value for attribute 'label': ''!"},
      {"bad binding", (head + "<control type=\"Text\" label=\"parameter:#70058\"/></schematic>"), true, 0,
       "Page", {"E1002"}, "'parameter:#70058'"},
      {"no description", "<schematic><background src=\"bg\"/><control type=\"Text\" label=\"a\"/></schematic>",
       true, 0, "panel", {}, ""},
      {"no background", "<schematic><description name=\"Named\"/><control type=\"Text\" label=\"a\"/></schematic>",
       true, 0, "Named", {}, ""},
      {"picture outside the folder",
       "<schematic><description name=\"Out\"/><background src=\"../../etc/bg.png\"/>"
       "<control type=\"Text\" label=\"a\"/></schematic>",
       true, 0, "Out", {}, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const PageCase& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string name = "page" + std::to_string(i) + ".xml";
    if (!c.text.empty()) pages.Write(name.c_str(), c.text);
    capture.Clear();
    SchematicMainPanel* panel = Open(wxS("schematics/") + wxString(name), c.withDocument ? doc.get() : nullptr);
    EXPECT_EQ(panel->GetItems().size(), c.items);
    EXPECT_EQ(panel->GetName(), c.windowName);
    const std::vector<wxString> messages = Texts(capture);
    ASSERT_EQ(messages.size(), c.messages.size()) << (messages.empty() ? wxString() : messages[0]);
    for (size_t m = 0; m < messages.size(); ++m) {
      EXPECT_TRUE(messages[m].StartsWith(c.messages[m])) << messages[m];
      EXPECT_NE(messages[m].Find(c.detail), wxNOT_FOUND) << messages[m];
    }
    EXPECT_TRUE(panel->Destroy());
    Pump();
  }
}

TEST_F(SchematicTest, ControlsGetTheirAttributesAndTheInnermostEarlierItemAsParent) {
  pages.Write("nest.xml", std::string(kHead) +
                              "<control type=\"Spacer\" x=\"20\" y=\"20\" basepath=\"/elsewhere\"/>"
                              "<control type=\"Text\" x=\"30\" y=\"30\" X=\"5\" label=\"inside\" background=\"inherit\"/>"
                              "<control type=\"Text\" x=\"300\" y=\"200\" label=\"outside\"/></schematic>");
  SchematicMainPanel* panel = Open(wxS("schematics/nest.xml"), doc.get());
  ASSERT_EQ(panel->GetItems().size(), 3u);
  ControlItem* spacer = panel->GetItems()[0];
  // The reader enters "basepath" last, over the page's own.
  EXPECT_EQ(spacer->GetProperties().GetText(wxS("basepath"), wxString()),
            pages.Dir() + wxS("/nest.xml"));
  EXPECT_EQ(spacer->GetProperties().GetText(wxS("background"), wxString()), "transparent");
  const ControlItem* inside = panel->GetItems()[1];
  EXPECT_EQ(inside->GetParent(), spacer);  // (30, 30) lies on the spacer
  EXPECT_EQ(inside->GetProperties().GetText(wxS("background"), wxString()), "inherit");
  EXPECT_EQ(inside->GetProperties().GetText(wxS("X"), wxString()), "5");
  EXPECT_EQ(panel->FindItemAt(30, 30), inside);  // the later of the two
  EXPECT_EQ(panel->FindItemAt(22, 22), spacer);
  EXPECT_EQ(panel->FindItemAt(300, 200), panel->GetItems()[2]);
  EXPECT_EQ(panel->FindItemAt(390, 10), nullptr);
  EXPECT_EQ(panel->GetSize(), wxSize(400, 300));
  EXPECT_FALSE(panel->UsesSideBar());
  panel->Destroy();
}

TEST(SchematicScale, FollowsTheWindowInTenthsWithinTheBounds) {
  struct Case {
    wxSize window, picture;
    double minScale, maxScale, expected;
  };
  const Case cases[] = {
      {{1000, 420}, {400, 300}, 0.5, 2.0, 1.3}, {{100, 100}, {800, 600}, 0.5, 2.0, 0.5},
      {{1000, 15}, {400, 300}, 0.5, 2.0, 0.7},  {{4000, 3000}, {400, 300}, 0.5, 1.0, 1.0},
      {{4000, 3000}, {400, 300}, 0.5, 2.0, 2.0}, {{420, 320}, {400, 300}, 0.5, 2.0, 1.0},
      {{500, 500}, {0, 0}, 0.5, 2.0, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
    EXPECT_DOUBLE_EQ(ComputeSchematicScale(c.window, c.picture, c.minScale, c.maxScale, 0.7), c.expected);
  }
}

TEST_F(SchematicTest, AnAutomaticPageFollowsItsWindowAndTheNaturalSizeCommand) {
  pages.Write("auto.xml", "<schematic scaling=\"auto\" minscale=\"0,8\" maxscale=\"1.5\">"
                          "<description name=\"A\"/><background src=\"bg\"/>"
                          "<control type=\"Spacer\" x=\"100\" y=\"100\" width=\"50\" height=\"20\"/></schematic>");
  SchematicMainPanel* panel = Open(wxS("schematics/auto.xml"), nullptr);
  EXPECT_DOUBLE_EQ(panel->GetMinScale(), 0.5);
  EXPECT_DOUBLE_EQ(panel->GetMaxScale(), 1.5);
  panel->GetPaneWindow()->SetSize(1000, 420);
  Pump(20);
  EXPECT_DOUBLE_EQ(panel->GetScale(), 1.3);
  EXPECT_EQ(panel->GetSize(), wxSize(520, 390));
  EXPECT_EQ(panel->GetItems()[0]->GetSize(), wxSize(65, 26));
  const wxPoint at = panel->ScreenToClient(panel->GetItems()[0]->GetScreenPosition());
  EXPECT_EQ(at, wxPoint(130, 130));
  wxCommandEvent natural(wxEVT_MENU, SchematicIds::kToggleNaturalSize);
  panel->ProcessWindowEvent(natural);
  EXPECT_DOUBLE_EQ(panel->GetScale(), 1.0);
  EXPECT_EQ(panel->GetItems()[0]->GetSize(), wxSize(50, 20));
  panel->ProcessWindowEvent(natural);
  EXPECT_DOUBLE_EQ(panel->GetScale(), 1.3);
  wxCommandEvent reload(wxEVT_MENU, SchematicIds::kReload);
  panel->ProcessWindowEvent(reload);
  EXPECT_EQ(panel->GetItems().size(), 1u);
  EXPECT_DOUBLE_EQ(panel->GetScale(), 1.3);
  panel->Destroy();
}

TEST(TextBinding, ReadsTheIdInCNotationAndTheKey) {
  struct Case {
    const char* rest;
    bool ok;
    uint32_t id;
    const char* key;
  } const cases[] = {
      {"0x70058", true, 0x70058, "value"}, {"458840", true, 0x70058, "value"}, {"01600130", true, 0x70058, "value"},
      {"0x70058:unit", true, 0x70058, "unit"}, {"#70058", false, 0, ""}, {"", false, 0, ""},
      {"12ab", false, 0, ""}, {"-5", false, 0, ""}, {"0x1FFFFFFFF", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    uint32_t id = 0;
    wxString key;
    EXPECT_EQ(ParseTextBinding(c.rest, &id, &key), c.ok);
    if (c.ok) {
      EXPECT_EQ(id, c.id);
      EXPECT_EQ(key, c.key);
    }
  }
}

// Bounds that are no positive finite number keep the defaults, and no bound
// scales the picture beyond kMaxPageSide (a page asking for gigabytes).
TEST_F(SchematicTest, TheAutomaticScaleKeepsThePictureWithinItsLargestSide) {
  const struct {
    const char* minscale;
    const char* maxscale;
    double min, max, scale;
  } cases[] = {
      {"nan", "inf", 0.5, 2.0, 2.0},   {"-3", "0", 0.5, 2.0, 2.0},
      {"1e9", "1e12", 1e9, 1e12, 20.4}, {"30", "40", 30, 40, 20.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minscale);
    pages.Write("bounds.xml", std::string("<schematic scaling=\"auto\" minscale=\"") + c.minscale +
                                  "\" maxscale=\"" + c.maxscale + "\"><description name=\"B\"/>"
                                  "<background src=\"bg\"/></schematic>");
    SchematicMainPanel* panel = Open(wxS("schematics/bounds.xml"), nullptr);
    panel->GetPaneWindow()->SetSize(1200, 900);
    Pump(20);
    EXPECT_DOUBLE_EQ(panel->GetMinScale(), c.min);
    EXPECT_DOUBLE_EQ(panel->GetMaxScale(), c.max);
    EXPECT_DOUBLE_EQ(panel->GetScale(), c.scale);
    EXPECT_LE(panel->GetScaledPicture().GetWidth(), kMaxPageSide);
    EXPECT_EQ(panel->GetScaledPicture().GetWidth(), static_cast<int>(400 * c.scale));
    panel->Destroy();
  }
}

TEST_F(SchematicTest, ABoundTextShowsValueAndUnitAndKeepsItsRightEdge) {
  Make(0x60049, {{&pkey::kValue, TypedValue(5.0)}, {&pkey::kUnit, TypedValue(L"Hz")}, {&pkey::kPrec, TypedValue(1)}});
  pages.Write("value.xml", std::string(kHead) +
                               "<control type=\"Text\" x=\"300\" y=\"50\" anchor=\"right\" label=\"parameter:0x60049\"/>"
                               "<control type=\"Text\" x=\"10\" y=\"50\" label=\"parameter:393289:unit\" "
                               "fontweight=\"Bold\"/></schematic>");
  SchematicMainPanel* panel = Open(wxS("schematics/value.xml"), doc.get());
  ASSERT_EQ(panel->GetItems().size(), 2u);
  auto* value = dynamic_cast<ControlItemText*>(panel->GetItems()[0]);
  auto* unit = dynamic_cast<ControlItemText*>(panel->GetItems()[1]);
  ASSERT_TRUE(value && unit);
  EXPECT_EQ(value->GetCaption()->GetLabel(), "5.0 Hz");
  EXPECT_EQ(unit->GetCaption()->GetLabel(), "Hz");
  EXPECT_NE(unit->GetCaption()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_FALSE(panel->UsesSideBar());
  const auto right = [&] { return panel->ScreenToClient(value->GetScreenPosition()).x + value->GetSize().x; };
  EXPECT_EQ(right(), 300);
  const int width = value->GetSize().x;
  Change(0x60049, pkey::kValue, TypedValue(12.5));
  EXPECT_EQ(value->GetCaption()->GetLabel(), "12.5 Hz");
  EXPECT_GT(value->GetSize().x, width);
  EXPECT_EQ(right(), 300);
  panel->Destroy();
}

TEST_F(SchematicTest, TheSpacerIsAGreyPlaceholderThatTakesNoFocus) {
  ControlItem* spacer = ControlItemFactory::Create(wxS("Spacer"), qvx::PropertyMap(), nullptr, panel, wxID_ANY,
                                                   wxDefaultPosition, wxDefaultSize, 0, wxS("ControlItem"));
  ASSERT_NE(spacer, nullptr);
  EXPECT_TRUE(spacer->IsCreated());
  EXPECT_EQ(spacer->GetBestSize(), wxSize(100, 30));
  EXPECT_FALSE(spacer->AcceptsFocus());
  EXPECT_FALSE(spacer->UsesDeviceValues());
  EXPECT_EQ(spacer->GetBackgroundColour(), wxColour(220, 223, 229));
  qvx::PropertyMap label;
  label.SetString(wxS("label"), wxS("caption"));
  ControlItem* text = ControlItemFactory::Create(wxS("Text"), label, nullptr, panel, wxID_ANY, wxDefaultPosition,
                                                 wxDefaultSize, 0, wxS("ControlItem"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->HasFlag(wxTRANSPARENT_WINDOW)) << "the Text factory adds the style";
  EXPECT_STREQ(text->GetClassInfo()->GetClassName(), wxT("ControlItemText"));
}

TEST_F(SchematicTest, TheShippedStartPageLoadsWithoutMessagesAndEveryControlBecomesAnItem) {
  app::SetProgramFolder(wxString::FromUTF8(QV_SOURCE_ROOT));
  capture.Clear();
  SchematicMainPanel* panel = Open(wxS("schematics/welcome.xml"), nullptr);
  const qvx::XmlNode root =
      qvx::XmlNode::ParseFile(wxString::FromUTF8(QV_SOURCE_ROOT "/schematics/welcome.xml"), wxS("schematic"));
  ASSERT_FALSE(root.IsEmpty());
  EXPECT_EQ(capture.Count(), 0u) << (capture.Count() ? capture.Messages()[0].message : wxString());
  EXPECT_EQ(panel->GetItems().size(), static_cast<size_t>(root.CountChildNodes(wxS("control"))));
  EXPECT_TRUE(panel->GetPicture().IsOk());
  EXPECT_EQ(panel->GetName(), "Welcome");
  EXPECT_EQ(std::system("xmllint --noout '" QV_SOURCE_ROOT "/schematics/welcome.xml'"), 0);
  panel->Destroy();
}

TEST_F(SchematicTest, ADialogIsTitledByItsPageAndStopsARingOfPagesAtItsDepth) {
  pages.Write("ring.xml", std::string(kHead) + "<control type=\"Text\" label=\"ring\"/></schematic>");
  SchematicDialog dialog(doc.get(), wxS("ring.xml"), frame, wxID_ANY, wxString(), wxDefaultPosition,
                         wxDefaultSize, SchematicDialog::DefaultStyle(), wxS("frame"));
  EXPECT_TRUE(dialog.GetTitle().Contains(wxS(" - Page : "))) << dialog.GetTitle();
  EXPECT_EQ(dialog.GetPanel()->GetItems().size(), 1u);
  EXPECT_EQ(dialog.GetDepth(), 1);
  SchematicDialog* deepest = &dialog;
  std::vector<std::unique_ptr<SchematicDialog>> chain;
  for (int i = 1; i < kMaxSchematicDialogDepth; ++i) {
    chain.push_back(std::make_unique<SchematicDialog>(doc.get(), wxS("ring.xml"), deepest, wxID_ANY, wxString(),
                                                      wxDefaultPosition, wxDefaultSize,
                                                      SchematicDialog::DefaultStyle(), wxS("frame")));
    deepest = chain.back().get();
  }
  EXPECT_EQ(deepest->GetDepth(), kMaxSchematicDialogDepth);
  // At the bound a further page is not opened (it would wait modally here).
  qvxCommandEvent open(wxS("schematic(ring.xml)"));
  deepest->ProcessWindowEvent(open);
  while (!chain.empty()) chain.pop_back();
}

TEST_F(SchematicTest, ACommandTextOpensPagesInsideTheSchematicsFolderOnly) {
  pages.Write("inside.xml", std::string(kHead) + "<control type=\"Text\" label=\"inside\"/></schematic>");
  wxFileName::Mkdir(pages.Dir() + wxS("/sub"), wxS_DIR_DEFAULT);
  // A page beside the folder, in the program's own folder.
  pages.Write("../outside.xml", "<schematic><description name=\"Outside\"/><background src=\"schematics/bg\"/>"
                                "<control type=\"Text\" label=\"outside\"/></schematic>");
  const struct {
    const char* name;
    const char* resolved;  // empty: refused
  } cases[] = {
      {"inside.xml", "inside.xml"},         {"./inside.xml", "inside.xml"},
      {"sub/../inside.xml", "inside.xml"},  {"sub\\..\\inside.xml", "inside.xml"},
      {"sub/x.xml", "sub/x.xml"},           {"../outside.xml", ""},
      {"..\\outside.xml", ""},             {"sub/../../outside.xml", ""},
      {"/etc/passwd", ""},                  {"C:\\outside.xml", ""},
      {"", ""},                             {"..", ""},
      {"sub/../C:/outside.xml", ""},        {"sub/../u:name.xml", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SchematicPageName(wxString::FromUTF8(c.name)), c.resolved) << c.name;

  // The dialog a page's button would open: the outside page is not read.
  SchematicDialog inside(doc.get(), wxS("sub/../inside.xml"), frame, wxID_ANY, wxString(), wxDefaultPosition,
                         wxDefaultSize, SchematicDialog::DefaultStyle(), wxS("frame"));
  EXPECT_EQ(inside.GetPanel()->GetItems().size(), 1u);
  SchematicDialog outside(doc.get(), wxS("../outside.xml"), frame, wxID_ANY, wxString(), wxDefaultPosition,
                          wxDefaultSize, SchematicDialog::DefaultStyle(), wxS("frame"));
  EXPECT_EQ(outside.GetPanel()->GetItems().size(), 0u);
  EXPECT_NE(outside.GetPanel()->GetName(), "Outside");
  EXPECT_EQ(capture.Count(), 0u) << "refused without reading, so no file error";
  // A command text of a shown page, as its button sends it: an inside page
  // opens as a modal dialog (closed here at once), an outside one opens
  // none. A dialog that opens is ended by the driver, so a page that should
  // not have opened fails the test instead of waiting for a user.
  for (const auto& c : {std::make_pair("schematic(sub/../inside.xml)", 1),
                        std::make_pair("schematic(../outside.xml)", 0),
                        std::make_pair("schematic(..\\outside.xml)", 0),
                        std::make_pair("schematic(sub/../../outside.xml)", 0)}) {
    wxString opened;
    qvtest::DialogDriver driver([&](wxDialog* dialog) {
      if (auto* page = dynamic_cast<SchematicDialog*>(dialog)) opened = page->GetPanel()->GetName();
      dialog->EndModal(wxID_CANCEL);
    });
    wxTimer limit;
    limit.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<wxDialog*>(w); d != nullptr && d->IsModal()) d->EndModal(wxID_ABORT);
      }
    });
    limit.StartOnce(10000);
    qvxCommandEvent open(wxString::FromUTF8(c.first));
    inside.ProcessWindowEvent(open);
    Pump(50);
    EXPECT_EQ(driver.seen, c.second) << c.first;
    EXPECT_EQ(opened, c.second ? wxString(wxS("Page")) : wxString()) << c.first;
  }
  // The main window's factory opens no dialog for it at all.
  RegisterControlsWindows(app::GetWindowFactories());
  const auto& factory = app::GetWindowFactories().schematicDialog;
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory(doc.get(), wxS("../outside.xml"), frame, wxID_ANY, wxString(), wxDefaultPosition,
                    wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxS("frame")),
            nullptr);
  wxDialog* opened = factory(doc.get(), wxS("inside.xml"), frame, wxID_ANY, wxString(), wxDefaultPosition,
                             wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxS("frame"));
  ASSERT_NE(opened, nullptr);
  opened->Destroy();
  app::ResetWindowFactories();
}

// The program's registration makes the main window's "Schematic" pane show
// the start page on its first idle step.
class StartPageTest : public mftest::MainFrameTest {
 protected:
  StartPageTest() { RegisterControlsWindows(app::GetWindowFactories()); }
  ~StartPageTest() override { app::ResetWindowFactories(); }
  // A document of the simulated drive, once it is connected; null otherwise.
  ZelmorDeviceDocument* OpenSimulatedDrive() {
    auto* doc = dynamic_cast<ZelmorDeviceDocument*>(manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT));
    if (doc == nullptr || !mftest::PumpUntil([&] { return doc->IsDeviceConnected(); }, 20)) return nullptr;
    return doc;
  }
};

TEST_F(StartPageTest, TheMainWindowShowsTheWelcomePage) {
  app::MainFrame* frame = StartWindow();
  ASSERT_TRUE(mftest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 5));
  mftest::Pump(300);
  EXPECT_EQ(frame->GetCenterPaneName(), "Schematic");
  auto* scrolled = dynamic_cast<wxScrolledWindow*>(frame->GetCenterWindow());
  ASSERT_NE(scrolled, nullptr);
  SchematicMainPanel* panel = nullptr;
  for (wxWindow* child : scrolled->GetChildren()) {
    if (auto* p = dynamic_cast<SchematicMainPanel*>(child)) panel = p;
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetName(), "Welcome");
  EXPECT_GE(panel->GetItems().size(), 5u);
  EXPECT_TRUE(panel->IsShownOnScreen());
  EXPECT_DOUBLE_EQ(panel->GetScale(), 1.2);  // 1000 x 700 window, 800 x 520 page
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
  ctltest::Screenshot("startpage");
}

// Every page of the main family and the start page: well-formed for
// xmllint, its background beside it, and loaded on the simulated drive
// without a message, every control becoming an item (the second family's
// pages on its drives: shippedpages_test.cpp).
TEST_F(StartPageTest, EveryShippedPageLoadsOnTheSimulatedDrive) {
  ZelmorDeviceDocument* doc = OpenSimulatedDrive();
  ASSERT_NE(doc, nullptr);
  auto* window = new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(0, 0), wxSize(1000, 700));
  window->Show();
  for (const char* name : {"welcome", "standard", "cockpit", "amortisation"}) {
    const wxString file = wxString::FromUTF8(QV_SOURCE_ROOT "/schematics/") + name + wxT(".xml");
    EXPECT_EQ(std::system(("xmllint --noout '" + std::string(file.utf8_str()) + "'").c_str()), 0) << name;
    messages.clear();
    auto* panel = new SchematicMainPanel(wxFileName(wxString(wxT("schematics/")) + name + wxT(".xml")),
                                         std::string(name) == "welcome" ? nullptr : doc, window, wxID_ANY,
                                         wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
    panel->GetPaneWindow()->SetSize(window->GetClientSize());
    mftest::Pump(50);
    const qvx::XmlNode root = qvx::XmlNode::ParseFile(file, wxS("schematic"));
    ASSERT_FALSE(root.IsEmpty()) << name;
    EXPECT_TRUE(messages.empty()) << name << ": " << (messages.empty() ? wxString() : messages[0]);
    EXPECT_EQ(panel->GetItems().size(), static_cast<size_t>(root.CountChildNodes(wxS("control")))) << name;
    EXPECT_TRUE(panel->GetPicture().IsOk()) << name;
    panel->GetPaneWindow()->Destroy();
    mftest::Pump(0);
  }
  window->Destroy();
}

// Every caption of every page we ship comes from the text tables, in each
// language they hold: the heading reads as the table gives it, none stays a
// bare reference.
TEST_F(StartPageTest, EveryCaptionOfEveryShippedPageIsInTheInterfaceLanguage) {
  wxDocument* document = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
  auto* doc = dynamic_cast<ZelmorDeviceDocument*>(document);
  ASSERT_NE(doc, nullptr);
  auto* window = new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(0, 0), wxSize(1000, 700));
  window->Show();
  struct Language {
    const char* id;
    const char* welcome;  // the start page's heading
    const char* motor;    // the cockpit's heading of the manual box
  } languages[] = {
      {"de_DE", "Willkommen zur Inbetriebnahme von Antrieben", "Antrieb von Hand fahren"},
      {"en_US", "Welcome to the drive commissioning program", "Run the drive by hand"},
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.id);
    ASSERT_TRUE(qvx::ResText::LoadTexts(wxString::FromUTF8(language.id), nullptr));
    std::set<wxString> captions;
    for (const char* name : {"welcome", "standard", "cockpit", "cockpit2", "cockpit3", "amortisation"}) {
      auto* panel = new SchematicMainPanel(wxFileName(wxString(wxT("schematics/")) + name + wxT(".xml")),
                                           std::string(name) == "welcome" ? nullptr : doc, window, wxID_ANY,
                                           wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
      for (ControlItem* item : panel->GetItems()) {
        auto* text = dynamic_cast<ControlItemText*>(item);
        if (text == nullptr || text->GetCaption() == nullptr) continue;
        const wxString caption = text->GetCaption()->GetLabel();
        EXPECT_FALSE(caption.empty()) << name;
        EXPECT_FALSE(caption.StartsWith(wxT("resource:")) || caption.StartsWith(wxT("Text|"))) << name << ": "
                                                                                                 << caption;
        captions.insert(caption);
      }
      panel->GetPaneWindow()->Destroy();
      mftest::Pump(0);
    }
    EXPECT_EQ(captions.count(wxString::FromUTF8(language.welcome)), 1u);
    EXPECT_EQ(captions.count(wxString::FromUTF8(language.motor)), 1u);
  }
  window->Destroy();
}

// The state field of a connected drive: enabled with the motor turning
// reads as running, and as enabled again once it stands, while the drive's
// state stays the same. The test sets the values as the drive's replies set
// them, so nothing else may: the document has no main window (whose side
// bar would poll the motor value every second) and has read everything
// (the replies to that read set both values too).
TEST_F(StartPageTest, TheStateFieldFollowsTheMotorOfAnEnabledDrive) {
  auto doc = std::make_unique<ZelmorDeviceDocument>();
  ASSERT_TRUE(doc->OnOpenDocument(wxT("simulator.spf:")));
  ASSERT_TRUE(mftest::PumpUntil([&] {
    return doc->IsDeviceConnected() && doc->GetState() == InverterDocument::kStateComplete;
  }, 30)) << doc->GetState();
  auto* window = new wxFrame(nullptr, wxID_ANY, wxT("state"), wxPoint(0, 0), wxSize(400, 200));
  window->Show();
  auto* item = dynamic_cast<ControlItemStatus*>(ControlItemFactory::Create(wxT("Status"), qvx::PropertyMap(),
                                                                           doc.get(), window, wxID_ANY,
                                                                           wxDefaultPosition, wxSize(200, 30), 0,
                                                                           wxT("state")));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetField(), nullptr);
  // As a reply of the drive sets a value and tells the document's windows.
  const auto reply = [&](uint32_t id, const TypedValue& value) {
    doc->GetParameterVector()->SetProperty(id, qvx::pkey::kValue, value, qvx::kSetAssign, nullptr);
    doc->NotifyParameterChanged(id);
    mftest::Pump(0);
  };
  const struct {
    uint32_t id;
    TypedValue value;
    const wchar_t* shown;
  } steps[] = {
      {0x6004B, TypedValue(0.0), nullptr},  // the state is still the drive's
      {0x70058, TypedValue(uint32_t{3}), L"Enabled"},
      {0x6004B, TypedValue(12.5), L"Motor running"}, {0x6004B, TypedValue(0.0), L"Enabled"},
      {0x6004B, TypedValue(-3.0), L"Motor running"}, {0x70058, TypedValue(uint32_t{2}), L"Ready"},
  };
  for (const auto& step : steps) {
    reply(step.id, step.value);
    if (step.shown == nullptr) continue;
    EXPECT_EQ(item->GetField()->GetValue(), wxString(step.shown))
        << std::hex << step.id << " = " << step.value.ToString() << ", the document holds motor "
        << doc->GetParameterPropertyDouble(0x6004B, qvx::pkey::kValue, -1.0) << " in state "
        << std::dec << doc->GetParameterPropertyUInt(0x70058, qvx::pkey::kValue, 99);
  }
  window->Destroy();
  mftest::Pump(0);
}

// Connected to the simulated drive, the main window's centre pane shows the
// drive's own page with live values; its control pane the manual-control
// panel.
TEST_F(StartPageTest, TheSimulatedDriveShowsItsCockpitWithLiveValues) {
  app::MainFrame* frame = StartWindow();
  ASSERT_TRUE(mftest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 5));
  // What the simulated drive holds, looked at from its start on: its states
  // and its output frequency (table 73) over time.
  const std::map<uint32_t, wxString> stateTexts = {
      {0, wxT("Initialisation")}, {2, wxT("Ready")}, {3, wxT("Enabled")}, {7, wxT("Motor running")}};
  struct Look {
    int64_t ms;
    float frequency;
  };
  std::vector<Look> drive;
  std::set<uint32_t> driveStates;
  const auto lookAtDrive = [&] {
    driveStates.insert(ZelmorSimulator::Get().GetState());
    drive.push_back({qv::platform::MonotonicNanoseconds() / 1000000, ZelmorSimulator::Get().GetTableValue(73)});
  };
  wxDocument* document = manager_->CreateDocument(wxT("simulator.spf:"), wxDOC_SILENT);
  auto* doc = dynamic_cast<ZelmorDeviceDocument*>(document);
  ASSERT_NE(doc, nullptr);
  lookAtDrive();
  ASSERT_TRUE(mftest::PumpUntil([&] {
    lookAtDrive();
    return doc->IsDeviceConnected();
  }, 20));
  doc->UpdateAllViews();
  mftest::Pump(300);
  EXPECT_EQ(doc->GetSchematic().GetFullPath(), wxT("schematics/cockpit.xml"));
  ASSERT_EQ(frame->GetCenterPaneName(), "Schematic");
  SchematicMainPanel* panel = nullptr;
  ASSERT_TRUE(mftest::PumpUntil([&] {
    lookAtDrive();
    panel = nullptr;
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(frame->GetCenterWindow())) {
      for (wxWindow* child : scrolled->GetChildren()) {
        if (auto* p = dynamic_cast<SchematicMainPanel*>(child)) panel = p;
      }
    }
    return panel != nullptr && panel->GetName() == wxT("Cockpit");
  }, 10));
  EXPECT_GE(panel->GetItems().size(), 20u);
  // The status item shows a state of the drive, the gauge a live value.
  ControlItemStatus* status = nullptr;
  for (ControlItem* item : panel->GetItems()) {
    if (auto* s = dynamic_cast<ControlItemStatus*>(item)) status = s;
  }
  ASSERT_NE(status, nullptr);
  ControlItemGauge* gauge = nullptr;
  for (ControlItem* item : panel->GetItems()) {
    if (auto* g = dynamic_cast<ControlItemGauge*>(item); g && g->GetParameterId() == 0x60049) gauge = g;
  }
  ASSERT_NE(gauge, nullptr) << "the output frequency's gauge";
  ASSERT_NE(gauge->GetMeter(), nullptr);
  // The simulated drive starts up ("Initialisation" for about 2 s), stands
  // ready for a second, then runs its demonstration ramps: the field shows
  // the text of the state the drive reported, the gauge the output frequency
  // the drive had (its ramp is linear, so a value read between two looks at
  // the drive lies within what the drive held over the last seconds). The
  // page reads the state about once a second, so a state the drive holds for
  // a second (ready, or enabled before a ramp) may fall between two reads:
  // the field is seen to follow the drive from one state to another, and
  // each text it shows is that of the state the document holds.
  std::set<wxString> states;
  std::set<double> shown;
  ASSERT_TRUE(mftest::PumpUntil([&] {
    lookAtDrive();
    panel->Update();
    mftest::Pump(100);
    lookAtDrive();
    const uint32_t state = doc->GetParameterPropertyUInt(0x70058, qvx::pkey::kValue, 0);
    EXPECT_EQ(driveStates.count(state), 1u) << "a state the drive reported: " << state;
    // Enabled with the motor turning (0x6004b not 0) reads as running.
    const bool turning = doc->GetParameterPropertyDouble(0x6004B, qvx::pkey::kValue, 0.0) != 0.0;
    const auto text = stateTexts.find(state == 3 && turning ? 7 : state);
    EXPECT_NE(text, stateTexts.end()) << state;
    if (text != stateTexts.end()) {
      EXPECT_EQ(status->GetField()->GetValue(), text->second) << state;
    }
    states.insert(status->GetField()->GetValue());
    const double value = doc->GetParameterPropertyDouble(0x60049, qvx::pkey::kValue, 0.0);
    if (value != 0.0) {
      EXPECT_EQ(gauge->GetMeter()->GetTarget(), value);
      float low = drive.back().frequency, high = low;
      for (const Look& look : drive) {
        if (look.ms < drive.back().ms - 10000) continue;
        low = std::min(low, look.frequency);
        high = std::max(high, look.frequency);
      }
      EXPECT_GE(value, low - 1e-3) << "the drive held " << low << " to " << high;
      EXPECT_LE(value, high + 1e-3) << "the drive held " << low << " to " << high;
      shown.insert(gauge->GetMeter()->GetTarget());
    }
    return shown.size() >= 3 && states.size() >= 2;
  }, 20)) << states.size() << " texts, " << shown.size() << " frequencies";
  EXPECT_EQ(states.count(wxString()), 0u) << "a text for every state";
  const wxString now = status->GetField()->GetValue();
  EXPECT_TRUE(now == wxT("Enabled") || now == wxT("Motor running") || now == wxT("Ready")) << now;
  EXPECT_EQ(status->GetField()->GetForegroundColour(), *wxBLACK) << "not greyed: connected";
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
  ctltest::Screenshot("cockpit-simulator");

  frame->ShowControlPane();
  mftest::Pump(300);
  EXPECT_EQ(frame->GetCenterPaneName(), "Control");
  ControlMainPanel* control = nullptr;
  if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(frame->GetCenterWindow())) {
    for (wxWindow* child : scrolled->GetChildren()) {
      if (auto* p = dynamic_cast<ControlMainPanel*>(child)) control = p;
    }
  }
  ASSERT_NE(control, nullptr);
  // The simulated drive offers the remote control and the stop button.
  EXPECT_GE(control->GetItems().size(), 2u);
  ctltest::Screenshot("control-pane-simulator");
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0]);
}

}  // namespace
