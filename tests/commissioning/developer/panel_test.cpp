// The developer panel on a document filled by the test: the table boxes and
// their messages, the grids and row labels, "&Read" and "&Write" (level 5
// and a confirmation), and the five file buttons with their dialogs, default
// names, files (checked with stat, od and cmp) and error boxes. Buttons are
// pressed and boxes entered with real command events.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include "commissioning/developer/developerframe.h"
#include "commissioning/developer/developerpanel.h"
#include "developertestsupport.h"
#include "platform/files.h"
#include "qvx/text/qvxmessage.h"

namespace {

using namespace developer;
using devtest::Chooser;
using devtest::HostFrame;
using devtest::Q;
using devtest::Od;
using devtest::SampleImage;
using devtest::SamplePulseMap;
using devtest::TestDocument;
namespace pkey = qvx::pkey;

// Drives the developer panel from outside, with button, text and grid events sent to its controls,
// and checks what then stands in the document, the files and the message boxes. Open fills the
// document first and builds the panel on it; Press, Enter, EditCell and Tick stand for the user
// and the timer, and the handlers have run when they return. A MessageCapture or a Chooser has to
// exist before the press whose boxes or dialogs it answers. The access level and the document are
// shared state: a test changes them between steps, and Tick lets the buttons follow.
class PanelTest : public ::testing::Test {
 protected:
  PanelTest() { app.level = 5; }
  // Destroying a top-level window can be put off until events are handled, so wxYield runs here,
  // while the document the panel points to still exists; the members go only after this body.
  ~PanelTest() override {
    if (frame != nullptr) frame->Destroy();
    wxYield();
  }
  // The document is loaded before the panel is made, because the panel gets a pulse map box only
  // when the map is there: after Open(false) GetPulseMapText() is null. Press, Tick and the grid
  // helpers need the panel this sets.
  DeveloperPanel* Open(bool pulseMap = true) {
    doc.LoadImage(SampleImage(), pulseMap);
    frame = new HostFrame;
    return panel = frame->Put(new DeveloperPanel(&doc, frame));
  }
  // ASSERT_NE ends only this helper, not the calling test. The event goes straight to the button's
  // handlers, so a disabled button can be pressed too, which the level 4 check relies on.
  void Press(int id) {
    wxButton* button = panel->GetButton(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  }
  // Types the text into a box (marked modified) and presses Enter.
  void Enter(wxTextCtrl* box, const wxString& text) {
    box->SetValue(text);
    // SetValue leaves the box marked as unmodified, and the panel ignores Enter in such a box, so
    // the mark has to be set after the text.
    box->MarkDirty();
    wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
    enter.SetEventObject(box);
    box->ProcessWindowEvent(enter);
  }
  // A new cell text as the grid's editor hands it over; false when vetoed.
  bool EditCell(wxGrid* grid, int row, int col, const wxString& text) {
    // Only the CHANGING event is sent, with no editor behind it, so the grid does not put the text
    // into the cell by itself.
    wxGridEvent changing(grid->GetId(), wxEVT_GRID_CELL_CHANGING, grid, row, col);
    changing.SetString(text);
    grid->ProcessWindowEvent(changing);
    return changing.IsAllowed();
  }
  // One tick of the panel's 200 ms timer.
  void Tick() {
    // Notify on a timer with an owner sends the owner a timer event with this id, so the panel
    // handles the tick at once; the timer is never started.
    wxTimer timer(panel, DeveloperPanel::kTimerId);
    timer.Notify();
  }
  // The fallback 12345 is a value no test expects, so a missing parameter cannot pass for a stored
  // 0.
  uint32_t U(uint32_t id) { return doc.GetParameterPropertyUInt(id, pkey::kValue, 12345); }
  static wxString Numbers(size_t n) {
    wxString text;
    for (size_t i = 0; i < n; ++i) text << (i ? wxT(", ") : wxT("")) << (i + 1);
    return text;
  }
  // Files of an earlier run are removed first, since tests compare the whole listing of the
  // folder.
  wxString Folder() {
    const wxString dir = doctest::TestFolder(wxT("developer_panel"));
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files);
    for (const wxString& f : files) wxRemoveFile(f);
    return dir;
  }

