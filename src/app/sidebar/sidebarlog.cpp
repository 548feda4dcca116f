// The side bar's value log: after "Start log" a CSV file (UTF-16LE with
// byte-order mark, CR LF) gets a header naming the logged values, then one
// row per refresh cycle (the document's answer to 0x10002) with a time
// stamp and every value. Each row reaches the disk when it is ended, so a
// crash loses at most the row being written. While the log runs the item
// list is frozen: no adding, no context menu, no drops.

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <limits>

#include "app/sidebar/sidebarpanel.h"
#include "app/startup/windowfactories.h"
#include "documents/inverterdocument.h"
#include "qvx/files/qvxfileresult.h"
#include "qvx/files/qvxfiletypefilter.h"
#include "qvx/values/qvxformat.h"
#include "qvx/text/qvxmessage.h"
#include "qvx/values/qvxpropertymap.h"
#include "qvx/text/qvxrestext.h"
#include "qvx/config/qvxwindowconfig.h"

namespace app {

namespace {

const qvx::ResTextButton kStartLog(wxT("start log"), wxT("Start log"));
const qvx::ResTextButton kStopLog(wxT("stop log"), wxT("Stop log"));
const qvx::ResText kOpenLogFile(wxT("SideBar"), wxT("openCSVFile"), wxT("Open log file"));
const qvx::ResText kTimestamp(wxT("SideBar"), wxT("timestamp"), wxT("Timestamp"));
const qvx::ResText kValue1(wxT("SideBar"), wxT("log label value 1"), wxT(" (Value 1)"));
const qvx::ResText kValue2(wxT("SideBar"), wxT("log label value 2"), wxT(" (Value 2)"));

const wxString kLogPathKey = wxT("LogPath");
const wxString kLogFilterKey = wxT("LogFilter");

// The local time of writing: "%x %H:%M:%S", the locale's decimal point and
// the milliseconds.
wxString TimeStamp() {
  const wxDateTime now = wxDateTime::UNow();
  const wxString point = wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
  return wxString::Format(wxT("%s%s%03d"), now.Format(wxT("%x %H:%M:%S")), point,
                          static_cast<int>(now.GetMillisecond()));
}

}  // namespace

wxString SideBarPanel::LogButtonLabel(bool logging) {
  return logging ? kStopLog.GetText() : kStartLog.GetText();
}

void SideBarPanel::OnLogButton(wxCommandEvent& /*event*/) {
  if (logging_) {
    StopLog();
  } else {
    StartLog();
  }
}

bool SideBarPanel::ChooseLogFile(wxString* folder, wxString* path, int* filterIndex) {
  qvx::FileTypeFilter filter;
  filter.AddExcelUnicodeCsv();
  filter.AddCsv();
  filter.AddTxt();
  wxFileDialog dialog(this, kOpenLogFile.GetText(), *folder, wxString(), filter.GetWildcard(),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
  dialog.SetFilterIndex(*filterIndex);
  if (dialog.ShowModal() != wxID_OK) return false;
  *folder = dialog.GetDirectory();
  *path = dialog.GetPath();
  *filterIndex = dialog.GetFilterIndex();
  return true;
}

std::vector<std::pair<uint32_t, wxString>> SideBarPanel::LoggedColumns() const {
  std::vector<std::pair<uint32_t, wxString>> columns;
  if (document_ == nullptr) return columns;
  for (ControlItemInterface* item : items_) {
    if (!item->IsSelectable()) continue;
    wxString key;
    const uint32_t id = ResolveValueId(item->GetProperties().GetULong(wxT("valueid"), 0), key);
    if (document_->HasParameter(id)) columns.emplace_back(id, key);
  }
  return columns;
}

void SideBarPanel::StartLog() {
  if (logging_ || document_ == nullptr) return;
  wxString folder;
  int filterIndex = 0;
  qvx::ReadWindowConfig(this, kLogPathKey, &folder);
  qvx::ReadWindowConfig(this, kLogFilterKey, &filterIndex);
  wxString path;
  if (!ChooseLogFile(&folder, &path, &filterIndex)) return;
  qvx::WriteWindowConfig(this, kLogPathKey, folder);
  qvx::WriteWindowConfig(this, kLogFilterKey, filterIndex);

  auto file = std::make_unique<qvx::CsvFileSequential>();
  file->SetSeparator(filterIndex == 0 ? wxString(wxT("\t")) : wxString(wxT(",")));
  if (!file->Create(path)) {
    qvx::ShowErrorMessage(this, qvx::FormatFileError(path, file->GetFailure()));
    return;
  }
  logFile_ = std::move(file);
  logging_ = true;
  SetDropTarget(nullptr);
  if (logButton_ != nullptr) logButton_->SetLabel(LogButtonLabel(true));

  bool ok = logFile_->WriteValue(kTimestamp.GetText());
  for (const auto& [id, key] : LoggedColumns()) {
    wxString header = document_->GetParameterPropertyString(id, wxT("label"), wxString());
    if ((id >> 16) == 2) header += key == wxT("value_2") ? kValue2.GetText() : kValue1.GetText();
    const wxString unit = document_->GetParameterUnitText(id, key);
    if (!unit.empty()) header += wxT(" [") + unit + wxT("]");
    ok = logFile_->WriteValue(header) && ok;
  }
  ok = logFile_->EndLine() && ok;
  document_->AddListener(this, kIdListener, kCycleId);
  if (!ok) ReportLogFailure();
}

void SideBarPanel::WriteLogRow() {
  if (document_ == nullptr || !document_->IsDeviceConnected() || !logging_ || !logFile_) return;
  bool ok = logFile_->WriteValue(TimeStamp());
  for (const auto& [id, key] : LoggedColumns()) {
    const qv::TypedValue value = document_->GetParameterProperty(id, key, qv::TypedValue(std::wstring()));
    if (value.GetType() == qv::TypedValue::kDouble) {
      const int32_t precision = document_->GetParameterPropertyInt(id, wxT("prec"), -1);
      ok = logFile_->WriteValue(qvx::FormatDouble(wxString(), precision, -1, wxString(), wxString(), wxString(),
                                                  value.GetDouble(std::numeric_limits<double>::quiet_NaN()))) &&
           ok;
    } else {
      ok = logFile_->WriteValue(wxString(value.ToString())) && ok;
    }
  }
  ok = logFile_->EndLine() && ok;
  if (!ok) ReportLogFailure();
}

// A file that takes no more rows ends the log (the rows so far stay), and
// the user is told once why.
void SideBarPanel::ReportLogFailure() {
  wxString message;
  if (logFile_) {
    logFile_->Close();
    message = qvx::FormatFileError(logFile_->GetFileName(), logFile_->GetFailure());
    logFile_.reset();
  }
  StopLog();
  qvx::ShowErrorMessage(this, message);
}

void SideBarPanel::StopLog() {
  if (!logging_) return;
  logging_ = false;
  if (logButton_ != nullptr) logButton_->SetLabel(LogButtonLabel(false));
  bool closed = true;
  wxString message;
  if (logFile_) {
    closed = logFile_->Close();
    message = qvx::FormatFileError(logFile_->GetFileName(), logFile_->GetFailure());
    logFile_.reset();
  }
  InstallDropTarget();
  RefreshDataSetItems();
  if (!closed) qvx::ShowErrorMessage(this, message);
}

}  // namespace app
