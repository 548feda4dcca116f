/*
 * Checks how an argument list becomes a CommandLine record: switches, options with values, files
 * to open and the batch job. The cases go through the Parse helper, which calls the parser
 * directly, so neither an application object nor a window is needed. Outcomes are kRun, kHelp or
 * kError, and for the last two the message text is examined as well. The helpers that turn a port
 * name into a device address are checked here too.
 */
#include "app/startup/commandline.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using app::CommandLine;
using app::ParseOutcome;

// The arguments come without a program name, so the first one is already parsed. The parser gets a
// null message pointer when the caller does not care about the text.
app::ParseOutcome Parse(std::initializer_list<const wchar_t*> args, CommandLine& line, wxString* message = nullptr) {
  wxArrayString arguments;
  for (const wchar_t* a : args) arguments.Add(a);
  return app::ParseCommandLine(arguments, line, message);
}

TEST(CommandLine, NoArgumentsLeaveEverythingEmpty) {
  CommandLine line;
  ASSERT_EQ(Parse({}, line), ParseOutcome::kRun);
  EXPECT_FALSE(line.batchMode || line.quiet || line.warningsOnly || line.help);
  EXPECT_TRUE(line.languageOption.empty() && line.interfaceOption.empty());
  EXPECT_TRUE(line.filesToOpen.empty());
  EXPECT_TRUE(line.batchJob.IsEmpty());
}

