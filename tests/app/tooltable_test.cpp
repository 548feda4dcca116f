/*
 * Checks the table behind the toolbar: finding a tool by name, its command, texts and icon, and
 * putting it on a wxToolBar. A ToolTable is a small value holding a handle; Find or a handle
 * number yields one, and a default-made one stands for no tool. Icons are looked up below the
 * program folder and texts come from the shared ResText entries, both process-wide, so a test that
 * changes either puts it back. MessageCapture collects the error messages, which lets the tests
 * count them.
 */
#include "app/mainframe/tooltable.h"

#include "app/startup/programfiles.h"
#include "apptestsupport.h"
#include "qvx/text/qvxrestext.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/toolbar.h>

namespace {

using app::ToolTable;

// Letter case and trailing blanks count: "Open" and "open " find nothing. A failed search still
// returns a usable object, with command 0 and "Unknown" for each text, so callers can ask it
// without a check.
TEST(ToolTable, FindComparesNamesExactly) {
  EXPECT_EQ(ToolTable::Find(wxT("open")).GetHandle(), 2);
  EXPECT_EQ(ToolTable::Find(wxT("open")).GetCommandId(), 5000);
  EXPECT_EQ(ToolTable::Find(wxT("multipump")).GetHandle(), 29);
  EXPECT_EQ(ToolTable::Find(wxT("internal oscilloscope")).GetCommandId(), 6017);
  for (const wxChar* name : {wxT("Open"), wxT("open "), wxT(""), wxT("nosuch")}) {
    const ToolTable none = ToolTable::Find(name);
    EXPECT_FALSE(none.IsValid()) << name;
    EXPECT_EQ(none.GetCommandId(), 0);
    EXPECT_EQ(none.GetLabel(), "Unknown");
    EXPECT_EQ(none.GetShortHelp(), "Unknown");
    EXPECT_EQ(none.GetLongHelp(), "Unknown");
  }
}

TEST(ToolTable, RowsAndTheirTexts) {
  struct Case {
    const wxChar* name;
    int command;
    const wxChar* label;
    const wxChar* tip;
    const wxChar* help;
    const wxChar* icon;
  };
  // The rows are picked for their differences: "read" and "readMMI" share command 6003, label and
  // icon but not their tips, "write" and "help" have a long help unlike their tip, and the label
  // of "dummy" is one blank where that of "custom2" is empty.
  const Case cases[] = {
      {wxT("dummy"), -1, wxT(" "), wxT(""), wxT(""), wxT("resources/transparent.png")},
      {wxT("save"), 5003, wxT("Save"), wxT("Save file"), wxT("Save file"), wxT("resources/save.png")},
      {wxT("read"), 6003, wxT("Read"), wxT("Read everything from device"), wxT("Read everything from device"),
       wxT("resources/read.png")},
      {wxT("readMMI"), 6003, wxT("Read"), wxT("Read MMI data from device"), wxT("Read MMI data from device"),
       wxT("resources/read.png")},
      {wxT("write"), 6004, wxT("Write"), wxT("Write parametervalues to device"),
       wxT("Write parameter values to device"), wxT("resources/write.png")},
      {wxT("help"), 5009, wxT("Help"), wxT("Open help"), wxT("Open application help"), wxT("resources/help.png")},
      {wxT("error"), 6014, wxT("Error / Warning"), wxT("Show error"), wxT("Show error"), wxT("resources/error.png")},
      {wxT("custom2"), 6041, wxT(""), wxT(""), wxT(""), wxT("resources/custom2.png")},  // empty, not the blank
      {wxT("developer"), 6018, wxT("Developer"), wxT("Show Developer Panel"), wxT("Show Developer Panel"),
       wxT("resources/parameter.png")},
  };
  for (const Case& c : cases) {
    const ToolTable tool = ToolTable::Find(c.name);
    ASSERT_TRUE(tool.IsValid()) << c.name;
    EXPECT_EQ(tool.GetCommandId(), c.command) << c.name;
    EXPECT_EQ(tool.GetLabel(), c.label) << c.name;
    EXPECT_EQ(tool.GetShortHelp(), c.tip) << c.name;
    EXPECT_EQ(tool.GetLongHelp(), c.help) << c.name;
    // The folder in front depends on where the program lies, so only the tail is compared; the
    // added slash makes sure that "resources" is a whole folder name.
    EXPECT_TRUE(tool.GetIconPath().EndsWith(wxString(wxT("/")) + c.icon)) << tool.GetIconPath();
  }
}

TEST(ToolTable, TranslationsReachEverySharingRow) {
  // The three read tools share one label text: one translation renames all.
  const qvx::ResText* label = qvx::ResText::Find(wxT("Menu"), wxT("Application"), wxT("tool.read"));
  ASSERT_NE(label, nullptr);
  // The label is asked for only after this call, through a new Find, so the test also shows that
  // the table reads the shared text anew and holds no copy from before.
  label->SetTranslation(wxT("Lesen"));
  for (const wxChar* name : {wxT("read"), wxT("readPAR"), wxT("readMMI")}) {
    EXPECT_EQ(ToolTable::Find(name).GetLabel(), "Lesen") << name;
  }
  // An empty translation brings the built-in text back; ToolBarTest relies on it when it expects
  // "Read" again.
  label->SetTranslation(wxString());
  const qvx::ResText* custom = qvx::ResText::Find(wxT("Menu"), wxT("Application"), wxT("tool.custom1"));
  ASSERT_NE(custom, nullptr);
  custom->SetTranslation(wxT("Pump test"));
  EXPECT_EQ(ToolTable::Find(wxT("custom1")).GetLabel(), "Pump test");
  custom->SetTranslation(wxString());
}

// Every tool's icon beside the program is one of our 24x24 pictures.
TEST(ToolTable, EveryIconLoads) {
  apptest::MessageCapture messages;
  // Handles count from 1, so the loop has to include kToolCount itself or the last tool would go
  // unchecked.
  for (int handle = 1; handle <= ToolTable::kToolCount; ++handle) {
    const ToolTable tool(handle);
    const wxBitmap bitmap = tool.GetBitmap();
    ASSERT_TRUE(bitmap.IsOk()) << tool.GetName();
    EXPECT_EQ(bitmap.GetWidth(), 24) << tool.GetName();
    EXPECT_EQ(bitmap.GetHeight(), 24) << tool.GetName();
  }
  EXPECT_TRUE(messages.requests.empty());
  EXPECT_FALSE(ToolTable().GetBitmap().IsOk());
  EXPECT_TRUE(messages.requests.empty());  // no tool: no message
}

// Gives each test a new frame with an empty toolbar. The toolbar is the frame's child and goes
// with it, so it is not deleted separately.
class ToolBarTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, wxT("tools"));
    toolBar_ = frame_->CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT);
  }
  // The program folder is reset here, not in the test that changes it, so that it is undone even
  // when an ASSERT leaves that test early. Destroy puts off the deletion of a top-level window
  // until events are handled, which is why Pump comes after it.
  void TearDown() override {
    app::SetProgramFolder(wxString());
    frame_->Destroy();
    apptest::Pump(20);
  }
  wxFrame* frame_ = nullptr;
  wxToolBar* toolBar_ = nullptr;
};

