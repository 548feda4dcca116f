// The differing-values dialog on screen: it lists the parameters whose data
// sets differ beyond the tolerance; Escape gives 5101 and the motor file is
// not written, Save gives 5100 and it is; the geometry comes back.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include "gridtestsupport.h"
#include "parameters/dialogs/differentvaluesdialog.h"
#include "support/dialogdriver.h"

namespace {

using namespace gridtest;

// The document asks its question through the dialog, as in the program.
class DialogServices : public doctest::FakeServices {
 public:
  // Shows the real dialog and passes its result back, so the document's decision to write or not
  // depends on how the dialog was closed.
  int ShowDifferentValuesDialog(wxWindow* parent, InverterDocument& document,
                                const qvx::ParameterIdList& ids) override {
    ++asked;
    return DifferentParameterValuesDialog::Ask(parent, document, ids);
  }
  // Tells a refusal by the user from a write that failed before any question was put.
  int asked = 0;
};

class DifferentValues : public GridFixture {
 protected:
  DifferentValues() {
    // Turns the data sets on, so the second values below count.
    Make(0x2008A, {{&pkey::kValue, L(1)}, {&pkey::kValue2, L(1)}});
    Make(0x20005, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(2)}, {&pkey::kLabel, S(L"Ramp up")}});
    // The two values differ by 0.00000001, which is inside the tolerance.
    Make(0x20006, {{&pkey::kValue, D(1)}, {&pkey::kValue2, D(1.00000001)}, {&pkey::kLabel, S(L"Within")}});
    Make(0x20007, {{&pkey::kValue, D(3)}, {&pkey::kValue2, D(4)}, {&pkey::kLabel, S(L"Ramp down")}});
    // The motor file asks about the motor groups' parameters.
    for (uint32_t id : {0x20005u, 0x20006u, 0x20007u}) Set(id, pkey::kFilterGroup, L(33));
    // The toolkit creates the file to reserve its name. It is removed at once, so that a file
    // found there later was written by the document.
    path = wxFileName::CreateTempFileName(wxT("motor"));
    wxRemoveFile(path);
  }
  ~DifferentValues() override {
    if (wxFileExists(path)) wxRemoveFile(path);
  }
  DialogServices dialogs;
  wxString path;
};

// The driver has to be in place before the write starts, because the write does not return until
// the modal dialog is closed. What the checks need is copied out of the callback, as the dialog is
// gone afterwards.
TEST_F(DifferentValues, EscapeGives5101AndNoFileIsWritten) {
  DifferentParameterValuesDialog* seen = nullptr;
  std::vector<uint32_t> listed;
  wxSize size;
  int columnsRight = 0;
  int gridWidth = 0;
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    seen = dynamic_cast<DifferentParameterValuesDialog*>(dialog);
    ASSERT_NE(seen, nullptr);
    listed = seen->GetGrid()->GetRowIds();
    size = seen->GetSize();
    ParameterGrid* grid = seen->GetGrid();
    // Adds the row label width and the column widths, which gives the right edge of the last
    // column in an unscrolled grid.
    columnsRight = grid->GetRowLabelSize();
    for (int c = 0; c < grid->GetNumberCols(); ++c) columnsRight += grid->GetColSize(c);
    gridWidth = grid->GetClientSize().x;
    EXPECT_EQ(seen->GetTitle(), "Different parameter values");
    EXPECT_EQ(seen->GetGrid()->GetName(), "ParValue");
    gridtest::Screenshot("different-values");
    // With the focus in the grid, Escape has to get past the grid's own key handling to close the
    // dialog.
    seen->GetGrid()->SetFocus();
    Pump();
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  EXPECT_FALSE(doc->WriteMotorParameterFile(path));
  EXPECT_EQ(dialogs.asked, 1);
  EXPECT_EQ(listed, (std::vector<uint32_t>{0x20005, 0x20007})) << "0x20006 differs only within the tolerance";
  EXPECT_GE(size.x, 400);
  EXPECT_EQ(size.y, 600);
  EXPECT_LE(columnsRight, gridWidth) << "both value columns whole inside the grid";
  EXPECT_FALSE(wxFileExists(path));
}

TEST_F(DifferentValues, SaveGives5100AndTheGeometryIsKept) {
  {
    // This dialog is never shown; destroying it at the end of the block is enough to store its
    // geometry.
    DifferentParameterValuesDialog dialog(doc.get(), {0x20005}, frame, wxT("frame"));
    dialog.SetSize(wxRect(120, 130, 500, 450));
  }
  EXPECT_TRUE(config.Get()->HasEntry(wxT("/LastRun/WndDifferentParameterValuesDialog/Width")));
  wxRect rect;
  qvtest::DialogDriver driver([&](wxDialog* dialog) {
    rect = dialog->GetRect();
    auto* save = wxDynamicCast(dialog->FindWindow(wxID_OK), wxButton);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->GetLabelText(), "Save");
    // The click is sent straight to the button's handlers, so the test does not depend on pointer
    // position.
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(save);
    save->ProcessWindowEvent(click);
  });
  qvx::ParameterIdList ids{0x20005};
  // wxID_OK is the toolkit's 5100, and wxID_CANCEL is 5101.
  EXPECT_EQ(DifferentParameterValuesDialog::Ask(frame, *doc, ids), wxID_OK);
  // Only the size is compared, not the position.
  EXPECT_EQ(rect.GetSize(), wxSize(500, 450));
}

}  // namespace
