// The column sets of the grid's modes as a table: mode, application level,
// document kind (its own level), data-set switch and compare values give the
// columns (key, editable) in order; then the rows each mode lists, column
// widths kept per column set and the registrations of a rebound grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/zelmor/zelmorfiledocuments.h"
#include "gridtestsupport.h"

namespace {

using namespace gridtest;

// Picks which Show call the switch in the test makes. kList and kListIdentified both go to
// ShowParameters and differ in nothing but its last argument.
enum class Set { kValues, kSelection, kAdmin, kMmi, kDifferences, kList, kListIdentified };

// One row of the table. The rows are filled by position, so a field added or moved here shifts the
// meaning of each initializer below. The name ends up in the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct ColumnCase {
  const char* name;
  Set set;
  int level;
  bool motorFile;  // the document's own level is 3
  // Written to 0x2008A as 1 or 0; that parameter exists in both cases.
  bool dataSets;
  bool compare;
  // With 0 the parameter 0x700C2 is not created at all, which is a different state from one that
  // holds 0.
  int activeDataSet;
  // "key" for a read-only column, "key*" for an editable one.
  std::vector<std::string> columns;
};

// Some rows pin down that a switch has no effect. Selection sets compare and still expects status
// and no compare columns, while ValuesCompare loses status to compare_value.
// ListIdentifiedDataSet2 expects compare_value_2 although no compare value was set.
const ColumnCase kColumnCases[] = {
    {"ValuesPlain", Set::kValues, 2, false, false, false, 0, {"zelmor_id", "label", "value*", "status"}},
    {"ValuesDataSets", Set::kValues, 2, false, true, false, 0, {"zelmor_id", "label", "value*", "value_2*", "status"}},
    {"ValuesCompare", Set::kValues, 2, false, false, true, 0, {"zelmor_id", "label", "value*", "compare_value"}},
    {"ValuesCompareDataSets", Set::kValues, 3, false, true, true, 0,
     {"zelmor_id", "label", "value*", "value_2*", "compare_value", "compare_value_2"}},
    {"Selection", Set::kSelection, 2, false, true, true, 0, {"zelmor_id", "label", "value*", "value_2*", "status"}},
    {"Differences", Set::kDifferences, 2, false, false, false, 0, {"zelmor_id", "label", "value*", "value_2*"}},
    {"ListDataSet1", Set::kList, 2, false, true, false, 1, {"zelmor_id", "label", "value"}},
    {"ListIdentifiedDataSet2", Set::kListIdentified, 2, false, true, false, 2,
     {"zelmor_id", "label", "value_2", "compare_value_2"}},
    {"AdminLevel2", Set::kAdmin, 2, false, false, false, 0,
     {"zelmor_id", "label", "pwl_rd*", "pwl_wr*", "status", "limit_lo", "limit_hi", "value*", "value_2*"}},
    // The effective level is the file's own 3: the columns of level 3.
    {"AdminLevel2MotorFile", Set::kAdmin, 2, true, false, false, 0,
     {"zelmor_id", "label", "pwl_rd*", "pwl_wr*", "status", "def_name", "usr_name", "limit_lo", "limit_hi", "value*",
      "value_2*"}},
    {"AdminLevel3", Set::kAdmin, 3, false, false, false, 0,
     {"zelmor_id", "label", "pwl_rd*", "pwl_wr*", "status", "def_name", "usr_name", "limit_lo", "limit_hi", "value*",
      "value_2*"}},
    {"AdminLevel4", Set::kAdmin, 4, false, false, false, 0,
     {"index", "zelmor_id", "label", "ucsel", "group", "group_index", "pwl_rd*", "pwl_wr*", "status", "def_name",
      "usr_name", "unit", "limit_lo", "limit_hi", "value*", "value_2*"}},
    {"AdminLevel5", Set::kAdmin, 5, false, true, false, 0,
     {"index", "zelmor_id", "label", "ucsel*", "group*", "group_index*", "pwl_rd*", "pwl_wr*", "status*", "def_name*",
      "usr_name*", "unit*", "limit_lo*", "limit_hi*", "value*", "value_2*"}},
    {"MmiLevel3", Set::kMmi, 3, false, false, false, 0, {"index", "label", "group", "pwl_rd*"}},
    {"MmiLevel5", Set::kMmi, 5, false, false, false, 0,
     {"index", "label", "ucsel*", "group*", "group_index*", "pwl_rd*", "pwl_wr*", "status*", "def_name*", "usr_name*",
      "unit*", "mmi_limit_lo*", "mmi_limit_hi*", "mmi_value_def*", "mmi_value*"}},
};

class ColumnSets : public GridFixture, public ::testing::WithParamInterface<ColumnCase> {};

