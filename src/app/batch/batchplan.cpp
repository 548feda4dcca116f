/*
 * Turns the texts of a batch job into decisions that BatchRun then carries out, and keeps no
 * changing state between calls. Execute passes the table from DownloadRows to PlanDownloads, whose
 * steps name files by index, so the file list must stay unchanged while the steps are used. The
 * download, export and import steps call the remaining functions to choose a drive family, an
 * output format or a set of file names.
 */
#include "app/batch/batchplan.h"

#include <wx/filename.h>

#include "documents/documenttemplates.h"
#include "link/deviceport.h"

namespace app::batch {

FirmwareOption SplitFirmwareOption(const wxString& text) {
  FirmwareOption option;
  const int separator = text.Find(wxT(';'));
  if (separator == wxNOT_FOUND) {
    option.file = text;
  } else {
    // Only the first ";" splits: "2;a;b.rec" gives version "2" and file "a;b.rec".
    option.version = text.Left(static_cast<size_t>(separator));
    option.file = text.Mid(static_cast<size_t>(separator) + 1);
  }
  return option;
}

std::vector<DownloadRow> DownloadRows() {
  std::vector<DownloadRow> rows = {
      {DownloadKind::kFirmware, wxT("rec")},
      {DownloadKind::kParameters, BrandText(wxT("DownloadFileExtension"), wxT("zeldownload"))},
      {DownloadKind::kParameters, BrandText(wxT("FileExtension"), wxT("zel"))},
      {DownloadKind::kParameters, BrandText(wxT("MotorFileExtension"), wxT("zelmot"))},
  };
  // The second family's files, of either drive kind, where the brand names
  // them (an empty extension would take every file without one).
  for (const wxChar* key : {wxT("FileExtension2"), wxT("FileExtension3")}) {
    const wxString extension = BrandText(key, wxString());
    if (!extension.empty()) rows.push_back({DownloadKind::kParameters, extension});
  }
  return rows;
}

std::vector<DownloadStep> PlanDownloads(const wxArrayString& files, const std::vector<DownloadRow>& rows,
                                        std::vector<size_t>* unhandled) {
  std::vector<DownloadStep> steps;
  std::vector<bool> handled(files.size(), false);
  // Rows form the outer loop, so row order beats command-line order: with the rows of
  // DownloadRows, "a.zel b.rec" runs b.rec first.
  for (const DownloadRow& row : rows) {
    const wxString extension = row.extension.Lower();
    for (size_t i = 0; i < files.size(); ++i) {
      // GetExt returns the extension without its dot, so a row's extension must have none either.
      if (wxFileName(files[i]).GetExt().Lower() != extension) continue;
      steps.push_back({i, row.kind});
      handled[i] = true;
    }
  }
  if (unhandled != nullptr) {
    unhandled->clear();
    for (size_t i = 0; i < files.size(); ++i) {
      if (!handled[i]) unhandled->push_back(i);
    }
  }
  return steps;
}

DownloadTarget ClassifyDownloadTarget(bool documentHasThread, bool documentIsSecondFamily, const wxString& address) {
  // A running thread decides alone; the address is then not looked at.
  if (documentHasThread) return documentIsSecondFamily ? DownloadTarget::kSecondFamily : DownloadTarget::kMainFamily;
  if (address.empty()) return DownloadTarget::kAsked;
  return DevicePort::Parse(address).IsDriveSupport() ? DownloadTarget::kSecondFamily : DownloadTarget::kMainFamily;
}

ExportTarget ClassifyExport(const wxString& text, wxString* path) {
  struct Prefix {
    const wxChar* text;
    ExportTarget target;
  };
  // No prefix begins another, so their order here does not matter. Matching is case-sensitive:
  // ":D:x" falls through and becomes a device file path.
  static const Prefix kPrefixes[] = {
      {wxT("::"), ExportTarget::kXmlAll},
      {wxT(":#:"), ExportTarget::kXmlParameters},
      {wxT(":d:"), ExportTarget::kUpdateFile},
  };
  for (const Prefix& prefix : kPrefixes) {
    wxString rest;
    if (text.StartsWith(prefix.text, &rest)) {
      if (path != nullptr) *path = rest;
      return prefix.target;
    }
  }
  if (path != nullptr) *path = text;
  return text.Lower().EndsWith(wxT(".csv")) ? ExportTarget::kCsv : ExportTarget::kDeviceFile;
}

bool DeriveImportNames(const wxString& path, const wxString& downloadExtension, ImportNames* names) {
  static const wxString kApplication = wxT("_Appl.csv");
  wxFileName file(path);
  // The flags leave out case normalisation, because the suffix test and the device type depend on
  // the name's own case.
  file.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                 wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
  const wxString full = file.GetFullName();
  // On this return *names is left untouched.
  if (!full.EndsWith(kApplication)) return false;
  const wxString folder = file.GetPathWithSep();
  wxString power = full;
  power.Replace(kApplication, wxT("_Power.csv"));
  wxString hmi = full;
  hmi.Replace(kApplication, wxT("_HMI.csv"));
  // The suffix test guarantees that the last "_" starts "_Appl.csv". "Ab_12_Appl.csv" gives stem
  // "Ab_12", type "Ab" and device file "Ab_12.defaultab".
  const wxString stem = full.BeforeLast(wxT('_'));
  names->deviceType = full.BeforeFirst(wxT('_'));
  names->application = file.GetFullPath();
  names->power = folder + power;
  names->hmi = folder + hmi;
  names->updateFile = folder + stem + wxT(".") + downloadExtension;
  names->deviceFile = folder + stem + wxT(".default") + names->deviceType.Lower();
  return true;
}

}  // namespace app::batch
