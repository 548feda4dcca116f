// The program's command line (ParseCommandLine) and the version text of the
// firmware update option (ParseVersion).
//
// What must hold: a command line that runs, written back in the long form
// ("--batch", "--interface=VALUE", ..., "--" and the files), parses again to
// the same switches, options and files; "?" gives the usage and stores no
// option; a version that parses, written as "major.minor", parses to the
// same number, and "major" alone is "major.0".
//
// Input: [selector] then arguments separated by line feeds, or a version text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>


#include "app/startup/commandline.h"
#include "linktypes/spfdatatypes.h"
#include "../toolkit.h"

namespace {

bool Same(const app::CommandLine& a, const app::CommandLine& b) {
  const app::BatchJob& x = a.batchJob;
  const app::BatchJob& y = b.batchJob;
  return a.batchMode == b.batchMode && a.quiet == b.quiet && a.warningsOnly == b.warningsOnly &&
         a.help == b.help && a.languageOption == b.languageOption && a.interfaceOption == b.interfaceOption &&
         a.filesToOpen == b.filesToOpen && x.resetError == y.resetError && x.mmiLanguage == y.mmiLanguage &&
         x.exportFile == y.exportFile && x.importFile == y.importFile && x.firmwareUpdate == y.firmwareUpdate &&
         x.eolFile == y.eolFile && x.downloadFiles == y.downloadFiles;
}

wxArrayString WriteBack(const app::CommandLine& line) {
  wxArrayString args;
  const auto add = [&args](bool on, const char* name) {
    if (on) args.Add(wxString::FromUTF8(name));
  };
  const auto option = [&args](const wxString& value, const char* name) {
    if (!value.empty()) args.Add(wxString::FromUTF8(name) + wxT("=") + value);
  };
  add(line.batchMode, "--batch");
  add(line.quiet, "--quiet");
  add(line.warningsOnly, "--warnings");
  add(line.batchJob.resetError, "--reset");
  add(!line.batchJob.downloadFiles.empty(), "--download");
  option(line.languageOption, "--language");
  option(line.interfaceOption, "--interface");
  option(line.batchJob.mmiLanguage, "--mmi_language");
  option(line.batchJob.exportFile, "--export");
  option(line.batchJob.importFile, "--import");
  option(line.batchJob.firmwareUpdate, "--update");
  option(line.batchJob.eolFile, "--eol");
  args.Add(wxT("--"));
  for (const wxString& f : line.filesToOpen) args.Add(f);
  for (const wxString& f : line.batchJob.downloadFiles) args.Add(f);
  return args;
}

void RunCommandLine(const wxString& text) {
  wxArrayString args;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(wxT('\n'), start);
    args.Add(text.substr(start, end == wxString::npos ? wxString::npos : end - start));
    if (end == wxString::npos) break;
    start = end + 1;
  }
  if (text.empty()) args.clear();

  app::CommandLine line;
  wxString message;
  const app::ParseOutcome outcome = app::ParseCommandLine(args, line, &message);
  if (outcome != app::ParseOutcome::kRun) {
    if (message.empty()) std::abort();  // the usage is shown
    if (outcome == app::ParseOutcome::kHelp &&
        (!line.help || line.batchMode || !line.interfaceOption.empty() || !line.batchJob.firmwareUpdate.empty())) {
      std::abort();
    }
    return;
  }
  if (line.help) std::abort();
  app::CommandLine again;
  wxArrayString written = WriteBack(line);
  if (app::ParseCommandLine(written, again, nullptr) != app::ParseOutcome::kRun || !Same(line, again)) std::abort();
}

void RunVersion(const wxString& text) {
  const uint32_t version = SPF::ParseVersion(text);
  if (version == SPF::kInvalidVersion) return;
  const wxString written = wxString::Format(wxT("%u.%u"), version >> 16, version & 0xFFFF);
  if (SPF::ParseVersion(written) != version) std::abort();
  if (text.Find(wxT('.')) == wxNOT_FOUND && (version & 0xFFFF) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InitialiseToolkit();
  if (size < 1 || size > 2048) return 0;
  const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    RunVersion(text);
  } else {
    RunCommandLine(text);
  }
  return 0;
}
