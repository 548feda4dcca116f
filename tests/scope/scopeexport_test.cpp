// The data file of a PC-side recording: its exact bytes for a 3-sample,
// 2-of-4-channel recording with TAB and with "," (also in a decimal-comma
// locale), Python's csv reading it back, a file that cannot be written, and
// the export command as a user runs it from the menu (file choice answered,
// filter index remembered, no samples, a write that fails).

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/documenttestsupport.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/scope/qvxscopefile.h"
#include "qvx/files/qvxxmlparser.h"
#include "scope/pc/oscilloscopediagrampanel.h"
#include "scope/pc/oscilloscopemenu.h"
#include "scope/scopeexport.h"
#include "scope/scopefilechoice.h"
#include "scope/scopewindows.h"
#include "support/commalocale.h"
#include "support/runcommand.h"
#include "scope/scopetestsupport.h"

namespace {

using Config = scopetest::TempConfig;
using scopetest::TempDir;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The UTF-16LE bytes (with byte-order mark) of an ASCII text.
std::string Utf16(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Frequency (Hz) on channel 0 and a current without unit on channel 2;
// channels 1 and 3 unused. Samples 20 ms apart.
struct Recording {
  explicit Recording(uint32_t rows = 10) : raw(rows, 4, true), model(&raw) {
    raw.SetInvalidID(0);
    model.SetChannelID(0, 0x60068);
    model.SetChannelID(2, 0x6004B);
    model.SetChannelInfo(0, qvx::ScopeChannelInfo(wxS("Frequency"), wxS("Hz"), 2, *wxRED, 10, 0));
    model.SetChannelInfo(2, qvx::ScopeChannelInfo(wxS("Current"), wxString(), 1, *wxBLUE, 2, 0));
  }
  void Fill() {
    const double values[3][2] = {{50, 1.5}, {49.75, -0.25}, {12.125, 3}};
    for (int i = 0; i < 3; ++i) model.AppendSampleAt({values[i][0], values[i][1]}, kStart + i * 200000ULL);
    model.Update();
  }
  static constexpr uint64_t kStart = 133500000000000000ULL;
  qv::ScopeRawData raw;
  qvx::ScopeData model;
};

const char kRows[] =
    "0@50@1.5\r\n"
    "0.02@49.75@-0.25\r\n"
    "0.040000000000000001@12.125@3\r\n";

std::string Expected(const Recording& r, const std::string& separator, const std::string& comment) {
  const std::string stamp = r.model.GetStartTime().Format(wxS("%x %X")).ToStdString();
  std::string rows = kRows;
  for (char& c : rows) {
    if (c == '@') c = separator[0];
  }
  return Utf16(stamp + separator + comment + "\r\n" + "Timestamp" + separator + "Frequency [Hz]" + separator +
               "Current\r\n" + rows);
}

class ScopeExport : public ::testing::Test {
 protected:
  void SetUp() override {
    path = TempDir() + "/scope-export-" + std::to_string(::getpid()) + ".csv";
    std::remove(path.c_str());
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::string path;
};

TEST_F(ScopeExport, TheFileByteForByteWithTabAndComma) {
  Recording r;
  r.Fill();
  r.model.SetComment(wxS("run 1, slow"));
  ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, scope::ExportSeparatorOf(0), wxS("Timestamp")));
  EXPECT_EQ(ReadBytes(path), Expected(r, "\t", "run 1, slow"));
  // "," for the other entries; the comment then holds the separator and is
  // quoted.
  EXPECT_EQ(scope::ExportSeparatorOf(1), wxS(","));
  EXPECT_EQ(scope::ExportSeparatorOf(2), wxS(","));
  ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, scope::ExportSeparatorOf(2), wxS("Timestamp")));
  EXPECT_EQ(ReadBytes(path), Expected(r, ",", "\"run 1, slow\""));
}

