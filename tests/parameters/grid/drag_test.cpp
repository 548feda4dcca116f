// Drag and drop of the parameter grid: the column drop table, what a cell
// drag carries, the unit rule of drag-over and drop (also for a value from
// another instance), and real drags with the mouse under Xvfb, one between
// two value cells of a grid on the drive emulator.

#include <gtest/gtest.h>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../documents/emulateddrive.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "gridtestsupport.h"
#include "parameters/grid/parameterdataobjects.h"
#include "x11direct.h"

namespace {

using namespace gridtest;

// Shared set-up and coordinate helpers for the drag tests. The helpers find rows and columns by id
// and key, so they must be called after the grid has been shown with the document in question.
class GridDrag : public GridFixture {
 protected:
  // Value, value 2 and both compare columns, in a file document.
  void MakeFour() {
    Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kValue2, L(1)}});
    for (uint32_t id : {0x20005u, 0x20006u}) {
      // The last hex digit makes the four values tell their origin: 0x20005 gets 5, 15, 25 and 35,
      // and 0x20006 gets 6, 16, 26 and 36. After a copy the number alone shows which column it
      // came from.
      const double base = id & 0xF;
      Make(id, {{&pkey::kValue, D(base)}, {&pkey::kValue2, D(base + 10)}, {&pkey::kUnit, S(L"Hz")},
                {&pkey::kPrec, L(1)}});
      Set(id, pkey::kCompareValue, D(base + 20));
      Set(id, pkey::kCompareValue2, D(base + 30));
    }
  }
  // The middle of a column header / cell in its window's coordinates.
  wxCoord LabelX(const wxString& key) const {
    // A header shares its horizontal extent with the cells below it, so the rectangle of row 0 is
    // enough. The grid needs at least one row for this.
    const wxRect r = grid->CellToRect(0, grid->FindColumn(key));
    return r.x + r.width / 2;
  }
  wxPoint CellPoint(uint32_t id, const wxString& key) const {
    // FindRow gives -1 for an id that is not listed, so the parameter has to be in the current
    // list.
    const wxRect r = grid->CellToRect(grid->FindRow(id), grid->FindColumn(key));
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }
  // NAN compares unequal to everything, itself included, so a missing property fails a comparison
  // instead of passing as some default number.
  double Value(uint32_t id, const wxString& key) const { return doc->GetParameterPropertyDouble(id, key, NAN); }
  // The middle of a value cell on the screen.
  wxPoint ScreenOfValue(uint32_t id) const {
    const wxPoint cell = CellPoint(id, pkey::kValue);
    int x = 0, y = 0;
    // CellToRect works in the grid's logical coordinates; the scroll offset has to be taken off
    // before the point is turned into a screen position.
    grid->CalcScrolledPosition(cell.x, cell.y, &x, &y);
    return grid->GetGridWindow()->ClientToScreen(wxPoint(x, y));
  }
};

