// Cell texts and colours as tables: value tables with their templates,
// numbers with precision and unit, addresses, integers, the red of values
// outside their limits (from level 3 on, never in MMI administration), the
// compare colours, the data-set colours, the emphasis font of a value not
// yet confirmed, and the per-cell rules of a filling.

#include <gtest/gtest.h>

#include "app/views/sharedlook.h"
#include "gridtestsupport.h"
#include "parameters/grid/parametergridtexts.h"

namespace {

using namespace gridtest;

// One row of the text table: the properties of a single parameter, the column to read, the text
// shown in the cell and the bare text that FormatCellValue gives without the unit. The name
// becomes part of the test's name.
struct TextCase {
  const char* name;
  Props properties;
  // Points at the key instead of copying it. The table is built before main, and an address is
  // valid even if the key itself has not been constructed yet.
  const wxString* column;
  const char* text;
  const char* bare;
};

// Some rows worked out: 3232235777 is 0xC0A80101, shown from the highest byte down as 192.168.1.1.
// A unit with a digit is put in brackets, as "3 10ms" would read like two numbers. Unit "int"
// overrides the precision of 3. A value missing from its table keeps its number and colon with
// nothing behind.
const TextCase kTextCases[] = {
    {"TableEntry", {{&pkey::kValue, D(2)}, {&pkey::kValueTable, S(L"1:Off\x1F" L"2:On")}}, &pkey::kValue, "2: On",
     "2: On"},
    {"TableMissingEntry", {{&pkey::kValue, D(3)}, {&pkey::kValueTable, S(L"1:Off\x1F" L"2:On")}}, &pkey::kValue,
     "3: ", "3: "},
    {"PrecisionAndUnit", {{&pkey::kValue, D(12.5)}, {&pkey::kPrec, L(2)}, {&pkey::kUnit, S(L"Hz")}}, &pkey::kValue,
     "12.50 Hz", "12.50"},
    {"UnitWithDigit", {{&pkey::kValue, D(3)}, {&pkey::kPrec, L(0)}, {&pkey::kUnit, S(L"10ms")}}, &pkey::kValue,
     "3 [10ms]", "3"},
    {"Address", {{&pkey::kValue, D(3232235777.0)}, {&pkey::kUnit, S(L"ipv4")}}, &pkey::kValue, "192.168.1.1",
     "192.168.1.1"},
    {"Integer", {{&pkey::kValue, D(42.0)}, {&pkey::kUnit, S(L"int")}, {&pkey::kPrec, L(3)}}, &pkey::kValue, "42",
     "42"},
    {"Int16WithoutUnit", {{&pkey::kValue, qv::TypedValue(int16_t(7))}, {&pkey::kUnit, S(L"V")}}, &pkey::kValue, "7",
     "7"},
    {"SecondUnit", {{&pkey::kValue2, D(1.5)}, {&pkey::kPrec, L(1)}, {&pkey::kUnit, S(L"A")}, {&pkey::kUnit2, S(L"V")}},
     &pkey::kValue2, "1.5 V", "1.5"},
    {"NoDataSet", {{&pkey::kValue2, D(1.5)}, {&pkey::kNoDataSet, qv::TypedValue(true)}}, &pkey::kValue2, "", ""},
    {"Missing", {{&pkey::kValue, D(1)}}, &pkey::kCompareValue, "", ""},
};

class CellTexts : public GridFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CellTexts, FollowTheCellPropertyMap) {
  const TextCase& c = GetParam();
  // A second object that keeps its compare value, so that the compare column is still there when
  // the "Missing" row takes it from the parameter under test.
  Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kCompareValue, L(1)}});
  Make(0x20005, c.properties);
  Set(0x20005, pkey::kCompareValue, D(0));
  // Applies to the "Missing" row only: its compare value was set just above and goes again,
  // leaving an empty cell in an existing column.
  if (*c.column == pkey::kCompareValue) doc->Values().GetPropertyMap(0x20005).Remove(pkey::kCompareValue);
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_EQ(Cell(0x20005, *c.column), wxString::FromUTF8(c.text));
  qvx::PropertyMap cell;
  // Fetches the property map the grid uses for this cell, so the bare text is formed from the same
  // data as the text shown.
  grid->GetCellProperties(grid->FindRow(0x20005), grid->FindColumn(*c.column), cell);
  EXPECT_EQ(ParameterGrid::FormatCellValue(cell, true), wxString::FromUTF8(c.bare));
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique,
// which every new row has to respect.
INSTANTIATE_TEST_SUITE_P(Table, CellTexts, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

class CellLooks : public GridFixture {};

// Background of value and compare cells: (level, mode, properties) -> RGB.
TEST_F(CellLooks, ColoursFollowLimitsComparesAndDataSets) {
  struct Case {
    const char* name;
    int level;
    Props properties;
    const wxString* column;
    wxColour back;
  };
  const wxColour white(255, 255, 255), grey(232, 232, 232), red(255, 0, 0), amber(255, 216, 0),
      pale(255, 246, 204), blue(229, 233, 255), lightAmber(255, 235, 191);
  // Where two rules meet, the limit wins: compare value 20 both differs from 1 and exceeds 10, and
  // is red, not amber. An excess of 1e-9 over the limit counts as inside, and -1 below the limit 0
  // stays white because it equals the tolerable value. Write level 5 is above the user's 3, which
  // makes the cell grey.
  const Case cases[] = {
      {"InsideLimits", 3, {{&pkey::kValue, D(5)}, {&pkey::kLimitHi, D(10)}}, &pkey::kValue, white},
      {"AboveLimitLevel3", 3, {{&pkey::kValue, D(11)}, {&pkey::kLimitHi, D(10)}}, &pkey::kValue, red},
      {"AboveLimitLevel2", 2, {{&pkey::kValue, D(11)}, {&pkey::kLimitHi, D(10)}}, &pkey::kValue, white},
      {"WithinTolerance", 3, {{&pkey::kValue, D(10.000000001)}, {&pkey::kLimitHi, D(10)}}, &pkey::kValue, white},
      {"Tolerable", 3,
       {{&pkey::kValue, D(-1)}, {&pkey::kLimitLo, D(0)}, {&pkey::kValueTolerable, D(-1)}}, &pkey::kValue, white},
      {"NotInTable", 3, {{&pkey::kValue, D(3)}, {&pkey::kValueTable, S(L"1:a")}}, &pkey::kValue, red},
      {"ReadOnly", 3, {{&pkey::kValue, D(1)}, {&pkey::kPwlWr, L(5)}}, &pkey::kValue, grey},
      {"CompareMissing", 3, {{&pkey::kValue, D(1)}}, &pkey::kCompareValue, pale},
      {"CompareEqual", 3, {{&pkey::kValue, D(1)}, {&pkey::kCompareValue, D(1)}}, &pkey::kCompareValue, grey},
      {"CompareDiffers", 3, {{&pkey::kValue, D(1)}, {&pkey::kCompareValue, D(2)}}, &pkey::kCompareValue, amber},
      {"CompareOutside", 3,
       {{&pkey::kValue, D(1)}, {&pkey::kCompareValue, D(20)}, {&pkey::kLimitHi, D(10)}}, &pkey::kCompareValue, red},
  };
  Make(0x20006, {{&pkey::kValue, D(0)}, {&pkey::kCompareValue, D(0)}});  // compare values exist
  // Every case gets a fresh id, from 0x20011 on, so no property of an earlier case can colour a
  // later one.
  uint32_t id = 0x20010;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the grid is filled, so that the fill works with the level of this case.
    app.level = c.level;
    Make(++id, c.properties);
    grid->ShowFilterGroup(doc.get(), -1);
    EXPECT_EQ(Back(id, *c.column), c.back);
  }
  // No red at all in MMI administration.
  app.level = 5;
  // 50 is well above the limit 10, and level 5 is high enough for red elsewhere, so only the MMI
  // view can be the reason for white.
  Make(0xE0001, {{&pkey::kMmiValue, L(50)}, {&pkey::kLimitHi, D(10)}, {&pkey::kValue, D(50)}});
  grid->ShowMMIAdministration(doc.get(), -1);
  EXPECT_EQ(Back(0xE0001, pkey::kMmiValue), white);

  // Data sets that differ: light blue and light amber in editable cells;
  // a parameter without a second data set: grey, empty, read-only.
  app.level = 2;
  Make(0x2008A, {{&pkey::kValue, L(1)}});
  Make(0x20007, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(2)}});
  // Holds the same two values as the parameter before it; only the flag differs, so grey and empty
  // can come from nothing else.
  Make(0x20008, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(2)}, {&pkey::kNoDataSet, qv::TypedValue(true)}});
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_EQ(Back(0x20007, pkey::kValue), blue);
  EXPECT_EQ(Back(0x20007, pkey::kValue2), lightAmber);
  EXPECT_EQ(Back(0x20008, pkey::kValue2), grey);
  EXPECT_EQ(Cell(0x20008, pkey::kValue2), "");
  EXPECT_TRUE(grid->IsReadOnly(grid->FindRow(0x20008), grid->FindColumn(pkey::kValue2)));
  gridtest::Screenshot("grid-colours");
}

