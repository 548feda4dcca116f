// Which template takes which address or file name, and the registered set.

#include <gtest/gtest.h>

#include <wx/docview.h>

#include "documents/documenttemplates.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "documents/zelmor/zelmorfiledocuments.h"
#include "documenttestsupport.h"

namespace {

// Five templates come from RegisterDocumentTemplates at level 3 and a sixth is built by hand. Ten
// names are then put to all six, so the test shows both which template accepts a name and that the
// others refuse it.
TEST(DocumentTemplates, AddressesAndFileNamesChooseTheirTemplate) {
  doctest::AppFixture app;
  wxDocManager manager;
  RegisterDocumentTemplates(&manager, nullptr, 3);
  wxList& templates = manager.GetTemplates();
  // This has to be an assertion that ends the test, because at() below dereferences the node that
  // Item(i) returns, and there is none past the end of the list.
  ASSERT_EQ(templates.GetCount(), 5u) << "all files, device, motor, oscilloscope, update; no second-family extensions";
  auto at = [&](size_t i) { return static_cast<wxDocTemplate*>(templates.Item(i)->GetData()); };
  EXPECT_EQ(at(0)->GetFileFilter(), wxT("*.zel;*.zelmot;*.zovadura;*.?;*.?"));
  EXPECT_EQ(at(0)->GetDescription(), wxT("all Inverter files"));
  EXPECT_EQ(at(1)->GetDocClassInfo(), wxCLASSINFO(ZelmorDeviceDocument));
  EXPECT_EQ(at(2)->GetDocClassInfo(), wxCLASSINFO(ZelmorMotorDocument));
  EXPECT_EQ(at(3)->GetDocClassInfo(), wxCLASSINFO(ZelmorOscilloscopeDocument));
  EXPECT_EQ(at(3)->GetDefaultExtension(), wxT("zovadura"));
  EXPECT_EQ(at(3)->GetDocumentName(), wxT("Oscilloscope"));
  EXPECT_EQ(at(3)->GetDescription(), wxT("oscilloscope files"));
  EXPECT_EQ(at(4)->GetDocClassInfo(), wxCLASSINFO(zelmorDownloadDocument));
  EXPECT_EQ(at(4)->GetDefaultExtension(), wxT("zeldownload"));

  // The wxDocTemplate constructor adds the object to the manager's list, although this one lives
  // on the stack.
  QuendalDocTemplate second(&manager, wxT("second"), wxT("*.qq"), wxString(), wxT("qq"), wxT("Product2"),
                            wxT("Inverter View"), nullptr);
  struct Case {
    const char* name;
    int matching;  // index among all, device, motor, oscilloscope, update, second; -1 none
  } cases[] = {
      {"serial.auto:/dev/rfcomm0", 1},
      {"tcp.spf:192.168.0.7", 1},
      {"serial.spf:/dev/ttyUSB0", 1},
      {"serial.drivesupport:/dev/ttyS0", 5},
      {"/home/user/pump.zel", 1},
      {"/home/user/motor.zelmot", 2},
      {"/home/user/run.zovadura", 3},
      {"/home/user/site.zeldownload", 4},
      {"/home/user/x.qq", 5},
      {"/home/user/notes.txt", -1},
  };
  for (const Case& c : cases) {
    const wxString name = wxString::FromUTF8(c.name);
    for (int i = 0; i < 6; ++i) {
      wxDocTemplate* t = i < 5 ? at(static_cast<size_t>(i)) : &second;
      const bool expected = i == c.matching;
      // The comparison works both ways: a name with index -1 must be refused by all six. Index 0
      // appears in no case, so pump.zel has to reach template 1 and be refused by template 0, even
      // though the filter of template 0 lists *.zel.
      EXPECT_EQ(t->FileMatchesTemplate(name), expected) << c.name << " template " << i;
    }
  }
  EXPECT_EQ(at(0)->CreateDocument(wxT("/home/user/pump.zel"), wxDOC_SILENT), nullptr);
  // The manager deletes the templates still in its list when it is destroyed, so the stack object
  // must have left the list by then.
  manager.DisassociateTemplate(&second);
}

// One level lower than in the test above, the same call registers four templates instead of five.
TEST(DocumentTemplates, TheUpdateTemplateNeedsLevelThree) {
  doctest::AppFixture app;
  wxDocManager manager;
  RegisterDocumentTemplates(&manager, nullptr, 2);
  EXPECT_EQ(manager.GetTemplates().GetCount(), 4u);
}

}  // namespace