TEST_F(GridDrag, ColumnHeadersDroppedOnValueHeadersRunTheirAllRowsCopy) {
  // For a refused drop value5 is the target's old value: a label dropped on the value column
  // leaves 5.
  struct Case {
    const wxString* source;
    const wxString* target;
    bool accepted;
    double value5;  // the target's value of 0x20005 afterwards
  };
  const std::vector<Case> cases = {
      {&pkey::kValue2, &pkey::kValue, true, 15},          // 6031
      {&pkey::kCompareValue, &pkey::kValue, true, 25},    // 6032
      {&pkey::kCompareValue2, &pkey::kValue, true, 35},   // 6033, handled on the frame
      {&pkey::kValue, &pkey::kValue2, true, 5},           // 6028
      {&pkey::kCompareValue, &pkey::kValue2, true, 25},   // 6029, no menu item, handled on the frame
      {&pkey::kCompareValue2, &pkey::kValue2, true, 35},  // 6030
      {&pkey::kValue, &pkey::kValue, false, 5},
      {&pkey::kValue2, &pkey::kCompareValue, false, 25},
      {&pkey::kLabel, &pkey::kValue, false, 5},
  };
  // Each case starts from a fresh document, because an accepted copy overwrites a column that
  // later cases use as their source.
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.source + wxT(" -> ") + *c.target).ToStdString());
    // The grid lets go of the previous document before it is freed.
    std::unique_ptr<ZelmorDocument> previous = std::move(doc);
    doc = std::make_unique<ZelmorDocument>();
    MakeFour();
    grid->ShowFilterGroup(doc.get(), -1);
    // Safe to free only now that ShowFilterGroup has bound the grid to the new document.
    previous.reset();
    // Six columns: id, label and the four value columns, so no status column here.
    ASSERT_EQ(grid->GetNumberCols(), 6);
    // Has to stay alive during the calls below, since drag-over learns about the running drag from
    // the live source and not from an argument.
    const DataObjectColumn data(grid->FindColumn(*c.source), grid->GetDragToken());
    const double before = Value(0x20005, *c.target);
    // Drag-over looks at the target column alone, while the drop also looks at the source.
    // Dropping the value column on itself is therefore offered as a copy and then refused.
    EXPECT_EQ(grid->OnColumnDragOver(LabelX(*c.target)),
              grid->IsValueColumn(grid->FindColumn(*c.target)) ? wxDragCopy : wxDragNone);
    EXPECT_EQ(grid->OnColumnDrop(LabelX(*c.target), data), c.accepted ? wxDragCopy : wxDragNone);
    EXPECT_EQ(Value(0x20005, *c.target), before) << "the copy is queued";
    // Runs the queued copy; before this point the target must still hold its old value, and after
    // it value5.
    Pump();
    EXPECT_EQ(Value(0x20005, *c.target), c.value5);
  }
}

// Covers the two ways a foreign column can arrive: through a live source with another grid's
// token, and as a bare record whose number may be out of range.
TEST_F(GridDrag, ColumnDragsAreRefusedFromOtherGridsAndOutOfRangeRecords) {
  MakeFour();
  grid->ShowFilterGroup(doc.get(), -1);
  const wxCoord value = LabelX(pkey::kValue);
  EXPECT_EQ(grid->OnColumnDragOver(value), wxDragNone) << "no column drag runs";
  {
    // Any address other than the grid's own token will do. The block ends the foreign source
    // before the grid's own drag starts.
    int otherGrid = 0;
    const DataObjectColumn foreign(grid->FindColumn(pkey::kValue2), &otherGrid);
    EXPECT_EQ(grid->OnColumnDragOver(value), wxDragNone) << "another grid's column";
  }
  const DataObjectColumn own(grid->FindColumn(pkey::kValue2), grid->GetDragToken());
  EXPECT_EQ(grid->OnColumnDragOver(value), wxDragCopy);
  EXPECT_EQ(grid->OnColumnDragOver(LabelX(pkey::kLabel)), wxDragNone);
  EXPECT_EQ(grid->OnColumnDragOver(5000), wxDragNone) << "beyond the last column";
  // A record from another instance names a column this grid may not have.
  for (int column : {-1, 6, 1 << 30}) {
    // The grid has columns 0 to 5, so 6 is the first number past the end, and -1 and 1 << 30 cover
    // the negative and the very large side.
    EXPECT_EQ(grid->OnColumnDrop(value, DataObjectColumn(column, nullptr)), wxDragNone) << column;
  }
  Pump();
  // Checked after the queue has run, so a copy that was wrongly queued would show as 15.
  EXPECT_EQ(Value(0x20005, pkey::kValue), 5);
}