// Walks one value through three states: changed in a file document, marked clean, and changed
// again in a device document. The font tells that it is unconfirmed; the colour tells whether a
// drive is concerned.
TEST_F(CellLooks, AValueNotYetConfirmedIsItalicBoldRedOnADeviceAndBlackInAFile) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const int row = grid->FindRow(0x20005), col = grid->FindColumn(pkey::kValue);
  // A return value of 0 means the value was accepted; the look is read only after Pump has let
  // pending events run.
  ASSERT_EQ(doc->SetParameterValue(0x20005, pkey::kValue, D(2), true, grid, ParameterGrid::kIdWriteReply), 0);
  Pump();
  EXPECT_EQ(grid->GetCellFont(row, col), app::GetItalicBoldFont());
  EXPECT_EQ(grid->GetCellTextColour(row, col), wxColour(0, 0, 0)) << "a file";
  // This changes only the stored state; the notification after it makes the grid look at the
  // parameter again.
  doc->Values().MarkPropertyClean(0x20005, pkey::kValue);
  doc->NotifyParameterChanged(0x20005);
  Pump();
  EXPECT_EQ(grid->GetCellFont(row, col), *wxNORMAL_FONT);
  // A device document without write-through stores the value only.
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  // With automatic writing off the new value is not sent, so it stays unconfirmed while the look
  // is checked.
  doc->SetAutoWrite(false);
  ASSERT_EQ(doc->SetParameterValue(0x20005, pkey::kValue, D(3), true, grid, ParameterGrid::kIdWriteReply), 0);
  Pump();
  EXPECT_EQ(grid->GetCellFont(row, col), app::GetItalicBoldFont());
  EXPECT_EQ(grid->GetCellTextColour(row, col), wxColour(255, 0, 0));
}

