// The open exports read back by outside tools: xmllint and Python's
// ElementTree for the XML, Python's csv for the table.

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdio>
#include <string>
#include <vector>

#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmordocument.h"
#include "documents/zelmor/zelmorfileformat.h"
#include "documenttestsupport.h"
#include "model/inverterparametervector.h"
#include "model/parameterkeys.h"

namespace {

namespace pkey = qvx::pkey;

// Runs the command through the shell with stderr folded into stdout, so an empty result also means
// that the tool printed no complaint. The exit state comes back through status in the raw form
// pclose gives, where 0 stands for a normal exit with code 0.
std::string RunCommand(const std::string& command, int* status) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (pipe == nullptr) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  *status = pclose(pipe);
  return out;
}

// Reads in binary mode, so the tests see the CR LF pairs and UTF-8 bytes exactly as the export
// wrote them. The string is sized from the file's length first and then filled in a single read.
std::string ReadFile(const wxString& path) {
  wxFFile f(path, wxT("rb"));
  std::string bytes(static_cast<size_t>(f.Length()), '\0');
  f.Read(bytes.data(), bytes.size());
  return bytes;
}

class ExportsTest : public ::testing::Test {
 protected:
  // The folder comes from QV_TEST_TMP, or /tmp when that is unset. wxPATH_MKDIR_FULL also creates
  // missing parents and accepts a folder left by an earlier run, so files from that run may still
  // be there and are overwritten.
  ExportsTest() {
    const char* tmp = std::getenv("QV_TEST_TMP");
    dir = wxString::FromUTF8(tmp ? tmp : "/tmp") + wxT("/exports");
    wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
  }
  // Puts one parameter into the document with the given properties. The qualified call picks the
  // base class's CreateObject whatever the derived vector declares. Keys are passed as pointers to
  // the pkey strings, which outlive the call; an empty list gives an object without properties.
  void Make(uint32_t id, std::initializer_list<std::pair<const wxString*, qv::TypedValue>> properties) {
    doc.Values().qvx::ParameterObjectVector::CreateObject(id, nullptr);
    for (const auto& p : properties) doc.Values().SetProperty(id, *p.first, p.second, qvx::kSetAssign, nullptr);
  }
  wxString Path(const wxString& name) const { return dir + wxT("/") + name; }

  // Members are built in this order and destroyed in reverse, so the application, the services and
  // the message capture exist before the document and outlive it.
  doctest::AppFixture app;
  doctest::FakeServices services;
  qvx::MessageCapture capture;
  ZelmorDocument doc;
  wxString dir;
};

// Three parameters from different id groups are exported twice: the partial export must hold two
// of them, the whole one all three. Two independent parsers read each result, so a file that only
// this program could read would fail.
TEST_F(ExportsTest, XmlPassesXmllintWithTheDeclarationAndTheSelectedGroups) {
  // The label carries U+001F, which XML 1.0 forbids even as a character reference, besides & and
  // angle brackets, which must be escaped. The export has to replace the first and escape the
  // others for xmllint to accept the file.
  Make(0x20005, {{&pkey::kValue, qv::TypedValue(1.5)},
                 {&pkey::kLabel, TextValue(wxString(wxT("off")) + wxUniChar(0x1F) + wxT("on & <more>"))}});
  Make(0xE0001, {{&pkey::kValue, qv::TypedValue(static_cast<int32_t>(3))}});
  Make(0x70001, {{&pkey::kValue, qv::TypedValue(2.0)}});
  for (bool whole : {false, true}) {
    const wxString path = Path(whole ? wxT("whole.xml") : wxT("parameters.xml"));
    ASSERT_TRUE(doc.ExportXml(path, whole));
    const std::string bytes = ReadFile(path);
    // rfind with position 0 is a prefix test: it can match only at the start, so nothing, not even
    // a byte order mark, may precede the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<DevParameterVector", 0), 0u) << bytes;
    int status = 0;
    EXPECT_EQ(RunCommand("xmllint --noout '" + path.ToStdString() + "'", &status), "");
    EXPECT_EQ(status, 0);
    // The path counts only parameter elements directly under the root's parameterlist. Python's
    // print ends the number with a newline, hence "3\n" and "2\n".
    const std::string count = RunCommand(
        "python3 -c \"import sys,xml.etree.ElementTree as E; r=E.parse(sys.argv[1]).getroot(); "
        "print(len(r.findall('./parameterlist/parameter')))\" '" + path.ToStdString() + "'",
        &status);
    EXPECT_EQ(count, whole ? "3\n" : "2\n");
    // U+001F comes out as U+241F, the visible picture of that control character, whose UTF-8 bytes
    // are E2 90 9F.
    EXPECT_NE(bytes.find("off\xE2\x90\x9F" "on"), std::string::npos) << "the separator as its control picture";
  }
  EXPECT_FALSE(doc.ExportXml(Path(wxT("missing/dir/x.xml")), false));
  // One message in total: the failed export reports once, and the two successful ones before it
  // reported nothing.
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Messages()[0].message, wxT("E10202 Unable to create file '") + Path(wxT("missing/dir/x.xml")) +
                                               wxT("'!\nSystem error #00000002H - 'No such file or directory'."));
}

