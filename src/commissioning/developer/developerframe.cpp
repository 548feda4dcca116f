/*
 * Hosts the same developer panel in two places, a separate frame and a pane of the main window.
 * Each host creates the panel in its CreateLayout with the document it has at that time. Later
 * document changes go through SetDocument, which updates the base class first and then the panel.
 * The frame also restores its geometry when it is built and saves it when it is destroyed.
 */
#include "commissioning/developer/developerframe.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "commissioning/developer/developerpanel.h"
#include "commissioning/developer/developertexts.h"
#include "qvx/text/qvxstocktexts.h"
#include "widgets/windows/tipwindow.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_CLASS(DeveloperFrame, InverterDocViewFrame);
// Dynamic creation uses the private default constructor, which builds no layout; panel_ is then
// null.
wxIMPLEMENT_DYNAMIC_CLASS(DeveloperMainPanel, MainPanelWithGradient);

// --- DeveloperFrame ---------------------------------------------------------------

DeveloperFrame::DeveloperFrame(InverterDocument* document, wxView* view, wxWindow* parent, const wxString& title,
                               const wxString& name)
    : InverterDocViewFrame(document, view, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_FRAME_STYLE, name) {
  qvx::SetAppIcon(this);
  CreateMenuBar();
  CreateLayout();
  // Comes after CreateLayout, whose size hints resize the frame, and before the restore, so that a
  // stored geometry has the last word.
  SetSize(800, 550);
  // The stored geometry, then one pixel higher, which lays the frame out again.
  qvx::RestoreWindowGeometry(this);
  const wxSize size = GetSize();
  SetSize(size.x, size.y + 1);
  Bind(wxEVT_MENU, &DeveloperFrame::OnExit, this, kExitId);
}

// The destructor body runs before the base classes are torn down, so the window still has its size
// and position to save.
DeveloperFrame::~DeveloperFrame() { qvx::SaveWindowGeometry(this); }

void DeveloperFrame::CreateMenuBar() {
  auto* menu = new wxMenu;
  menu->Append(kExitId, qvx::stock::MenuFileExitWindow.GetText(), qvx::stock::HelpFileExitWindow.GetText());
  auto* bar = new wxMenuBar;
  bar->Append(menu, developer::text::FrameMenu.GetText());
  SetMenuBar(bar);
}

void DeveloperFrame::CreateLayout() {
  auto* content = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
                              wxS("panel"));
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(content, 1, wxEXPAND, 0);
  auto* contentSizer = new wxBoxSizer(wxVERTICAL);
  // The content panel is the parent and deletes this panel along with itself; panel_ only refers
  // to it.
  panel_ = new DeveloperPanel(GetInverterDocument(), content, wxS("panel"));
  contentSizer->Add(panel_, 1, wxEXPAND | wxALL, 10);
  content->SetSizer(contentSizer);
  SetSizer(frameSizer);
  // Shrinks the frame to its contents and makes that its minimum size.
  frameSizer->SetSizeHints(this);
  Layout();
}

void DeveloperFrame::SetDocument(wxDocument* document) {
  InverterDocViewFrame::SetDocument(document);
  // The base class has taken the new document by now, so the getter yields it in the frame's own
  // document type. Before CreateLayout there is no panel to tell.
  if (panel_ != nullptr) panel_->SetDocument(GetInverterDocument());
}

void DeveloperFrame::OnExit(wxCommandEvent&) {
  // Done first, so that the panel has let go of the document before closing begins.
  SetDocument(nullptr);
  Close(false);
}

// --- DeveloperMainPanel -------------------------------------------------------------

DeveloperMainPanel::DeveloperMainPanel(InverterDocument* document, wxWindow* parent, const wxString& name)
    : MainPanelWithGradient(document, parent, 1, name) {
  CreateLayout();
}

void DeveloperMainPanel::CreateLayout() {
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->AddSpacer(40);
  wxWindow* title = CreateTitle(developer::text::PaneTitle.GetText());
  main->Add(title, 0, wxLEFT | wxRIGHT, 40);
  // The height of one text line serves as the gap, so it grows with the font.
  const int line = GetTextExtent(wxS("M")).y;
  main->AddSpacer(line);
  sizer_ = new wxBoxSizer(wxHORIZONTAL);
  panel_ = new DeveloperPanel(GetDocument(), this, wxS("panel"));
  sizer_->Add(panel_, 1, wxEXPAND | wxALL, 2);
  main->Add(sizer_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 40);
  main->SetSizeHints(this);
  SetSizer(main);
  Layout();
}

void DeveloperMainPanel::SetDocument(InverterDocument* document) {
  MainPanelWithGradient::SetDocument(document);
  // The panel is missing when the object came from the default constructor.
  if (panel_ != nullptr) panel_->SetDocument(document);
}
