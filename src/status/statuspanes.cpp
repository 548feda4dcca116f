/*
 * Shows the status contents as titled panes inside another window instead of in frames of their
 * own. Three panes create a content panel and let TitledLayout arrange it below the title; a new
 * document goes to the base class first and then to that panel. The pane of actual values has no
 * content panel: it creates its rows directly on itself and registers them as control items.
 */
#include "status/statuspanes.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "documents/inverterdocument.h"
#include "model/parameteridlist.h"
#include "status/deviceutilizationpanel.h"
#include "status/errorstatepanel.h"
#include "status/multipumppanel.h"
#include "status/statusrowlayout.h"
#include "status/statusrows.h"
#include "status/statustexts.h"
#include "widgets/windows/tipwindow.h"

// Dynamic creation uses a default constructor. A pane made that way has not run the constructors
// below that create content_, which is why SetDocument and Update test it for null.
wxIMPLEMENT_DYNAMIC_CLASS(MultiPumpMainPanel, MainPanelWithGradient);
wxIMPLEMENT_DYNAMIC_CLASS(DeviceUtilizationMainPanel, MainPanelWithGradient);
wxIMPLEMENT_DYNAMIC_CLASS(ErrorStateMainPanel, MainPanelWithGradient);
wxIMPLEMENT_DYNAMIC_CLASS(ActualValuesMainPanel, MainPanelWithControlItems);

namespace {

// Spacer 40, the title with 40 px left and right, a line of the title's
// font, then the content (2 px all round) with 40 px left, right and bottom.
template <class Content>
wxBoxSizer* TitledLayout(MainPanelWithGradient* pane, const wxString& title, Content* content) {
  // `content` must already be a child of `pane`, as its minimum size enters the hints set below.
  // The returned sizer belongs to the main sizer, so the caller must not delete it.
  auto* main = new wxBoxSizer(wxVERTICAL);
  wxWindow* titleText = pane->CreateTitle(title);
  // The gap follows the title's font. With a title and an M both 24 px high, the content starts at
  // 40 + 24 + 24 + 2 = 90 px.
  const int line = titleText->GetTextExtent(wxS("M")).y;
  main->AddSpacer(40);
  main->Add(titleText, 0, wxLEFT | wxRIGHT, 40);
  main->Add(line, line);
  auto* contentSizer = new wxBoxSizer(wxHORIZONTAL);
  contentSizer->Add(content, 1, wxEXPAND | wxALL, 2);
  main->Add(contentSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 40);
  main->SetSizeHints(pane);
  pane->SetSizer(main);
  pane->Layout();
  return contentSizer;
}

}  // namespace

MultiPumpMainPanel::MultiPumpMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID, const wxPoint&,
                                       const wxSize&, long, const wxString& name)
    : MainPanelWithGradient(document, parent, 1, name) {
  // Created before the layout call, which needs it as an argument; the id, position, size and
  // style parameters are ignored.
  content_ = new MultiPumpPanel(document, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
  contentSizer_ = TitledLayout(this, statustext::AppMenu(wxS("tool.multipump")), content_);
}

// Null is passed on too, so that pane and content agree on having no document.
void MultiPumpMainPanel::SetDocument(InverterDocument* document) {
  MainPanelWithGradient::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(document);
}

DeviceUtilizationMainPanel::DeviceUtilizationMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID,
                                                       const wxPoint&, const wxSize&, long, const wxString& name)
    : MainPanelWithGradient(document, parent, 0, name) {
  content_ = new DeviceUtilizationPanel(document, this, wxDefaultPosition, wxDefaultSize, wxS("panel"));
  contentSizer_ = TitledLayout(this, statustext::AppMenu(wxS("tool.deviceutilization")), content_);
}

void DeviceUtilizationMainPanel::SetDocument(InverterDocument* document) {
  MainPanelWithGradient::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(document);
}

ErrorStateMainPanel::ErrorStateMainPanel(wxWindow* parent, InverterDocument* document, wxWindowID, const wxPoint&,
                                         const wxSize&, long, const wxString& name)
    : MainPanelWithGradient(document, parent, 0, name) {
  content_ = new ErrorStatePanel(document, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("panel"));
  contentSizer_ = TitledLayout(this, statustext::AppMenu(wxS("tool.error state")), content_);
}

// Requests the values anew instead of repainting; without a document there is nothing to ask.
void ErrorStateMainPanel::Update() {
  if (GetDocument() != nullptr && content_ != nullptr) content_->RequestValues();
}

void ErrorStateMainPanel::SetDocument(InverterDocument* document) {
  MainPanelWithGradient::SetDocument(document);
  if (content_ != nullptr) content_->SetDocument(document);
}

ActualValuesMainPanel::ActualValuesMainPanel(InverterDocument* document, wxWindow* parent, wxWindowID,
                                             const wxPoint&, const wxSize&, long, const wxString& name)
    : MainPanelWithControlItems(document, parent, name) {
  CreateLayout();
}

void ActualValuesMainPanel::CreateLayout() {
  // Without a document the pane stays empty, without even a title, and rowSizer_ is not created
  // here.
  InverterDocument* doc = GetDocument();
  if (doc == nullptr) return;
  auto* main = new wxBoxSizer(wxVERTICAL);
  wxWindow* title = CreateTitle(statustext::AppMenu(wxS("tool.actual values")));
  main->AddSpacer(40);
  main->Add(title, 0, wxLEFT | wxRIGHT, 40);
  // Measured in the pane's own font, unlike TitledLayout, which takes the title's.
  main->AddSpacer(GetTextExtent(wxS("M")).y);
  if (doc->IsQuendal() && doc->IsDevice()) {
    main->Add(status::CreateSecondFamilyHint(this), 0, wxLEFT | wxRIGHT | wxBOTTOM, 40);
  }
  rowSizer_ = new wxBoxSizer(wxHORIZONTAL);
  // The block is local and gone when the method ends. Its rows are children of the pane, and
  // AddItem below hands each one over to it.
  status::RowBlock block;
  // Keeps just the number of columns. No room is passed, so the columns are dealt without
  // measuring the screen.
  actualColumns_ = block.AddActualValueColumns(rowSizer_, *doc, this, &status::DealPaneColumns).size();
  for (app::ControlItemInterface* item : block.Rows()) AddItem(item);
  // Proportion 0 keeps the rows at their own height, and spare space stays below them.
  main->Add(rowSizer_, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
  main->SetSizeHints(this);
  SetSizer(main);
  Layout();
}