// After a lost link a value read before it is grey until it is read again;
// a value never read from a drive (no time stamp) and a changed one keep
// their look.
TEST_F(CellLooks, AValueReadBeforeTheLinkWasLostIsGreyUntilReadAgain) {
  // A time stamp far in the past, certain to lie before the loss of the link. The same stamp
  // serves two parameters, of which only one is changed afterwards.
  const qv::TypedValue earlier(static_cast<uint64_t>(1000));
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kTimestamp, earlier}});
  Make(0x20006, {{&pkey::kValue, D(1)}});
  Make(0x20007, {{&pkey::kValue, D(1)}, {&pkey::kTimestamp, earlier}});
  grid->ShowFilterGroup(doc.get(), -1);
  // Looks up row and column at each call, so a fill in between could not leave it reading another
  // parameter's cell.
  const auto text = [&](uint32_t id) { return grid->GetCellTextColour(grid->FindRow(id), grid->FindColumn(pkey::kValue)); };
  const wxColour black(0, 0, 0), grey(144, 144, 144);
  EXPECT_EQ(text(0x20005), black);
  doc->SetDevicePort(DevicePort(wxT("tcp.spf:?127.0.0.1")));
  doc->SetAutoWrite(false);
  // Leaves 0x20007 changed but unwritten when the link goes; its red must win over the grey for
  // lost values.
  ASSERT_EQ(doc->SetParameterValue(0x20007, pkey::kValue, D(2), true, grid, ParameterGrid::kIdWriteReply), 0);
  // The argument false asks for no message to the user, which the last check of this test
  // confirms.
  doc->MarkLinkLost(false);
  Pump();
  EXPECT_EQ(text(0x20005), grey);
  EXPECT_EQ(text(0x20006), black) << "never read from a drive";
  EXPECT_EQ(text(0x20007), wxColour(255, 0, 0)) << "changed, not yet written";
  // The grey text and this query must agree: a value older than the loss no longer counts as
  // confirmed.
  EXPECT_FALSE(doc->IsValueConfirmed(0x20005));
  // Read again: a time stamp after the loss (a later millisecond).
  wxMilliSleep(2);
  // The wait before this puts the new stamp in a later millisecond than the loss; with both in the
  // same one it could not be told that the value was read afterwards.
  doc->Values().StampValue(0x20005, nullptr);
  doc->NotifyParameterChanged(0x20005);
  Pump();
  EXPECT_TRUE(doc->IsValueConfirmed(0x20005));
  EXPECT_EQ(text(0x20005), black);
  EXPECT_EQ(capture.Count(), 0u) << "no box without being asked to tell";
}