TEST_F(ExportsTest, CsvReadByPythonHasTwelveFieldsAndInertFormulas) {
  const wxString path = Path(wxT("empty.csv"));
  // The script prints the number of rows, the set of row lengths and each row's repr. A set of
  // {12} proves that the header and the data rows are equally wide. Opening with newline='' leaves
  // line breaks inside quoted fields to the csv module.
  const std::string reader =
      "python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),"
      "delimiter=';')); print(len(rows)); print(set(len(r) for r in rows)); [print(repr(r)) for r in rows]\" '";
  // A document without parameters still gives a valid table: the header and one row with NO_DATA
  // in its first field and eleven empty ones.
  ASSERT_TRUE(doc.ExportCsv(path));
  int status = 0;
  std::string out = RunCommand(reader + path.ToStdString() + "'", &status);
  EXPECT_EQ(out,
            "2\n{12}\n['Number', 'Name', 'Read Level', 'Write Level', 'Acceptance', 'local Name', 'English Name', "
            "'Unit', 'Min Value', 'Max Value', 'Value 1', 'Value 2']\n['NO_DATA', '', '', '', '', '', '', '', '', "
            "'', '', '']\n");

  // The application level decides which rows appear: at 2, the parameter with read level 2 is
  // written and 0x20007 with read level 3 is not. The bare 0xE0001 gives no row either, so three
  // rows remain with the header.
  app.level = 2;
  Make(0x20005, {{&pkey::kLabel, TextValue(wxT("a;b \"c\""))}, {&pkey::kValue, qv::TypedValue(-1.5)}});
  Make(0x20006, {{&pkey::kZelmorId, TextValue(wxT(" 1.006"))},
                 {&pkey::kLabel, TextValue(wxT("=HYPERLINK(\"x\")"))},
                 {&pkey::kPwlRd, qv::TypedValue(static_cast<int32_t>(2))},
                 {&pkey::kUnit, TextValue(wxT("@home\nnext"))}});
  Make(0x20007, {{&pkey::kPwlRd, qv::TypedValue(static_cast<int32_t>(3))}});
  Make(0xE0001, {});
  const wxString full = Path(wxT("full.csv"));
  ASSERT_TRUE(doc.ExportCsv(full));
  out = RunCommand(reader + full.ToStdString() + "'", &status);
  // Without an id text the number is the low part of the id, 0x20005 giving 5; with one, that text
  // is used, leading blank included. Texts starting with = or @ get an apostrophe in front so that
  // a spreadsheet shows them instead of evaluating them, while the number -1.5 stays as it is.
  EXPECT_EQ(out,
            "3\n{12}\n['Number', 'Name', 'Read Level', 'Write Level', 'Acceptance', 'local Name', 'English Name', "
            "'Unit', 'Min Value', 'Max Value', 'Value 1', 'Value 2']\n"
            "['5', 'a;b \"c\"', '', '', '', '', '', '', '', '', '-1.5', '']\n"
            "[' 1.006', '\\'=HYPERLINK(\"x\")', '2', '', '', '', '', \"'@home\\nnext\", '', '', '', '']\n");
  EXPECT_FALSE(doc.ExportCsv(Path(wxT("missing/dir/x.csv"))));
}

TEST_F(ExportsTest, InfoFileKeysInOrderWithoutMissingParameters) {
  Make(0x5000C, {{&pkey::kValue, TextValue(wxT("RS"))}});
  Make(0x50006, {{&pkey::kValue, TextValue(wxT("SN-1"))}});
  Make(0xC0001, {{&pkey::kValue, TextValue(wxT("4.2.1"))}});
  // This parameter exists but has no value, so its key PCSVERSION is still written, with nothing
  // after the tab.
  Make(0xC0002, {});
  const wxString path = Path(wxT("info.txt"));
  ASSERT_TRUE(doc.ExportInfoFile(path));
  const std::string text = ReadFile(path);
  // The first line holds the time of the export and differs on each run, so only its key is
  // checked. The exact comparison starts behind its CR LF, at first + 2.
  const size_t first = text.find("\r\n");
  ASSERT_EQ(text.rfind("DATETIME\t", 0), 0u);
  EXPECT_EQ(text.substr(first + 2), "VERSION\tRS\r\nSERIAL\tSN-1\r\nSOFTWARE\t4.2.1\r\nPCSVERSION\t\r\n");
}

}  // namespace

