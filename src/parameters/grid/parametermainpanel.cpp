/*
 * Builds the main page for one filter group: a headline with picture and title, the parameter
 * grid, and for the lookup group a small read-only table below it. The constructor creates the
 * controls first and then registers with the document for four ids, whose changes arrive in
 * OnNotify. From there the title, the grid or the table is brought up to date. The value of the
 * selector parameter decides whether the table is visible and whether it has two or three rows. A
 * panel without a document gets an empty title and an unfilled grid.
 */
#include "parameters/grid/parametermainpanel.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include "app/startup/windowfactories.h"
#include "app/startup/zelmorpc.h"
#include "documents/inverterdocument.h"
#include "model/parameterkeys.h"
#include "parameters/grid/parametergrid.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/values/qvxvaluetable.h"
#include "widgets/windows/popupmenu.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/windows/windowgeometry.h"

namespace pkey = qvx::pkey;

namespace {

// Ids hold the group in the upper 16 bits and the index in the lower: 0x2016E is group 2, index
// 366.
constexpr uint32_t kSelector = 0x2016E;
constexpr uint32_t kHeaderChanged = 0x180000;
// Indexed by table row. The first two belong to group 24 and the third, 0x192710, to group 25 with
// index 10000, which is why the table is built only if the document has both groups.
constexpr uint32_t kRowIds[] = {0x180001, 0x180006, 0x192710};

// The two tests overlap but differ: 40 shows the table with two rows, while 110, 120 and 210 show
// it with the third row as well.
bool ShowsTable(int v) { return v == 110 || v == 120 || v == 210 || v == 40; }
bool HasThirdRow(int v) { return v == 110 || v == 120 || v == 210; }

}  // namespace

wxIMPLEMENT_CLASS(ParameterMainPanel, MainPanelWithGradient);

ParameterMainPanel::ParameterMainPanel(int filterGroup, InverterDocument* document, wxWindow* parent,
                                       const wxString& name)
    : MainPanelWithGradient(document, parent, 0, name), menu_(this, document), filterGroup_(filterGroup) {
  BuildControls();
  Bind(wxEVT_BUTTON, &ParameterMainPanel::OnCommissioning, this, kIdCommissioning);
  Bind(wxEVT_CONTEXT_MENU, &ParameterMainPanel::OnContextMenu, this);
  Bind(wxEVT_COMMAND_ENTER, &ParameterMainPanel::OnNotify, this, kIdNotify);
  if (document) {
    // Registered after BuildControls, so that title, grid and table exist by the time a
    // notification arrives.
    for (uint32_t id : {InverterDocument::kIdCompareValues, InverterDocument::kIdNames, kSelector, kHeaderChanged}) {
      document->AddListener(this, kIdNotify, id);
    }
  }
}

ParameterMainPanel::~ParameterMainPanel() = default;