  // Declaration order matters: the application and the services are made before the document and
  // outlive it.
  doctest::AppFixture app;
  doctest::FakeServices services;
  TestDocument doc;
  HostFrame* frame = nullptr;
  // A child window of frame, which deletes it; null until Open has run.
  DeveloperPanel* panel = nullptr;
};

TEST_F(PanelTest, ShowsTheDocumentsTablesAndRelabelsByTheHeaderFlags) {
  Open();
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(0, 0), wxT("1234"));
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellValue(5, 0), wxT("ABC"));
  EXPECT_EQ(panel->GetScalarGrid()->GetCellValue(1, 0), wxT("-2.250000"));
  EXPECT_EQ(panel->GetTableGrid()->GetCellValue(7, 7), wxT("63.500000"));
  EXPECT_TRUE(panel->GetTable2Text()->GetValue().StartsWith(wxT("0, 3, 6, ")));
  ASSERT_NE(panel->GetPulseMapText(), nullptr);
  EXPECT_TRUE(panel->GetPulseMapText()->GetValue().StartsWith(wxT("7, 18, 29")));

  // Flags 0: "Value n"; 0x11: the "ASM" texts and "sLs"; 0x01: the row
  // parameters' labels before their last "_".
  doc.Vector().SetProperty(0x190001, pkey::kLabel, qv::TypedValue(L"speed_row_1"), qvx::kSetAssign, nullptr);
  struct Kind {
    uint32_t flags;
    const wchar_t* row0;
    const wchar_t* scalar1;
  };
  doc.Vector().SetProperty(kScalar2Id, pkey::kLabel, qv::TypedValue(L"slip"), qvx::kSetAssign, nullptr);
  // The order counts: 0x11 replaces the scalar's own label "slip", and 0x01 after it has to bring
  // "slip" back. The flags cell takes decimal text, so 0x11 is entered as "17". With 0x01 the
  // label "speed_row_1" is cut to "speed_row".
  for (const Kind& k : {Kind{0, L"Value 1", L"slip"}, Kind{0x11, L"Value 1", L"sLs"}, Kind{0x01, L"speed_row", L"slip"}}) {
    ASSERT_TRUE(EditCell(panel->GetHeaderGrid(), 4, 0, wxString::Format(wxT("%u"), k.flags)));
    doctest::Pump();
    EXPECT_EQ(panel->GetTableGrid()->GetRowLabelValue(0), wxString(k.row0)) << k.flags;
    EXPECT_EQ(panel->GetScalarGrid()->GetRowLabelValue(1), wxString(k.scalar1)) << k.flags;
  }
  devtest::Screenshot("panel");
}

TEST_F(PanelTest, WithoutGroup28ThereIsNoPulseMapBoxAndNothingOfIt) {
  Open(false);
  EXPECT_EQ(panel->GetPulseMapText(), nullptr);
  Press(DeveloperPanel::kReadId);
  EXPECT_EQ(doc.requested.back(), kLutHeaderRecordId) << "the header comes last";
  EXPECT_EQ(std::count(doc.requested.begin(), doc.requested.end(), kPulseMapRecordId), 0);
  // Twelve requests go ahead of the header's, none of them for the pulse map.
  EXPECT_EQ(doc.requested.size(), 13u);
  qvx::MessageCapture yes(wxID_YES);
  Press(DeveloperPanel::kWriteId);
  EXPECT_EQ(doc.sentHeaders.size(), 1u);
  EXPECT_TRUE(doc.sentMaps.empty());
}