// The entries offered end at the user's own level, 3, so nobody can hand out a level above it. The
// lock works per cell: write level 4 closes the write level cell of 0x20006, while its read level
// can still be edited.
TEST_F(CellLooks, LevelChoicesStopAtTheUsersLevelAndHigherLevelsStayLocked) {
  app.level = 3;
  Make(0x20005, {{&pkey::kValue, D(1)}});
  Make(0x20006, {{&pkey::kValue, D(1)}});
  Set(0x20006, pkey::kPwlWr, L(4));  // above the user's level
  grid->ShowAdministration(doc.get(), -1);
  qvx::PropertyMap cell;
  ASSERT_TRUE(grid->GetCellProperties(grid->FindRow(0x20005), grid->FindColumn(pkey::kPwlRd), cell));
  EXPECT_EQ(cell.GetText(pkey::kValueTable, wxString()), wxT("1:MMI\x1F") wxT("2:User\x1F") wxT("3:OEM"));
  EXPECT_EQ(Cell(0x20005, pkey::kPwlRd), "1: MMI");
  EXPECT_FALSE(grid->IsReadOnly(grid->FindRow(0x20005), grid->FindColumn(pkey::kPwlRd)));
  EXPECT_FALSE(grid->IsReadOnly(grid->FindRow(0x20006), grid->FindColumn(pkey::kPwlRd)));
  EXPECT_TRUE(grid->IsReadOnly(grid->FindRow(0x20006), grid->FindColumn(pkey::kPwlWr)))
      << "a level above the user's own is not theirs to lower";
  // Level 4 is not among the three entries offered, so the cell shows the number without a name.
  EXPECT_EQ(Cell(0x20006, pkey::kPwlWr), "4: ");
}

// Both parameters have the same text and differ only in the write level: 4 is above the user's 3
// and keeps the text locked even though level 3 unlocks such texts in general.
TEST_F(CellLooks, RecordTextsUnlockAtLevel3OnlyWhereTheParameterMayBeWritten) {
  app.level = 3;
  Make(0x20046, {{&pkey::kValue, D(1)}, {&pkey::kDefName, S(L"Text")}});
  Make(0x20047, {{&pkey::kValue, D(1)}, {&pkey::kDefName, S(L"Text")}});
  Set(0x20047, pkey::kPwlWr, L(4));
  grid->ShowAdministration(doc.get(), -1);
  const int col = grid->FindColumn(pkey::kDefName);
  EXPECT_FALSE(grid->IsReadOnly(grid->FindRow(0x20046), col));
  EXPECT_EQ(Back(0x20046, pkey::kDefName), wxColour(255, 255, 255));
  EXPECT_TRUE(grid->IsReadOnly(grid->FindRow(0x20047), col)) << "not writable: stays locked";
}

}  // namespace

// A compared value wider than its column's start width widens the column,
// and the value column beside it, so that both read whole; without compare
// values the columns keep their widths.
TEST_F(CellLooks, CompareColumnsWidenToTheirWidestText) {
  const wchar_t* longest = L"7:Frequency control with process controller and slip compensation";
  Make(0x2008A, {{&pkey::kValue, L(1)}});
  // Value and compare value are equal, so both columns show the same long text and both have to
  // grow for it.
  Make(0x20005, {{&pkey::kValue, D(7)}, {&pkey::kCompareValue, D(7)}, {&pkey::kValueTable, S(longest)}});
  grid->ShowFilterGroup(doc.get(), -1);
  const wxFont font = grid->GetDefaultCellFont();
  for (const wxString* key : {&pkey::kValue, &pkey::kCompareValue}) {
    const int col = grid->FindColumn(*key);
    // Stops the test if the column is missing, since its size could not be asked for with a
    // negative index.
    ASSERT_GE(col, 0) << *key;
    int text = 0;
    // Measures in the grid's own cell font, so the result is in the same pixels as the column
    // width.
    grid->GetTextExtent(Cell(0x20005, *key), &text, nullptr, nullptr, nullptr, &font);
    EXPECT_GE(grid->GetColSize(col), text) << *key << ": " << Cell(0x20005, *key);
  }
  doc->Values().GetPropertyMap(0x20005).Remove(pkey::kCompareValue);
  // Taken before the grid is filled again. The check below only forbids growth, so a column that
  // goes back to a smaller width passes too.
  const int before = grid->GetColSize(grid->FindColumn(pkey::kValue));
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_LE(grid->GetColSize(grid->FindColumn(pkey::kValue)), before);
}

