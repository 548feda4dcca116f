// The manual-control warning as a real modal dialog: "&Continue" only after
// the box is ticked (and again not after unticking), a refusal for every
// other way out, and the registration the application routes through.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <functional>

#include "app/startup/windowfactories.h"
#include "controls/controlswindows.h"
#include "controls/manual/controlwarningdialog.h"
#include "controlstestsupport.h"

namespace {

// Shows the warning through the registered factory and works it from inside its own modal loop.
// ShowAndDo() queues an action and then calls the factory, which blocks until the dialog closes;
// the queued action finds the dialog with OpenWarning() and uses Tick() and Press() on it. Each
// action must end by closing the dialog, or the call would not return.
wxDialog* OpenWarning() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal() && dialog->GetName() == wxT("dialog")) return dialog;
  }
  return nullptr;
}

// SetValue alone sends no event, and the dialog would not learn of the change; the event is
// therefore sent as well.
void Tick(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(on ? 1 : 0);
  box->ProcessWindowEvent(event);
}

// Command events travel up to the parent windows, so a handler bound on the dialog gets this one
// too.
void Press(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// Runs `act` on the open warning once the modal loop runs.
int ShowAndDo(wxWindow* parent, const std::function<void(wxDialog*)>& act) {
  // Must be queued before the blocking call below. The action is captured by copy because it runs
  // later, from the event loop.
  wxTheApp->CallAfter([act] {
    wxDialog* dialog = OpenWarning();
    if (dialog == nullptr) {
      ADD_FAILURE() << "no warning open";
      return;
    }
    act(dialog);
  });
  return app::GetWindowFactories().controlWarningDialog(parent);
}

class ControlWarningTest : public ctltest::ItemTest {
 protected:
  ControlWarningTest() { RegisterControlsWindows(app::GetWindowFactories()); }
  ~ControlWarningTest() override { app::ResetWindowFactories(); }
};

TEST_F(ControlWarningTest, ContinueOnlyWhileTheBoxIsTicked) {
  const int result = ShowAndDo(frame, [](wxDialog* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "Manual Control");
    wxWindow* proceed = dialog->FindWindow(wxID_FORWARD);
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(wxT("check")));
    ASSERT_TRUE(proceed && box);
    EXPECT_EQ(static_cast<wxButton*>(proceed)->GetLabel(), "&Continue");
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(proceed->IsEnabled());
    Tick(box, true);
    EXPECT_TRUE(proceed->IsEnabled());
    Tick(box, false);
    EXPECT_FALSE(proceed->IsEnabled());
    // Ticked once more, as the box was just cleared and "Continue" is disabled without it.
    Tick(box, true);
    ctltest::Screenshot("controlwarning");
    Press(proceed);
  });
  EXPECT_EQ(result, wxID_FORWARD);
}

TEST_F(ControlWarningTest, CancelAndClosingAreARefusal) {
  EXPECT_EQ(ShowAndDo(frame, [](wxDialog* dialog) { Press(dialog->FindWindow(wxID_CANCEL)); }), wxID_CANCEL);
  EXPECT_EQ(ShowAndDo(frame, [](wxDialog* dialog) { dialog->Close(); }), wxID_CANCEL);
  // A new showing starts unticked.
  EXPECT_EQ(ShowAndDo(frame,
                      [](wxDialog* dialog) {
                        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dialog->FindWindow(wxT("check")))->IsChecked());
                        // Even a dialog ended with wxID_OK comes back as wxID_CANCEL: that result
                        // does not count as consent.
                        dialog->EndModal(wxID_OK);
                      }),
            wxID_CANCEL);
  EXPECT_TRUE(GetControlWarningMessage().StartsWith("Please make sure that no danger"));
}

}  // namespace
