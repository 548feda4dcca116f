// Every value control in one window, for looking at it (screenshots with
// QV_SCREENSHOT_DIR) and a paint check of the owner-drawn ones.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/values/checkbox.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/combobox.h"
#include "widgets/bars/refreshtimer.h"
#include "widgets/values/textwithunit.h"
#include "support.h"

namespace {

using namespace qvx;

// The share of pixels of the drawn face that are not the background.
double InkShare(const wxImage& image, const wxColour& background) {
  int ink = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      // The comparison is exact and adds 0 or 1 per pixel, so blended edge pixels of a text count
      // as ink too.
      ink += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != background;
    }
  }
  // The cast has to come before the division: two ints would give 0 for every share below 1. The
  // image needs at least one pixel.
  return static_cast<double>(ink) / (image.GetWidth() * image.GetHeight());
}

class Gallery : public valuetest::ConfigFrameTest {};

TEST_F(Gallery, AllValueControlsInOneWindow) {
  auto* grid = new wxFlexGridSizer(2, 8, 12);
  auto add = [&](const wxString& label, wxWindow* control) {
    grid->Add(new wxStaticText(panel, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
  };
  PropertyMap table;
  // The literal is split after each \x1F because a hex escape takes in all hex digits that follow;
  // "\x1F1" in one piece would be read as a single escape.
  table.SetString(wxT("value_table"), wxT("0:Stop\x1F") wxT("1:Ramp up\x1F") wxT("2:Run"));
  table.SetLong(wxT("value"), 2);
  auto* choice = new ChoiceCtrl(table, panel, wxID_ANY);
  add(wxT("Choice"), choice);
  PropertyMap limits;
  limits.SetDouble(wxT("maxvalue"), 400.0);
  limits.SetLong(wxT("prec"), 1);
  auto* voltage = new DoubleWithUnitCtrl(panel, wxID_ANY, wxString(), wxT("V"), limits);
  voltage->SetValue(230.0);
  add(wxT("Double"), voltage);
  PropertyMap hex;
  hex.SetBool(wxT("display int as hex"), true);
  hex.SetLong(wxT("prec"), 4);
  auto* word = new Int32WithUnitCtrl(panel, wxID_ANY, wxString(), wxString(), hex);
  word->SetValue(0x1A2B);
  add(wxT("Hex"), word);
  auto* speed = new UInt32WithUnitCtrl(panel, wxID_ANY, wxString(), wxT("1/min"), PropertyMap());
  speed->SetValue(1500);
  add(wxT("Unsigned"), speed);
  auto* combo = new ComboBox;
  combo->Create(panel, wxID_ANY, wxT("1:Basic\x1F") wxT("2:Motor"), wxT("Motor"));
  add(wxT("Combo"), combo);
  add(wxT("Check"), new CheckBox(panel, wxID_ANY, wxT("Enabled")));
  add(wxT("Refresh"), new RefreshTimerCtrl(panel, wxID_ANY));
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(grid, 0, wxALL, 10);
  panel->SetSizer(outer);
  panel->Layout();
  // Layout and paint events must run before the screenshot, or it would show unpainted controls.
  valuetest::Pump(100);
  valuetest::Screenshot("gallery");

  for (wxWindow* face : {static_cast<wxWindow*>(choice), static_cast<wxWindow*>(voltage)}) {
    const wxSize size = face->GetClientSize();
    ASSERT_GT(size.x, 0);
    wxBitmap bitmap(size);
    {
      // The inner block ends the memory DC before the bitmap is converted, since a bitmap should
      // not be read while a DC still has it selected.
      wxMemoryDC dc(bitmap);
      // Draw is called through the concrete pointers, as the wxWindow pointer of the loop does not
      // offer it.
      if (face == choice) {
        choice->Draw(dc);
      } else {
        voltage->Draw(dc);
      }
    }
    const double ink = InkShare(bitmap.ConvertToImage(), *wxWHITE);
    EXPECT_GT(ink, 0.01) << "a text is drawn";
    EXPECT_LT(ink, 0.5) << "on the white face";
  }
  // Disabled only after the loop, which expects a white face. The share is again measured against
  // white, so above 0.9 means that the background itself has changed colour; text alone stayed
  // below 0.5.
  choice->Disable();
  wxBitmap disabled(choice->GetClientSize());
  {
    wxMemoryDC dc(disabled);
    choice->Draw(dc);
  }
  EXPECT_GT(InkShare(disabled.ConvertToImage(), *wxWHITE), 0.9) << "disabled background";
}

}  // namespace