TEST(CommandLine, OptionsInEveryForm) {
  struct Case {
    std::initializer_list<const wchar_t*> args;
    const wchar_t* interfaceOption;
  };
  // The initializer lists refer to arrays that live as long as this table, because they are
  // created in its own declaration. Copying a Case to something that outlives the table would
  // leave its list dangling.
  const Case cases[] = {
      {{L"-i=COM1"}, L"COM1"},          {{L"-i", L"COM1"}, L"COM1"},
      {{L"--interface=COM1"}, L"COM1"}, {{L"--interface", L"COM1"}, L"COM1"},
      {{L"-iCOM1"}, L"COM1"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    ASSERT_EQ(Parse(c.args, line), ParseOutcome::kRun) << *c.args.begin();
    EXPECT_EQ(line.interfaceOption, c.interfaceOption) << *c.args.begin();
    EXPECT_TRUE(line.filesToOpen.empty()) << *c.args.begin();
  }
}

// Mixes short and long names, and values joined with "=" or given as the next argument. Values are
// stored exactly as typed, including the leading "::" of the export file.
TEST(CommandLine, EverySwitchAndOptionStored) {
  CommandLine line;
  ASSERT_EQ(Parse({L"-b", L"--quiet", L"-w", L"-r", L"-l=de_DE", L"-m", L"de", L"-x=::out.xml", L"--import=a.csv",
                   L"-u=3.07b;fw.rec", L"-e=eol.txt", L"-i=COM2"},
                  line),
            ParseOutcome::kRun);
  EXPECT_TRUE(line.batchMode && line.quiet && line.warningsOnly && line.batchJob.resetError);
  EXPECT_EQ(line.languageOption, "de_DE");
  EXPECT_EQ(line.interfaceOption, "COM2");
  EXPECT_EQ(line.batchJob.mmiLanguage, "de");
  EXPECT_EQ(line.batchJob.exportFile, "::out.xml");
  EXPECT_EQ(line.batchJob.importFile, "a.csv");
  EXPECT_EQ(line.batchJob.firmwareUpdate, "3.07b;fw.rec");  // split by the batch run, not here
  EXPECT_EQ(line.batchJob.eolFile, "eol.txt");
  EXPECT_EQ(app::InterfacePortAddress(line.interfaceOption), "serial.spf:COM2");
  // A second-family drive is named by its whole address; other texts are ports.
  EXPECT_EQ(app::InterfacePortAddress(wxT("serial.drivesupport:COM5[1]")), "serial.drivesupport:COM5[1]");
  EXPECT_EQ(app::InterfacePortAddress(wxT("tcp.spf:x")), "serial.spf:tcp.spf:x");
}

// Without -d, parameters are collected as files to open. Even COM3 stays in that list: the parser
// does not recognise ports there.
TEST(CommandLine, ParametersAreFilesToOpenOrDownloads) {
  CommandLine open;
  ASSERT_EQ(Parse({L"a.zel", L"COM3", L"/tmp/b.zelmot"}, open), ParseOutcome::kRun);
  ASSERT_EQ(open.filesToOpen.size(), 3u);
  EXPECT_EQ(open.filesToOpen[2], "/tmp/b.zelmot");  // "/" begins a path, not an option
  EXPECT_TRUE(open.batchJob.IsEmpty());

  CommandLine download;
  // The switch takes no value of its own. It redirects all parameters, so fw.rec and a.zel both
  // become downloads and none is opened.
  ASSERT_EQ(Parse({L"-d", L"fw.rec", L"a.zel"}, download), ParseOutcome::kRun);
  EXPECT_TRUE(download.filesToOpen.empty());
  ASSERT_EQ(download.batchJob.downloadFiles.size(), 2u);
  EXPECT_EQ(download.batchJob.downloadFiles[0], "fw.rec");
  EXPECT_FALSE(download.batchJob.IsEmpty());
}

// A reset alone is work for the batch run, so the job is not empty. Batch mode and an interface
// only say how and where to run, and leave it empty.
TEST(CommandLine, BatchJobEmptiness) {
  CommandLine reset;
  ASSERT_EQ(Parse({L"-r"}, reset), ParseOutcome::kRun);
  EXPECT_FALSE(reset.batchJob.IsEmpty());
  CommandLine batchOnly;
  ASSERT_EQ(Parse({L"-b", L"-i=COM1"}, batchOnly), ParseOutcome::kRun);
  EXPECT_TRUE(batchOnly.batchJob.IsEmpty());
}

// The options -b and -l are dropped although they stand before -?, while the parameter after it is
// kept. Storing options must therefore wait until the whole line has been parsed.
TEST(CommandLine, HelpStoresNoOptionButKeepsParameters) {
  CommandLine line;
  wxString usage;
  ASSERT_EQ(Parse({L"-b", L"-l=de_DE", L"-?", L"a.zel"}, line, &usage), ParseOutcome::kHelp);
  EXPECT_TRUE(line.help);
  EXPECT_FALSE(line.batchMode);
  EXPECT_TRUE(line.languageOption.empty());
  ASSERT_EQ(line.filesToOpen.size(), 1u);
  EXPECT_NE(usage.Find(wxT("Set program language")), wxNOT_FOUND);
  EXPECT_NE(usage.Find(wxT("--mmi_language")), wxNOT_FOUND);
  CommandLine longForm;
  EXPECT_EQ(Parse({L"--help"}, longForm), ParseOutcome::kHelp);
}

TEST(CommandLine, ParseErrors) {
  // An unknown short name, an unknown long name, and two options whose value is lacking. The
  // message must include the usage text in each case, recognised here by the words "Start batch".
  for (auto args : {std::initializer_list<const wchar_t*>{L"-z"}, {L"--nosuch"}, {L"-i"}, {L"--export"}}) {
    CommandLine line;
    wxString message;
    EXPECT_EQ(Parse(args, line, &message), ParseOutcome::kError) << *args.begin();
    EXPECT_NE(message.Find(wxT("Start batch")), wxNOT_FOUND) << message;
  }
}

// The library's parser stops at an assertion on "--" followed by no name;
// before the toolkit has a display that ended the program with a trap.
TEST(CommandLine, ALongOptionWithoutANameIsRefusedWhereItIsAnOption) {
  struct Refused {
    std::initializer_list<const wchar_t*> args;
    const wchar_t* error;
  };
  // The reported name is everything after the two dashes: "--=x" gives '=x'. The later rows put
  // valid options in front, to show that those do not rescue the line.
  const Refused refused[] = {
      {{L"--=x"}, L"Unknown long option '=x'"},
      {{L"-- "}, L"Unknown long option ' '"},
      {{L"-b", L"--=COM1"}, L"Unknown long option '=COM1'"},
      {{L"-i=COM1", L"--="}, L"Unknown long option '='"},
      {{L"--interface=COM1", L"--."}, L"Unknown long option '.'"},
  };
  for (const Refused& c : refused) {
    CommandLine line;
    wxString message;
    EXPECT_EQ(Parse(c.args, line, &message), ParseOutcome::kError) << *c.args.begin();
    // The error stands on the first line and the usage text follows after the line break.
    EXPECT_TRUE(message.StartsWith(wxString(c.error) + wxT("\n"))) << message;
    EXPECT_NE(message.Find(wxT("Start batch")), wxNOT_FOUND) << message;
    // A refused line stores nothing, not even the -b or -i=COM1 that came before the bad argument.
    EXPECT_TRUE(line.interfaceOption.empty() && !line.batchMode);
  }
  // As a value, or after "--", the same text is what it is there.
  struct Kept {
    std::initializer_list<const wchar_t*> args;
    const wchar_t* interfaceOption;
    const wchar_t* file;
  };
  // An option waiting for its value takes the next argument whatever it looks like. In "-bi" the b
  // is a switch and the i takes the value. A lone "--" ends the options, so what follows is a
  // file.
  const Kept kept[] = {
      {{L"-i", L"--=x"}, L"--=x", nullptr},
      {{L"--interface", L"-- "}, L"-- ", nullptr},
      {{L"-bi", L"--=x"}, L"--=x", nullptr},
      {{L"--", L"--=x"}, L"", L"--=x"},
      {{L"-i", L"COM1", L"--", L"-- "}, L"COM1", L"-- "},
  };
  for (const Kept& c : kept) {
    CommandLine line;
    ASSERT_EQ(Parse(c.args, line), ParseOutcome::kRun) << *c.args.begin();
    EXPECT_EQ(line.interfaceOption, c.interfaceOption);
    wxArrayString files;
    // A null file means that the list of files must be empty.
    if (c.file != nullptr) files.Add(c.file);
    EXPECT_EQ(line.filesToOpen, files) << *c.args.begin();
  }
}

// A port is "COM" in any mix of cases, then at most one sign, then digits that may be absent. So
// "COM+" passes, while "COM-+1" fails on its second sign and "COM3.zel" on the text after the
// digit.
TEST(CommandLine, SerialPortArguments) {
  struct Case {
    const wchar_t* argument;
    bool port;
  };
  const Case cases[] = {
      {L"COM3", true},   {L"com-1", true},       {L"COM", true},  {L"cOm+12", true}, {L"COMa", false},
      {L"combo.zel", false}, {L"COM3.zel", false}, {L"CO", false}, {L"", false},      {L"COM+", true},
      {L"COM-+1", false}, {L"xCOM3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::IsSerialPortArgument(c.argument), c.port) << c.argument;
  EXPECT_EQ(app::SerialPortAddress(wxT("COM3")), "serial.spf:COM3");
  // The address keeps the argument's own spelling; the case is ignored for recognition only.
  EXPECT_EQ(app::SerialPortAddress(wxT("com-1")), "serial.spf:com-1");
}

}  // namespace
