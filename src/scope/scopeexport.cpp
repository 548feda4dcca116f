/*
 * Writes a recording as separated text: two heading lines, then the sample lines the model formats
 * itself. One flag gathers the outcome of the writes, and the end of the function chooses between
 * discarding the file after a cancel and closing it.
 */
#include "scope/scopeexport.h"

#include "qvx/files/qvxcsvstring.h"
#include "qvx/scope/qvxscopedata.h"

namespace scope {

wxString ExportSeparatorOf(int filterIndex) { return filterIndex == 0 ? wxString(wxS("\t")) : wxString(wxS(",")); }

bool WriteScopeDataFile(const qvx::ScopeData& model, const wxString& path, const wxString& separator,
                        const wxString& timestampHeading, const ExportProgress& progress,
                        qvx::FileResult* failure) {
  qvx::CsvFileSequential file;
  file.SetSeparator(separator);
  file.SetWholeFile(true);
  const auto failed = [&] {
    // Fetched only when called, so after Close the reason can also be one that arose while
    // closing.
    if (failure != nullptr) *failure = file.GetFailure();
    return false;
  };
  if (!file.Create(path)) return failed();
  bool ok = true;
  const wxDateTime start = model.GetStartTime();
  if (start.IsValid()) ok = file.WriteValue(start.Format(wxS("%x %X"))) && ok;
  ok = file.WriteValue(model.GetComment()) && ok;
  ok = file.EndLine() && ok;
  ok = file.WriteValue(timestampHeading) && ok;
  for (uint32_t c = 0; c < model.GetNoOfChannels(); ++c) {
    // Skipped channels get no heading; the headings must match the columns of the model's lines.
    if (!model.IsChannelUsed(c)) continue;
    const qvx::ScopeChannelInfo& info = model.GetChannelInfo(c);
    wxString heading = info.GetName();
    if (!info.GetUnit().empty()) heading += wxS(" [") + info.GetUnit() + wxS("]");
    ok = file.WriteValue(heading) && ok;
  }
  ok = file.EndLine() && ok;
  // Progress every so many rows: often enough for a bar that moves, seldom
  // enough to cost nothing.
  constexpr uint32_t kRowsPerReport = 2048;
  const uint32_t total = model.GetNoOfSamples();
  uint32_t rows = 0;
  bool cancelled = false;
  ok = ok && model.ForEachCsvLine(file.GetSeparator(), file.GetQuote(), [&](const wxString& line) {
    if (!file.WriteRawValue(line) || !file.EndLine()) return false;
    // With 5000 samples this reports at 2048 and 4096; the call after the loop reports 5000.
    if (++rows % kRowsPerReport == 0 && progress && !progress(rows, total)) cancelled = true;
    return !cancelled;
  });
  // Still before Close, so even a cancel at the last row leaves the target untouched.
  if (ok && progress && !progress(rows, total)) cancelled = true;
  if (cancelled) {
    file.Discard();
    if (failure != nullptr) *failure = qvx::FileResult();
    return false;
  }
  // A failed write marks the file, and closing it then leaves the target as
  // it was.
  const bool closed = file.Close();
  return (ok && closed) || failed();
}

}  // namespace scope
