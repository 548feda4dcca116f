// A schematic page file read into a panel as the main window shows it: the
// page's own attributes (name, automatic scale and its bounds, background
// picture) and every "control" made into an item by the registered
// factories (CreateControl), bound to a document opened from the shipped
// parameter file, or to none. Needs an X display (Xvfb): items are windows.
//
// What must hold:
// - a page the XML reader refuses gives one message and no item;
// - every control gives at most one item, and every item is made;
// - the page stays within the sides a window can have and its scaled
//   picture within kMaxPageSide, also after a resize;
// - reading the page again (its Reload command) gives the same name, items
//   and messages.
//
// Input: [flags] then the page file. Flags bit 0: no document; bit 1: the
// window is small (200 x 150), else 1000 x 700.
#include <unistd.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../accesslevel.h"
#include "../display.h"
#include "app/startup/programfiles.h"
#include "controls/items/controlitem.h"
#include "controls/items/controlitemfactory.h"
#include "controls/schematic/schematicmainpanel.h"
#include "documents/zelmor/zelmordevicedocument.h"
#include "platform/toolkit.h"
#include "qvx/config/qvxappservices.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/files/qvxxmlparser.h"

namespace {

class Services : public qvx::AppServices {
 public:
  int GetAccessLevel() const override { return 2; }
  wxString GetResourcePath(const wxString& name) const override {
    return wxString::FromUTF8(QV_SOURCE_ROOT "/resources/") + name;
  }
};

// The sides X windows can have.
constexpr int kMaxWindowSide = 32767;
constexpr int kMaxPageSide = 16384;

struct World {
  wxString folder;  // the program folder, with "schematics" in it
  wxFrame* frame = nullptr;
  ZelmorDeviceDocument* document = nullptr;
  qvx::MessageCapture* capture = nullptr;
};

// The link to the resources goes first, so that nothing behind it is removed.
void RemoveFolder(const wxString& folder) {
  ::unlink((folder + wxT("/resources")).utf8_str());
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

World& TheWorld() {
  static World* const world = [] {
    qv::platform::UseVisibleScrollBars();
    fuzzsupport::StartOnDisplay("schematicpage_fuzz");
    wxInitAllImageHandlers();
    RegisterControlItems();
    qvx::SetAppServices(new Services);
    qvx::ResText::SetResourcesDir(wxString::FromUTF8(QV_SOURCE_ROOT "/resources"));
    auto* made = new World;
    made->capture = new qvx::MessageCapture;
    made->folder = wxFileName::GetTempDir() + wxString::Format(wxT("/schematicpage_fuzz.%ld"), long(getpid()));
    const wxString pages = made->folder + wxT("/schematics");
    if (!wxFileName::Mkdir(pages, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) std::abort();
    std::atexit([] { RemoveFolder(TheWorld().folder); });
    // The shipped pictures, so that the shipped pages are read whole, and two of
    // the fuzz run's own.
    wxArrayString shipped;
    wxDir::GetAllFiles(wxString::FromUTF8(QV_SOURCE_ROOT "/schematics"), &shipped, wxT("*.png"), wxDIR_FILES);
    for (const wxString& file : shipped) wxCopyFile(file, pages + wxT("/") + wxFileName(file).GetFullName());
    wxImage background(400, 300);
    background.SetRGB(wxRect(0, 0, 400, 300), 200, 210, 220);
    if (!background.SaveFile(pages + wxT("/bg.png"), wxBITMAP_TYPE_PNG)) std::abort();
    wxImage small(8, 6);
    small.SetRGB(wxRect(0, 0, 8, 6), 250, 0, 0);
    if (!small.SaveFile(pages + wxT("/small.png"), wxBITMAP_TYPE_PNG)) std::abort();
    // The program's pictures, which tool items take from "resources".
    if (symlink(QV_SOURCE_ROOT "/resources", (made->folder + wxT("/resources")).utf8_str()) != 0) std::abort();
    app::SetProgramFolder(made->folder);
    made->frame = new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(0, 0), wxSize(1000, 700));
    made->frame->Show();
    made->document = new ZelmorDeviceDocument;
    if (!made->document->OnOpenDocument(wxString::FromUTF8(QV_SOURCE_ROOT "/files/01.52.defaultrss"))) std::abort();
    made->capture->Clear();
    fuzzsupport::Pump();
    return made;
  }();
  return *world;
}

bool WithinWindowSides(const wxSize& size) {
  return size.x >= -1 && size.y >= -1 && size.x <= kMaxWindowSide && size.y <= kMaxWindowSide;
}

void CheckSizes(SchematicMainPanel& panel) {
  if (!WithinWindowSides(panel.GetSize()) || !WithinWindowSides(panel.GetPaneWindow()->GetVirtualSize())) {
    std::abort();
  }
  const wxImage& scaled = panel.GetScaledPicture();
  if (scaled.IsOk() && (scaled.GetWidth() > kMaxPageSide || scaled.GetHeight() > kMaxPageSide)) std::abort();
  // An item takes the size its page gives it ("width", "height"), however
  // large: the toolkit clips its window, and nothing is drawn beyond the
  // screen, so only its creation is checked.
  for (ControlItem* item : panel.GetItems()) {
    if (!item->IsCreated()) std::abort();
  }
}

struct Reading {
  wxString name;
  std::vector<wxString> items;  // class name, position, size
  std::vector<wxString> messages;
};

Reading Read(SchematicMainPanel& panel, const qvx::MessageCapture& capture) {
  Reading reading;
  reading.name = panel.GetName();
  for (ControlItem* item : panel.GetItems()) {
    const wxRect rect(item->GetPosition(), item->GetSize());
    reading.items.push_back(wxString(item->GetClassInfo()->GetClassName()) +
                            wxString::Format(wxT(" %d,%d %dx%d"), rect.x, rect.y, rect.width, rect.height));
  }
  for (const qvx::MessageRequest& request : capture.Messages()) reading.messages.push_back(request.message);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size < 1 || size > 16384) return 0;
  const uint8_t flags = data[0];
  const wxString page = world.folder + wxT("/schematics/page.xml");
  {
    wxFFile file(page, wxT("wb"));
    if (!file.IsOpened() || file.Write(data + 1, size - 1) != size - 1 || !file.Close()) std::abort();
  }
  const wxSize windowSize = (flags & 2) ? wxSize(200, 150) : wxSize(1000, 700);
  world.frame->SetClientSize(windowSize);
  world.capture->Clear();
  InverterDocument* document = (flags & 1) ? nullptr : world.document;
  auto* panel = new SchematicMainPanel(wxFileName(wxT("schematics/page.xml")), document, world.frame, wxID_ANY,
                                       wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
  panel->GetPaneWindow()->SetSize(world.frame->GetClientSize());
  fuzzsupport::Pump();
  CheckSizes(*panel);

  qvx::XmlResults results;
  const qvx::XmlNode root = qvx::XmlNode::ParseFile(page, wxT("schematic"), &results);
  const Reading first = Read(*panel, *world.capture);
  if (root.IsEmpty()) {
    if (first.messages.size() != 1 || !first.items.empty()) std::abort();
  } else if (first.items.size() > static_cast<size_t>(root.CountChildNodes(wxT("control")))) {
    std::abort();
  }

  // Another size, then the page read again in place.
  panel->GetPaneWindow()->SetSize(wxSize(windowSize.x + 300, windowSize.y + 200));
  fuzzsupport::Pump();
  CheckSizes(*panel);
  panel->GetPaneWindow()->SetSize(windowSize);
  fuzzsupport::Pump();
  world.capture->Clear();
  wxCommandEvent reload(wxEVT_MENU, SchematicIds::kReload);
  panel->GetEventHandler()->ProcessEvent(reload);
  fuzzsupport::Pump();
  CheckSizes(*panel);
  const Reading second = Read(*panel, *world.capture);
  if (second.name != first.name || second.items.size() != first.items.size() ||
      second.messages != first.messages) {
    std::abort();
  }
  panel->GetPaneWindow()->Destroy();
  fuzzsupport::Pump();
  return 0;
}