TEST_F(ScopeExport, PythonsCsvReadsTheFileBack) {
  Recording r;
  r.Fill();
  r.model.SetComment(wxS("say \"hi\", twice"));
  for (int index : {0, 1}) {
    ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, scope::ExportSeparatorOf(index), wxS("Timestamp")));
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='utf-16',newline=''),delimiter=sys.argv[2]))\n"
        "assert rows[0][1]=='say \"hi\", twice', rows[0]\n"
        "assert rows[1]==['Timestamp','Frequency [Hz]','Current'], rows[1]\n"
        "data=[[float(x) for x in row] for row in rows[2:]]\n"
        "assert data==[[0,50,1.5],[0.02,49.75,-0.25],[0.04,12.125,3]], data\n"
        "print(len(rows))\n";
    const std::string scriptPath = path + ".py";
    std::ofstream(scriptPath) << script;
    int status = 0;
    const std::string out = qvtest::RunCommand("python3 " + scriptPath + " " + path + " '" +
                                                   (index == 0 ? std::string("\t") : std::string(",")) + "' 2>&1",
                                               &status);
    std::remove(scriptPath.c_str());
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "5\n");
  }
}

class ScopeExportCommaLocale : public qvtest::CommaLocaleTest {};

TEST_F(ScopeExportCommaLocale, NumbersStayInTheCLocale) {
  const std::string path = TempDir() + "/scope-export-comma-" + std::to_string(::getpid()) + ".csv";
  Recording r;
  r.Fill();
  ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, wxS(","), wxS("Timestamp")));
  EXPECT_EQ(ReadBytes(path), Expected(r, ",", ""));
  std::remove(path.c_str());
}

TEST_F(ScopeExport, AFileThatCannotBeWrittenFailsAndTheOldOneStays) {
  Recording r;
  r.Fill();
  EXPECT_FALSE(scope::WriteScopeDataFile(r.model, TempDir() + "/no-such-folder/x.csv", wxS("\t"), wxS("T")));
  std::ofstream(path) << "old";
  // A folder in place of the file: the rename cannot replace it.
  const std::string folder = path + ".dir";
  ::mkdir(folder.c_str(), 0755);
  EXPECT_FALSE(scope::WriteScopeDataFile(r.model, folder, wxS("\t"), wxS("T")));
  EXPECT_TRUE(wxFileName::DirExists(folder));
  ::rmdir(folder.c_str());
  EXPECT_EQ(ReadBytes(path), "old");
}

