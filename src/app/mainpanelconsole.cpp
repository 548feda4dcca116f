/*
 * Shows the program log in a one-column list that keeps pace with the log. The constructor builds
 * the list, fills it with the lines already logged and then registers for log events; the
 * destructor takes the registration back. Each event hands the full set of lines to Follow. Row
 * number and line number are the same throughout, which is what lets Follow compare rows with
 * lines.
 */
#include "app/mainpanelconsole.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "app/mainframe.h"
#include "qvx/qvxlog.h"
#include "qvx/qvxrestext.h"
#include "widgets/tipwindow.h"

namespace {
const qvx::ResText kConsoleTitle(wxT("Console"), wxT("Title"), wxT("Batch Log"));
constexpr int kBorder = 40;
constexpr int kColumnWidth = 4096;
}  // namespace

MainPanelConsole::MainPanelConsole(InverterDocument* /*document*/, wxWindow* parent, const wxString& name)
    : MainPanelWithGradient(nullptr, parent, 0, name) {
  CreateControls();
  Refill();
  // Comes after the list is built, because a log event ends in Follow, which uses list_.
  qvx::Log::AddListener(this);
  Bind(qvxEVT_LOG_LINE, &MainPanelConsole::OnLogChanged, this, qvx::Log::kListenerId);
}

MainPanelConsole::~MainPanelConsole() { qvx::Log::RemoveListener(this); }

void MainPanelConsole::CreateControls() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(kBorder);
  wxWindow* title = CreateTitle(kConsoleTitle.GetText());
  sizer->Add(title, 0, wxLEFT | wxRIGHT, kBorder);
  const int height = title->GetTextExtent(wxT("M")).GetHeight();
  sizer->Add(height, height);
  list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT, wxDefaultValidator,
                         wxT("listCtrl"));
  list_->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT);
  list_->SetColumnWidth(0, kColumnWidth);
  sizer->Add(list_, 1, wxEXPAND | wxALL, kBorder);
  sizer->SetSizeHints(this);
  SetSizer(sizer);
  Layout();
}

void MainPanelConsole::AddRow(long row, const wxString& line) {
  list_->InsertItem(row, line);
  if (line.StartsWith(qvx::Log::GetErrorPrefix().GetText())) list_->SetItemTextColour(row, *wxRED);
}

void MainPanelConsole::Refill() {
  list_->DeleteAllItems();
  const wxArrayString lines = qvx::Log::GetLines();
  for (size_t i = 0; i < lines.size(); ++i) AddRow(static_cast<long>(i), lines[i]);
}

void MainPanelConsole::Follow(const wxArrayString& lines) {
  const size_t rows = static_cast<size_t>(list_->GetItemCount());
  // With 3 rows shown and 5 lines logged, matching ends add just rows 3 and 4. An equal or smaller
  // line count rebuilds the list.
  if (rows > 1 && rows < lines.size() && list_->GetItemText(0) == lines[0] &&
      list_->GetItemText(static_cast<long>(rows - 1)) == lines[rows - 1]) {
    for (size_t i = rows; i < lines.size(); ++i) AddRow(static_cast<long>(i), lines[i]);
    return;
  }
  list_->DeleteAllItems();
  for (size_t i = 0; i < lines.size(); ++i) AddRow(static_cast<long>(i), lines[i]);
}

void MainPanelConsole::OnLogChanged(wxCommandEvent& /*event*/) { Follow(qvx::Log::GetLines()); }

namespace app {

// The old centre pane is detached and destroyed before the new one is docked.
void MainFrame::ShowLogPane() {
  ClearCenterPane();
  DockCenter(new MainPanelConsole(nullptr, this, wxT("panel")), wxT("Log"));
}

}  // namespace app
