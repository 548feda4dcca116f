#pragma once
// What the oscilloscope window tests share: pumping the event loop, a
// configuration of the test's own in memory (the widget tests' one), the
// events the panels' controls send when the user acts on them, and the
// folder for the test's files.

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "widgets/values/choicectrl.h"
#include "widgets/values/spinbutton.h"
#include "widgets/values/textwithunit.h"
#include "widgets/widgetstestsupport.h"

namespace scopetest {

// Runs the event loop for about `ms` milliseconds.
inline void Yield(int ms = 30) {
  const wxLongLong end = wxGetLocalTimeMillis() + ms;
  while (wxGetLocalTimeMillis() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
}

// Runs the event loop until `done` or the time is up; false then.
inline bool YieldUntil(const std::function<bool()>& done, int seconds = 30) {
  const wxLongLong end = wxGetLocalTimeMillis() + seconds * 1000;
  while (!done()) {
    if (wxGetLocalTimeMillis() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
  return true;
}

// An empty configuration of the test alone while it lives.
using widgetstest::TempConfig;

// The events the controls send when the user acts on them.
inline void Click(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}
inline void Choose(qvx::ChoiceCtrl* choice, long value) {
  choice->SetValue(value);
  wxCommandEvent event(qvxEVT_CHOICECTRL_CHANGED, choice->GetId());
  event.SetInt(static_cast<int>(value));
  event.SetEventObject(choice);
  choice->GetParent()->ProcessWindowEvent(event);
}
inline void Type(qvx::TextWithUnitCtrl* field, const wxString& text) {
  field->SetValueText(text);
  wxCommandEvent event(qvxEVT_TEXTWITHUNIT_CHANGED, field->GetId());
  event.SetEventObject(field);
  event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
  field->GetParent()->ProcessWindowEvent(event);
}
inline void Check(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetInt(on);
  event.SetEventObject(box);
  box->ProcessWindowEvent(event);
}
inline qvx::SpinButton* SpinOf(wxWindow* panel, int id) {
  return wxDynamicCast(panel->FindWindow(id), qvx::SpinButton);
}

// The folder for the test's files: QV_TEST_TMP, else /tmp.
inline std::string TempDir() {
  const char* tmp = std::getenv("QV_TEST_TMP");
  return std::string(tmp ? tmp : "/tmp");
}

}  // namespace scopetest
