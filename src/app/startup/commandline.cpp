#include "app/startup/commandline.h"

#include "link/deviceport.h"
#include "qvx/text/qvxrestext.h"

#include <wx/cmdline.h>
#include <wx/msgout.h>
#include <wx/translation.h>
#include <wx/wxcrt.h>

#include <optional>
#include <string>
#include <vector>

namespace app {

namespace {

const wxString kDomain = wxT("CommandLine");

const qvx::ResText SwitchBatch(kDomain, wxT("SwitchBatch"), wxT("Start batch"));
const qvx::ResText OptionDownload(kDomain, wxT("OptionDownload"), wxT("Switch to download mode"));
const qvx::ResText OptionInterface(kDomain, wxT("OptionInterface"), wxT("Set interface for downloads"));
const qvx::ResText OptionLanguage(kDomain, wxT("OptionLanguage"), wxT("Set program language"));
const qvx::ResText OptionMMILanguage(kDomain, wxT("OptionMMILanguage"), wxT("Download MMI language to device"));
const qvx::ResText SwitchQuiet(kDomain, wxT("SwitchQuiet"), wxT("No message boxes"));
const qvx::ResText SwitchWarnings(kDomain, wxT("SwitchWarnings"), wxT("Output errors only"));
const qvx::ResText SwitchReset(kDomain, wxT("SwitchReset"), wxT("Reset error"));
const qvx::ResText OptionExport(kDomain, wxT("OptionExport"), wxT("Export file with device data"));
const qvx::ResText OptionImport(kDomain, wxT("OptionImport"), wxT("Import from csv"));
const qvx::ResText OptionUpdate(kDomain, wxT("OptionUpdate"), wxT("Download firmware update"));
const qvx::ResText OptionEOL(kDomain, wxT("OptionEOL"), wxT("Write EOL data to file"));
const qvx::ResText SwitchHelp(kDomain, wxT("SwitchHelp"), wxT("Show the command line parameter"));
// Kept in the tables for translators; no switch uses it.
const qvx::ResText SwitchText(kDomain, wxT("SwitchText"), wxT("Write default texts to file"));

// The parameter's description is the File menu's "Open file" help text.
wxString OpenFileText() {
  return qvx::ResText::LookupText(wxT("Menu"), wxT("Application"), wxT("help file.open"));
}

wxString Option(const wxCmdLineParser& parser, const wxString& name) {
  wxString value;
  return parser.Found(name, &value) ? value : wxString();
}

// The parser prints its errors through the library's message output.
class ErrorCollector : public wxMessageOutput {
 public:
  wxString text;
  void Output(const wxString& message) override { text << message; }
};

bool Switch(const wxCmdLineParser& parser, const wxString& name) { return parser.Found(name); }

// The switches and options in the order the usage lists them.
struct Declared {
  const wchar_t* shortName;
  const wchar_t* longName;
  bool takesValue;
  const qvx::ResText* description;
};
const Declared kDeclared[] = {
    {L"b", L"batch", false, &SwitchBatch},
    {L"d", L"download", false, &OptionDownload},
    {L"i", L"interface", true, &OptionInterface},
    {L"l", L"language", true, &OptionLanguage},
    {L"m", L"mmi_language", true, &OptionMMILanguage},
    {L"q", L"quiet", false, &SwitchQuiet},
    {L"w", L"warnings", false, &SwitchWarnings},
    {L"r", L"reset", false, &SwitchReset},
    {L"x", L"export", true, &OptionExport},
    {L"c", L"import", true, &OptionImport},
    {L"u", L"update", true, &OptionUpdate},
    {L"e", L"eol", true, &OptionEOL},
    {L"?", L"help", false, &SwitchHelp},
};

const Declared* FindDeclared(const std::wstring& name, bool isLong) {
  for (const Declared& d : kDeclared) {
    if (name == (isLong ? d.longName : d.shortName)) return &d;
  }
  return nullptr;
}

// The library's parser asserts on a long option without a name ("--=x",
// "-- "): before the toolkit has a display, its assertion box ends the
// program with a trap. Such an argument, where the parser would take it for
// an option (not a value, not after "--"), is found here first; the result
// is the text after the "--". The parser's own rules: a name is letters,
// digits, "_", "?" and "-"; short options may be run together ("-bq"), and
// an option's value is the rest of its argument or, when nothing follows the
// option, the next argument.
std::optional<std::wstring> NamelessLongOption(const std::vector<std::wstring>& arguments) {
  const auto isNameCharacter = [](wchar_t c) { return wxIsalnum(c) || c == L'_' || c == L'?' || c == L'-'; };
  bool valueNext = false;
  for (size_t n = 1; n < arguments.size(); ++n) {
    const std::wstring arg = arguments[n].c_str();  // what the parser sees of it
    if (valueNext || arg.size() < 2 || arg[0] != L'-') {
      valueNext = false;
      continue;
    }
    if (arg == L"--") break;
    if (arg[1] == L'-') {
      if (!isNameCharacter(arg[2])) return arg.substr(2);
      const Declared* d = FindDeclared(arg.substr(2), true);
      valueNext = d != nullptr && d->takesValue;
      continue;
    }
    for (size_t i = 1; i < arg.size(); ++i) {
      const Declared* d = FindDeclared(arg.substr(i, 1), false);
      if (d == nullptr) break;  // the parser refuses the argument
      if (d->takesValue) {
        valueNext = i + 1 == arg.size();
        break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool BatchJob::IsEmpty() const {
  return mmiLanguage.empty() && exportFile.empty() && importFile.empty() && eolFile.empty() &&
         firmwareUpdate.empty() && downloadFiles.empty() && !resetError;
}

void DeclareCommandLine(wxCmdLineParser& parser) {
  parser.SetSwitchChars(wxT("-"));
  for (const Declared& d : kDeclared) {
    if (d.takesValue) {
      parser.AddOption(d.shortName, d.longName, d.description->GetText());
    } else {
      parser.AddSwitch(d.shortName, d.longName, d.description->GetText());
    }
  }
  parser.AddParam(OpenFileText(), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

bool StoreCommandLine(const wxCmdLineParser& parser, CommandLine& line) {
  wxArrayString& files = Switch(parser, wxT("d")) ? line.batchJob.downloadFiles : line.filesToOpen;
  for (size_t i = 0; i < parser.GetParamCount(); ++i) files.Add(parser.GetParam(i));
  if (Switch(parser, wxT("?"))) {
    line.help = true;
    return false;
  }
  line.batchMode = Switch(parser, wxT("b"));
  line.batchJob.resetError = Switch(parser, wxT("r"));
  line.quiet = Switch(parser, wxT("q"));
  line.warningsOnly = Switch(parser, wxT("w"));
  line.languageOption = Option(parser, wxT("l"));
  line.interfaceOption = Option(parser, wxT("i"));
  line.batchJob.mmiLanguage = Option(parser, wxT("m"));
  line.batchJob.exportFile = Option(parser, wxT("x"));
  line.batchJob.importFile = Option(parser, wxT("c"));
  line.batchJob.firmwareUpdate = Option(parser, wxT("u"));
  line.batchJob.eolFile = Option(parser, wxT("e"));
  return true;
}

ParseOutcome ParseCommandLine(const wxArrayString& arguments, CommandLine& line, wxString* message) {
  // The parser takes argv-style arguments, the program name first.
  std::vector<std::wstring> storage{L"zelmorpc"};
  for (const wxString& a : arguments) storage.push_back(a.ToStdWstring());
  std::vector<wchar_t*> pointers;
  for (std::wstring& s : storage) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  wxCmdLineParser parser;
  DeclareCommandLine(parser);
  if (const std::optional<std::wstring> nameless = NamelessLongOption(storage)) {
    if (message) {
      *message = wxString::Format(wxGetTranslation(wxT("Unknown long option '%s'")), wxString(*nameless)) + wxT("\n") +
                 parser.GetUsageString();
    }
    return ParseOutcome::kError;
  }
  parser.SetCmdLine(static_cast<int>(storage.size()), pointers.data());
  ErrorCollector collector;
  wxMessageOutput* previous = wxMessageOutput::Set(&collector);
  const int result = parser.Parse(false);
  wxMessageOutput::Set(previous);
  const wxString& errors = collector.text;
  if (result != 0) {
    if (message) *message = errors + parser.GetUsageString();
    return ParseOutcome::kError;
  }
  if (!StoreCommandLine(parser, line)) {
    if (message) *message = parser.GetUsageString();
    return ParseOutcome::kHelp;
  }
  return ParseOutcome::kRun;
}

bool IsSerialPortArgument(const wxString& argument) {
  if (argument.length() < 3 || !argument.Left(3).IsSameAs(wxT("com"), false)) return false;
  size_t i = 3;
  if (i < argument.length() && (argument[i] == '+' || argument[i] == '-')) ++i;
  for (; i < argument.length(); ++i) {
    if (argument[i] < '0' || argument[i] > '9') return false;
  }
  return true;
}

wxString SerialPortAddress(const wxString& argument) {
  return DevicePort(DevicePort::kSpf, argument, wxString(), wxString(), wxString()).ToString();
}

wxString InterfacePortAddress(const wxString& interfaceOption) {
  // A drive of the second family is named by its whole address.
  if (DevicePort::Parse(interfaceOption).IsDriveSupport()) return interfaceOption;
  return wxT("serial.spf:") + interfaceOption;
}

}  // namespace app