// Sets up level, document and parameters first and shows the grid last, so the columns are worked
// out from the finished state. The motor document has to replace the fixture's document before the
// first Make, or the parameters would be lost with the old one.
TEST_P(ColumnSets, GiveTheColumnsOfModeLevelAndDocument) {
  const ColumnCase& c = GetParam();
  app.level = c.level;
  if (c.motorFile) doc = std::make_unique<ZelmorMotorDocument>();
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kLabel, S(L"Ramp")}});
  Make(0x2008A, {{&pkey::kValue, L(c.dataSets ? 1 : 0)}});
  if (c.compare) Set(0x20005, pkey::kCompareValue, D(1));
  if (c.activeDataSet) Make(0x700C2, {{&pkey::kValue, L(c.activeDataSet)}});
  switch (c.set) {
    case Set::kValues: grid->ShowFilterGroup(doc.get(), -1); break;
    case Set::kSelection: grid->ShowFilterGroupForSelection(doc.get(), -1); break;
    case Set::kAdmin: grid->ShowAdministration(doc.get(), -1); break;
    case Set::kMmi: grid->ShowMMIAdministration(doc.get(), -1); break;
    // The list modes get their single id explicitly, while the group and administration modes
    // above select rows by the group argument -1.
    case Set::kDifferences: grid->ShowDifferingParameters(doc.get(), {0x20005}); break;
    case Set::kList: grid->ShowParameters(doc.get(), {0x20005}, false); break;
    case Set::kListIdentified: grid->ShowParameters(doc.get(), {0x20005}, true); break;
  }
  std::vector<std::string> got;
  // Rebuilds the table's notation from the live grid: an editable column with the key value
  // becomes "value*", a read-only one stays "status".
  for (const ParameterGrid::ColumnInfo& info : grid->GetColumnInfos()) {
    got.push_back(info.key.ToStdString() + (info.editable ? "*" : ""));
    // The check runs in one direction. A read-only column must make its cell read-only, but
    // nothing is asserted for an editable column, where a parameter's own write level can still
    // lock a cell.
    if (!info.editable) {
      EXPECT_TRUE(grid->IsReadOnly(0, info.column)) << info.key;
    }
  }
  // Comparing whole vectors checks order and editable marks together, so a swapped pair of columns
  // fails as well as a lost one.
  EXPECT_EQ(got, c.columns);
  // Ties the grid's own column description to the count the toolkit holds; the two could drift
  // apart if one were updated without the other.
  EXPECT_EQ(grid->GetNumberCols(), static_cast<int>(c.columns.size()));
}

// The generator replaces the running number by the case name, giving for example
// Table/ColumnSets.GiveTheColumnsOfModeLevelAndDocument/AdminLevel3, which can be used in a test
// filter.
INSTANTIATE_TEST_SUITE_P(Table, ColumnSets, ::testing::ValuesIn(kColumnCases),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

class GridModes : public GridFixture {};

// Walks one grid through its modes without recreating it, so each step also shows that nothing of
// the mode before is left over.
TEST_F(GridModes, LabelsWindowNamesAndRowsFollowTheMode) {
  app.level = 5;
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kIndex, L(5)}});
  Make(0x20006, {{&pkey::kValue, D(2)}, {&pkey::kIndex, L(6)}});
  Make(0xE0003, {{&pkey::kIndex, L(3)}, {&pkey::kGroup, L(4)}, {&pkey::kMmiValue, L(7)}});
  grid->ShowAdministration(doc.get(), 5);
  EXPECT_EQ(grid->GetSortCriteria(), 1) << "level 5 sorts by index";
  grid->ShowFilterGroup(doc.get(), 5);
  EXPECT_EQ(grid->GetName(), "ParValue");
  // Neither parameter was given a filter group, yet group 5 lists both. 0xE0003 stays out of the
  // value list and turns up in the MMI mode below.
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0x20005, 0x20006}));
  EXPECT_EQ(grid->GetColLabelValue(grid->FindColumn(pkey::kValue)), "Value") << "no data-set switch";
  EXPECT_EQ(grid->GetRowLabelSize(), 0);
  grid->ShowAdministration(doc.get(), 5);
  EXPECT_EQ(grid->GetName(), "ParAdmin");
  // The administration numbers its header even though 0x2008A does not exist here; the value list
  // above says plain "Value" for the same document.
  EXPECT_EQ(grid->GetColLabelValue(grid->FindColumn(pkey::kValue)), "Value 1");
  grid->ShowMMIAdministration(doc.get(), -1);
  EXPECT_EQ(grid->GetName(), "MMIAdmin");
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0xE0003}));
  EXPECT_EQ(Cell(0xE0003, pkey::kMmiValue), "7");
  // A null document is a valid argument: columns and rows go, but the window name still follows
  // the mode that was asked for.
  grid->ShowAdministration(nullptr, 5);
  EXPECT_EQ(grid->GetNumberCols(), 0);
  EXPECT_EQ(grid->GetNumberRows(), 0);
  EXPECT_EQ(grid->GetName(), "ParAdmin");
  // An id the document lacks is dropped from an explicit list.
  grid->ShowDifferingParameters(doc.get(), {0x20006, 0x20999, 0x20005});
  // The order of the argument is kept, not sorted by id, which is why 0x20005 is found in row 1
  // although its id is the smaller one.
  EXPECT_EQ(grid->GetRowIds(), (std::vector<uint32_t>{0x20006, 0x20005}));
  EXPECT_EQ(grid->FindRow(0x20005), 1);
  EXPECT_EQ(grid->FindRow(0x20999), -1);
}