// Builds the drag data directly, without a mouse, first for a file document and then for a device
// document that takes over the same parameters.
TEST_F(GridDrag, ACellDragCarriesIdTextAndValueAsTheCellAllows) {
  Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kValue2, L(1)}});
  Make(0x20005, {{&pkey::kValue, D(12.5)}, {&pkey::kValue2, D(3)}, {&pkey::kUnit, S(L"Hz")}, {&pkey::kPrec, L(2)},
                 {&pkey::kLabel, S(L"Ramp")}});
  Set(0x20005, pkey::kCompareValue, D(7));
  // The literal is split after \x1F because a hex escape takes as many hex digits as follow;
  // written in one piece it would swallow the 1 of "1:on".
  Make(0x20006, {{&pkey::kValue, L(1)}, {&pkey::kValueTable, S(L"0:off\x1F" L"1:on")}, {&pkey::kLabel, S(L"Mode")}});

  // Gives the formats in the order they are offered, and an empty list for null. Both standard
  // text formats are folded into "text", which is why a device drag shows "text" twice.
  const auto formats = [](wxDataObject* data) {
    std::vector<std::string> ids;
    if (!data) return ids;
    std::vector<wxDataFormat> all(data->GetFormatCount());
    data->GetAllFormats(all.data());
    for (const wxDataFormat& f : all) ids.push_back(f.GetType() == wxDF_UNICODETEXT || f.GetType() == wxDF_TEXT ? "text" : f.GetId().ToStdString());
    return ids;
  };
  // Goes through the serialized bytes, as a receiver does, instead of looking at the object inside
  // the composite.
  const auto value = [](wxDataObject* data) {
    DataObjectValue out;
    std::vector<unsigned char> bytes(data->GetDataSize(wxDataFormat(dragformat::kValue)));
    data->GetDataHere(wxDataFormat(dragformat::kValue), bytes.data());
    out.SetData(bytes.size(), bytes.data());
    return std::make_pair(out.GetValue(), out.GetUnit());
  };

  // A file document: values only, never an id.
  grid->ShowFilterGroup(doc.get(), -1);
  // The caller owns the returned object, and the drag counts as running for as long as it exists.
  std::unique_ptr<wxDataObjectComposite> data(grid->MakeCellDragData(grid->FindRow(0x20005), grid->FindColumn(pkey::kValue)));
  ASSERT_TRUE(data);
  EXPECT_EQ(formats(data.get()), (std::vector<std::string>{"application/vnd.qv-double-value"}));
  EXPECT_EQ(DataObjectValue::GetDraggedUnit(), "Hz");
  EXPECT_EQ(value(data.get()), std::make_pair(12.5, wxString(wxT("Hz"))));
  // Destroying the composite destroys the value object in it, which withdraws the published unit.
  data.reset();
  EXPECT_FALSE(DataObjectValue::IsDraggedUnitKnown());
  // A label has no value to drag, and a file document offers no id, so nothing is left to carry
  // and the result is null.
  EXPECT_EQ(grid->MakeCellDragData(grid->FindRow(0x20005), grid->FindColumn(pkey::kLabel)), nullptr);
  data.reset(grid->MakeCellDragData(grid->FindRow(0x20006), grid->FindColumn(pkey::kValue)));
  ASSERT_TRUE(data);
  EXPECT_EQ(value(data.get()).second, wxString(L"0:off\x1F" L"1:on")) << "the value table in place of the unit";
  data.reset();

  // A device document also offers the parameter, preferred, and a text line.
  ZelmorDeviceDocument device;
  // Moves the parameters from the file document into the device document rather than copying them;
  // they are moved back at the end of the test.
  device.Values().TakeObjects(doc->Values(), nullptr);
  grid->ShowFilterGroup(&device, -1);
  const int row = grid->FindRow(0x20005);
  data.reset(grid->MakeCellDragData(row, grid->FindColumn(pkey::kValue)));
  ASSERT_TRUE(data);
  EXPECT_EQ(formats(data.get()),
            (std::vector<std::string>{"application/vnd.spf-nativeid", "text", "text", "application/vnd.qv-double-value"}))
      << "the id, the line as UTF-8 and as plain text, the value";
  EXPECT_EQ(data->GetPreferredFormat().GetId(), "application/vnd.spf-nativeid");
  EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0x20005u);
  auto* text = dynamic_cast<wxTextDataObject*>(data->GetObject(wxDF_UNICODETEXT));
  ASSERT_NE(text, nullptr);
  const auto cell = [&](const wxString& key) { return grid->GetCellValue(row, grid->FindColumn(key)); };
  EXPECT_EQ(cell(pkey::kValue), "12.50 Hz");
  EXPECT_EQ(cell(pkey::kValue2), "3.00 Hz");
  // With the values above the line reads id, label, " = 12.50 Hz | 3.00 Hz ( Compare = ", the two
  // compare cells and a closing bracket. The cell texts are taken from the grid, so they carry its
  // precision and unit.
  EXPECT_EQ(grid->GetDragRowText(row), cell(pkey::kZelmorId) + wxT(" ") + cell(pkey::kLabel) +
                                           wxT(" = 12.50 Hz | 3.00 Hz ( Compare = ") + cell(pkey::kCompareValue) +
                                           wxT(" | ") + cell(pkey::kCompareValue2) + wxT(" ) \n"));
  EXPECT_EQ(text->GetText(), grid->GetDragRowText(row));
  data.reset();
  data.reset(grid->MakeCellDragData(row, grid->FindColumn(pkey::kValue2)));
  ASSERT_TRUE(data);
  // The group sits above the low 16 bits: 0x20005 is group 2, number 5, and group 16 with the same
  // number gives 0x100005.
  EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0x100005u) << "the second data set's value is group 16";
  data.reset();
  EXPECT_EQ(DataObjectSPFNativeID::GetDragged(), 0u);
  data.reset(grid->MakeCellDragData(row, grid->FindColumn(pkey::kLabel)));
  ASSERT_TRUE(data);
  EXPECT_EQ(formats(data.get()), (std::vector<std::string>{"application/vnd.spf-nativeid", "text", "text"}));
  data.reset();
  // The device document is a local, so the grid is bound to the fixture's document again before
  // the device document is destroyed.
  grid->ShowFilterGroup(doc.get(), -1);
  doc->Values().TakeObjects(device.Values(), nullptr);
}

