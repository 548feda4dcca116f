// The parameter menu: its entries by family, the compare-file check (a file
// without a known tag, or of the other family, gives E10208), a compare with
// a device file written by a document, and Compare off with its greying.

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "documents/zelmor/zelmorfileformat.h"
#include "gridtestsupport.h"
#include "parameters/grid/parametermenu.h"

namespace {

using namespace gridtest;

// Flattens a menu into one text per entry, with "-" for a separator. A submenu is read by the same
// function and added in brackets, each of its entries followed by ";", the last one too:
// "Compare[With File;Off;]". GetItemLabelText leaves out mnemonics and accelerators.
std::vector<std::string> Labels(wxMenu* menu) {
  std::vector<std::string> labels;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    std::string label = item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString();
    if (wxMenu* sub = item->GetSubMenu()) {
      label += "[";
      for (const std::string& s : Labels(sub)) label += s + ";";
      label += "]";
    }
    labels.push_back(label);
  }
  return labels;
}

class Menus : public GridFixture {};

// Without a document the menu has neither the data-set copies nor the factory settings and
// 'Compare 2' entries. With both flags true, AppendItems adds all of them.
TEST_F(Menus, EntriesFollowTheFamily) {
  std::unique_ptr<wxMenu> plain(ParameterMenu::CreateMenu(nullptr));
  EXPECT_EQ(Labels(plain.get()),
            (std::vector<std::string>{"Export", "Compare[With File;Off;-;Copy all displayed 'Compare 1' to 'Value';]"}));
  wxMenu main;
  ParameterMenu::AppendItems(&main, true, true);
  EXPECT_EQ(Labels(&main),
            (std::vector<std::string>{
                "Export",
                "Data sets[Copy all displayed 'Value' to 'Value 2';Copy all displayed 'Value 2' to 'Value';]",
                "Compare[With File;With Factory Settings;Off;-;Copy all displayed 'Compare 1' to 'Value';"
                "Copy all displayed 'Compare 2' to 'Value 2';]"}));
}

TEST_F(Menus, ACompareFileWithoutAKnownTagGivesE10208) {
  const wxString path = wxFileName::CreateTempFileName(wxT("compare"));
  {
    wxFFile file(path, wxT("wb"));
    file.Write(wxString(wxT("plain text, no tag")));
  }
  qvx::FileHeaderInfo kind;
  EXPECT_FALSE(ParameterMenu::IdentifyCompareFile(frame, doc.get(), path, &kind));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_TRUE(capture.Messages()[0].message.StartsWith("E10208")) << capture.Messages()[0].message;
  wxRemoveFile(path);
}

TEST_F(Menus, ACompareWithADeviceFileSetsTheCompareValuesAndOffClearsThem) {
  Make(0x20005, {{&pkey::kValue, D(1)}});
  Make(0x20006, {{&pkey::kValue, D(2)}});
  const wxString path = wxFileName::CreateTempFileName(wxT("compare"));
  ASSERT_TRUE(doc->WriteParameterFile(path, ZelmorFileFormat::ParameterFile()));
  qvx::FileHeaderInfo kind;
  ASSERT_TRUE(ParameterMenu::IdentifyCompareFile(frame, doc.get(), path, &kind));
  // Changed after the file was written: the file holds 1 and the document 9, so the comparison
  // must find a difference in this row.
  Set(0x20005, pkey::kValue, D(9));
  ParameterMenu menu(grid, doc.get());
  wxUpdateUIEvent off(ParameterMenu::kIdCompareOff);
  // The update event is sent by hand, and the handler leaves its answer in the event object. That
  // is why the check after loading uses a new event.
  frame->ProcessWindowEvent(off);
  EXPECT_FALSE(off.GetEnabled()) << "no compare values yet";
  ASSERT_TRUE(ParameterMenu::LoadCompareFile(frame, doc.get(), path, kind));
  EXPECT_TRUE(doc->HasCompareValues());
  EXPECT_DOUBLE_EQ(doc->GetParameterPropertyDouble(0x20005, pkey::kCompareValue, 0), 1.0);
  // The grid is filled after the compare values are loaded, so the colour read next belongs to a
  // row that has them.
  grid->ShowFilterGroup(doc.get(), -1);
  EXPECT_EQ(Back(0x20005, pkey::kCompareValue), wxColour(255, 216, 0)) << "differs: amber";
  wxUpdateUIEvent offAgain(ParameterMenu::kIdCompareOff);
  frame->ProcessWindowEvent(offAgain);
  EXPECT_TRUE(offAgain.GetEnabled());
  wxCommandEvent clear(wxEVT_MENU, ParameterMenu::kIdCompareOff);
  frame->ProcessWindowEvent(clear);
  EXPECT_FALSE(doc->HasCompareValues());
  // Neither the check of the file, the compare nor switching it off may have shown a box.
  EXPECT_EQ(capture.Count(), 0u);
  wxRemoveFile(path);
}

}  // namespace