void ParameterMainPanel::BuildControls() {
  InverterDocument* doc = GetDocument();
  mainSizer_ = new wxBoxSizer(wxVERTICAL);
  auto* headline = new wxBoxSizer(wxHORIZONTAL);
  const wxString file = wxString::Format(wxT("group%d.png"), filterGroup_);
  const wxString path = ZELMORpc::GetResourcePath(file);
  // A group without a picture file simply has none. A file that exists but cannot be decoded is
  // reported, and the page is built without it.
  if (wxFileName::FileExists(path)) {
    wxImage image;
    if (image.LoadFile(path, wxBITMAP_TYPE_ANY)) {
      headline->Add(new qvx::TransparentStaticBitmap(this, wxID_ANY, wxBitmap(image), wxDefaultPosition,
                                                     wxDefaultSize, 0, wxT("staticBitmap")),
                    0, wxEXPAND | wxRIGHT, 15);
    } else {
      const qvx::ResText* text = qvx::ResText::Find(wxT("Error"), wxT("Application"), wxT("E1102"));
      qvx::ShowErrorMessage(nullptr, text ? text->Format(file, GetLabel(), path)
                                          : wxT("E1102 Tool '") + file + wxT("' invalid bitmap file '") + path +
                                                wxT("'!"));
    }
  }
  title_ = CreateTitle(doc ? doc->GetFilterGroupName(filterGroup_) : wxString());
  headline->Add(title_, 0, wxEXPAND);
  // The height of a letter in the title's font sets the gap below the headline, so the title has
  // to be created first.
  const int h = title_->GetTextExtent(wxT("M")).GetHeight();
  headline->AddStretchSpacer(1);
  if (doc && doc->IsDevice() && filterGroup_ == kLookupGroup) {
    headline->Add(new wxButton(this, kIdCommissioning,
                               qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), wxT("device.comm")),
                               wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("button")),
                  0, wxALIGN_CENTER_VERTICAL);
  }
  mainSizer_->Add(40, 40);
  mainSizer_->Add(headline, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
  mainSizer_->Add(h, h);
  auto* gridSizer = new wxBoxSizer(wxHORIZONTAL);
  grid_ = new ParameterGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("panel"));
  // The grid takes the spare height through its proportion of 1 here and below; the lookup table
  // is added with 0 and keeps its own height.
  gridSizer->Add(grid_, 1, wxEXPAND | wxALL, 10);
  mainSizer_->Add(gridSizer, 1, wxEXPAND | wxLEFT | wxRIGHT, 40);
  if (doc) grid_->ShowFilterGroup(doc, filterGroup_);
  if (doc && filterGroup_ == kLookupGroup && doc->HasGroups24And25()) BuildLookupTable(mainSizer_);
  mainSizer_->Add(40, 40);
  mainSizer_->SetSizeHints(this);
  SetSizer(mainSizer_);
  Layout();
}

// Without a document or a value the result is -1, which is in neither set of values, so the table
// stays hidden.
int ParameterMainPanel::LookupSelector() const {
  InverterDocument* doc = GetDocument();
  return doc ? doc->GetParameterPropertyInt(kSelector, pkey::kValue, -1) : -1;
}

// Reads one row's value afresh from the document, formatted by row: an unsigned number, a plain
// text, or a number with the parameter's unit and precision. A row the table does not currently
// have is ignored.
void ParameterMainPanel::FillLookupRow(int row) {
  InverterDocument* doc = GetDocument();
  if (!doc || !lookupTable_ || row >= lookupTable_->GetNumberRows()) return;
  const uint32_t id = kRowIds[row];
  wxString text;
  if (row == 0) {
    text = wxString::Format(wxT("%lu"), static_cast<unsigned long>(doc->GetParameterPropertyUInt(id, pkey::kValue, 0)));
  } else if (row == 1) {
    text = doc->GetParameterPropertyString(id, pkey::kValue, wxString());
  } else {
    text = qvx::FormatDouble(doc->GetParameterPropertyString(id, pkey::kUnit, wxString()),
                             doc->GetParameterPropertyInt(id, pkey::kPrec, -1), -1, wxString(), wxT(" "), wxString(),
                             doc->GetParameterPropertyDouble(id, pkey::kValue, 0.0));
  }
  lookupTable_->SetCellValue(row, 0, text);
}