// A long export tells how far it is, row by row up to all of them, and a
// cancel leaves the older file as it was.
TEST_F(ScopeExport, TheExportTellsItsProgressAndACancelKeepsTheOldFile) {
  Recording r(10000);
  for (uint32_t i = 0; i < 10000; ++i) r.model.AppendSampleAt({i * 0.5, -1.0 * i}, Recording::kStart + i * 200000ULL);
  r.model.Update();
  std::vector<uint32_t> told;
  ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, wxS(","), wxS("T"), [&](uint32_t rows, uint32_t total) {
    EXPECT_EQ(total, 10000u);
    told.push_back(rows);
    return true;
  }));
  ASSERT_GE(told.size(), 3u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(told.back(), 10000u);
  const std::string whole = ReadBytes(path);

  std::ofstream(path, std::ios::trunc) << "old";
  int calls = 0;
  EXPECT_FALSE(scope::WriteScopeDataFile(r.model, path, wxS(","), wxS("T"), [&](uint32_t rows, uint32_t) {
    ++calls;
    return rows < 4096;  // cancelled on the way
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(ReadBytes(path), "old");
  ASSERT_TRUE(scope::WriteScopeDataFile(r.model, path, wxS(","), wxS("T")));
  EXPECT_EQ(ReadBytes(path), whole) << "the same bytes without progress";
}

// --- The menu command -------------------------------------------------------------------------

// Answers the file choice like a user; counts the questions.
struct Chooser {
  explicit Chooser(std::string file) : path(std::move(file)) {
    previous = scope::SetFileChooser([this](scope::FileChoice& c) {
      ++asked;
      offeredIndex = c.filterIndex;
      title = c.title;
      if (cancel) return false;
      c.path = wxString::FromUTF8(path);
      c.chosenDirectory = wxFileName(c.path).GetPath();
      c.filterIndex = index;
      return true;
    });
  }
  ~Chooser() { scope::SetFileChooser(previous); }
  std::string path;
  int index = 0;
  bool cancel = false;
  int asked = 0;
  int offeredIndex = -1;
  wxString title;
  scope::FileChooser previous;
};

TEST_F(ScopeExport, TheMenuCommandAsksWritesAndRemembersTheFilter) {
  doctest::AppFixture app;
  Config config;
  qvx::MessageCapture capture;
  ZelmorOscilloscopeDocument doc;
  qvx::ScopeData* model = PcScopeModelOf(&doc);
  ASSERT_NE(model, nullptr);
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("export"));
  auto* diagram = new OscilloscopeDiagramPanel(model, &doc, frame);
  Chooser chooser(path);

  // No samples: a notice, no question, no file.
  wxCommandEvent exportData(wxEVT_MENU, OscilloscopeMenu::kExportData);
  frame->ProcessWindowEvent(exportData);
  EXPECT_EQ(chooser.asked, 0);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_FALSE(wxFileName::FileExists(path));

  // Two channels, three samples, stopped: a recording read from a file, as
  // the document's file reading puts it into the model.
  {
    Recording r;
    r.model.SetChannelInfo(2, qvx::ScopeChannelInfo(wxS("Current"), wxS("A"), 1, *wxBLUE, 2, 0));
    r.Fill();
    qvx::XmlNode root = qvx::XmlNode::CreateTopNode(wxS("Document"));
    ASSERT_TRUE(qvx::WriteScopeRoot(root, r.model));
    ASSERT_TRUE(qvx::ReadScopeRoot(root, *model));
  }
  model->Update();
  ASSERT_EQ(model->GetNoOfSamples(), 3u);
  model->SetState(qvx::ScopeData::eScopePaused);
  chooser.index = 1;
  frame->ProcessWindowEvent(exportData);
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(chooser.title, wxS("Select data file"));
  EXPECT_EQ(chooser.offeredIndex, 0) << "no index stored yet";
  const std::string written = ReadBytes(path);
  EXPECT_NE(written.find(Utf16("Timestamp,Frequency [Hz],Current [A]\r\n").substr(2)), std::string::npos);
  EXPECT_EQ(capture.Count(), 1u) << "no message for a written file";
  // The next dialog starts at the index used last and in the same folder.
  frame->ProcessWindowEvent(exportData);
  EXPECT_EQ(chooser.offeredIndex, 1);
  wxString folder;
  EXPECT_TRUE(config->Read(wxS("/LastRun/WndOscilloscopeDiagramPanel/PathDataFiles"), &folder));
  EXPECT_EQ(folder, wxString::FromUTF8(TempDir()));

  // A file that cannot be written: the error box names it and the reason.
  chooser.path = TempDir() + "/no-such-folder/x.csv";
  frame->ProcessWindowEvent(exportData);
  ASSERT_EQ(capture.Count(), 2u);
  EXPECT_EQ(capture.Messages()[1].message, "E10202 Unable to create file '" + wxString::FromUTF8(chooser.path) +
                                               "'!\nSystem error #00000002H - 'No such file or directory'.");

  // Cancelled: nothing written, nothing stored.
  chooser.cancel = true;
  chooser.path = path + ".2";
  frame->ProcessWindowEvent(exportData);
  EXPECT_FALSE(wxFileName::FileExists(path + ".2"));
  EXPECT_EQ(capture.Count(), 2u);
  diagram->Destroy();
  frame->Destroy();
}

}  // namespace
