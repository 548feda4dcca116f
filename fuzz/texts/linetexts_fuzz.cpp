// One-line texts from outside: a line of the developer's tool table
// (ParseToolLine) and the drive's "h:m:s" operating-counter text
// (ParseThreeNumbers).
//
// What must hold:
// - a tool line that gives a valid tool, its three fields written back
//   quoted with ";" between them, gives the same tool; the program its
//   command starts (ResolveToolProgram) has no "." or ".." step left, and
//   a relative command starts one inside the developer folder only;
// - the counter text reads 0 to 3 numbers within 32 bits and leaves the rest
//   alone; the numbers read, written as "%d:%d:%d", read to the same; where
//   every number has at most nine digits and no blank but space, tab and
//   line feed is in the text, the count is that of sscanf("%d:%d:%d").
//
// Input: [selector] then the text (UTF-8).
#include <wx/filename.h>
#include <wx/init.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../accesslevel.h"
#include "app/mainframe/developertools.h"
#include "app/mainframe/mainframe.h"
#include "app/startup/programfiles.h"
#include "model/zelmorparametervector.h"
#include "qvx/files/qvxcsvstring.h"

namespace {

const wxString kProgramFolder = wxT("/tmp/linetexts_fuzz");

wxString Quoted(const wxString& value) {
  const wxString encoded = qvx::EncodeCsvValue(value, wxT(";"), wxT("\""), false);
  return encoded.StartsWith(wxT("\"")) ? encoded : wxT("\"") + encoded + wxT("\"");
}

// The program a tool's command starts: an absolute name as it stands (its
// "." and ".." steps resolved), a relative one only inside the developer
// folder.
void CheckToolProgram(const wxString& command) {
  const wxString program = app::MainFrame::ResolveToolProgram(command);
  if (program.empty()) return;
  if (program.Find(wxT("/./")) != wxNOT_FOUND || program.Find(wxT("/../")) != wxNOT_FOUND) std::abort();
  if (!wxFileName(command).IsAbsolute() && !program.StartsWith(kProgramFolder + wxT("/developer/"))) std::abort();
}

void RunToolLine(const wxString& line) {
  const app::ToolRecord record = app::ParseToolLine(line);
  if (!record.IsValid()) return;
  CheckToolProgram(record.command);
  const wxString written = Quoted(record.name) + wxT(";") + Quoted(record.type) + wxT(";") + Quoted(record.command);
  const app::ToolRecord again = app::ParseToolLine(written);
  if (again.name != record.name || again.type != record.type || again.command != record.command) std::abort();
}

// sscanf's reading agrees with ours for these texts.
bool Comparable(const std::string& text) {
  size_t run = 0;
  for (const char c : text) {
    if (c == '\r' || c == '\v' || c == '\f' || c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run > 9) return false;
  }
  return true;
}

void RunThreeNumbers(const std::string& bytes) {
  const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
  if (text.empty() && !bytes.empty()) return;
  constexpr int64_t kUntouched = int64_t{1} << 50;
  int64_t numbers[3] = {kUntouched, kUntouched, kUntouched};
  const int read = ParseThreeNumbers(text, numbers);
  if (read < 0 || read > 3) std::abort();
  wxString written;
  for (int i = 0; i < 3; ++i) {
    if (i >= read) {
      if (numbers[i] != kUntouched) std::abort();
      continue;
    }
    if (numbers[i] < INT32_MIN || numbers[i] > INT32_MAX) std::abort();
    written << (i > 0 ? wxT(":") : wxT("")) << wxString::Format(wxT("%lld"), static_cast<long long>(numbers[i]));
  }
  int64_t again[3] = {kUntouched, kUntouched, kUntouched};
  if (ParseThreeNumbers(written, again) != read) std::abort();
  for (int i = 0; i < read; ++i) {
    if (again[i] != numbers[i]) std::abort();
  }
  if (Comparable(bytes)) {
    int a = 0;
    int b = 0;
    int c = 0;
    const int scanned = std::sscanf(bytes.c_str(), "%d:%d:%d", &a, &b, &c);
    if ((scanned < 0 ? 0 : scanned) != read) std::abort();
    const int values[3] = {a, b, c};
    for (int i = 0; i < read; ++i) {
      if (values[i] != numbers[i]) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static wxInitializer* const initializer = [] {
    app::SetProgramFolder(kProgramFolder);
    fuzzsupport::StopAtAssertions();
    return new wxInitializer;
  }();
  if (!initializer->IsOk()) std::abort();
  if (size < 1 || size > 2048) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    RunThreeNumbers(bytes);
  } else {
    RunToolLine(wxString::FromUTF8(bytes.data(), bytes.size()));
  }
  return 0;
}
