/*
 * Shows a schematic page in a modal dialog and answers the commands its items send. The
 * constructor works out the nesting depth from the parent chain, binds the command handler,
 * creates the panel and then sets title and geometry. OnCommand opens the next modal dialog with
 * this one as parent, which is how the depth count carries on.
 */
#include "controls/schematic/schematicdialog.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include <memory>

#include "app/startup/windowfactories.h"
#include "controls/schematic/schematicmainpanel.h"
#include "documents/inverterdocument.h"
#include "qvx/values/qvxcallstring.h"
#include "qvx/docview/qvxdocview.h"
#include "qvx/threads/qvxevents.h"
#include "qvx/text/qvxmessage.h"
#include "widgets/windows/windowgeometry.h"

wxIMPLEMENT_ABSTRACT_CLASS(SchematicDialog, wxDialog);

long SchematicDialog::DefaultStyle() {
  return wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX |
         wxCLIP_CHILDREN;
}

SchematicDialog::SchematicDialog(InverterDocument* document, const wxString& fileName, wxWindow* parent,
                                 wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                                 long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name), document_(document) {
  for (wxWindow* w = parent; w != nullptr; w = w->GetParent()) {
    // The nearest schematic dialog already holds the count of those below it, so the walk stops
    // there.
    if (auto* below = dynamic_cast<SchematicDialog*>(w)) {
      depth_ = below->GetDepth() + 1;
      break;
    }
  }
  qvx::SetAppIcon(this);
  Bind(qvxEVT_COMMAND, &SchematicDialog::OnCommand, this);
  CreateContent(fileName);
  // Comes after CreateContent because loading the page gives the panel the name used here.
  if (title.empty()) {
    const wxString documentName = document_ ? document_->GetUserReadableName() : wxString();
    SetTitle(qvx::DocumentWindowTitle(documentName, panel_->GetName(), qvx::GetAppDisplayName()));
  }
  // The starting size is set first so that restoring a stored geometry can replace it.
  SetSize(wxSize(850, 600));
  qvx::RestoreWindowGeometry(this);
}

SchematicDialog::~SchematicDialog() { qvx::SaveWindowGeometry(this); }

void SchematicDialog::CreateContent(const wxString& fileName) {
  // A name that leads out of the folder gets an empty page.
  const wxString page = SchematicPageName(fileName);
  panel_ = new SchematicMainPanel(page.empty() ? wxFileName() : wxFileName(wxS("schematics/") + page), document_,
                                  this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The panel sits in a scrolled window of its own, so that window is what the sizer manages.
  sizer->Add(panel_->GetPaneWindow(), 1, wxEXPAND);
  SetSizer(sizer);
  panel_->Show();
  panel_->SetFocus();
}

void SchematicDialog::OnCommand(wxCommandEvent& event) {
  const qvx::CallString call(event.GetString());
  if (call.GetArgCount() != 1) return;
  if (call.GetName() == wxS("parameter")) {
    const auto& factory = app::GetWindowFactories().parameterDialog;
    if (!factory) return;
    wxDialog* dialog = factory(document_, static_cast<uint32_t>(call.GetArgAsLong()), this, wxS("frame"));
    if (dialog == nullptr) return;
    dialog->ShowModal();
    // The dialog comes from the factory as a pointer and has to be destroyed after its modal loop,
    // unlike the stack object further down.
    dialog->Destroy();
  } else if (call.GetName() == wxS("schematic")) {
    // Pages may open each other in a ring; the depth bound ends it.
    if (depth_ >= kMaxSchematicDialogDepth || SchematicPageName(call.GetArg()).empty()) return;
    SchematicDialog dialog(document_, call.GetArg(), this, wxID_ANY, wxString(), wxDefaultPosition,
                           wxDefaultSize, DefaultStyle(), wxS("frame"));
    dialog.ShowModal();
  }
}