// Table 1 has the ids 0x190065 to 0x190164, 256 in all, and table 2 starts at 0x190191. An
// accepted entry writes the whole table, with 0 for whatever was not typed: "1, 2, 3" leaves 0 in
// the fourth entry, 0x190068, and in the last one.
TEST_F(PanelTest, EnteringTablesStoresAllEntriesOrRefusesWithAMessage) {
  Open();
  qvx::MessageCapture capture;
  Enter(panel->GetTable1Text(), wxT("1, 2, 3"));
  EXPECT_EQ(U(0x190065), 1u);
  EXPECT_EQ(U(0x190067), 3u);
  EXPECT_EQ(U(0x190068), 0u);
  EXPECT_EQ(U(0x190164), 0u);
  // Length 1 was 3 and becomes 256, the number of entries stored and not of values typed. Yellow
  // marks a length set this way; editing the length cell by hand turns it white again.
  EXPECT_EQ(U(kLutLength1Id), 256u);
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellBackgroundColour(1, 0), *wxYELLOW);
  EXPECT_FALSE(panel->GetTable1Text()->IsModified());
  ASSERT_TRUE(EditCell(panel->GetHeaderGrid(), 1, 0, wxT("5")));
  EXPECT_EQ(panel->GetHeaderGrid()->GetCellBackgroundColour(1, 0), *wxWHITE);
  EXPECT_EQ(U(kLutLength1Id), 5u);

  // Decimal only: "010" is ten, "09" nine; "abc" changes nothing.
  Enter(panel->GetTable2Text(), wxT("010, 09"));
  // Read as octal, "010" would give 8 and "09" would be no number at all.
  EXPECT_EQ(U(0x190191), 10u);
  EXPECT_EQ(U(0x190192), 9u);
  EXPECT_EQ(capture.Count(), 0u);
  Enter(panel->GetTable2Text(), wxT("4, abc"));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].caption, wxT("DORMIKA Data"));
  // The leading 4 was a good value but is not stored either: a list is taken whole or not at all.
  EXPECT_EQ(U(0x190191), 10u);

  // 257 values into table 1.
  Enter(panel->GetTable1Text(), Numbers(257));
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_EQ(capture.Messages()[1].message, wxT("Too many values"));
  EXPECT_EQ(capture.Messages()[1].caption, wxT("KORVALINE Data"));
  EXPECT_EQ(capture.Messages()[1].style, 0x10001);
  EXPECT_EQ(U(0x190065), 1u);

  // The pulse map takes exactly 557 values.
  const std::pair<size_t, const wchar_t*> counts[] = {{556, L"Too few values"}, {558, L"Too many values"}};
  // One value short and one too many are both refused. Each list starts with 1, so the sample
  // map's 7 still standing in the first entry shows that nothing was stored.
  for (const auto& [n, message] : counts) {
    capture.Clear();
    Enter(panel->GetPulseMapText(), Numbers(n));
    ASSERT_EQ(capture.Count(), 1u) << n;
    EXPECT_EQ(capture.Messages()[0].message, wxString(message));
    EXPECT_EQ(capture.Messages()[0].caption, wxT("Puls Map Data"));
    EXPECT_EQ(U(kPulseMapFirstId), 7u) << "unchanged";
  }
  capture.Clear();
  Enter(panel->GetPulseMapText(), Numbers(557));
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(U(kPulseMapFirstId), 1u);
  EXPECT_EQ(U(kPulseMapFirstId + 556), 557u);

  // An unmodified box does nothing on Enter.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, DeveloperPanel::kTable1TextId);
  panel->GetTable1Text()->ProcessWindowEvent(enter);
  // An accepted entry would have set length 1 to 256 again, as the first one in this test did.
  EXPECT_EQ(U(kLutLength1Id), 5u);
}

TEST_F(PanelTest, GridEditsChangeTheDocumentAndBadNumbersAreRefused) {
  Open();
  qvx::MessageCapture capture;
  EXPECT_TRUE(EditCell(panel->GetTableGrid(), 2, 3, wxT("4.75")));
  // Grid ids step by 10 from row to row and count from 1 within a row: row 2, column 3 is 2 * 10 +
  // 3 + 1 = 24, so 0x190018, although a row has only 8 columns.
  EXPECT_DOUBLE_EQ(doc.GetParameterPropertyDouble(0x190000 + 20 + 3 + 1, pkey::kValue, 0), 4.75);
  EXPECT_TRUE(EditCell(panel->GetScalarGrid(), 0, 0, wxT("-3.5")));
  EXPECT_DOUBLE_EQ(doc.GetParameterPropertyDouble(kScalar1Id, pkey::kValue, 0), -3.5);
  EXPECT_FALSE(EditCell(panel->GetScalarGrid(), 0, 0, wxT("x")));
  EXPECT_TRUE(EditCell(panel->GetHeaderGrid(), 0, 0, wxT("010")));
  EXPECT_EQ(U(kLutValue1Id), 10u);
  EXPECT_FALSE(EditCell(panel->GetHeaderGrid(), 3, 0, wxT("abc")));
  // Two edits were vetoed by now but only one box came up, so a veto does not always bring a
  // message.
  EXPECT_EQ(capture.Count(), 1u);
  EXPECT_EQ(U(kLutValue4Id), 7u);
  EXPECT_TRUE(EditCell(panel->GetHeaderGrid(), 5, 0, wxT("NEW")));
  EXPECT_EQ(doc.GetParameterPropertyString(kLutTextId, pkey::kValue, wxString()), wxT("NEW"));
  // The change of header value 1 refills everything.
  doctest::Pump();
  // EditCell does not write into the cell, so this text, with its six decimals, was formatted from
  // the value in the document.
  EXPECT_EQ(panel->GetTableGrid()->GetCellValue(2, 3), wxT("4.750000"));
}