// Gives column 0 a different width in two modes and goes back to each. If the widths shared one
// store, the first check would read 77 in place of 123.
TEST_F(GridModes, EachColumnSetKeepsItsOwnWidths) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  grid->ShowAdministration(doc.get(), -1);
  grid->SetColSize(0, 123);
  grid->ShowFilterGroup(doc.get(), -1);
  grid->SetColSize(0, 77);
  grid->ShowAdministration(doc.get(), -1);
  EXPECT_EQ(grid->GetColSize(0), 123);
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_EQ(grid->GetColSize(0), 77);
  long stored = 0;
  // The entry is already in the configuration while the grid is still alive, under a group that
  // contains the mode's window name ParAdmin.
  EXPECT_TRUE(config.Get()->Read(wxT("/LastRun/GridParAdmin/Column0"), &stored));
  EXPECT_EQ(stored, 123);
}

// The document keeps the list of listeners, so a registration that survives a rebind would let it
// call a grid that no longer shows it.
TEST_F(GridModes, ARebindLeavesNoRegistrationInTheFirstDocument) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  // Five is a lower bound, so further registrations do not break the test; the exact number
  // matters only after the rebind, where it must be 0.
  EXPECT_GE(doc->GetListenerCount(), 5u) << "0x700C2, the row, 0x20170, 0x2016E, 0x1000A";
  ZelmorDocument other;
  other.Values().qvx::ParameterObjectVector::CreateObject(0x20007, nullptr);
  grid->ShowFilterGroup(&other, -1);
  EXPECT_EQ(doc->GetListenerCount(), 0u);
  EXPECT_GT(other.GetListenerCount(), 0u);
  // The second document is a local and is destroyed before the fixture's grid, so the grid has to
  // be detached while the document still exists.
  grid->SetDocument(nullptr);
  EXPECT_EQ(other.GetListenerCount(), 0u);
}

TEST_F(GridModes, AFilterGroup33ValueListRebuildsOnTheDriveTypeWordAndGroup5OnlyRedraws) {
  Make(0x20170, {{&pkey::kValue, L(1)}, {&pkey::kFilterGroup, L(33)}});
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kFilterGroup, L(33)}});
  grid->ShowFilterGroup(doc.get(), 33);
  ASSERT_EQ(grid->GetNumberRows(), 2);
  // Made behind the grid's back: the new parameter can appear only if the list is built again, so
  // the row count, 2 or 3, tells a rebuild from a redraw.
  Make(0x20006, {{&pkey::kValue, D(2)}, {&pkey::kFilterGroup, L(33)}});
  doc->NotifyParameterChanged(0x20170);
  Pump();
  EXPECT_EQ(grid->GetNumberRows(), 3) << "rebuilt";
  grid->ShowFilterGroup(doc.get(), 5);
  const int rows = grid->GetNumberRows();
  // Has no filter group, like the parameters group 5 lists in the mode test above, so a rebuild
  // would show up as a changed row count.
  Make(0x20008, {{&pkey::kValue, D(2)}});
  doc->NotifyParameterChanged(0x20170);
  Pump();
  EXPECT_EQ(grid->GetNumberRows(), rows) << "only a redraw";
}

TEST_F(GridModes, TheActiveDataSetRelabelsTheValueColumn) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  Make(0x2008A, {{&pkey::kValue, L(0)}});
  Make(0x700C2, {{&pkey::kValue, L(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int col = grid->FindColumn(pkey::kValue);
  EXPECT_EQ(grid->GetColLabelValue(col), "Value");
  // Data set 1 was already active at the first check, but with the switch at 0 the header stayed
  // "Value". Once the switch is 1, the notification for 0x700C2 makes the grid read both again.
  Set(0x2008A, pkey::kValue, L(1));
  doc->NotifyParameterChanged(0x700C2);
  Pump();
  EXPECT_EQ(grid->GetColLabelValue(col), "Value 1");
}

}  // namespace
