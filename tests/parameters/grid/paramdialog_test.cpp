// The parameter dialog on screen, with the real control items of the
// control-item library: one item per parameter of the group in the
// document's order, its title and remembered position, and "Add to
// sidebar" from the context menu.

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app/startup/windowfactories.h"
#include "controls/controlswindows.h"
#include "gridtestsupport.h"
#include "parameters/dialogs/parameterdialog.h"
#include "parameters/parameterswindows.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"

namespace {

using namespace gridtest;

class Dialog : public GridFixture {
 protected:
  // The order matters: the libraries register first, because the replacement below copies the item
  // creator they provide and must not be overwritten by them.
  Dialog() {
    app::WindowFactories& factories = app::GetWindowFactories();
    RegisterControlsWindows(factories);
    RegisterParametersWindows(factories);
    // The item types of plain values (edit, choice, LED with label) are not
    // in the control-item library yet: its rectangle item, bound to the
    // parameter as the factory binds every item, stands in for them.
    factories.controlItemForParameter = [create = factories.controlItemCreate](
                                            uint32_t id, InverterDocument* document, const qvx::PropertyMap& attributes,
                                            wxWindow* parent, int windowId, const wxPoint& pos, const wxSize&,
                                            long style, const wxString& name) {
      // The attributes arrive as const, so the two ids go into a copy. The tests read "valueid"
      // back to tell which parameter an item shows. The requested size is ignored in favour of 240
      // by 28 pixels.
      qvx::PropertyMap bound(attributes);
      bound.Set(wxT("valueid"), qv::TypedValue(id), qvx::kSetAssign);
      bound.Set(wxT("paramobjid"), qv::TypedValue(id), qvx::kSetAssign);
      return create(wxT("Rect"), bound, document, parent, windowId, pos, wxSize(240, 28), style, name);
    };
    // Collects the text of each command that reaches the root window, in order of arrival.
    frame->Bind(qvxEVT_COMMAND, [this](wxCommandEvent& event) { commands.push_back(event.GetString()); });
  }
  // The factories are shared by the whole program; without the reset the replacement would stay in
  // force for later tests.
  ~Dialog() override { app::ResetWindowFactories(); }

  // Five parameters of group 3 (index order 9, 4, 7, 5, 6 in the vector)
  // and one of group 4.
  void MakeGroup() {
    // The mixed order lets the test tell the document's order from the order of creation.
    for (uint32_t index : {9u, 4u, 7u, 5u, 6u}) {
      Make(0x20000 + index, {{&pkey::kValue, D(index)}, {&pkey::kLabel, S(L"Item")}, {&pkey::kUnit, S(L"Hz")}});
      Set(0x20000 + index, pkey::kFilterGroup, L(3));
    }
    // Parameter 8 belongs to another group and must not appear in the dialog of group 3.
    Make(0x20008, {{&pkey::kValue, D(8)}});
    Set(0x20008, pkey::kFilterGroup, L(4));
  }
  // Opens the dialog through the registered factory, as the program does, and hands it over as a
  // plain wxDialog. The caller owns it, so it is deleted at the end of the test.
  std::unique_ptr<wxDialog> OpenThroughRegistry(int group) {
    const auto& factory = app::GetWindowFactories().parameterDialog;
    EXPECT_TRUE(static_cast<bool>(factory));
    return std::unique_ptr<wxDialog>(factory(doc.get(), static_cast<uint32_t>(group), frame, wxT("frame")));
  }