// Five tools are added but four buttons result, because the default-made ToolTable adds none. The
// read tools take positions 0 to 2 and "disconnect" position 3.
TEST_F(ToolBarTest, SharedCommandsGiveButtonsOfTheirOwn) {
  for (const wxChar* name : {wxT("read"), wxT("readPAR"), wxT("readMMI")}) {
    ToolTable::Find(name).AddToToolBar(toolBar_, wxITEM_NORMAL);
  }
  ToolTable::Find(wxT("disconnect")).AddToToolBar(toolBar_, wxITEM_CHECK);
  ToolTable().AddToToolBar(toolBar_, wxITEM_NORMAL);
  toolBar_->Realize();
  ASSERT_EQ(toolBar_->GetToolsCount(), 4u);
  // Fetched by position, since three buttons carry the id 6003 and a search by id could not tell
  // them apart.
  const wxToolBarToolBase* third = toolBar_->GetToolByPos(2);
  EXPECT_EQ(third->GetId(), 6003);
  EXPECT_EQ(third->GetLabel(), "Read");
  EXPECT_EQ(third->GetShortHelp(), "Read MMI data from device");
  EXPECT_EQ(toolBar_->GetToolByPos(0)->GetShortHelp(), "Read everything from device");
  EXPECT_EQ(toolBar_->GetToolByPos(3)->GetId(), 6002);
  EXPECT_EQ(toolBar_->GetToolByPos(3)->GetKind(), wxITEM_CHECK);
}

