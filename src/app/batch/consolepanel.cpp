/*
 * Shows the program log in a list and keeps the two in step. The constructor builds the list,
 * fills it and registers as a log listener; each notification then reaches OnLogChanged, which
 * either appends the new lines or starts over with Refill. The event's content is not read, so one
 * notification can bring in several lines.
 */
#include "app/batch/consolepanel.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "qvx/text/qvxlog.h"
#include "qvx/text/qvxrestext.h"
#include "widgets/windows/tipwindow.h"

namespace {

const qvx::ResText kTitle(wxT("Console"), wxT("Title"), wxT("Batch Log"));

constexpr int kMargin = 40;

}  // namespace

wxIMPLEMENT_CLASS(MainPanelConsole, MainPanelWithGradient);

MainPanelConsole::MainPanelConsole(InverterDocument* /*document*/, wxWindow* parent, const wxString& name)
    : MainPanelWithGradient(nullptr, parent, 0, name) {
  CreateControls();
  Refill();
  Bind(qvxEVT_LOG_LINE, &MainPanelConsole::OnLogChanged, this, qvx::Log::kListenerId);
  // Registering comes last, when the list exists and the handler is bound. The destructor undoes
  // it, so that the log does not notify a destroyed window.
  qvx::Log::AddListener(this);
}

MainPanelConsole::~MainPanelConsole() { qvx::Log::RemoveListener(this); }

void MainPanelConsole::CreateControls() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(kMargin);
  qvx::TransparentStaticText* title = CreateTitle(kTitle.GetText());
  sizer->Add(title, 0, wxLEFT | wxRIGHT, kMargin);
  int height = 0;
  const wxFont font = title->GetFont();
  title->GetTextExtent(wxT("W"), nullptr, &height, nullptr, nullptr, &font);
  sizer->Add(height, height);
  list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                         wxT("listCtrl"));
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT);
  list_->SetColumnWidth(0, kColumnWidth);
  sizer->Add(list_, 1, wxEXPAND | wxALL, kMargin);
  SetSizerAndFit(sizer);
  Layout();
}

void MainPanelConsole::AppendLine(long row, const wxString& line) {
  list_->InsertItem(row, line);
  if (line.StartsWith(qvx::Log::GetErrorPrefix().GetText())) list_->SetItemTextColour(row, *wxRED);
}

void MainPanelConsole::Refill() {
  list_->DeleteAllItems();
  const wxArrayString lines = qvx::Log::GetLines();
  for (size_t i = 0; i < lines.size(); ++i) AppendLine(static_cast<long>(i), lines[i]);
}

void MainPanelConsole::OnLogChanged(wxCommandEvent& /*event*/) {
  const wxArrayString lines = qvx::Log::GetLines();
  const size_t shown = static_cast<size_t>(list_->GetItemCount());
  if (shown < lines.size() && shown > 1 && list_->GetItemText(0) == lines[0] &&
      list_->GetItemText(static_cast<long>(shown - 1)) == lines[shown - 1]) {
    for (size_t i = shown; i < lines.size(); ++i) AppendLine(static_cast<long>(i), lines[i]);
    return;
  }
  Refill();
}