TEST_F(PanelTest, WriteNeedsLevelFiveAndAConfirmation) {
  Open();
  // Below level 5 the button is off and a forced press shows why.
  app.level = 4;
  {
    // The capture would answer yes, and still nothing may be sent: at this level the box is a
    // refusal, not a question.
    qvx::MessageCapture capture(wxID_YES);
    // The timer handler enables and disables the buttons, so a changed level shows only after a
    // tick.
    Tick();
    EXPECT_FALSE(panel->GetButton(DeveloperPanel::kWriteId)->IsEnabled());
    EXPECT_TRUE(panel->GetButton(DeveloperPanel::kReadId)->IsEnabled());
    Press(DeveloperPanel::kWriteId);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0].style & qvx::kMsgIconError, qvx::kMsgIconError);
    EXPECT_TRUE(doc.sentHeaders.empty());
  }
  app.level = 5;
  {
    qvx::MessageCapture no(wxID_NO);
    Press(DeveloperPanel::kWriteId);
    ASSERT_EQ(no.Count(), 1u);
    EXPECT_TRUE(no.Messages()[0].message.Contains(wxT("pulse map")));
    EXPECT_TRUE(doc.sentHeaders.empty());
    EXPECT_FALSE(panel->GetActivityIndicator()->IsRunning());
  }
  // Stays in force to the end of the test, so message 0 is the confirmation and message 1 the
  // failure box further down.
  qvx::MessageCapture yes(wxID_YES);
  Press(DeveloperPanel::kWriteId);
  ASSERT_EQ(doc.sentHeaders.size(), 1u);
  ASSERT_EQ(doc.sentMaps.size(), 1u);
  EXPECT_EQ(doc.sentMaps[0], SamplePulseMap());
  EXPECT_EQ(SPF::GetLE32(doc.sentHeaders[0].data() + 12), 0x01u) << "the drive gets the flags as they are";
  // Entries are 4 bytes wide, so + 8 is entry 2 with 1002, and + 12 is entry 3. The document holds
  // 1003 there, but an entry at or past the length goes out as 0.
  EXPECT_EQ(SPF::GetLE32(doc.sentTables[0].data() + kTable1Offset + 8), 1002u);
  EXPECT_EQ(SPF::GetLE32(doc.sentTables[0].data() + kTable1Offset + 12), 0u) << "table 1 has length 3";
  EXPECT_TRUE(panel->GetActivityIndicator()->IsRunning());
  Tick();
  EXPECT_TRUE(panel->GetActivityIndicator()->IsShown()) << "visible while it runs";
  // A failed transfer shows its box; the pulse-map reply stops the indicator.
  ZelmorSendLUTDataReplyWxEvent lut(5);
  // The code 5 brings a box, while the 0 in the pulse map reply brings none; with the confirmation
  // that makes two messages.
  panel->ProcessWindowEvent(lut);
  ZelmorSendPulsMapDataReplyWxEvent pulses(0);
  panel->ProcessWindowEvent(pulses);
  ASSERT_EQ(yes.Count(), 2u);
  EXPECT_EQ(yes.Messages()[1].message, wxT("Sending lookup table fail!"));
  EXPECT_FALSE(panel->GetActivityIndicator()->IsRunning());
  Tick();
  EXPECT_FALSE(panel->GetActivityIndicator()->IsShown());

  // Without a thread both drive buttons go off on the next tick.
  doc.thread = false;
  // The level is still 5, so the missing thread alone turns both off; level 4 had left the read
  // button on.
  Tick();
  EXPECT_FALSE(panel->GetButton(DeveloperPanel::kReadId)->IsEnabled());
  EXPECT_FALSE(panel->GetButton(DeveloperPanel::kWriteId)->IsEnabled());
}