TEST_F(ToolBarTest, MissingAndInvalidIconsAreReportedEveryTime) {
  apptest::ScratchFolder folder;
  ASSERT_TRUE(wxMkdir(folder.File(wxT("resources"))));
  // "save.png" holds no picture.
  wxFile bad(folder.File(wxT("resources/save.png")), wxFile::write);
  bad.Write("not a picture");
  bad.Close();
  // From here on icons are looked up in the scratch folder, where "open.png" does not exist and
  // "save.png" cannot be decoded: one tool for each of the two errors.
  app::SetProgramFolder(folder.Path());
  apptest::MessageCapture messages;
  const ToolTable open = ToolTable::Find(wxT("open"));
  open.AddToToolBar(toolBar_, wxITEM_NORMAL);
  ASSERT_EQ(messages.requests.size(), 1u);
  EXPECT_EQ(messages.requests[0].message,
            "E1101 Tool 'open' ('Open') can not open bitmap file '" + folder.File(wxT("resources/open.png")) + "'!");
  EXPECT_EQ(messages.requests[0].style, 0x20400);
  EXPECT_EQ(messages.requests[0].parent, nullptr);
  EXPECT_FALSE(messages.requests[0].hasDetails);
  ToolTable::Find(wxT("save")).AddToToolBar(toolBar_, wxITEM_NORMAL);
  ASSERT_EQ(messages.requests.size(), 2u);
  EXPECT_TRUE(messages.requests[1].message.StartsWith(wxT("E1102 Tool 'save' ('Save') invalid bitmap file '")));
  // The same missing file a second time must raise the count from 2 to 3; a failure is not
  // remembered and passed over in silence.
  open.AddToToolBar(toolBar_, wxITEM_NORMAL);
  EXPECT_EQ(messages.requests.size(), 3u);
  // A tool whose icon fails is left out altogether, not added with an empty picture.
  EXPECT_EQ(toolBar_->GetToolsCount(), 0u);
}

}  // namespace

namespace {

// The German tables beside the program translate every text linked into
// the application: loading them reports no missing entry.
TEST(TextTables, GermanTablesCoverEveryText) {
  // The tables are read from the folder the build passes in as QV_RESOURCES_DIR; the empty name at
  // the end takes this setting back.
  qvx::ResText::SetResourcesDir(wxT(QV_RESOURCES_DIR));
  apptest::MessageCapture messages;
  EXPECT_TRUE(qvx::ResText::LoadTexts(wxT("de_DE"), nullptr));
  // Each captured message becomes a failure of its own with its details, so one run names
  // everything that is missing instead of stopping at the first.
  for (const auto& request : messages.requests) {
    ADD_FAILURE() << request.message << "\n" << wxJoin(request.details, '\n');
  }
  // Shows that the load took effect, as a load that changed nothing could also stay without
  // messages.
  EXPECT_EQ(app::ToolTable::Find(wxT("readMMI")).GetLabel(), "Lesen");
  // English is loaded while the folder is still set, and the label must follow it back, leaving
  // later tests with English texts.
  EXPECT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
  EXPECT_EQ(app::ToolTable::Find(wxT("readMMI")).GetLabel(), "Read");
  qvx::ResText::SetResourcesDir(wxString());
}

}  // namespace
