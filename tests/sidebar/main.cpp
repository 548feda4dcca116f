// A real GUI application for the side-bar and task-bar tests (Xvfb): the
// control items registered with the application's registry as the program
// registers them, and a configuration of the run's own.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/log.h>

#include "app/startup/windowfactories.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controls/controlswindows.h"
#include "documents/inverterdocument.h"
#include "support/guitestmain.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The item types the factory picks for plain values (an edit field, a
// choice, a LED). Where the control items do not offer them yet, this
// stand-in shows the parameter's label and value, so that the side bar's
// rules meet selectable items of a real size. Registered only under names
// no real item has.
class StandInValueItem : public ControlItem {
 public:
  StandInValueItem(const qvx::PropertyMap& attributes, InverterDocument* document, wxWindow* parent, wxWindowID id,
                   const wxPoint& pos, const wxSize& size, long style, const wxString& name)
      : ControlItem(attributes, document, parent, id, pos, size, style, name) {
    const uint32_t shown = GetParameterId();
    wxString text = document ? document->GetParameterLabel(shown) : wxString();
    if (document) text += wxT(": ") + document->GetParameterPropertyString(shown, wxT("value"), wxString());
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_ANY, text);
    AttachDragSource(label);
    sizer->Add(label, 0, wxALL, 4);
    SetSizerAndFit(sizer);
    MarkCreated();
  }
};

void Setup() {
  wxInitAllImageHandlers();
  wxTheApp->SetAppDisplayName(wxT("Inverter"));
  // A library message goes to stderr, never into a box that waits.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  RegisterControlsWindows(app::GetWindowFactories());
  for (const wxChar* type : {wxT("EditwithLabel"), wxT("ChoiceWithLabel"), wxT("ItemWithLed")}) {
    if (!ControlItemFactory::IsRegistered(type)) {
      ControlItemFactory::Register(std::make_unique<SimpleControlItemFactory<StandInValueItem>>(type));
    }
  }
  const char* tmp = std::getenv("QV_TEST_TMP");
  const std::string file = std::string(tmp ? tmp : "/tmp") + "/sidebar_test.conf";
  std::remove(file.c_str());
  delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, wxString::FromUTF8(file), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE));
}

}  // namespace

int main(int argc, char** argv) { return qvtest::RunGuiTests(argc, argv, wxT("sidebartest"), &Setup); }