// Drag-over decides from the published unit of a live source, the target's unit or value table,
// and whether the target cell can be written.
TEST_F(GridDrag, DragOverMatchesUnitsAndValueTables) {
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"V")}});
  Make(0x20006, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"A")}});
  Make(0x20007, {{&pkey::kValue, L(0)}, {&pkey::kValueTable, S(L"0:off\x1F" L"1:on")}});
  Make(0x20008, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"V")}});
  Set(0x20008, pkey::kPwlWr, L(5));  // read-only at level 2
  Make(0x20009, {{&pkey::kValue, D(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  struct Case {
    const wchar_t* unit;  // null: the value comes from another instance
    uint32_t target;
    const wxString* key;
    wxDragResult result;
  };
  // Units must match exactly, case included, and a value table must match as a whole: "0:off" is
  // refused where "0:off, 1:on" is expected. Without a live source the unit is unknown, so a
  // writable cell accepts for the time being and the unit is checked at the drop.
  const std::vector<Case> cases = {
      {L"V", 0x20005, &pkey::kValue, wxDragCopy},
      {L"V", 0x20006, &pkey::kValue, wxDragNone},
      {L"v", 0x20005, &pkey::kValue, wxDragNone},
      {L"0:off\x1F" L"1:on", 0x20007, &pkey::kValue, wxDragCopy},
      {L"0:off", 0x20007, &pkey::kValue, wxDragNone},
      {L"V", 0x20008, &pkey::kValue, wxDragNone},
      {L"V", 0x20005, &pkey::kLabel, wxDragNone},
      {L"", 0x20009, &pkey::kValue, wxDragCopy},
      {nullptr, 0x20006, &pkey::kValue, wxDragCopy},
      {nullptr, 0x20008, &pkey::kValue, wxDragNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString::Format(wxT("%s onto %x"), c.unit ? c.unit : L"<other instance>", c.target).ToStdString());
    std::unique_ptr<DataObjectValue> source;
    // Stays alive until the end of the iteration; for a null unit no source is created, which is
    // just how a drag from another instance looks.
    if (c.unit) source = std::make_unique<DataObjectValue>(2.0, wxString(c.unit));
    const wxPoint p = CellPoint(c.target, *c.key);
    EXPECT_EQ(grid->OnCellDragOver(p.x, p.y), c.result);
  }
  EXPECT_EQ(grid->OnCellDragOver(5, 5000), wxDragNone) << "no cell";
}

// Here the unit comes out of the record itself, so a mismatch that drag-over could not see has to
// be caught by the drop.
TEST_F(GridDrag, ADropFromAnotherInstanceChecksTheRecordsUnit) {
  const wxString longTable = wxT("0:") + wxString(wxT('x'), 118);  // 120 code units
  Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"A")}});
  Make(0x20006, {{&pkey::kValue, L(0)}, {&pkey::kValueTable, qv::TypedValue(longTable.ToStdWstring())}});
  Make(0x20007, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"V")}, {&pkey::kLimitHi, D(10)}});
  grid->ShowFilterGroup(doc.get(), -1);
  ASSERT_FALSE(DataObjectValue::IsDraggedUnitKnown());

  // The records as they arrive from the other instance (no live source
  // here): filled through SetData.
  const auto record = [](double v, const wxString& unit) {
    std::vector<unsigned char> bytes(208);
    {
      // The inner block ends this object before the drop. If it lived on, its unit would be
      // published and the drop would look like one from this instance.
      const DataObjectValue made(v, unit);
      made.GetDataHere(bytes.data());
    }
    auto received = std::make_unique<DataObjectValue>();
    received->SetData(bytes.size(), bytes.data());
    return received;
  };
  wxPoint p = CellPoint(0x20005, pkey::kValue);
  // V onto A: the drop is refused, one message is raised and the old value 1 stays.
  EXPECT_EQ(grid->OnCellDrop(p.x, p.y, *record(5, wxT("V"))), wxDragNone);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_NE(capture.Messages()[0].message.Find(wxT("E201")), wxNOT_FOUND) << capture.Messages()[0].message;
  EXPECT_EQ(Value(0x20005, pkey::kValue), 1) << "nothing written";

  capture.Clear();
  p = CellPoint(0x20006, pkey::kValue);
  EXPECT_EQ(grid->OnCellDrop(p.x, p.y, *record(0, longTable)), wxDragCopy)
      << "cut to 99 code units on both sides";
  EXPECT_EQ(capture.Count(), 0u);

  // Units match but the value lies outside the limits: accepted, then the
  // copy's message.
  p = CellPoint(0x20007, pkey::kValue);
  // The result tells only that the units matched. 50 is above the upper limit of 10, so the write
  // is turned down with a message and the value stays 1.
  EXPECT_EQ(grid->OnCellDrop(p.x, p.y, *record(50, wxT("V"))), wxDragCopy);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_NE(capture.Messages()[0].message.Find(wxT("E201")), wxNOT_FOUND);
  EXPECT_EQ(Value(0x20007, pkey::kValue), 1);
  capture.Clear();
  // 7.5 is below the limit of 10, so the same cell now takes the value without a message.
  EXPECT_EQ(grid->OnCellDrop(p.x, p.y, *record(7.5, wxT("V"))), wxDragCopy);
  EXPECT_EQ(Value(0x20007, pkey::kValue), 7.5);
  EXPECT_EQ(capture.Count(), 0u);
  // A drop on a column that takes no number.
  p = CellPoint(0x20007, pkey::kLabel);
  EXPECT_EQ(grid->OnCellDrop(p.x, p.y, *record(3, wxT("V"))), wxDragNone);
}