namespace {

// The Bluetooth PIN a dialog read from the drive goes into no file or export.
TEST_F(ExportsTest, TheBluetoothPinIsKeptOutOfFilesAndExports) {
  // An ordinary parameter goes along with the PIN, so the reopened file can show that the PIN
  // alone was dropped.
  Make(0x20005, {{&pkey::kValue, qv::TypedValue(1.5)}});
  Make(0x200BE, {{&pkey::kValue, qv::TypedValue(654321.0)}, {&pkey::kLabel, TextValue(wxT("Bluetooth PIN"))}});
  ASSERT_TRUE(doc.ExportXml(Path(wxT("pin.xml")), true));
  ASSERT_TRUE(doc.ExportCsv(Path(wxT("pin.csv"))));
  // Both the number and the label are searched for, since a row with an emptied value would still
  // reveal that the drive has a PIN.
  for (const wxChar* name : {wxT("pin.xml"), wxT("pin.csv")}) {
    const std::string bytes = ReadFile(Path(name));
    EXPECT_EQ(bytes.find("654321"), std::string::npos) << name;
    EXPECT_EQ(bytes.find("Bluetooth PIN"), std::string::npos) << name;
  }
  const wxString file = Path(wxT("pin.zel"));
  ASSERT_TRUE(doc.WriteParameterFile(file, ZelmorFileFormat::ParameterFile()));
  // The parameter file's content is encoded, so a search of its bytes would prove nothing. It is
  // reopened instead and the objects are looked up.
  ZelmorDeviceDocument reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(file));
  EXPECT_TRUE(reopened.Values().HasObject(0x20005));
  EXPECT_FALSE(reopened.Values().HasObject(0x200BE));
}

}  // namespace

namespace {

// Counts the differing data-set questions and keeps the ids asked about.
class AskingServices : public doctest::FakeServices {
 public:
  // Answers OK so that the save goes on; the plain fake services refuse, which would end it. The
  // ids are copied because the list belongs to the caller, and each question replaces the ones
  // kept before.
  int ShowDifferentValuesDialog(wxWindow*, InverterDocument&, const qvx::ParameterIdList& ids) override {
    ++asked;
    listed.assign(ids.begin(), ids.end());
    return wxID_OK;
  }
  int asked = 0;
  std::vector<uint32_t> listed;
};

// Nor does the PIN show beside the drive's values: a compare file that holds
// one gives it no compare value, and two differing PIN data sets are not
// listed in the question before a motor file is saved.
TEST_F(ExportsTest, TheBluetoothPinIsKeptOutOfTheCompareViews) {
  // Nothing hands this object to the document: constructing it is enough for the questions to
  // arrive here, as the count of 1 further down shows.
  AskingServices asking;
  // Filter group 9: both go into motor files.
  const qv::TypedValue motorGroup(static_cast<int32_t>(9));
  // The data sets are equal here and differ in the PIN below, 654321 against 111111, so a question
  // at the first save could come only from the PIN.
  Make(0x20005, {{&pkey::kValue, qv::TypedValue(1.5)}, {&pkey::kValue2, qv::TypedValue(1.5)},
                 {&pkey::kFilterGroup, motorGroup}});
  Make(0x200BE, {{&pkey::kValue, qv::TypedValue(654321.0)}, {&pkey::kValue2, qv::TypedValue(111111.0)},
                 {&pkey::kFilterGroup, motorGroup}});
  InverterParameterObjectVector other;
  // The other vector holds a value for both ids, so a missing compare value on the PIN is due to
  // its id and not to a lack of data.
  for (uint32_t id : {0x20005u, 0x200BEu}) {
    other.qvx::ParameterObjectVector::CreateObject(id, nullptr);
    other.SetProperty(id, pkey::kValue, qv::TypedValue(2.5), qvx::kSetAssign, nullptr);
  }
  doc.CompareWith(other);
  EXPECT_TRUE(doc.Values().HasProperty(0x20005, pkey::kCompareValue));
  EXPECT_FALSE(doc.Values().HasProperty(0x200BE, pkey::kCompareValue));
  EXPECT_FALSE(doc.Values().HasProperty(0x200BE, pkey::kCompareValue2));

  // Only the PIN differs: no question.
  ASSERT_TRUE(doc.WriteMotorParameterFile(Path(wxT("pin-motor.zel"))));
  EXPECT_EQ(asking.asked, 0);
  // Another parameter differs too: it alone is listed.
  doc.Values().SetProperty(0x20005, pkey::kValue2, qv::TypedValue(3.0), qvx::kSetAssign, nullptr);
  ASSERT_TRUE(doc.WriteMotorParameterFile(Path(wxT("pin-motor2.zel"))));
  // The counter runs over both saves: it was 0 after the first, so this 1 belongs to the second.
  EXPECT_EQ(asking.asked, 1);
  EXPECT_EQ(asking.listed, std::vector<uint32_t>{0x20005u});
}

}  // namespace
