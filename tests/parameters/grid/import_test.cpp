// The configuration import of the administration frames: files written by
// the test (UTF-8 and Windows-1252 bytes), run through the File menu's
// command with the file choice answered, and the objects, messages and
// grid rows they give.

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "gridtestsupport.h"
#include "parameters/grid/parameterframe.h"

namespace {

using namespace gridtest;

// The frame with its file choice answered by the test.
class ImportFrame : public ParameterFrame {
 public:
  using ParameterFrame::ParameterFrame;
  // Set by RunImport before each command, so the handler gets its path at once and no modal file
  // dialog holds up the test.
  wxString answer;
  // This and the next two fields keep the arguments of the latest call; they stay empty until an
  // import has asked for a file.
  wxString askedTitle;
  wxString askedFolder;
  wxString askedWildcard;

 protected:
  // Takes the place of the file dialog: it records what the user would have been shown and returns
  // the prepared path.
  wxString ChooseImportFile(const wxString& title, const wxString& folder, const wxString& wildcard) override {
    askedTitle = title;
    askedFolder = folder;
    askedWildcard = wildcard;
    return answer;
  }
};

// 14 fields from the given ones, the rest "0" (an empty field is no number
// and would be refused).
std::string Row(std::vector<std::string> fields) {
  // resize() also cuts: a fifteenth field would be dropped without notice. Row({"0", "1"}) gives
  // "0;1;0;0;..." with 14 fields. Nothing is quoted, so a field must not contain a semicolon
  // itself.
  fields.resize(14, "0");
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + fields[i];
  return line + "\r\n";
}

const std::string kHeader = Row({"PLK config export", "group", "pwl_rd"});

class Import : public GridFixture {
 protected:
  // The level is set here, before a test opens its frame. Every test gets its own empty folder.
  Import() {
    app.level = 5;
    dir = wxFileName::CreateTempFileName(wxT("paraimport"));
    // CreateTempFileName reserves the name by creating an empty file, which must go before a
    // folder of the same name can be made.
    wxRemoveFile(dir);
    wxMkdir(dir);
  }
  ~Import() override { wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE); }

  // Writes the bytes unchanged: binary mode and the byte length keep line ends and non-UTF-8
  // characters as the test gave them. The file is closed when the function returns, so the import
  // reads it complete.
  wxString Write(const char* name, const std::string& bytes) {
    const wxString path = dir + wxT("/") + name;
    wxFFile file(path, wxT("wb"));
    file.Write(bytes.data(), bytes.size());
    return path;
  }
  // The frame is created on the heap and ended by the test with Destroy(), not with delete.
  // InitialSetUp() is a separate step after construction and has to run before the menu or the
  // grid is used.
  ImportFrame* Open(ParameterFrame::FrameType type, InverterDocument* document) {
    auto* made = new ImportFrame(type, -1, document, nullptr, frame, wxString(), wxT("frame"));
    made->InitialSetUp();
    Pump();
    return made;
  }
  // The File menu's import command with the file.
  void RunImport(ImportFrame* f, const wxString& path) {
    // The answer has to be in place first, because ProcessWindowEvent runs the handler before it
    // returns.
    f->answer = path;
    wxCommandEvent command(wxEVT_MENU, ParameterFrame::kIdImport);
    f->ProcessWindowEvent(command);
    Pump();
  }
  // Gives the texts of all boxes captured since the last capture.Clear(), in UTF-8. A test that
  // runs several imports must clear in between if it counts boxes.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const qvx::MessageRequest& m : capture.Messages()) out.push_back(m.message.ToStdString(wxConvUTF8));
    return out;
  }

  wxString dir;
};