// ---- Real drags ---------------------------------------------------------------------

// Presses the left button at `from`, moves to `to` and releases it there
// (screen coordinates). The drag runs modally inside the grid's handler, so
// the steps come from a timer that keeps firing in the drag's own loop. The
// gesture waits, wiggling, until the drag has begun (`dragging`), and
// releases only after a few moves over the target, so that it is asked.
class MouseDrag {
 public:
  // The predicate tells whether a drag is running. Each test passes its own, because a header, a
  // value and a device parameter are published in different places.
  MouseDrag(const wxPoint& from, const wxPoint& to, std::function<bool()> dragging)
      : from_(from), to_(to), dragging_(std::move(dragging)) {}

  // True means that the whole gesture ran and the drag ended, not that the drop was accepted. It
  // is false without a connection to the X server or when the gesture is not through after 20
  // seconds.
  bool Run() {
    if (!mouse_.IsOk()) return false;
    mouse_.Move(from_.x, from_.y);
    Pump(100);
    mouse_.Press(true);
    // The handler captures this object, so the timer must not fire after Run has returned; it is
    // stopped as soon as the wait ends.
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
    timer_.Start(30);
    const bool done = PumpUntil([this] { return finished_; }, 20000);
    timer_.Stop();
    // Lets go of the button after a timeout, so that it is not still held down when the next test
    // starts.
    if (!done) mouse_.Press(false);
    Pump(200);
    return done;
  }