  std::vector<wxString> commands;
};

TEST_F(Dialog, FiveParametersOfTheGroupGiveFiveItemsInTheDocumentsOrder) {
  MakeGroup();
  std::unique_ptr<wxDialog> made = OpenThroughRegistry(3);
  auto* dialog = dynamic_cast<ParameterDialog*>(made.get());
  ASSERT_NE(dialog, nullptr);
  // The expected order is asked of the document instead of being written out, so the test follows
  // whatever order the document gives.
  qvx::ParameterIdList expected;
  doc->GetParameterIds(expected, 3, false, 0);
  ASSERT_EQ(expected.Count(), 5u);
  EXPECT_EQ(dialog->GetParameterIds(), expected.Ids());
  ASSERT_EQ(dialog->GetItems().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    app::ControlItemInterface* item = dialog->GetItems()[i];
    EXPECT_EQ(item->GetItemWindow()->GetParent(), dialog->GetPanel());
    EXPECT_EQ(static_cast<uint32_t>(item->GetProperties().GetLong(wxT("valueid"), 0)), expected.Ids()[i]);
    EXPECT_EQ(item->GetProperties().GetText(wxT("layout"), wxString()), "sidebar");
  }
  const wxString caption = doc->GetFilterGroupName(3);
  EXPECT_EQ(dialog->GetName(), caption);
  EXPECT_EQ(dialog->GetTitle(), doc->GetUserReadableName() + wxT(" - ") + caption + wxT(" : ") + qvx::GetAppDisplayName());
  // Only these four style bits are compared. The resize border is in the mask but not in the
  // expected value, so it must be absent.
  EXPECT_EQ(dialog->GetWindowStyleFlag() & (wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
            static_cast<long>(wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX));
  // The items stack top to bottom inside the 10-pixel border.
  EXPECT_EQ(dialog->GetPanel()->GetPosition(), wxPoint(10, 10));
  for (size_t i = 1; i < 5; ++i) {
    EXPECT_GT(dialog->GetItems()[i]->GetItemWindow()->GetPosition().y,
              dialog->GetItems()[i - 1]->GetItemWindow()->GetPosition().y);
  }
  dialog->Show();
  Pump(200);
  gridtest::Screenshot("parameter-dialog");
  // A captured box does not fail a test by itself; here each one is turned into a failure with its
  // text.
  for (const qvx::MessageRequest& m : capture.Messages()) ADD_FAILURE() << m.message;
}

TEST_F(Dialog, AGroupWithoutParametersGivesAnEmptyDialog) {
  MakeGroup();
  std::unique_ptr<wxDialog> made = OpenThroughRegistry(12);
  auto* dialog = dynamic_cast<ParameterDialog*>(made.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->GetItems().empty());
}

TEST_F(Dialog, EachGroupRemembersItsOwnPosition) {
  MakeGroup();
  {
    // Each block ends its dialog before the next one opens, so the position has to outlive the
    // window. The two groups use different places to show that neither overwrites the other.
    ParameterDialog three(doc.get(), 3, frame);
    three.Move(140, 90);
    three.Show();
    Pump(100);
  }
  {
    ParameterDialog four(doc.get(), 4, frame);
    four.Move(300, 200);
    four.Show();
    Pump(100);
  }
  // This dialog is neither moved nor shown, so its position comes from construction alone.
  ParameterDialog again(doc.get(), 3, frame);
  EXPECT_EQ(again.GetPosition(), wxPoint(140, 90));
  ParameterDialog other(doc.get(), 4, frame);
  EXPECT_EQ(other.GetPosition(), wxPoint(300, 200));
}

TEST_F(Dialog, AddToSidebarPostsTheItemsIdToTheRootWindowAndStaysOpen) {
  MakeGroup();
  ParameterDialog dialog(doc.get(), 3, frame);
  dialog.Show();
  Pump(100);
  ASSERT_EQ(dialog.GetItems().size(), 5u);
  wxWindow* second = dialog.GetItems()[1]->GetItemWindow();
  // FindItemAt takes a point relative to the panel, the parent of the item windows, and returns
  // the item's index, or -1 where there is none.
  EXPECT_EQ(dialog.FindItemAt(second->GetPosition() + wxPoint(2, 2)), 1);
  EXPECT_EQ(dialog.FindItemAt(wxPoint(-3, -3)), -1);

  // The menu runs modally: Escape closes it once it is open.
  dialog.CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
  // A context menu event carries screen coordinates. It is sent to the item's window, as a real
  // right click would be, and travels up through the parents to the dialog.
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, second->GetId(), second->GetScreenPosition() + wxPoint(3, 3));
  menu.SetEventObject(second);
  second->ProcessWindowEvent(menu);
  // The item stays remembered after the menu has closed. The command sent next depends on it,
  // since Escape chose no entry.
  EXPECT_EQ(dialog.GetContextItem(), 1);
  wxCommandEvent add(wxEVT_MENU, ParameterDialog::kIdAddToSidebar);
  dialog.ProcessWindowEvent(add);
  // The command is posted, so it arrives only while events are pumped. The further wait would let
  // a second one arrive, and the comparison with a list of one entry would then fail.
  ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }));
  Pump(100);
  const uint32_t id = static_cast<uint32_t>(dialog.GetItems()[1]->GetProperties().GetLong(wxT("valueid"), 0));
  EXPECT_EQ(commands, std::vector<wxString>{wxString::Format(wxT("add2sidebar(%u)"), id)});
  EXPECT_TRUE(dialog.IsShown());

  // Outside every item no menu opens, and nothing is posted.
  commands.clear();
  // The point lies far below the five stacked items. No Escape is queued this time, as no menu may
  // open.
  wxContextMenuEvent outside(wxEVT_CONTEXT_MENU, dialog.GetId(), dialog.GetPanel()->GetScreenPosition() + wxPoint(2, 900));
  dialog.ProcessWindowEvent(outside);
  // The earlier item must be forgotten, or a later command would act on it.
  EXPECT_EQ(dialog.GetContextItem(), -1);
  Pump(100);
  EXPECT_TRUE(commands.empty());
}

}  // namespace