// Rows before the one of index 0 are passed over without a message; that row starts the data and
// is itself imported. The test then repeats the import to see existing parameters refused.
TEST_F(Import, AParaconfigFileCreatesItsRowsFromTheRowOfIndex0) {
  Make(0x2008A, {{&pkey::kValue, L(1)}});  // a data-set switch keeps "value_2" apart from "value"
  Make(0x20001, {{&pkey::kValue, D(1)}});
  ImportFrame* f = Open(ParameterFrame::kParAdmin, doc.get());
  const std::vector<std::string> file = MenuLabels(f->GetMenuBar()->GetMenu(0));
  EXPECT_NE(std::find(file.begin(), file.end(), "Import para config file"), file.end());
  const wxString path = Write("para.csv",
                              kHeader + Row({"Index", "Group", "Read", "Write"}) +  // a header of 14 fields
                                  "short;line\r\n" +                                // fewer fields: ignored
                                  Row({"0", "3", "1", "2", "0", "1", "7", "Zero", "Null", "Hz", "0", "50", "10", "20"}) +
                                  Row({" 5 ", "4", "2", "3", "1", "0", "2", "Five", "Fuenf", "rpm", "-10", "10.5", "1", "2"}) +
                                  Row({"", "9"}));  // an empty index: skipped silently
  RunImport(f, path);
  // The streamed text is evaluated only when the expectation fails, so Messages()[0] is not read
  // from an empty list.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(f->askedTitle, "Select Paraconfig file");
  EXPECT_EQ(f->askedWildcard, "Paraconfig files (*.csv)|*.csv");
  // A parameter's id is 0x20000 plus the index of its row. The blanks around " 5 " are dropped,
  // which gives 0x20005.
  ASSERT_TRUE(doc->HasParameter(0x20000));
  ASSERT_TRUE(doc->HasParameter(0x20005));
  EXPECT_EQ(doc->GetParameterPropertyString(0x20000, wxT("def_name"), wxString()), "Zero");
  EXPECT_EQ(doc->GetParameterPropertyString(0x20005, wxT("usr_name"), wxString()), "Fuenf");
  EXPECT_EQ(doc->GetParameterPropertyString(0x20005, pkey::kUnit, wxString()), "rpm");
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20005, pkey::kLimitHi, 0), 10.5);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20005, pkey::kValue, 0), 2);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20005, pkey::kValue2, 0), 1);
  EXPECT_EQ(doc->GetParameterPropertyInt(0x20005, pkey::kPwlWr, 0), 3);
  EXPECT_TRUE(doc->IsParameterPropertyModified(0x20005, pkey::kValue)) << "stays modified until written";
  EXPECT_NE(f->GetGrid()->FindRow(0x20005), -1) << "the grid shows the new objects";
  f->SetSize(wxRect(20, 20, 900, 400));
  f->Raise();
  gridtest::Screenshot("parameter-import");
  // The folder of the chosen file is stored in the configuration under the frame's name; the
  // second import below must offer it as the starting folder.
  wxString folder;
  EXPECT_TRUE(config.Get()->Read(wxT("/LastRun/WndParAdmin/ImportPath"), &folder));
  EXPECT_EQ(folder, dir);

  // The same file again: every row exists now.
  capture.Clear();
  RunImport(f, path);
  EXPECT_EQ(f->askedFolder, dir);
  // Both refused rows share one box, one line each. The row with the empty index adds no line here
  // either.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "E602 Invalid index '0' in row '4'\nE602 Invalid index '5' in row '5'");
  f->Destroy();
}

// One faulty file and the text it must give. A '$' in the message stands for the file's path,
// which is known only once the file is written.
struct BadFile {
  const char* name;
  std::string bytes;
  std::string message;  // the one box
};

TEST_F(Import, BadFilesAndRowsGiveTheirMessages) {
  const std::vector<BadFile> cases = {
      {"noPLK", Row({"XLK", "a"}) + Row({"0", "1"}), "E601 Invalid file format.\nFile '$'!"},
      {"noStart", kHeader + Row({"1", "1"}) + Row({"2", "1"}), "E603 Unable to detect start of data.\nFile '$'!"},
      {"badIndexes",
       kHeader + Row({"0", "1"}) + Row({"5x", "1"}) + Row({"70000", "1"}) + Row({"1024", "1"}) + Row({"-3"}) +
           Row({"0", "1"}) + Row({"7", "1"}),
       "E602 Invalid index '5x' in row '3'\nE602 Invalid index '70000' in row '4'\nE602 Invalid index '1024' in row "
       "'5'\nE602 Invalid index '-3' in row '6'\nE602 Invalid index '0' in row '7'"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own document, so the rows made by one case cannot count as existing in
    // another.
    ZelmorDocument fresh;
    ImportFrame* f = Open(ParameterFrame::kParAdmin, &fresh);
    capture.Clear();
    const wxString path = Write(c.name, c.bytes);
    RunImport(f, path);
    std::string expected = c.message;
    // Only the first '$' is replaced. "badIndexes" names no file and is compared as it stands.
    const size_t at = expected.find('$');
    if (at != std::string::npos) expected.replace(at, 1, path.ToStdString());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], expected);
    // The other two files fail before any row is taken, so they must leave the document without
    // new parameters. Bad rows alone do not stop the import: 0 and 7 are there.
    const bool rowsMade = std::string(c.name) == "badIndexes";
    EXPECT_EQ(fresh.HasParameter(0x20000), rowsMade);
    EXPECT_EQ(fresh.HasParameter(0x20007), rowsMade);
    f->Destroy();
    // Destroy() only queues a frame for deletion. Pumping here lets it go while the document it
    // refers to still exists.
    Pump();
  }
  // A file that cannot be opened.
  ImportFrame* f = Open(ParameterFrame::kParAdmin, doc.get());
  // The box of the last case is still captured and would spoil the count.
  capture.Clear();
  RunImport(f, dir + wxT("/missing.csv"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "E1003 Can not open '" + (dir + wxT("/missing.csv")).ToStdString() + "'!");
  f->Destroy();
}

