// The window settings of the user's configuration file as the windows take
// them back: a frame's position, size and state (RestoreWindowGeometry), a
// grid's and a report list's column widths (RestoreGridColumnWidths,
// RestoreListColumnWidths). Needs an X display (Xvfb).
//
// What must hold: a frame the settings moved lies on a display, no larger
// than its work area; every restored column is at least the narrowest width
// and at most the display's width; widths saved and restored again are the
// same.
//
// Input: the file's text, read as the program reads its own
// (CreateConfiguration).
#include <wx/app.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../accesslevel.h"
#include "../display.h"
#include "../configfile.h"
#include "qvx/config/qvxconfig.h"
#include "widgets/windows/columnpersistence.h"
#include "widgets/windows/windowgeometry.h"

namespace {

struct World {
  wxFrame* frame = nullptr;
  wxGrid* grid = nullptr;
  wxListCtrl* list = nullptr;
};

const wxRect kStart(100, 80, 640, 480);
constexpr int kGridColumns = 6;
constexpr int kListColumns = 4;

World& TheWorld() {
  static World* const world = [] {
    fuzzsupport::StartOnDisplay("windowsettings_fuzz");
    auto* made = new World;
    made->frame = new wxFrame(nullptr, wxID_ANY, wxT("settings"), kStart.GetPosition(), kStart.GetSize(), wxDEFAULT_FRAME_STYLE,
                              wxT("Fuzz"));
    made->grid = new wxGrid(made->frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 200), wxWANTS_CHARS, wxT("FuzzGrid"));
    made->grid->CreateGrid(3, kGridColumns);
    made->list = new wxListCtrl(made->frame, wxID_ANY, wxPoint(0, 220), wxSize(600, 200), wxLC_REPORT, wxDefaultValidator,
                                wxT("FuzzList"));
    for (int c = 0; c < kListColumns; ++c) made->list->AppendColumn(wxString::Format(wxT("c%d"), c));
    made->frame->Show();
    fuzzsupport::Pump();
    return made;
  }();
  return *world;
}

// The widest a column may be: the display the window is on, or the first.
int DisplayWidth(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry().GetWidth();
}

std::vector<int> GridWidths(wxGrid* grid) {
  std::vector<int> widths;
  for (int c = 0; c < grid->GetNumberCols(); ++c) widths.push_back(grid->GetColSize(c));
  return widths;
}

std::vector<int> ListWidths(wxListCtrl* list) {
  std::vector<int> widths;
  for (int c = 0; c < list->GetColumnCount(); ++c) widths.push_back(list->GetColumnWidth(c));
  return widths;
}

void Reset(World& world) {
  if (world.frame->IsMaximized()) world.frame->Maximize(false);
  world.frame->SetSize(kStart);
  for (int c = 0; c < kGridColumns; ++c) world.grid->SetColSize(c, 80);
  for (int c = 0; c < kListColumns; ++c) world.list->SetColumnWidth(c, 80);
  fuzzsupport::Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size > 8192) return 0;
  Reset(world);
  wxConfigBase* config = fuzzsupport::ReadConfiguration("windowsettings_fuzz", data, size);
  delete wxConfigBase::Set(config);

  qvx::RestoreWindowGeometry(world.frame);
  fuzzsupport::Pump();
  const wxRect rect = world.frame->GetRect();
  if (!world.frame->IsMaximized() && rect != kStart) {
    const int display = qvx::FindDisplay(rect);
    if (display < 0) std::abort();
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    if (rect.width > area.width || rect.height > area.height) std::abort();
  }

  qvx::RestoreGridColumnWidths(world.grid);
  qvx::RestoreListColumnWidths(world.list);
  const std::vector<int> grid = GridWidths(world.grid);
  const std::vector<int> list = ListWidths(world.list);
  const int widest = DisplayWidth(world.frame);
  for (int w : grid) {
    if (w < world.grid->GetColMinimalAcceptableWidth() || w > widest) std::abort();
  }
  for (int w : list) {
    if (w < qvx::kMinRestoredColumnWidth || w > widest) std::abort();
  }

  // Saved into an empty configuration and restored again: the same widths.
  wxMemoryInputStream nothing("", 0);
  delete wxConfigBase::Set(new wxFileConfig(nothing, wxConvUTF8));
  qvx::SaveGridColumnWidths(world.grid);
  qvx::SaveListColumnWidths(world.list);
  for (int c = 0; c < kGridColumns; ++c) world.grid->SetColSize(c, 33);
  for (int c = 0; c < kListColumns; ++c) world.list->SetColumnWidth(c, 33);
  qvx::RestoreGridColumnWidths(world.grid);
  qvx::RestoreListColumnWidths(world.list);
  if (GridWidths(world.grid) != grid || ListWidths(world.list) != list) std::abort();
  delete wxConfigBase::Set(nullptr);
  return 0;
}
