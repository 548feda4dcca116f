// A value field or choice whose text grows past its width widens, and the
// windows around it follow: the row it stands in (laid out at creation with
// a 100 px field), the panel, and the frame when the row no longer fits it.

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <string>

#include "support.h"
#include "support/wholewindow.h"
#include "widgets/values/choicectrl.h"
#include "widgets/values/textwithunit.h"

namespace {

using namespace qvx;
using valuetest::Pump;

struct FitCase {
  const char* name;
  // Makes the field in the row's panel.
  std::function<wxControl*(wxWindow* parent)> make;
  // Gives it the long text.
  std::function<void(wxControl* field)> grow;
  // The text it must show whole.
  wxString text;
};

class FitText : public valuetest::FrameTest, public testing::WithParamInterface<FitCase> {};

TEST_P(FitText, ALongTextWidensItsFieldTheRowAndTheFrame) {
  const FitCase& c = GetParam();
  // A row as the value items build it: the label takes the rest, the field
  // has a least width of 100 px, and the row is fitted to its content.
  auto* row = new wxPanel(panel);
  auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);
  rowSizer->Add(new wxStaticText(row, wxID_ANY, wxT("Serial number")), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxControl* field = c.make(row);
  rowSizer->Add(field, 0, wxALL, 5)->SetMinSize(wxSize(100, field->GetBestSize().y));
  row->SetSizer(rowSizer);
  rowSizer->SetSizeHints(row);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(row, 0, wxALL, 10);
  panel->SetSizer(sizer);
  frame->Layout();
  Pump(50);
  const int before = field->GetSize().x;
  c.grow(field);
  Pump(100);
  const int needed = field->GetTextExtent(c.text).x;
  EXPECT_GT(field->GetSize().x, before);
  EXPECT_GE(field->GetSize().x, needed);
  EXPECT_GT(frame->GetClientSize().x, 460) << "the frame widened for the row";
  for (const std::string& fault : qvtest::WholeWindowFaults(frame)) ADD_FAILURE() << fault;
}

const wxString kLong = wxT("ZD22A24000117 ZD22A24000117 ZD22A24000117 ZD22A24000117");

INSTANTIATE_TEST_SUITE_P(
    Fields, FitText,
    testing::Values(
        FitCase{"ValueWithUnit",
             [](wxWindow* parent) -> wxControl* {
               return new TextWithUnitCtrl(parent, wxID_ANY, wxString(), wxT("V"), PropertyMap(), wxDefaultPosition,
                                           wxDefaultSize, 0, wxT("text"));
             },
             [](wxControl* field) { static_cast<TextWithUnitCtrl*>(field)->SetLabel(kLong); }, kLong},
        FitCase{"Choice",
             [](wxWindow* parent) -> wxControl* {
               PropertyMap attributes;
               attributes.SetString(wxT("value_table"), wxT("0:Aus\x1F") wxT("1:") + kLong);
               return new ChoiceCtrl(attributes, parent, wxID_ANY);
             },
             [](wxControl* field) { static_cast<ChoiceCtrl*>(field)->SetValue(1); }, wxT("1: ") + kLong}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
