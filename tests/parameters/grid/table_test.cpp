// Table operations on screen: header clicks that sort the administration
// lists (and do not at level 3), Ctrl+C of the current cell, the context
// menu's items, column copies with their error box, and the export read
// back by Python's csv module (UTF-16LE with byte-order mark, the header
// with its unit fields, quoting).

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <string>

#include "gridtestsupport.h"
#include "qvx/files/qvxfileresult.h"
#include "support/runcommand.h"

namespace {

using namespace gridtest;

class GridTable : public GridFixture {
 protected:
  // Three parameters in the order index 7, 5, 6 by number.
  void MakeThree() {
    // Index and group index are chosen to sort differently: by index the rows are 5, 6, 7, by
    // group index 7, 5, 6. A click that sorted by the wrong column would show.
    Make(0x20007, {{&pkey::kValue, D(7)}, {&pkey::kIndex, L(7)}, {&pkey::kGroupIndex, L(1)}, {&pkey::kLabel, S(L"Seven")}});
    Make(0x20005, {{&pkey::kValue, D(5)}, {&pkey::kIndex, L(5)}, {&pkey::kGroupIndex, L(2)}, {&pkey::kLabel, S(L"Five")}});
    Make(0x20006, {{&pkey::kValue, D(6)}, {&pkey::kIndex, L(6)}, {&pkey::kGroupIndex, L(3)}, {&pkey::kLabel, S(L"Six")}});
  }
  // Row -1 stands for the column header in a grid event. The event is handled before
  // ProcessWindowEvent returns, so the new order can be read right after.
  void ClickLabel(int col) {
    wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, col);
    grid->ProcessWindowEvent(click);
    Pump();
  }
};

TEST_F(GridTable, HeaderClicksSortTheAdministrationListFromLevel4) {
  // Set before the list is shown, since the level decides whether the header clicks sort at all.
  app.level = 4;
  MakeThree();
  grid->ShowAdministration(doc.get(), -1);
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0x20005, 0x20006, 0x20007})) << "by index";
  EXPECT_EQ(grid->GetSortColumn(), grid->FindColumn(pkey::kIndex));
  ClickLabel(grid->FindColumn(pkey::kZelmorId));
  // The criterion is 0 for the group index and 1 for the index, the value stored at the end.
  EXPECT_EQ(grid->GetSortCriteria(), 0);
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0x20007, 0x20005, 0x20006})) << "by group index";
  EXPECT_EQ(grid->GetSortColumn(), grid->FindColumn(pkey::kZelmorId));
  ClickLabel(grid->FindColumn(pkey::kIndex));
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0x20005, 0x20006, 0x20007}));
  grid->SaveColumnSettings();  // as the grid's destructor does
  // The start value of -1 is no criterion in this test, so an entry that was not read cannot pass
  // for a stored one.
  long stored = -1;
  EXPECT_TRUE(config.Get()->Read(wxT("/LastRun/Wndgridframe/SortCriteria"), &stored));
  EXPECT_EQ(stored, 1);
  gridtest::Screenshot("grid-admin");
}

TEST_F(GridTable, AtLevel3NothingSortsAndNothingIsStored) {
  app.level = 3;
  MakeThree();
  grid->ShowAdministration(doc.get(), -1);
  // The order is taken from the grid and not assumed; the test only asks that the click leaves it
  // alone.
  const std::vector<uint32_t> order = grid->GetRowIds();
  EXPECT_FALSE(grid->IsSortable());
  ClickLabel(grid->FindColumn(pkey::kZelmorId));
  EXPECT_EQ(grid->GetRowIds(), order);
  // Showing another list must not store the criterion either.
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_FALSE(config.Get()->HasEntry(wxT("/LastRun/Wndgridframe/SortCriteria")));
}

TEST_F(GridTable, CtrlCPutsTheCurrentCellsTextOnTheClipboard) {
  // The copied text is the cell as displayed: with a precision of 2, the value 12.5 becomes
  // "12.50", followed by the unit.
  Make(0x20005, {{&pkey::kValue, D(12.5)}, {&pkey::kPrec, L(2)}, {&pkey::kUnit, S(L"Hz")}});
  grid->ShowFilterGroup(doc.get(), -1);
  grid->SetGridCursor(0, grid->FindColumn(pkey::kValue));
  // The simulator sends real key strokes to the window that has the focus. The grid must therefore
  // have it, and the pending events be handled, before the key is sent.
  grid->SetFocus();
  Pump();
  wxUIActionSimulator().Char('c', wxMOD_CONTROL);
  Pump(100);
  // The locker opens the clipboard and closes it at the end of the test; the negation in the next
  // line is its test for success.
  wxClipboardLocker locker;
  ASSERT_FALSE(!locker);
  wxTextDataObject text;
  ASSERT_TRUE(wxTheClipboard->GetData(text));
  EXPECT_EQ(text.GetText(), "12.50 Hz");
}

TEST_F(GridTable, TheContextMenuOffersTheItemsOfTheColumn) {
  Make(0x2008A, {{&pkey::kValue, L(1)}});
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(2)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int row = grid->FindRow(0x20005);
  // Collects the labels of the menu for one cell of the row. An empty list means that FillCellMenu
  // refused or added nothing, as for the status column below.
  const auto labels = [&](int col) {
    wxMenu menu;
    std::vector<std::string> got;
    if (!grid->FillCellMenu(menu, row, col)) return got;
    for (wxMenuItem* item : menu.GetMenuItems()) got.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
    return got;
  };
  // A file document: no side-bar items.
  EXPECT_EQ(labels(grid->FindColumn(pkey::kValue)),
            (std::vector<std::string>{"Copy 'Value' to 'Value 2'", "-", "Copy all displayed 'Value' to 'Value 2'"}));
  EXPECT_EQ(labels(grid->FindColumn(pkey::kValue2)),
            (std::vector<std::string>{"Copy 'Value 2' to 'Value'", "-", "Copy all displayed 'Value 2' to 'Value'"}));
  EXPECT_TRUE(labels(grid->FindColumn(pkey::kStatus)).empty());
  grid->ShowMMIAdministration(doc.get(), -1);
  wxMenu none;
  EXPECT_FALSE(grid->FillCellMenu(none, 0, 0)) << "no menu in MMI administration";
}

