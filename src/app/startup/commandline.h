#pragma once
// The program's command line: its declaration for the library's parser and
// what a parse leaves for start-up and the batch run. Options begin with "-"
// or "--" ("/" begins a path here); an option's value follows either after
// "=" or as the next argument ("-i=COM1", "-i COM1", "--interface=COM1").

#include <wx/arrstr.h>
#include <wx/string.h>

class wxCmdLineParser;

namespace app {

// What the batch run has to do, filled from the command line.
struct BatchJob {
  bool resetError = false;  // "r"
  wxString mmiLanguage;     // "m"
  wxString exportFile;      // "x"
  wxString importFile;      // "c"
  // "u", kept as given: the S-record file alone, or a version, ";" and the
  // file (the batch run splits it at the first ";").
  wxString firmwareUpdate;
  wxString eolFile;            // "e"
  wxArrayString downloadFiles;  // the parameters, with "d"

  // True when there is nothing to do: every text and the download list
  // empty and no error reset.
  bool IsEmpty() const;
};

// The application's share of a parse.
struct CommandLine {
  bool batchMode = false;     // "b"
  bool quiet = false;         // "q"
  bool warningsOnly = false;  // "w"
  bool help = false;          // "?": the usage was asked for, nothing stored
  wxString languageOption;    // "l": store the UI language and end
  wxString interfaceOption;   // "i": port of the batch run's device
  wxArrayString filesToOpen;  // the parameters, without "d"
  BatchJob batchJob;
};

// Declares the switches, options and the repeatable file parameter, in the
// program's order, with their descriptions in the current language. The
// library's own standard options are not declared.
void DeclareCommandLine(wxCmdLineParser& parser);

// Stores what a successful parse found: the parameters first (download
// files with "d", else files to open), then, unless "?" was given, every
// switch and option. Returns false for "?" (start-up ends); the caller shows
// the usage.
bool StoreCommandLine(const wxCmdLineParser& parser, CommandLine& line);

enum class ParseOutcome { kRun, kHelp, kError };

// Parses the arguments after the program name. kHelp and kError leave the
// usage text (after the parser's error message for kError) in *message.
ParseOutcome ParseCommandLine(const wxArrayString& arguments, CommandLine& line, wxString* message);

// True for an argument naming a serial port: "com" in any case, then an
// optional "+" or "-" and digits only ("COM3", "com-1", "COM"; not "COMa",
// "combo.zel").
bool IsSerialPortArgument(const wxString& argument);

// The device address of a serial port named on the command line:
// "serial.spf:" followed by the argument.
wxString SerialPortAddress(const wxString& argument);

// The batch run's device address: "serial.spf:" and the interface option,
// or the option itself when it is a second-family ("serial.drivesupport")
// address.
wxString InterfacePortAddress(const wxString& interfaceOption);

}  // namespace app