void ParameterMainPanel::BuildLookupTable(wxSizer* mainSizer) {
  InverterDocument* doc = GetDocument();
  const int v = LookupSelector();
  // At building time the third row also requires that the document has its parameter.
  const bool three = HasThirdRow(v) && doc->HasParameter(kRowIds[2]);
  lookupSizer_ = new wxBoxSizer(wxVERTICAL);
  lookupTable_ = new wxGrid(this, 6051, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, wxT("grid"));
  lookupTable_->CreateGrid(three ? 3 : 2, 1);
  lookupTable_->SetTabBehaviour(wxGrid::Tab_Leave);
  lookupTable_->SetColLabelSize(0);
  for (int r = 0; r < lookupTable_->GetNumberRows(); ++r) {
    lookupTable_->SetRowLabelValue(r, doc->GetParameterPropertyString(kRowIds[r], pkey::kLabel, wxString()));
  }
  // A sample of 16 characters, put in to measure the column width. The width it gives becomes the
  // minimum, and the fill loop below overwrites the sample.
  lookupTable_->SetCellValue(1, 0, wxT("0123456789abcdef"));
  lookupTable_->SetRowLabelSize(wxGRID_AUTOSIZE);
  lookupTable_->AutoSizeColumn(0, true);
  lookupTable_->SetColMinimalWidth(0, lookupTable_->GetColSize(0));
  for (int r = 0; r < lookupTable_->GetNumberRows(); ++r) FillLookupRow(r);
  lookupTable_->EnableEditing(false);
  lookupTable_->DisableDragRowSize();
  lookupTable_->DisableDragColSize();
  lookupSizer_->Add(lookupTable_, 1, wxEXPAND | wxALL, 10);
  mainSizer->Add(lookupSizer_, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
  // The sizer must already have been added, because Show looks for it among the children of
  // mainSizer.
  mainSizer->Show(lookupSizer_, ShowsTable(v));
}

bool ParameterMainPanel::IsLookupTableShown() const {
  return lookupSizer_ && mainSizer_ && mainSizer_->IsShown(lookupSizer_);
}

// Adapts the table to a new selector value. Going from 110 to 40 keeps it visible but deletes the
// third row; going back appends and fills it again. The tests on the row count keep a repeated
// value from adding or deleting twice.
void ParameterMainPanel::ShowLookupTable(int v) {
  if (!lookupSizer_) return;
  mainSizer_->Show(lookupSizer_, ShowsTable(v));
  if (HasThirdRow(v) && lookupTable_->GetNumberRows() == 2) {
    lookupTable_->AppendRows(1);
    lookupTable_->SetRowLabelValue(2, GetDocument()->GetParameterPropertyString(kRowIds[2], pkey::kLabel, wxString()));
    FillLookupRow(2);
  } else if (!HasThirdRow(v) && lookupTable_->GetNumberRows() == 3) {
    lookupTable_->DeleteRows(2, 1);
  }
  Layout();
}

void ParameterMainPanel::OnCommissioning(wxCommandEvent&) {
  // The window is opened through a registered factory; if none is set, the button does nothing.
  const auto& run = app::GetWindowFactories().selfCommissioning;
  if (run && GetDocument()) run(GetDocument(), this);
}

// Also receives the event that the grid posts for a right click beside its cells. The menu is made
// for the top-level window, where the grid binds its export and whole-list copy commands.
void ParameterMainPanel::OnContextMenu(wxContextMenuEvent&) {
  wxWindow* owner = qvx::GetTopLevelParent(this);
  if (!owner) return;
  qvx::PopupMenu menu(owner);
  ParameterMenu::CreateMenu(GetDocument(), &menu);
  menu.Popup();
}

void ParameterMainPanel::OnNotify(wxCommandEvent& event) {
  InverterDocument* doc = GetDocument();
  if (!doc || !grid_) return;
  // The changed id travels in the event's integer.
  const uint32_t id = static_cast<uint32_t>(event.GetInt());
  if (id == InverterDocument::kIdNames) {
    title_->SetLabel(doc->GetFilterGroupName(filterGroup_));
  } else if (id == InverterDocument::kIdCompareValues) {
    const qvx::ValueTable groups(doc->GetFilterGroupTableText(false, false));
    // New compare values can change the set of groups. If this one is gone, the panel goes over to
    // group -1 and stays there for later notifications, and title and grid both follow.
    if (!groups.HasValue(filterGroup_)) filterGroup_ = -1;
    title_->SetLabel(doc->GetFilterGroupName(filterGroup_));
    grid_->ShowFilterGroup(doc, filterGroup_);
  } else if (id == kSelector && lookupSizer_) {
    ShowLookupTable(LookupSelector());
  } else if (id == kHeaderChanged && lookupTable_) {
    // Holds back repainting until the end of this block, so the rows change together. The bound of
    // 3 in the loop matches the length of kRowIds.
    wxGridUpdateLocker batch(lookupTable_);
    for (int r = 0; r < lookupTable_->GetNumberRows() && r < 3; ++r) FillLookupRow(r);
  }
}