// The mark is demanded only of a first line with 14 fields. "just a title" has one field, so the
// file is accepted and its data starts at the row of index 0.
TEST_F(Import, ALineOneOfFewerThan14FieldsNeedsNoMark) {
  ImportFrame* f = Open(ParameterFrame::kParAdmin, doc.get());
  RunImport(f, Write("nomark.csv", "just a title\r\n" + Row({"0", "1"}) + Row({"3", "1"})));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(doc->HasParameter(0x20003));
  f->Destroy();
}

TEST_F(Import, ARowWithARefusedPropertyLeavesNothingBehind) {
  ImportFrame* f = Open(ParameterFrame::kParAdmin, doc.get());
  doc->Modify(false);
  // Row 3 cannot hold "abc" as its lower limit; row 4 is sound.
  RunImport(f, Write("partly.csv", kHeader + Row({"0", "1"}) +
                                       Row({"6", "1", "1", "1", "0", "0", "0", "Six", "Sechs", "V", "abc", "10", "1", "2"}) +
                                       Row({"8", "1", "1", "1", "0", "0", "0", "Eight", "Acht", "V", "0", "10", "1", "2"})));
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 tests for a beginning; what follows the prefix is left open. Lines count
  // from 1 but columns from 0: "abc" is the eleventh field, hence column '10'.
  EXPECT_EQ(Messages()[0].rfind("E604 Error in line '3', column '10', index '6', ", 0), 0u) << Messages()[0];
  EXPECT_EQ(Messages()[0].find('\n'), std::string::npos) << "one refused column, one line";
  EXPECT_FALSE(doc->HasParameter(0x20006)) << "the refused row is not imported at all";
  EXPECT_TRUE(doc->HasParameter(0x20008));
  EXPECT_EQ(doc->GetParameterPropertyString(0x20008, wxT("def_name"), wxString()), "Eight");
  f->Destroy();
}

// Covers the accepted notations: "#1F" is 31, "0X10" is 16, "20H" is 32, and plain digits are
// decimal.
TEST_F(Import, AnHMIFileReadsItsNumbersAsIntegersAndHexForms) {
  ImportFrame* f = Open(ParameterFrame::kMMIAdmin, doc.get());
  const std::vector<std::string> file = MenuLabels(f->GetMenuBar()->GetMenu(0));
  EXPECT_NE(std::find(file.begin(), file.end(), "Import HMI config file"), file.end());
  RunImport(f, Write("hmi.csv", kHeader + Row({"0", "1", "1", "1", "0", "0", "0", "A", "B", "", "#1F", "0X10", "20H", "zz"}) +
                                    Row({"2", "1", "1", "1", "0", "0", "0", "C", "D", "", "5", "7", "3", "12"})));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(f->askedTitle, "Select HMI config file");
  EXPECT_EQ(f->askedWildcard, "HMI config files (*.csv)|*.csv");
  // HMI parameters have their own id range: 0xE0000 plus the index of the row.
  const uint32_t zero = 0xE0000;
  ASSERT_TRUE(doc->HasParameter(zero));
  EXPECT_EQ(doc->GetParameterPropertyInt(zero, wxT("mmi_limit_lo"), -1), 31);
  EXPECT_EQ(doc->GetParameterPropertyInt(zero, wxT("mmi_limit_hi"), -1), 16);
  EXPECT_EQ(doc->GetParameterPropertyInt(zero, wxT("mmi_value_def"), -1), 32);
  // The default of -1 tells a stored 0 from a property that was never set.
  EXPECT_EQ(doc->GetParameterPropertyInt(zero, wxT("mmi_value"), -1), 0) << "unreadable: 0 without a message";
  EXPECT_EQ(doc->GetParameterPropertyInt(0xE0002, wxT("mmi_limit_lo"), 0), 5);
  EXPECT_EQ(doc->GetParameterPropertyInt(0xE0002, wxT("mmi_value"), 0), 12);
  f->Destroy();
}