 private:
  // One timer tick makes one mouse step: wiggle until the drag runs, ten moves to the target, five
  // small moves over it, the release, and then waiting until the drag is reported as over.
  void Step() {
    if (finished_) return;
    constexpr int kMoves = 10;
    if (!started_) {
      // Small moves near the start until the drag begins.
      ++wiggle_;
      // Stays 4 to 9 pixels right of the start and alternates by one pixel in height, so that each
      // tick is a real movement.
      mouse_.Move(from_.x + 4 + wiggle_ % 6, from_.y + wiggle_ % 2);
      // Needs at least three wiggles, even if the predicate is already true at the first.
      started_ = dragging_() && wiggle_ > 2;
      return;
    }
    if (step_ < kMoves) {
      // Runs from 0.1 to 1.0, so for a target 200 pixels away the pointer moves 20 pixels a tick
      // and the tenth move lands on it.
      const double t = static_cast<double>(step_ + 1) / kMoves;
      mouse_.Move(from_.x + static_cast<int>((to_.x - from_.x) * t), from_.y + static_cast<int>((to_.y - from_.y) * t));
    } else if (step_ < kMoves + 5) {
      // Alternates by one pixel for the steps 10 to 14, so the target keeps getting motion events
      // before the release at step 15.
      mouse_.Move(to_.x + step_ % 2, to_.y);
    } else if (step_ == kMoves + 5) {
      mouse_.Press(false);
    } else if (!dragging_()) {
      finished_ = true;
    }
    ++step_;
  }

