// The batch run as real program runs: the messages and exit codes of a job
// that cannot run, the exports of a drive, the download order and what the
// drive was sent, a download over a bad line, the end-of-line file, the
// error reset and the warnings switch. The drive emulator serves a pseudo-terminal mapped as COM9.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "../app/xwindows.h"
#include "batchprocess.h"
#include "support/brokensrecordfiles.h"
#include "support/emulatorwritelog.h"

namespace {

using batchtest::Emulator;
using batchtest::ProgramRun;
using batchtest::ReadFile;
using batchtest::SplitLines;

std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  return lines.empty() ? std::string() : lines.back();
}

// The position of the first line that contains the text, or -1.
int LineOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

// Each text on a line of its own, after the line of the one before it.
void ExpectLinesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts,
                        const std::string& log) {
  int at = -1;
  for (const std::string& text : texts) {
    const int found = LineOf(lines, text);
    EXPECT_GT(found, at) << text << "\n" << log;
    at = found;
  }
}

TEST(BatchRunTest, AJobThatCannotRunFailsWithItsMessage) {
  const struct {
    const char* arguments;
    const char* message;
    const char* logName;
  } cases[] = {
      {"-b -q -r", "E130 Interface argument /i=? is missing!", "Log-.txt"},
      {"-b -q -i=COM9", "E131 Batch mode without anything to do!", "Log-COM9.txt"},
      {"-b -q -i=COM9 -d a.txt", "E132 Invalid file type. File 'a.txt' not downloaded!", "Log-COM9.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run;
    EXPECT_EQ(run.Run(c.arguments), 1) << run.Printed();
    EXPECT_NE(ReadFile(run.Err()).find(c.message), std::string::npos) << run.Printed();
    const std::string log = ReadFile(run.WorkFile(c.logName));
    const std::vector<std::string> lines = SplitLines(log);
    EXPECT_GE(LineOf(lines, c.message), LineOf(lines, "Switch to batch mode")) << log;
    EXPECT_GE(LineOf(lines, "Switch to batch mode"), 0) << log;
    EXPECT_EQ(LastLine(log), "Return (1)") << log;
  }
}

TEST(BatchRunTest, WarningsSwitchKeepsTheConsoleQuietAndTheLogWhole) {
  ProgramRun run;
  EXPECT_EQ(run.Run("-b -q -w -i=COM9"), 1);
  // The text tables are checked before the command line is known, so
  // their report may reach stderr; the run's own lines do not.
  EXPECT_EQ(ReadFile(run.Out()), "");
  const std::string err = ReadFile(run.Err());
  EXPECT_EQ(err.find("Switch to batch mode"), std::string::npos) << err;
  EXPECT_EQ(err.find("E131"), std::string::npos) << err;
  const std::vector<std::string> lines = run.LogLines();
  EXPECT_GE(LineOf(lines, "Switch to batch mode"), 0);
  EXPECT_GT(LineOf(lines, "E131 Batch mode without anything to do!"), LineOf(lines, "Switch to batch mode"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Return (1)");
}

// Table writes the emulator recorded: table, status and payload bytes.
using Write = qvtest::LoggedWrite;

std::vector<Write> ReadWrites(const wxString& path) { return qvtest::ReadWriteLog(path.utf8_string()); }

// The write level of every parameter record of the demonstration drive.
std::map<unsigned, unsigned> DemoWriteLevels() {
  std::map<unsigned, unsigned> levels;
  for (const std::string& line : SplitLines(ReadFile(wxT(QV_SOURCE_ROOT "/tools/driveemu/data/demodrive.tsv")))) {
    std::vector<std::string> f;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) f.push_back(field);
    if (f.size() > 5 && f[0] == "param") levels[static_cast<unsigned>(std::stoul(f[1]))] = static_cast<unsigned>(std::stoul(f[5]));
  }
  return levels;
}

// The process, started in the background; its exit status once it ended.
class BackgroundRun {
 public:
  BackgroundRun(ProgramRun& run, const std::string& arguments, const std::string& pty) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string ports = pty.empty() ? std::string() : "QV_SERIAL_PORTS='COM9=" + pty + "' ";
      const std::string command = "exec env " + ports + "'" ZELMORPC_PROGRAM "' " + arguments +
                                  " > '" + run.Out() + "' 2> '" + run.Err() + "'";
      if (::chdir(run.Work().utf8_string().c_str()) != 0) ::_exit(127);
      ::setenv("HOME", (run.Work() + wxT("/..")).utf8_string().c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", run.Config().utf8_string().c_str(), 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Once the log holds the run's last line (the window stays open after an
  // attended run), asks the main window to close until the process ends (a
  // request that arrives while a step's dialog is open is not taken); its
  // exit status, or -1 after two minutes.
  int CloseAndWait(const ProgramRun& run, const std::string& lastLine) {
    bool closing = false;
    for (int i = 0; i < 1200; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      closing = closing || LineOf(run.LogLines(), lastLine) >= 0;
      if (closing && i % 10 == 5) apptest::CloseTopLevelWindows("Inverter");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Exports the drive in every form, writes its end-of-line file, then
// downloads what it exported, in the order of the file kinds.
TEST(BatchRunTest, ExportsThenDownloadsAgainstTheEmulator) {
  ProgramRun run;
  Emulator drive;
  const wxString writes = run.WorkFile(wxT("writes.txt"));
  ASSERT_TRUE(drive.Start(writes));
  const std::string i = "-i=" + drive.Interface();

  struct Export {
    const char* option;
    const char* file;
  };
  for (const Export& e : {Export{"-x=out.csv", "out.csv"}, Export{"-x=::a.xml", "a.xml"},
                          Export{"-x=:d:b.zeldownload", "b.zeldownload"}, Export{"-x=c.zel", "c.zel"},
                          Export{"-e=eol.txt", "eol.txt"}}) {
    SCOPED_TRACE(e.option);
    EXPECT_EQ(run.Run("-b -q " + i + " " + e.option, drive.Pty()), 0) << run.Printed() << run.Log();
    EXPECT_EQ(LastLine(run.Log()), "Return (0)") << run.Log();
    EXPECT_TRUE(wxFileExists(run.WorkFile(e.file)));
  }
  // Exports read the drive only.
  EXPECT_TRUE(ReadWrites(writes).empty());

  const std::vector<std::string> csv = SplitLines(ReadFile(run.WorkFile(wxT("out.csv"))));
  ASSERT_GT(csv.size(), 100u);
  EXPECT_EQ(csv[0], "Number;Name;Read Level;Write Level;Acceptance;local Name;English Name;Unit;Min Value;Max Value;"
                    "Value 1;Value 2");
  int status = 0;
  const std::string root = qvtest::RunCommand(
      "xmllint --noout '" + run.WorkFile(wxT("a.xml")).utf8_string() + "' && xmllint --xpath 'name(/*)' '" +
          run.WorkFile(wxT("a.xml")).utf8_string() + "'",
      &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root, "DevParameterVector\n");
  EXPECT_EQ(ReadFile(run.WorkFile(wxT("b.zeldownload"))).substr(0, 11), "qvXDPV1*U2*");
  EXPECT_EQ(ReadFile(run.WorkFile(wxT("c.zel"))).substr(0, 11), "qvXDPV1*TZ*");
  std::vector<std::string> keys;
  for (const std::string& line : SplitLines(ReadFile(run.WorkFile(wxT("eol.txt"))))) {
    keys.push_back(line.substr(0, line.find('\t')));
    EXPECT_NE(line.find('\t'), std::string::npos) << line;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"DATETIME", "VERSION", "BARCODE", "SERIAL", "HARDWARE", "SOFTWARE",
                                            "PARAMETER", "PCSVERSION"}));

  // Without the batch switch every step runs, whatever the one before it
  // gave: the firmware file first (not an S-record file: E121), then the
  // update file, then the device file, then E132 for the text file.
  std::ofstream(run.WorkFile(wxT("y.REC")).utf8_string()) << "no records\n";
  {
    BackgroundRun background(run, "-q " + i + " -d c.zel y.REC b.zeldownload t.txt", drive.Pty());
    EXPECT_EQ(background.CloseAndWait(run, "E132 Invalid file type. File 't.txt' not downloaded!"), 0)
        << run.Printed();
  }
  const std::vector<std::string> lines = run.LogLines();
  const int firmware = LineOf(lines, "Firmware update: 'y.REC'");
  const int e121 = LineOf(lines, "E121");
  const int update = LineOf(lines, "File download: 'b.zeldownload'");
  const int device = LineOf(lines, "File download: 'c.zel'");
  const int e132 = LineOf(lines, "E132 Invalid file type. File 't.txt' not downloaded!");
  EXPECT_GE(firmware, 0) << run.Log();
  EXPECT_GT(e121, firmware);
  EXPECT_GT(update, e121);
  EXPECT_GT(device, update);
  EXPECT_GT(e132, device);

  // The drive got group-2 records (table 9) at level 2, each answered, and
  // only records whose write level is at most 2 (operator-panel records
  // need level 3).
  const std::map<unsigned, unsigned> levels = DemoWriteLevels();
  std::set<unsigned> written;
  for (const Write& w : ReadWrites(writes)) {
    ASSERT_EQ(w.table, 9u);
    ASSERT_EQ(w.data.size(), 61u);
    EXPECT_EQ(w.status, 0u);
    const unsigned index = (w.data[0] | w.data[1] << 8) & 0x3FF;
    EXPECT_EQ(w.data[60], 2u) << index;
    ASSERT_TRUE(levels.count(index)) << index;
    EXPECT_LE(levels.at(index), 2u) << index;
    written.insert(index);
  }
  size_t allowed = 0;
  for (const auto& [index, level] : levels) allowed += level <= 2 ? 1 : 0;
  EXPECT_GE(written.size(), allowed * 9 / 10) << "of " << allowed;

  // With the batch switch the same files download and the run succeeds.
  EXPECT_EQ(run.Run("-b -q " + i + " -d c.zel b.zeldownload", drive.Pty()), 0) << run.Printed() << run.Log();
  EXPECT_EQ(LastLine(run.Log()), "Return (0)") << run.Log();
}

// A download over a bad line. Seven faults of the line fall on the
// download's writes (a late, a truncated, a broken, a short, a noisy and an
// oversized answer, and the line dropped): each is ridden out by writing the
// record again, the run succeeds, and the drive got every record that a
// clean download writes, each answered, with at most one write more per
// fault. A drive that stays silent for three seconds fails the step: the
// log names the parameter being written and the reason, and the run ends
// with exit code 1.
TEST(BatchRunTest, ADownloadRidesOutTheFaultsOfTheLineAndNamesTheParameterItCouldNotWrite) {
  ProgramRun run;
  const auto indices = [](const std::vector<Write>& writes) {
    std::set<unsigned> set;
    for (const Write& w : writes) set.insert(w.index);
    return set;
  };
  std::set<unsigned> clean;
  {
    Emulator drive;
    const wxString writes = run.WorkFile(wxT("clean-writes.txt"));
    ASSERT_TRUE(drive.Start(writes));
    const std::string i = "-i=" + drive.Interface();
    ASSERT_EQ(run.Run("-b -q " + i + " -x=c.zel", drive.Pty()), 0) << run.Printed() << run.Log();
    ASSERT_EQ(run.Run("-b -q " + i + " -d c.zel", drive.Pty()), 0) << run.Printed() << run.Log();
    clean = indices(ReadWrites(writes));
    ASSERT_GT(clean.size(), 100u);
  }
  {
    Emulator drive;
    const wxString writes = run.WorkFile(wxT("bad-line-writes.txt"));
    ASSERT_TRUE(drive.Start(writes, {"--fault-late=40:1000", "--fault-drop-after=80", "--fault-truncated=120",
                                     "--fault-bad-crc=160", "--fault-short=200", "--fault-noise=240:A5A5",
                                     "--fault-oversized=270"}));
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -d c.zel", drive.Pty()), 0) << run.Printed() << run.Log();
    EXPECT_EQ(LastLine(run.Log()), "Return (0)") << run.Log();
    const std::vector<Write> got = ReadWrites(writes);
    EXPECT_EQ(indices(got), clean);
    // The faults fell on writes: some records went twice.
    EXPECT_GT(got.size(), clean.size());
    EXPECT_LE(got.size(), clean.size() + 7);
    for (const Write& w : got) EXPECT_EQ(w.status, 0u) << w.index;
  }
  {
    Emulator drive;
    ASSERT_TRUE(drive.Start(wxString(), {"--fault-late=60:3000"}));
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -d c.zel", drive.Pty()), 1) << run.Printed() << run.Log();
    const std::vector<std::string> lines = run.LogLines();
    ExpectLinesInOrder(lines,
                       {"File download: 'c.zel'", "Writing parameter failed!", "No answer from device!",
                        "Batch step failed: File download: 'c.zel'", "Return (1)"},
                       run.Log());
    const int reason = LineOf(lines, "No answer from device!");
    ASSERT_GE(reason, 0) << run.Log();
    EXPECT_EQ(lines[static_cast<size_t>(reason)].rfind("E214 Parameter ", 0), 0u) << lines[static_cast<size_t>(reason)];
  }
}

// A valid S-record file made by srec_cat from a small random image (its
// first byte, the image kind, 1: an application image).
wxString MakeFirmwareFile(const ProgramRun& run) {
  std::string image(512, '\0');
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<char>((k * 37 + 11) & 0xFF);
  image[0] = 1;
  std::ofstream(run.WorkFile(wxT("fw.bin")).utf8_string(), std::ios::binary) << image;
  int status = 0;
  qvtest::RunCommand("cd '" + run.Work().utf8_string() +
                         "' && srec_cat fw.bin -binary -offset 256 -o fw.rec -motorola -obs=32 -header HDR "
                         "-execution-start-address=256",
                     &status);
  EXPECT_EQ(status, 0);
  return run.WorkFile(wxT("fw.rec"));
}

TEST(BatchRunTest, FirmwareUpdateChecksFileAndVersionFirst) {
  ProgramRun run;
  Emulator drive;
  const wxString writes = run.WorkFile(wxT("writes.txt"));
  ASSERT_TRUE(drive.Start(writes));
  MakeFirmwareFile(run);
  std::ofstream(run.WorkFile(wxT("bad.rec")).utf8_string()) << "S1 not a record\n";
  // A version block of 99.09 with a wrong checksum behind the end record.
  std::ofstream(run.WorkFile(wxT("after.rec")).utf8_string())
      << ReadFile(run.WorkFile(wxT("fw.rec"))) << "S1090100515646579909" "00\n";
  const std::string i = "-b -q -i=" + drive.Interface() + " ";
  const struct {
    std::string arguments;
    int exitCode;
    std::vector<std::string> lines;  // in this order
  } cases[] = {
      // The drive runs 1.52: nothing to do.
      {"-u='1.52;fw.rec'", 0, {"Firmware update: '1.52;fw.rec'", "Firmware in device: '01.52'",
                               "Firmware update not necessary."}},
      // The drive is newer: the unattended question answers No.
      {"-u='1.40;fw.rec'", 0, {"Firmware in device: '01.52'", "Are you sure you want to overwrite the firmware?"}},
      {"-u='1.5x;fw.rec'", 1, {"E133 Invalid version: '1.5x'!", "Batch step failed"}},
      {"-u=bad.rec", 1, {"E121 File bad.rec is not a valid SREC file!", "line 1: ' ' in column 3 is not a hexadecimal digit"}},
      {"-u=after.rec", 1, {"E121 File after.rec is not a valid SREC file!", "line 20: text after the end record of line 19"}},
      // A name with a slip in it: the system says why it did not open.
      {"-u=gone.rec", 1, {"E121 File gone.rec is not a valid SREC file!",
                          "System error #00000002H - 'No such file or directory'.", "Batch step failed"}},
      {"-d bad.rec", 1, {"Firmware update: 'bad.rec'", "E121 File bad.rec is not a valid SREC file!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run.Run(i + c.arguments, drive.Pty()), c.exitCode) << run.Printed() << run.Log();
    const std::vector<std::string> lines = run.LogLines();
    ExpectLinesInOrder(lines, c.lines, run.Log());
  }
  // Nothing was flashed: no page writes, no commands to the boot loader.
  EXPECT_TRUE(ReadWrites(writes).empty()) << ReadFile(writes);
}

// The byte counts of the emulator's --stats file: what its pty received and
// sent.
std::pair<long, long> PtyBytes(const wxString& stats) {
  long in = -1, out = -1;
  std::istringstream text(ReadFile(stats));
  std::string name;
  long value = 0;
  while (text >> name >> value) {
    if (name == "pty_in") in = value;
    if (name == "pty_out") out = value;
  }
  return {in, out};
}

// Every broken file of the table is refused by the update with E121 and its
// reason on the second line before the drive is reached: the emulator,
// one for the whole table, received no byte on its line.
TEST(BatchRunTest, EveryBrokenFirmwareFileIsRefusedBeforeAByteReachesTheDrive) {
  ProgramRun run;
  Emulator drive;
  const wxString stats = run.WorkFile(wxT("stats.txt"));
  ASSERT_TRUE(drive.Start(wxString(), {"--stats=" + stats.utf8_string()}, 38400));
  int refused = 0;
  for (const qvtest::SRecordCase& c : qvtest::SRecordCases()) {
    if (c.problem.empty()) continue;
    SCOPED_TRACE(c.name);
    std::ofstream(run.WorkFile(wxT("broken.rec")).utf8_string(), std::ios::binary) << c.text;
    EXPECT_EQ(run.Run("-b -q -i=COM9 -u=broken.rec", drive.Pty()), 1) << run.Printed() << run.Log();
    ExpectLinesInOrder(run.LogLines(),
                       {"E121 File broken.rec is not a valid SREC file!", c.problem, "Batch step failed"}, run.Log());
    ++refused;
  }
  EXPECT_EQ(refused, 17);
  EXPECT_EQ(drive.Stop(), 0);
  EXPECT_EQ(PtyBytes(stats), std::make_pair(0L, 0L)) << ReadFile(stats);
}

// A flash step leaves its end in the log: one that ends well the version
// the drive reports afterwards, one that fails the drive's reason and the
// step's result (a 4 KiB image of kind 1 with the version block of 2.07 at
// 0x100, made by srec_cat; 32 bytes a record).
TEST(BatchRunTest, AFlashLogsItsEndAndTheDrivesNewVersionOrItsReason) {
  const struct {
    const char* name;
    std::vector<std::string> faults;
    int exitCode;
    std::vector<std::string> lines;  // in this order
  } cases[] = {
      {"ends well", {}, 0, {"Firmware update done.", "Firmware in device: '02.07'"}},
      {"the drive refuses the third record", {"--fault-flash-fail=3"}, 1,
       {"Programming at #00000040 failed.", "Firmware update failed (5101)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    Emulator drive;
    const wxString stats = run.WorkFile(wxT("stats.txt"));
    std::vector<std::string> options = c.faults;
    options.push_back("--stats=" + stats.utf8_string());
    ASSERT_TRUE(drive.Start(wxString(), options, 38400));
    std::string image(4096, '\0');
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<char>((k * 53 + 5) & 0xFF);
    image[0] = 1;
    image.replace(0x100, 6, std::string("QVFW\x07\x02", 6));
    std::ofstream(run.WorkFile(wxT("new.bin")).utf8_string(), std::ios::binary) << image;
    int status = 0;
    qvtest::RunCommand("cd '" + run.Work().utf8_string() +
                           "' && srec_cat new.bin -binary -o new.rec -motorola -obs=32 -execution-start-address=0",
                       &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -u=new.rec", drive.Pty()), c.exitCode)
        << run.Printed() << run.Log();
    ExpectLinesInOrder(run.LogLines(), c.lines, run.Log());
    if (c.exitCode == 0) {
      // The byte count sees what reaches the drive: the image's 4096 bytes
      // and the frames around them.
      EXPECT_EQ(drive.Stop(), 0);
      EXPECT_GT(PtyBytes(stats).first, 4096) << ReadFile(stats);
    }
  }
}

TEST(BatchRunTest, ErrorResetReportsTheDrivesAnswer) {
  {
    ProgramRun run;
    Emulator drive;
    const wxString writes = run.WorkFile(wxT("writes.txt"));
    ASSERT_TRUE(drive.Start(writes));
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -r", drive.Pty()), 0) << run.Printed();
    EXPECT_GE(LineOf(run.LogLines(), "Reset error"), 0);
    EXPECT_EQ(LastLine(run.Log()), "Return (0)");
    const std::vector<Write> sent = ReadWrites(writes);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].table, 133u);
    EXPECT_EQ(sent[0].status, 0u);
  }
  {
    // A drive that refuses the acknowledgement: the step fails with its answer.
    ProgramRun run;
    Emulator drive;
    ASSERT_TRUE(drive.Start(wxString(), {"--fault-refuse-table=133"}));
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -r", drive.Pty()), 1) << run.Printed();
    EXPECT_GE(LineOf(run.LogLines(), "Reset error: the drive answered 39."), 0) << run.Log();
    EXPECT_EQ(LastLine(run.Log()), "Return (1)");
  }
}

// A step that fails says why in the log: the file that could not be
// created with the system's reason, the port that could not be opened;
// nothing claims a connection that never came, nor its loss.
TEST(BatchRunTest, AFailedStepLogsItsReason) {
  Emulator drive;
  ASSERT_TRUE(drive.Start(wxString()));
  const struct {
    std::string arguments;
    std::vector<std::string> lines;  // in this order
  } cases[] = {
      {"-i=" + drive.Interface() + " -x=sub/dir/x.csv",
       {"E10202 Unable to create file 'sub/dir/x.csv'!", "No such file or directory", "Batch step failed"}},
      {"-i=" + drive.Interface() + " -e=sub/dir/eol.txt",
       {"E10202 Unable to create file 'sub/dir/eol.txt'!", "No such file or directory", "Batch step failed"}},
      {"-i=COM7 -r", {"E102 Cannot open serial port 'COM7'!", "Batch step failed"}},
      {"-i=COM7 -x=out.csv", {"E102 Cannot open serial port 'COM7'!", "Batch step failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run;
    EXPECT_EQ(run.Run("-b -q " + c.arguments, drive.Pty()), 1) << run.Printed() << run.Log();
    const std::vector<std::string> lines = run.LogLines();
    ExpectLinesInOrder(lines, c.lines, run.Log());
    EXPECT_LT(LineOf(lines, "the drive answered"), 0) << run.Log();
    if (c.arguments.find("COM7") != std::string::npos) {
      EXPECT_LT(LineOf(lines, "Connected to Device"), 0) << run.Log();
      EXPECT_LT(LineOf(lines, "Link to the drive lost"), 0) << run.Log();
    }
    EXPECT_EQ(LastLine(run.Log()), "Return (1)");
  }
}

// A job started under the "C" locale (cron, a service, `env -i`) names its
// files in UTF-8 as any other: each file is written under the name given,
// and the log names it so.
TEST(BatchRunTest, FileNamesOfTheCommandLineAreTakenAsGivenUnderTheCLocale) {
  Emulator drive;
  ASSERT_TRUE(drive.Start(wxString()));
  const struct {
    const char* option;
    const char* file;
    const char* line;
  } cases[] = {
      {"'-x=\xC3\xBC" "ber.csv'", "\xC3\xBC" "ber.csv", "Save file: '\xC3\xBC" "ber.csv'"},
      {"'-x=:d:Stra\xC3\x9F" "e 1.zeldownload'", "Stra\xC3\x9F" "e 1.zeldownload",
       "Save file: ':d:Stra\xC3\x9F" "e 1.zeldownload'"},
      {"'-e=eol \xC3\xA4.txt'", "eol \xC3\xA4.txt", "Save EOL file: 'eol \xC3\xA4.txt'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    ProgramRun run;
    EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " " + c.option, drive.Pty(), "LC_ALL=C"), 0)
        << run.Printed() << run.Log();
    EXPECT_TRUE(wxFileExists(run.WorkFile(wxString::FromUTF8(c.file)))) << run.Log();
    EXPECT_GE(LineOf(run.LogLines(), c.line), 0) << run.Log();
  }
}

// A quiet run without the batch switch asks nothing: the import without
// the service access code is skipped with its reason, the export without a
// device address shows no connection dialog, and the window stays open.
TEST(BatchRunTest, AQuietRunAsksNothing) {
  ProgramRun run;
  int code = -1;
  {
    BackgroundRun background(run, "-q -c=R5_0815_Appl.csv -x=out.csv", std::string());
    code = background.CloseAndWait(run, "the connection dialog is not shown");
  }
  EXPECT_EQ(code, 0) << run.Printed();
  const std::vector<std::string> lines = run.LogLines();
  const int skipped = LineOf(lines, "Order import skipped");
  const int save = LineOf(lines, "Save file: 'out.csv'");
  EXPECT_GE(skipped, 0) << run.Log();
  EXPECT_GT(save, skipped);
  EXPECT_GT(LineOf(lines, "the connection dialog is not shown"), save) << run.Log();
  EXPECT_FALSE(wxFileExists(run.WorkFile(wxT("out.csv"))));
}

// The MMI language: the parameter and operator-panel texts of the language
// go to the drive (the drive's name at 31 and 32 stays).
TEST(BatchRunTest, LanguageDownloadWritesTheLanguagesTexts) {
  ProgramRun run;
  Emulator drive;
  const wxString writes = run.WorkFile(wxT("writes.txt"));
  ASSERT_TRUE(drive.Start(writes));
  EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -m=de_DE", drive.Pty()), 0) << run.Printed() << run.Log();
  EXPECT_GE(LineOf(run.LogLines(), "Language text download: 'de_DE'"), 0);
  EXPECT_EQ(LastLine(run.Log()), "Return (0)") << run.Log();
  size_t parameters = 0, panel = 0;
  bool german = false;
  for (const Write& w : ReadWrites(writes)) {
    EXPECT_EQ(w.status, 0u);
    ASSERT_GE(w.data.size(), 36u);
    const unsigned index = (w.data[0] | w.data[1] << 8) & 0x3FF;
    EXPECT_TRUE(index != 31 && index != 32) << index;
    if (w.table == 9) ++parameters;
    if (w.table == 90) ++panel;
    const std::string names(w.data.begin() + 4, w.data.begin() + 36);
    german = german || names.find("Min. Frequenz") != std::string::npos;
  }
  EXPECT_GT(parameters, 100u);
  EXPECT_GT(panel, 0u);
  EXPECT_TRUE(german);
}

// After a flash, the update file of the same name beside the firmware file
// is downloaded; named again with -d it is not written a second time.
TEST(BatchRunTest, AFlashIsFollowedByItsUpdateFileOnce) {
  ProgramRun run;
  {
    Emulator fast;
    ASSERT_TRUE(fast.Start(wxString()));
    ASSERT_EQ(run.Run("-b -q -i=" + fast.Interface() + " -x=:d:fw.zeldownload", fast.Pty()), 0) << run.Log();
    wxRemoveFile(run.WorkFile(wxT("Log-COM9_1000000.txt")));
  }
  MakeFirmwareFile(run);
  // The serial update talks at 38400 and 115200 baud: the drive's own rate.
  Emulator drive;
  const wxString writes = run.WorkFile(wxT("writes.txt"));
  ASSERT_TRUE(drive.Start(writes, {}, 38400));
  EXPECT_EQ(run.Run("-b -q -i=" + drive.Interface() + " -u=fw.rec -d fw.zeldownload", drive.Pty()), 0)
      << run.Printed() << run.Log();
  const std::vector<std::string> lines = run.LogLines();
  const std::string full = run.WorkFile(wxT("fw.zeldownload")).utf8_string();
  const int followUp = LineOf(lines, "File download: '" + full + "'");
  const int named = LineOf(lines, "File download: 'fw.zeldownload'");
  EXPECT_GT(followUp, LineOf(lines, "Firmware update: 'fw.rec'")) << run.Log();
  EXPECT_GT(named, followUp) << run.Log();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Return (0)");
  // Each record was written once.
  std::map<unsigned, int> times;
  for (const Write& w : ReadWrites(writes)) {
    if (w.table == 9) ++times[(w.data[0] | w.data[1] << 8) & 0x3FF];
  }
  EXPECT_GT(times.size(), 100u);
  for (const auto& [index, count] : times) EXPECT_EQ(count, 1) << index;
}

}  // namespace