TEST_F(Import, TextsAreUtf8WhenValidElseWindows1252) {
  ImportFrame* f = Open(ParameterFrame::kParAdmin, doc.get());
  // "Öl 5 €" in Windows-1252 bytes (0xD6, 0x80), and in UTF-8 with and
  // without a byte-order mark.
  RunImport(f, Write("cp1252.csv", kHeader + Row({"0", "1", "1", "1", "0", "0", "0", "\xD6l 5 \x80"})));
  // The row of index 0 is needed to start the data, though 0x20000 exists since the first file. It
  // is not imported again, so the name read from the Windows-1252 file survives both later
  // imports.
  RunImport(f, Write("utf8.csv", kHeader + Row({"0"}) + Row({"1", "1", "1", "1", "0", "0", "0", "\xC3\x96l 5 \xE2\x82\xAC"})));
  RunImport(f, Write("bom.csv", "\xEF\xBB\xBF" + kHeader + Row({"0"}) +
                                    Row({"2", "1", "1", "1", "0", "0", "0", "\xC3\x96l 5 \xE2\x82\xAC"})));
  const wxString expected = wxString::FromUTF8("\xC3\x96l 5 \xE2\x82\xAC");
  EXPECT_EQ(doc->GetParameterPropertyString(0x20000, wxT("def_name"), wxString()), expected);
  EXPECT_EQ(doc->GetParameterPropertyString(0x20001, wxT("def_name"), wxString()), expected);
  EXPECT_EQ(doc->GetParameterPropertyString(0x20002, wxT("def_name"), wxString()), expected);
  f->Destroy();
}

TEST_F(Import, OnAConnectedDriveTheImportSendsNothing) {
  doctest::Drive drive;
  ZelmorDeviceDocument device;
  ASSERT_TRUE(ConnectToEmulator(drive, device));
  // Looks downwards from 1023, the highest index an import accepts, for one the drive does not
  // use. Reaching 0 would mean that none is free, and the next line stops the test.
  uint32_t index = 1023;
  while (index > 0 && device.HasParameter(0x20000 + index)) --index;
  ASSERT_GT(index, 0u);
  ImportFrame* f = Open(ParameterFrame::kParAdmin, &device);
  RunImport(f, Write("device.csv", kHeader + Row({"0"}) +
                                       Row({std::to_string(index), "1", "1", "1", "0", "0", "0", "New", "Neu", "V", "0",
                                            "100", "5", "6"})));
  // The row of index 0 is refused as a duplicate, yet it still marks the start of the data, so the
  // new row after it is imported.
  for (const std::string& m : Messages()) EXPECT_EQ(m.find("E602"), 0u) << m;  // index 0 exists on the drive
  const uint32_t id = 0x20000 + index;
  ASSERT_TRUE(device.HasParameter(id));
  // A write needs time to leave the queue and be confirmed. Only after this wait do the modified
  // flag and the zero pending replies show that none was sent.
  EXPECT_TRUE(device.WaitUntilQueueServed(100, 50));
  Pump(300);
  EXPECT_TRUE(device.IsParameterPropertyModified(id, pkey::kValue)) << "not written, so not confirmed";
  EXPECT_EQ(device.GetPendingReplyCount(), 0u);
  EXPECT_DOUBLE_EQ(device.GetParameterPropertyDouble(id, pkey::kValue, 0), 6);
  f->Destroy();
  // The frame has to be gone before the device document and the drive go out of scope.
  Pump();
}

}  // namespace
