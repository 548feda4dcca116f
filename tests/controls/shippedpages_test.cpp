// Every page we ship on the drives it is meant for: the main family's pages
// on the simulated drive and on the drive emulator over TCP, the second
// family's on the drives of our drive-support library, in English and
// German. Each page is well-formed for xmllint with its background beside
// it; each control becomes its item (none hidden by "quietfail", none a
// stand-in); every value a page shows comes from the drive within 2 s of
// the page's first refresh; and the names the items show are the drive's
// descriptions in the interface language.

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "controls/items/controlitem.h"
#include "controls/items/controlitemclickable.h"
#include "controls/items/controlitemtext.h"
#include "controls/controlswindows.h"
#include "controls/schematic/schematicmainpanel.h"
#include "documents/emulateddrive.h"
#include "documents/inverterdocument.h"
#include "mainframe/mainframetestsupport.h"
#include "model/parameterkeys.h"
#include "model/zelmorparametertemplates.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/files/qvxxmlparser.h"
#include "quendal/quendaldevicedocument.h"
#include "quendal/quendaleparametertemplates.h"
#include "quendal/quendalparametertemplates.h"

namespace {

// Records which parameters the document reported as changed.
class ChangeRecorder : public wxEvtHandler {
 public:
  ChangeRecorder() { Bind(wxEVT_COMMAND_ENTER, [this](wxCommandEvent& e) { changed.insert(e.GetInt()); }); }
  std::set<uint32_t> changed;
};

// The ids an item shows: its parameter, the curves of a recorder, the
// limits of a bar.
std::vector<uint32_t> ShownIds(const qvx::PropertyMap& attributes) {
  std::vector<uint32_t> ids;
  for (const wxChar* key : {wxT("paramobjid"), wxT("id1"), wxT("id2"), wxT("id3"), wxT("id4"), wxT("maxValueID"),
                            wxT("idControl")}) {
    const uint32_t id = attributes.GetULong(key, 0);
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

// Values the PC holds itself (pseudo parameters, the manual-control
// parameters): never read from a drive.
bool HeldByThePc(uint32_t id) { return (id >> 16) == 1 || (id >> 16) == 13; }

// Values the document reports to its windows only when they change: the
// parameters (read with the drive's data at connect) and the error words.
bool ToldWhenChanged(uint32_t id) {
  return (id >> 16) == 2 || id == 0x70075 || id == 0x70076 || id == 0x70077 || id == 0x7008D;
}

class ShippedPagesTest : public mftest::MainFrameTest {
 protected:
  ShippedPagesTest() {
    RegisterControlsWindows(app::GetWindowFactories());
    QuendalRegisterDocuments();
    // The program's texts name the second family's files, which gives its
    // documents their templates.
    EXPECT_TRUE(qvx::ResText::LoadTexts(wxT("en_US"), nullptr));
    manager_ = std::make_unique<qvx::DocManager>();
    RegisterDocumentTemplates(manager_.get(), wxCLASSINFO(InverterViewMain), app::AccessLevels::Get());
  }
  ~ShippedPagesTest() override {
    app::ResetWindowFactories();
    qvx::ResText::ClearBrandTexts();
  }

  // The document of the drive once its data is complete; null (with the
  // state it stopped in) otherwise.
  InverterDocument* OpenDrive(const wxString& address) {
    auto* doc = dynamic_cast<InverterDocument*>(manager_->CreateDocument(address, wxDOC_SILENT));
    if (doc == nullptr) return nullptr;
    const bool complete = mftest::PumpUntil([&] {
      return doc->GetState() == InverterDocument::kStateComplete || doc->GetState() == InverterDocument::kStateFailed;
    }, 60);
    if (complete && doc->GetState() == InverterDocument::kStateComplete) return doc;
    ADD_FAILURE() << address << " stopped in state " << doc->GetState() << (messages.empty() ? wxString() : wxT(": ") + messages.front());
    return nullptr;
  }

  // Reads the page on the document and checks it as the file header says.
  void CheckPage(const char* name, InverterDocument* doc) {
    SCOPED_TRACE(name);
    const wxString file = wxString::FromUTF8(QV_SOURCE_ROOT "/schematics/") + name + wxT(".xml");
    EXPECT_EQ(std::system(("xmllint --noout '" + std::string(file.utf8_str()) + "'").c_str()), 0);
    const qvx::XmlNode root = qvx::XmlNode::ParseFile(file, wxS("schematic"));
    ASSERT_FALSE(root.IsEmpty());
    auto* window = new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(0, 0), wxSize(1000, 700));
    window->Show();
    messages.clear();
    ChangeRecorder recorder;
    auto* panel = new SchematicMainPanel(wxFileName(wxString(wxT("schematics/")) + name + wxT(".xml")), doc, window,
                                         wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
    panel->GetPaneWindow()->SetSize(window->GetClientSize());
    mftest::Pump(20);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(panel->GetPicture().IsOk()) << "the background beside the page";
    const int controls = root.CountChildNodes(wxS("control"));
    for (int i = 0; i < controls; ++i) {
      const wxString* quiet = root.GetChildNode(wxS("control"), i).GetAttribute(wxS("quietfail"));
      EXPECT_EQ(quiet, nullptr) << "control " << i << " hides itself when it fails";
    }
    EXPECT_EQ(panel->GetItems().size(), static_cast<size_t>(controls)) << "every control became its item";
    std::set<uint32_t> wanted;
    ControlItemStatus* status = nullptr;
    for (ControlItem* item : panel->GetItems()) {
      EXPECT_EQ(dynamic_cast<ControlItemDummy*>(item), nullptr) << "a stand-in for " << item->GetParameterId();
      if (auto* s = dynamic_cast<ControlItemStatus*>(item)) status = s;
      for (uint32_t id : ShownIds(item->GetProperties())) {
        if (HeldByThePc(id) || ToldWhenChanged(id)) {
          EXPECT_TRUE(doc->HasParameterProperty(id, qvx::pkey::kValue)) << std::hex << id;
          EXPECT_FALSE(doc->IsParameterPropertyModified(id, qvx::pkey::kValue)) << std::hex << id;
        } else {
          wanted.insert(id);
          doc->AddListener(&recorder, 1, id);
        }
      }
    }
    // The refresh of the main window asks for the page's values every second.
    const auto start = std::chrono::steady_clock::now();
    std::set<uint32_t> missing;
    do {
      panel->Update();
      mftest::Pump(250);
      missing.clear();
      for (uint32_t id : wanted) {
        if (recorder.changed.count(id) == 0) missing.insert(id);
      }
    } while (!missing.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
    for (uint32_t id : missing) ADD_FAILURE() << "no value within 2 s for 0x" << std::hex << id;
    if (status != nullptr) {
      EXPECT_FALSE(status->GetField()->GetValue().empty()) << "the drive's state";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    doc->RemoveListener(&recorder);
    panel->GetPaneWindow()->Destroy();
    window->Destroy();
    mftest::Pump(0);
  }
};

// The description tables are read once per process: a document opened
// after a change of language reads them again in the new one.
void ForgetTemplates() {
  ZelmorParameterTemplates::Invalidate();
  QuendalParameterTemplates::ResetLoaded();
  QuendalEParameterTemplates::ResetLoaded();
}

struct Label {
  uint32_t id;
  const char* en;
  const char* de;
};

struct PageOnDrive {
  const char* drive;  // "simulator", "emulator", or a drive-support address
  std::vector<const char*> pages;
  std::vector<Label> labels;  // names the pages' items show
};

// In each language we ship, the names the items take from the drive's
// descriptions read in that language.
TEST_F(ShippedPagesTest, EveryItemOfEveryPageShowsAValueOnItsDrive) {
  const std::vector<Label> manual = {
      {0xD005C, "Manual control off", "Manuelle Steuerung Aus"},
      {0xD005D, "Setpoint", "Sollwert"},
      {0xD005E, "Enable", "Freigabe"},
  };
  std::vector<Label> second = manual;
  second.push_back({0x70101, "Output speed", "Ausgangsdrehzahl"});
  second.push_back({0x70102, "Output current", "Ausgangsstrom"});
  const PageOnDrive table[] = {
      {"simulator", {"cockpit", "standard"}, manual},
      {"emulator", {"cockpit", "standard"}, manual},
      {"serial.drivesupport:COM51[1]", {"cockpit2"}, second},
      {"serial.drivesupport:COM52[2]", {"cockpit3"}, second},
  };
  for (const char* language : {"de_DE", "en_US"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(qvx::ResText::LoadTexts(wxString::FromUTF8(language), nullptr));
    const bool german = std::string(language) == "de_DE";
    for (const PageOnDrive& row : table) {
      SCOPED_TRACE(row.drive);
      ForgetTemplates();
      doctest::Drive emulator;
      wxString address = wxString::FromUTF8(row.drive);
      if (address == wxT("simulator")) {
        address = wxT("simulator.spf:");
      } else if (address == wxT("emulator")) {
        ASSERT_TRUE(emulator.Start(doctest::Link::kTcp));
        address = emulator.Address();
      }
      InverterDocument* doc = OpenDrive(address);
      ASSERT_NE(doc, nullptr);
      for (const Label& label : row.labels) {
        EXPECT_EQ(doc->GetParameterLabel(label.id), wxString::FromUTF8(german ? label.de : label.en))
            << std::hex << label.id;
      }
      for (const char* page : row.pages) CheckPage(page, doc);
      CloseEverything();
    }
  }
  ForgetTemplates();
}

}  // namespace