  gridtest::X11Direct mouse_;
  wxPoint from_;
  wxPoint to_;
  std::function<bool()> dragging_;
  wxTimer timer_;
  int wiggle_ = 0;
  int step_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

// The same copy as in the table of header drops, this time started by the mouse, so the grid's own
// start of a drag is covered too.
TEST_F(GridDrag, AHeaderDraggedWithTheMouseCopiesTheColumn) {
  MakeFour();
  grid->ShowFilterGroup(doc.get(), -1);
  // Brings the window to the front, since the mouse events go to whatever window lies under the
  // pointer.
  frame->Raise();
  Pump(200);
  wxWindow* labels = grid->GetGridColLabelWindow();
  const wxPoint from = labels->ClientToScreen(wxPoint(LabelX(pkey::kValue2), grid->GetColLabelSize() / 2));
  const wxPoint to = labels->ClientToScreen(wxPoint(LabelX(pkey::kValue), grid->GetColLabelSize() / 2));
  ASSERT_TRUE(MouseDrag(from, to, [&] { return grid->GetDraggedColumn() >= 0; }).Run());
  // The copy is queued and may still be on its way when the gesture ends. 16 is the second value
  // of 0x20006, the last row, so 0x20005 can be checked right after.
  ASSERT_TRUE(PumpUntil([&] { return Value(0x20006, pkey::kValue) == 16; }));
  EXPECT_EQ(Value(0x20005, pkey::kValue), 15);
  EXPECT_EQ(grid->GetDraggedColumn(), -1);
  EXPECT_EQ(DataObjectColumn::GetDraggedSource(), nullptr);
  // Any message raised during the drag fails the test with its text.
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
}

TEST_F(GridDrag, AValueDraggedWithTheMouseOntoACellOfTheSameUnitIsWritten) {
  Make(0x20005, {{&pkey::kValue, D(12.5)}, {&pkey::kUnit, S(L"Hz")}, {&pkey::kPrec, L(1)}});
  Make(0x20006, {{&pkey::kValue, D(3)}, {&pkey::kUnit, S(L"A")}, {&pkey::kPrec, L(1)}});
  Make(0x20007, {{&pkey::kValue, D(1)}, {&pkey::kUnit, S(L"Hz")}, {&pkey::kPrec, L(1)}});
  grid->ShowFilterGroup(doc.get(), -1);
  frame->Raise();
  Pump(200);
  const auto screen = [&](uint32_t id) { return ScreenOfValue(id); };
  // Onto another unit: refused, nothing changes.
  const auto dragging = [] { return DataObjectValue::IsDraggedUnitKnown(); };
  // Run succeeds here although the drop is refused, because the gesture itself was completed; the
  // unchanged 3 shows the refusal.
  ASSERT_TRUE(MouseDrag(screen(0x20005), screen(0x20006), dragging).Run());
  EXPECT_EQ(Value(0x20006, pkey::kValue), 3);
  ASSERT_TRUE(MouseDrag(screen(0x20005), screen(0x20007), dragging).Run());
  ASSERT_TRUE(PumpUntil([&] { return Value(0x20007, pkey::kValue) == 12.5; }));
  EXPECT_EQ(Value(0x20005, pkey::kValue), 12.5);
  EXPECT_FALSE(DataObjectValue::IsDraggedUnitKnown()) << "the source is gone after the drag";
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
}

TEST_F(GridDrag, AValueDraggedWithTheMouseOntoAnotherCellIsWrittenToTheDrive) {
  // Declared before the device document and so destroyed after it; the document never outlives the
  // drive it is connected to.
  doctest::Drive drive;
  ZelmorDeviceDocument device;
  ASSERT_TRUE(ConnectToEmulator(drive, device));
  grid->ShowFilterGroup(&device, -1);
  // The grid lets go of the device document before it goes.
  struct Release {
    ParameterGrid* grid;
    InverterDocument* file;
    // Declared last, so it runs first on leaving the test, also when an ASSERT returns early, and
    // the device document is still there while the grid lets go of it.
    ~Release() {
      grid->ShowFilterGroup(file, -1);
      Pump();
    }
  } release{grid, doc.get()};
  // Two writable parameters with one unit and room for each other's value.
  uint32_t source = 0;
  uint32_t target = 0;
  // Searches the list in row order, so the source always lies above the target.
  for (uint32_t id : grid->GetRowIds()) {
    const int row = grid->FindRow(id), col = grid->FindColumn(pkey::kValue);
    if (row < 0 || col < 0 || !grid->IsCopyTargetCell(row, col) || device.HasParameterProperty(id, pkey::kValueTable)) {
      continue;
    }
    if (device.GetParameterUnit(id).empty()) continue;
    // A source more than 12 rows above is given up and the current row takes its place: with the
    // source in row 3, row 16 becomes the new source.
    if (source != 0 && grid->FindRow(id) - grid->FindRow(source) > 12) source = 0;  // both on the screen
    if (source == 0) {
      source = id;
    } else if (device.GetParameterUnit(id) == device.GetParameterUnit(source) &&
               device.GetParameterPropertyDouble(id, pkey::kValue, 0) != device.GetParameterPropertyDouble(source, pkey::kValue, 0) &&
               grid->IsValueValid(id, device.GetParameterPropertyDouble(source, pkey::kValue, 0))) {
      // Reached only if the units are equal, the values differ and the target's limits admit the
      // source's value. With equal values the write could not be seen.
      target = id;
      break;
    }
  }
  ASSERT_NE(target, 0u) << "the demonstration drive has two such parameters";
  // Read before the drag, so the comparison does not depend on what the source shows later.
  const double dragged = device.GetParameterPropertyDouble(source, pkey::kValue, 0);
  // Both cells are scrolled into view before their screen positions are worked out below, because
  // scrolling moves them.
  grid->MakeCellVisible(grid->FindRow(target), 0);
  grid->MakeCellVisible(grid->FindRow(source), 0);
  frame->Raise();
  Pump(200);
  // A drag from a device document publishes the parameter's id, so a nonzero id marks the running
  // drag.
  ASSERT_TRUE(MouseDrag(ScreenOfValue(source), ScreenOfValue(target), [] { return DataObjectSPFNativeID::GetDragged() != 0; }).Run());
  ASSERT_TRUE(PumpUntil([&] { return device.GetParameterPropertyDouble(target, pkey::kValue, NAN) == dragged; }));
  // The drive confirms the write.
  ASSERT_TRUE(PumpUntil([&] { return !device.IsParameterPropertyModified(target, pkey::kValue); }, 10000));
  // Read again after the confirmation, so a value changed or taken back by the drive would be
  // noticed.
  EXPECT_EQ(device.GetParameterPropertyDouble(target, pkey::kValue, NAN), dragged);
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
}

}  // namespace