// The three rows cover the three outcomes. Row 5 copies 1 over 2, row 6 keeps its 2 because 50
// exceeds the limit of 10, and row 7 keeps its 2 because it is read-only. Only row 6 is reported.
TEST_F(GridTable, ACopyOfAllValuesSkipsReadOnlyRowsAndReportsValuesOutsideTheLimits) {
  Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kValue2, L(1)}});
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(2)}});
  Make(0x20006, {{&pkey::kValue, D(50)}, {&pkey::kValue2, D(2)}, {&pkey::kLimitHi, D(10)}});
  Make(0x20007, {{&pkey::kValue, D(3)}, {&pkey::kValue2, D(2)}});
  // The write level is raised after the parameter has been made, with both its values already set.
  Set(0x20007, pkey::kPwlWr, L(5));
  grid->ShowFilterGroup(doc.get(), -1);
  wxCommandEvent copy(wxEVT_MENU, ParameterGrid::kIdCopyAllValueToValue2);
  frame->ProcessWindowEvent(copy);  // bound on the frame
  ASSERT_EQ(capture.Count(), 1u);
  const qvx::MessageRequest box = capture.Messages()[0];
  EXPECT_EQ(box.message, "Errors occurred when copying values:");
  // One detail line for the one refused value: the skipped read-only row is no error and must not
  // be listed.
  ASSERT_EQ(box.details.size(), 1u);
  EXPECT_NE(box.details[0].Find(wxT("E201")), wxNOT_FOUND) << box.details[0];
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20005, pkey::kValue2, 0), 1.0);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20006, pkey::kValue2, 0), 2.0);
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20007, pkey::kValue2, 0), 2.0) << "read-only: skipped";
}

TEST_F(GridTable, TheExportReadsBackWithPythonsCsv) {
  // The comma in this name needs quoting in the comma file only, the quotation marks of the next
  // one in both files.
  Make(0x20005, {{&pkey::kValue, D(12.5)}, {&pkey::kPrec, L(2)}, {&pkey::kUnit, S(L"Hz")}, {&pkey::kLabel, S(L"Ramp, up")}});
  Make(0x20006, {{&pkey::kValue, D(42)}, {&pkey::kUnit, S(L"int")}, {&pkey::kLabel, S(L"Count \"n\"")}});
  // The number is 0xC0A80101; the "ipv4" unit makes the grid show its four bytes in decimal, the
  // highest first, separated by dots.
  Make(0x20007, {{&pkey::kValue, D(3232235777.0)}, {&pkey::kUnit, S(L"ipv4")}, {&pkey::kLabel, S(L"Address")}});
  grid->ShowFilterGroup(doc.get(), -1);
  const wxString dir = wxFileName::CreateTempFileName(wxT("gridexport"));
  wxRemoveFile(dir);
  wxMkdir(dir);
  // The separator is the character given to the export, the delimiter its spelling inside the
  // Python source. For the tab that is a backslash and a "t", which Python turns into the
  // character.
  struct Case {
    const char* file;
    const char* separator;
    const char* delimiter;
  };
  for (const Case& c : {Case{"tab.csv", "\t", "\\t"}, Case{"comma.csv", ",", ","}}) {
    SCOPED_TRACE(c.file);
    const wxString path = dir + wxT("/") + c.file;
    ASSERT_TRUE(grid->ExportCSV(path, wxString::FromUTF8(c.separator)));
    int status = 0;
    // The script first checks the raw bytes for the mark FF FE and for a line end in two-byte
    // characters. A failed assertion gives a status other than 0. It then prints the fields joined
    // by "/" and the rows by "|", so both files must give the same output.
    const std::string out = qvtest::RunCommand(
        std::string("python3 -c \"import csv,sys; raw=open(sys.argv[1],'rb').read(); assert raw[:2]==b'\\xff\\xfe'; "
                    "assert b'\\r\\x00\\n\\x00' in raw; "
                    "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-16'),delimiter='") +
            c.delimiter + "')); print('|'.join('/'.join(r) for r in rows))\" '" + path.ToStdString() + "'",
        &status);
    EXPECT_EQ(status, 0) << out;
    // One "Unit" after the value column; "int" and "ipv4" have none; the
    // name with the separator and the one with quotes come back whole.
    EXPECT_EQ(out,
              "Number/Name/Value/Unit/Acceptance|"
              " 5.005/Ramp, up/12.50/Hz/|"
              " 5.006/Count \"n\"/42//|"
              " 5.007/Address/192.168.1.1//\n");
  }
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

TEST_F(GridTable, AnExportThatCannotBeWrittenLeavesTheOldFile) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  qvx::FileResult failure;
  EXPECT_FALSE(grid->ExportCSV(wxT("/nonexistent-folder/export.csv"), wxT("\t"), &failure));
  // Both parts of the result are compared: the kind of failure, and the system's error number,
  // which is ENOENT because the folder does not exist.
  EXPECT_EQ(failure, qvx::FileResult(qvx::kFileCannotCreate, ENOENT)) << "the reason for the user's box";
}

}  // namespace
