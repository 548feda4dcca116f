// The side bar's value log against the drive emulator over TCP: the file is
// UTF-16LE with byte-order mark and CR LF, TAB- or comma-separated by the
// chosen file type, has one header and one row per refresh cycle (the
// drive's answer to 0x10002), and reads back with Python's csv. While the
// log runs the list is frozen (E300, E301, no drop target); create and
// write failures are reported and end the log.

#include <sys/resource.h>

#include <csignal>
#include <regex>

#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filename.h>

#include "app/sidebar/sidebardroptarget.h"
#include "documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "sidebartestsupport.h"

namespace {

namespace pkey = qvx::pkey;

using app::SideBarPanel;
using sbtest::Pump;
using sbtest::PumpUntil;
using sbtest::TestSideBar;

// The rows as Python's csv reads them, one line per row, cells joined by
// " | "; "FAIL ..." when the bytes are not UTF-16LE with BOM and CR LF.
std::vector<std::string> ReadWithPython(const wxString& path, const char* delimiter) {
  // Runs the reader script and cuts its output at the line feeds. The result has at least one row,
  // an empty one for empty output, so callers may print rows[0] when the count is wrong.
  const std::string script = std::string(QV_SOURCE_ROOT) + "/tests/sidebar/readlog.py";
  const std::string out = doctest::RunCommand("python3 '" + script + "' " + doctest::Quoted(path) + " '" +
                                              delimiter + "'");
  std::vector<std::string> rows;
  size_t start = 0;
  while (start <= out.size()) {
    const size_t end = out.find('\n', start);
    rows.push_back(out.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

// Undoes the joining done by the script: "a | b" gives "a" and "b". A row without the separator
// comes back as a single cell.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t end = row.find(" | ", start);
    cells.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return cells;
    start = end + 3;
  }
}

// Fixture that logs from a real device document connected to an emulated drive, so rows appear
// only as the drive answers. Connect must succeed before LoggingSideBar is called, because that
// uses the document.
class ValueLogTest : public sbtest::SideBarTest {
 protected:
  ValueLogTest() { app::AccessLevels::Set(3); }

  bool Connect() {
    if (!drive.Start(doctest::Link::kTcp)) return false;
    doc = std::make_unique<ZelmorDeviceDocument>();
    if (!doc->OnOpenDocument(drive.Address())) return false;
    // Waits for either final state, so a failed connection ends the wait early; only the complete
    // state counts as success.
    return PumpUntil([&] {
             return doc->GetState() == InverterDocument::kStateComplete ||
                    doc->GetState() == InverterDocument::kStateFailed;
           }) &&
           doc->GetState() == InverterDocument::kStateComplete;
  }
  // A side bar with Max. frequency (both data sets), a placeholder and an
  // actual value.
  TestSideBar* LoggingSideBar() {
    // The data-set switch on (locally): the second data set gets its item.
    doc->GetParameterVector()->SetProperty(0x2008A, wxT("value"), qv::TypedValue(1.0), qvx::kSetAssign, nullptr);
    // Written before the side bar is created, so that it starts without controls stored by an
    // earlier bar and the log has only the columns of the parameters added here.
    wxConfigBase::Get()->Write(wxT("/LastRun/WndSideBar/NumberOfParameterControls"), 0L);
    TestSideBar* bar = NewSideBar(doc.get());
    // The placeholder 0x2FFF0 gets no column: these four ids give three value columns, which make
    // four cells with the timestamp.
    for (uint32_t id : {0x20001u, 0x100001u, 0x2FFF0u, 0x60049u}) EXPECT_TRUE(bar->AddParameter(id)) << id;
    return bar;
  }
  void ClickLogButton(SideBarPanel* bar) {
    // Sends the button event directly, without the mouse. The same call starts a log and, while
    // one is running, stops it.
    wxCommandEvent click(wxEVT_BUTTON, SideBarPanel::kIdLogButton);
    click.SetEventObject(bar->GetLogButton());
    bar->GetLogButton()->ProcessWindowEvent(click);
    Pump();
  }
  // Runs refresh cycles until the file holds that many lines.
  bool RunCycles(SideBarPanel* bar, const wxString& path, size_t lines) {
    // A cycle that brings no new line in time is simply followed by the next; the limit of 200
    // makes a stuck log return false instead of hanging. The header counts as a line.
    for (int cycle = 0; cycle < 200; ++cycle) {
      if (CountLines(path) >= lines) return true;
      bar->RequestValues();
      const size_t before = CountLines(path);
      PumpUntil([&] { return CountLines(path) > before; }, 10);
    }
    return CountLines(path) >= lines;
  }
  static size_t CountLines(const wxString& path) {
    const std::string bytes = doctest::ReadBytes(path);
    size_t count = 0;
    // Looks for CR LF as UTF-16LE, the four bytes 0D 00 0A 00, in steps of two to stay on whole
    // code units. With the mark, one letter and CR LF the file has 8 bytes, and the match at
    // offset 4 gives 1. An unfinished last line is not counted. The length 4 is needed because the
    // pattern contains zero bytes.
    for (size_t i = 0; i + 3 < bytes.size(); i += 2) {
      if (bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0) ++count;
    }
    return count;
  }

  // Members are destroyed in reverse order: the document goes first, then the drive it talks to,
  // then the fakes.
  doctest::FakeServices fakes;
  doctest::Drive drive;
  std::unique_ptr<ZelmorDeviceDocument> doc;
};

TEST_F(ValueLogTest, RowsPerCycleInTheChosenSeparatorReadBackByPython) {
  ASSERT_TRUE(Connect());
  const wxString folder = doctest::TestFolder(wxT("sidebarlog"));
  const wxString actualLabel = doc->GetParameterPropertyString(0x60049, wxT("label"), wxString());
  const wxString actualUnit = doc->GetParameterUnitText(0x60049, wxT("value"));
  ASSERT_FALSE(actualLabel.empty());
  // The separator follows the chosen filter and not the file name: filter 0 writes tabs even into
  // a .csv file, while 1 and 2 both write commas.
  const struct {
    int filter;
    const char* delimiter;
    const wxChar* name;
  } cases[] = {{0, "\t", wxT("tabs.csv")}, {1, ",", wxT("commas.csv")}, {2, ",", wxT("text.txt")}};
  for (const auto& c : cases) {
    TestSideBar* bar = LoggingSideBar();
    // Path and filter are what the test side bar answers in place of the user's choice in the file
    // dialog.
    bar->logPath = folder + wxT("/") + c.name;
    bar->logFilter = c.filter;
    // RunCycles counts the lines in the file, so one left by an earlier run could satisfy it
    // before anything is logged.
    sbtest::RemoveIfThere(bar->logPath);
    ClickLogButton(bar);
    ASSERT_TRUE(bar->IsLogging()) << c.filter;
    EXPECT_EQ(bar->GetLogButton()->GetLabel(), "Stop log");
    EXPECT_EQ(bar->GetDropTarget(), nullptr);
    // Four lines are the header and three value rows, the number the reader must find below.
    ASSERT_TRUE(RunCycles(bar, bar->logPath, 4));
    ClickLogButton(bar);
    EXPECT_FALSE(bar->IsLogging());
    EXPECT_EQ(bar->GetLogButton()->GetLabel(), "Start log");
    EXPECT_NE(dynamic_cast<app::SPFDropTarget*>(bar->GetDropTarget()), nullptr) << "drops are taken again";

    const std::string bytes = doctest::ReadBytes(bar->logPath);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    const std::vector<std::string> rows = ReadWithPython(bar->logPath, c.delimiter);
    ASSERT_EQ(rows.size(), 4u) << rows[0];
    // The unit in brackets is added only when there is one; otherwise the header is the bare
    // label.
    const std::string unit = actualUnit.empty() ? "" : " [" + actualUnit.ToStdString() + "]";
    EXPECT_EQ(Cells(rows[0]), (std::vector<std::string>{"Timestamp", "Max. frequency (Value 1) [Hz]",
                                                         "Max. frequency (Value 2) [Hz]",
                                                         actualLabel.ToStdString() + unit}));
    // A date part without blanks, then the time with milliseconds, as in 12:34:56,789. Point and
    // comma are both accepted as the decimal mark.
    const std::regex stamp(R"(\S+ \d\d:\d\d:\d\d[.,]\d{3})");
    for (size_t r = 1; r < rows.size(); ++r) {
      const std::vector<std::string> cells = Cells(rows[r]);
      ASSERT_EQ(cells.size(), 4u) << rows[r];
      EXPECT_TRUE(std::regex_match(cells[0], stamp)) << cells[0];
      // The two data sets hold different values, so swapped columns would show.
      EXPECT_EQ(cells[1], "50.0");
      EXPECT_EQ(cells[2], "60.0");
      EXPECT_FALSE(cells[3].empty());
    }
    // The folder and type are kept for the next log.
    bar->logPath.clear();
    // The empty path acts as a cancelled dialog: no log starts, but the folder and filter that
    // were offered can be checked.
    ClickLogButton(bar);
    EXPECT_EQ(bar->shownFolder, folder);
    EXPECT_EQ(bar->shownFilter, c.filter);
    EXPECT_FALSE(bar->IsLogging()) << "cancelled";
    bar->Destroy();
    Pump();
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(ValueLogTest, TheListIsFrozenWhileLoggingAndClosingTheSideBarEndsTheLog) {
  ASSERT_TRUE(Connect());
  TestSideBar* bar = LoggingSideBar();
  bar->logPath = doctest::TestFolder(wxT("sidebarlog")) + wxT("/frozen.csv");
  ClickLogButton(bar);
  ASSERT_TRUE(bar->IsLogging());
  const std::vector<uint32_t> before = bar->GetItemIds();

  // Each attempt to change the list is refused with its own message, and the ids are compared with
  // the earlier ones at the end.
  EXPECT_FALSE(bar->AddParameter(0x20002));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "E300 Control can't be added because log is running!");
  wxWindow* item = bar->GetItem(0)->GetItemWindow();
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, item->GetId(), item->ClientToScreen(wxPoint(3, 3)));
  bar->ProcessWindowEvent(menu);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "E301 Control can't be changed because log is running!");
  EXPECT_TRUE(bar->menus.empty());
  // An item dragged out onto nothing stays.
  wxCommandEvent out(ControlItemDropNowhereEvent, 0x20001);
  bar->ProcessWindowEvent(out);
  EXPECT_EQ(bar->GetItemIds(), before);

  ASSERT_TRUE(RunCycles(bar, bar->logPath, 2));
  // The side bar goes away without the log being stopped. The file must still end in a whole row,
  // so the number of CR LF and the number of rows Python reads have to agree.
  bar->Destroy();
  Pump();
  const size_t lines = CountLines(doctest::TestFolder(wxT("sidebarlog")) + wxT("/frozen.csv"));
  EXPECT_EQ(ReadWithPython(doctest::TestFolder(wxT("sidebarlog")) + wxT("/frozen.csv"), "\t").size(), lines);
}

TEST_F(ValueLogTest, ACreateOrWriteFailureIsReportedAndEndsTheLog) {
  ASSERT_TRUE(Connect());
  TestSideBar* bar = LoggingSideBar();
  // The parent folder does not exist, so creating the file fails with system error 2. The number
  // in the message is hexadecimal.
  bar->logPath = doctest::TestFolder(wxT("sidebarlog")) + wxT("/no such folder/log.csv");
  ClickLogButton(bar);
  EXPECT_FALSE(bar->IsLogging());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], wxT("E10202 Unable to create file '") + bar->logPath +
                            wxT("'!\nSystem error #00000002H - 'No such file or directory'."));

  // A file that stops growing: the rows so far stay, the log ends once.
  const wxString path = doctest::TestFolder(wxT("sidebarlog")) + wxT("/full.csv");
  sbtest::RemoveIfThere(path);
  bar->logPath = path;
  ClickLogButton(bar);
  ASSERT_TRUE(bar->IsLogging());
  ASSERT_TRUE(RunCycles(bar, path, 2));
  const size_t kept = CountLines(path);
  const off_t size = static_cast<off_t>(doctest::ReadBytes(path).size());
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process when a file would pass the size limit. Ignored, it lets
  // the write fail with "File too large" (27, or 1B in hexadecimal), which is the error wanted
  // here.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again later. Set to the present size of
  // the file, it leaves no room for even one more byte.
  small.rlim_cur = static_cast<rlim_t>(size);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 50 && bar->IsLogging(); ++i) {
    bar->RequestValues();
    PumpUntil([&] { return !bar->IsLogging(); }, 1);
  }
  // The limit is restored before the signal handler, as a large write in between could otherwise
  // end the process, and before the checks, so a failing one does not leave the limit in force.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(bar->IsLogging());
  // The first message is from the failed creation above, so the write failure was reported just
  // once.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], wxT("E10205 Unable to write to file '") + path + wxT("'!\nSystem error #0000001BH - 'File too large'."));
  EXPECT_EQ(bar->GetLogButton()->GetLabel(), "Start log");
  // The rows written before the failure are kept, and the equal count from Python shows that no
  // partial row follows them.
  EXPECT_EQ(CountLines(path), kept);
  EXPECT_EQ(ReadWithPython(path, "\t").size(), kept);
}

}  // namespace