// In the administration the choice columns (controller, group, read and
// write level, acceptance) show their texts whole, also where a translation
// is long (German "4: Applikation" is wider than its column's label).
TEST_F(CellLooks, ChoiceColumnsOfTheAdministrationShowTheirTextsWhole) {
  app.level = 5;
  Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kUcsel, L(0)}, {&pkey::kStatus, L(0)}, {&pkey::kPwlRd, L(4)},
                 {&pkey::kPwlWr, L(5)}});
  Make(0x20005, {{&pkey::kValue, D(7)}, {&pkey::kUcsel, L(0)}, {&pkey::kStatus, L(0)}, {&pkey::kPwlRd, L(1)},
                 {&pkey::kPwlWr, L(4)}});
  const qvx::ResText* application = qvx::ResText::Find(wxT("Text"), wxT("AccessLevel"), wxT("Application"));
  // Find gives null for an unknown text, and the pointer is used a few lines further on.
  ASSERT_NE(application, nullptr);
  GridTexts::Controller0.SetTranslation(wxT("Application controller of the drive"));
  GridTexts::Acceptance0.SetTranslation(wxT("Taken over at once while the drive runs"));
  application->SetTranslation(wxT("Application of the drive maker"));
  grid->ShowAdministration(doc.get(), -1);
  // These texts are shared by the whole program and have to be reset, or later tests would see
  // them. It is done before the ASSERT lines, since a failing one leaves the test at once. The
  // cells keep the texts they were filled with.
  GridTexts::Controller0.SetTranslation(wxString());
  GridTexts::Acceptance0.SetTranslation(wxString());
  application->SetTranslation(wxString());
  // Makes sure the long translations really reached the cells; with the short texts the width
  // checks below would pass without proving anything.
  ASSERT_TRUE(Cell(0x20005, pkey::kUcsel).Contains(wxT("Application controller of the drive")));
  ASSERT_TRUE(Cell(0x20005, pkey::kStatus).Contains(wxT("Taken over at once")));
  ASSERT_TRUE(Cell(0x2008A, pkey::kPwlRd).Contains(wxT("Application of the drive maker")));
  const wxFont font = grid->GetDefaultCellFont();
  for (const wxString* key : {&pkey::kUcsel, &pkey::kGroup, &pkey::kPwlRd, &pkey::kPwlWr, &pkey::kStatus}) {
    const int col = grid->FindColumn(*key);
    ASSERT_GE(col, 0) << *key;
    for (uint32_t id : {0x2008Au, 0x20005u}) {
      int text = 0;
      grid->GetTextExtent(Cell(id, *key), &text, nullptr, nullptr, nullptr, &font);
      EXPECT_GE(grid->GetColSize(col), text) << *key << ": " << Cell(id, *key);
    }
  }
  // A column the user narrowed stays so at the next fill.
  const int col = grid->FindColumn(pkey::kStatus);
  grid->SetColSize(col, 40);
  // Setting the size in code does not tell the grid that a user did it, so the event of a finished
  // drag is sent by hand.
  wxGridSizeEvent dragged(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, col);
  grid->ProcessWindowEvent(dragged);
  // Puts the long text back for this fill, so there is a reason to widen the column and the kept
  // width means something.
  GridTexts::Acceptance0.SetTranslation(wxT("Taken over at once while the drive runs"));
  grid->ShowAdministration(doc.get(), -1);
  GridTexts::Acceptance0.SetTranslation(wxString());
  // Well below what the long text needs and above the 40 that was set, so it fails only if the
  // fill widened the column again.
  EXPECT_LT(grid->GetColSize(grid->FindColumn(pkey::kStatus)), 100) << "the user's width, not the text's";
}