TEST_F(PanelTest, LookupTableImageIsWrittenWholeAndReadBackWithoutThePulseMap) {
  Open();
  const wxString dir = Folder();
  const wxString lut = dir + wxT("/lut.bin");
  Chooser chooser;
  chooser.answers = {lut};
  Press(DeveloperPanel::kWriteLutBinId);
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_TRUE(chooser.requests[0].save);
  // The proposed name joins header value 1 and the header text, here 1234 and ABC.
  EXPECT_EQ(chooser.requests[0].name, wxT("1234-ABC.bin"));
  EXPECT_EQ(chooser.requests[0].title, wxT("WriteLutBin"));
  EXPECT_EQ(chooser.requests[0].wildcard, wxT("bin files (*.bin)|*.bin"));
  // 32 bytes of header, two floats (8), 64 grid floats (256) and two tables of 256 words (1024
  // each): 32 + 8 + 256 + 1024 + 1024 = 2344.
  EXPECT_EQ(devtest::Run("stat -c %s " + Q(lut)), "2344");
  EXPECT_EQ(Od("-tu4 -N4", lut), "1234");
  EXPECT_EQ(Od("-tu2 -j4 -N4", lut), "3 256");
  // The document's flags 0x01 become 0x01 | 0x04 = 0x05 in the image, and the document itself
  // keeps 1.
  EXPECT_EQ(Od("-tx4 -j12 -N4", lut), "00000005") << "flag 4 in the file only";
  EXPECT_EQ(U(kLutFlagsId), 1u);
  EXPECT_EQ(Od("-c -j16 -N3", lut), "A B C");
  EXPECT_EQ(Od("-tf4 -j32 -N8", lut).find("-2.25") != std::string::npos, true);
  // Table 1 starts at 32 + 8 + 256 = 296. Its length is 3, so the fourth word is 0 and not 1003.
  EXPECT_EQ(Od("-tu4 -j296 -N16", lut), "1000 1001 1002 0");
  // Table 2 starts at 296 + 1024 = 1320, so 1324 is its second entry, the 3 of "0, 3, 6".
  EXPECT_EQ(Od("-tu4 -j1324 -N4", lut), "3");
  EXPECT_EQ(devtest::Run("ls " + Q(dir)), "lut.bin") << "no temporary file stays";

  // Read back into a changed document: the tables return, the pulse map stays.
  Enter(panel->GetTable1Text(), wxT("9"));
  // Makes the first map entry 1 instead of the sample's 7, so a read that touched the map would
  // show.
  Enter(panel->GetPulseMapText(), Numbers(557));
  chooser.answers = {lut};
  Press(DeveloperPanel::kReadLutBinId);
  EXPECT_FALSE(chooser.requests[1].save);
  EXPECT_EQ(U(0x190065), 1000u);
  EXPECT_EQ(U(0x190068), 0u);
  EXPECT_EQ(U(kLutLength1Id), 3u);
  EXPECT_EQ(U(kLutFlagsId), 5u) << "the flags as found in the file";
  EXPECT_EQ(U(kPulseMapFirstId), 1u) << "the pulse map is left alone";
  EXPECT_TRUE(panel->GetTable1Text()->GetValue().StartsWith(wxT("1000, 1001, 1002, 0, ")));

  // A file that is not exactly an image is refused, nothing stored.
  qvx::MessageCapture capture;
  // One file is as long as a bare header, the other one byte longer than an image; the size has to
  // match exactly, in both directions.
  for (size_t size : {size_t{32}, size_t{2345}}) {
    const wxString wrong = dir + wxString::Format(wxT("/wrong%zu.bin"), size);
    const std::vector<uint8_t> bytes(size, 0x41);
    ASSERT_TRUE(qv::platform::WriteFileReplacing(wrong.utf8_string(), bytes.data(), bytes.size(), nullptr));
    chooser.answers = {wrong};
    Press(DeveloperPanel::kReadLutBinId);
  }
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_TRUE(capture.Messages()[0].message.Contains(wxT("2344")));
  EXPECT_EQ(capture.Messages()[0].style & qvx::kMsgIconError, qvx::kMsgIconError);
  // Had the bytes been stored, value 1 would be 0x41414141, which is 1094795585.
  EXPECT_EQ(U(kLutValue1Id), 1234u);

  // A cancelled dialog does nothing.
  Press(DeveloperPanel::kReadLutBinId);
  // The chooser has no answer left, which counts as a cancelled dialog, and that brings no error
  // box.
  EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(PanelTest, ParameterImagesAndTheMergedFile) {
  doc.MakeParameter(0x20001, 1.0, wxString(), 9);
  doc.MakeParameter(0x20002, 2.0, wxString(), 5);
  doc.MakeParameter(0x200CA, 3.0, wxString(), 0);
  Open();
  const wxString dir = Folder();
  Chooser chooser;
  chooser.answers = {dir + wxT("/lut.bin"), dir + wxT("/par.bin"), dir + wxT("/motor.bin")};
  Press(DeveloperPanel::kWriteLutBinId);
  Press(DeveloperPanel::kWriteParameterBinId);
  Press(DeveloperPanel::kWriteMotorParameterBinId);
  EXPECT_EQ(chooser.requests[1].name, wxT("1234-ABC-Parameter.bin"));
  EXPECT_EQ(chooser.requests[2].name, wxT("1234-ABC-Motor-Parameter.bin"));
  EXPECT_EQ(devtest::Run("stat -c %s " + Q(dir + wxT("/par.bin"))), "192");
  // The first parameter is in by its filter group 9 and the third by its id; the second, in group
  // 5, is left out. Two records of 64 bytes make 128.
  EXPECT_EQ(devtest::Run("stat -c %s " + Q(dir + wxT("/motor.bin"))), "128") << "filter group 9 and 0x200CA";
  // Byte 188 is 2 * 64 + 60, the last four bytes of the third record.
  EXPECT_EQ(Od("-tx1 -j188 -N4", dir + wxT("/par.bin")), "ff 00 ff 00");

  // Merging: the two parts around the tag, under the proposed name.
  const wxString out = dir + wxT("/merged.bin");
  // A merge asks three times, for two files to open and one to save, and the answers are used in
  // that order.
  chooser.answers = {dir + wxT("/lut.bin"), dir + wxT("/par.bin"), out};
  Press(DeveloperPanel::kMergeBinFilesId);
  ASSERT_EQ(chooser.requests.size(), 6u);
  EXPECT_EQ(chooser.requests[3].title, wxT("Choose LUT file"));
  EXPECT_EQ(chooser.requests[4].title, wxT("Choose parameter file"));
  EXPECT_EQ(chooser.requests[5].title, wxT("Choose merge File"));
  EXPECT_EQ(chooser.requests[5].name, wxT("lut_par.bin"));
  const std::string d = Q(dir);
  EXPECT_EQ(devtest::Run("cd " + d + " && (cat lut.bin; printf 'QRDseparatorZKP!'; cat par.bin) > expected && cmp expected "
                "merged.bin && echo same"),
            "same");
  EXPECT_EQ(Od("-c -j2344 -N16", out), "Q R D s e p a r a t o r Z K P !");
  // Nothing beside the lookup-table file: no ".temp" and no leftovers.
  EXPECT_EQ(devtest::Run("cd " + d + " && ls"), "expected\nlut.bin\nmerged.bin\nmotor.bin\npar.bin");
  struct stat info {};
  ASSERT_EQ(::stat(out.utf8_string().c_str(), &info), 0);
  // The mask 0022 picks the write bits of the group and of all others; both have to be clear.
  EXPECT_EQ(info.st_mode & 0022, 0u) << "not writable by others";

  // A cancelled second dialog ends the merge.
  chooser.answers = {dir + wxT("/lut.bin")};
  Press(DeveloperPanel::kMergeBinFilesId);
  // Two more dialogs after the first six: the third, for the merged file, is not opened.
  EXPECT_EQ(chooser.requests.size(), 8u);
}

TEST_F(PanelTest, FileFailuresReachTheUserAsErrorBoxes) {
  Open();
  const wxString dir = Folder();
  qvx::MessageCapture capture;
  Chooser chooser;
  const wxString missing = dir + wxT("/no/such/folder/x.bin");
  // The first four answers serve the three writes and the read, one each; the last three are for
  // the merge, whose first file, gone.bin, does not exist.
  chooser.answers = {missing, missing, missing, missing, dir + wxT("/gone.bin"), dir + wxT("/p.bin"), missing};
  Press(DeveloperPanel::kWriteLutBinId);
  Press(DeveloperPanel::kWriteParameterBinId);
  Press(DeveloperPanel::kWriteMotorParameterBinId);
  Press(DeveloperPanel::kReadLutBinId);
  Press(DeveloperPanel::kMergeBinFilesId);
  // One box for each press. The merge stops at its first unreadable file, so p.bin, which is not
  // there either, brings no second one.
  ASSERT_EQ(capture.Count(), 5u);
  for (const qvx::MessageRequest& m : capture.Messages()) EXPECT_EQ(m.style & qvx::kMsgIconError, qvx::kMsgIconError);
  // Each names the file, and the system's reason on its next line.
  const wxString reason = wxT("'.\nSystem error #00000002H - 'No such file or directory'.");
  EXPECT_EQ(capture.Messages()[0].message, wxT("Cannot save current contents in file '") + missing + reason);
  EXPECT_EQ(capture.Messages()[3].message, wxT("Cannot open file '") + missing + reason);
  EXPECT_EQ(capture.Messages()[4].message, wxT("Cannot open file '") + dir + wxT("/gone.bin") + reason);
}

}  // namespace
