#pragma once
// The program as a real process for the batch tests: its own HOME,
// XDG_CONFIG_HOME and working folder, the drive emulator on a
// pseudo-terminal mapped as COM9, and readers for what a run leaves behind.

#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/apptestsupport.h"
#include "documents/serviceaccesscode.h"
#include "emulatorprocess.h"
#include "support/runcommand.h"

namespace batchtest {

using apptest::ScratchFolder;

inline std::string ReadFile(const wxString& path) {
  std::ifstream in(path.utf8_string(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The drive emulator at 1 Mbaud (or the given rate) on a pty, recording its
// table writes.
class Emulator {
 public:
  bool Start(const wxString& writeLog, std::vector<std::string> options = {}, int baud = 1000000) {
    baud_ = baud;
    options.push_back("--pty");
    options.push_back("--baud=" + std::to_string(baud));
    if (!writeLog.empty()) options.push_back("--write-log=" + writeLog.utf8_string());
    std::string error;
    if (!process_.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return true;
  }
  const std::string& Pty() const { return process_.PtyPath(); }
  // Ends it (its --stats file is written now): its exit status.
  int Stop() { return process_.Stop(); }
  // The interface option that reaches it.
  std::string Interface() const { return baud_ == 38400 ? "COM9" : "'COM9|" + std::to_string(baud_) + "'"; }

 private:
  driveemu::EmulatorProcess process_;
  int baud_ = 1000000;
};

class ProgramRun {
 public:
  ProgramRun() {
    wxFileName::Mkdir(Work(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(Config() + wxT("/Inverter"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  }
  wxString Work() const { return scratch_.File(wxT("work")); }
  wxString Config() const { return scratch_.File(wxT("config")); }
  wxString ConfigFile() const { return Config() + wxT("/Inverter/Inverter.conf"); }
  wxString WorkFile(const wxString& name) const { return Work() + wxT("/") + name; }

  // Stores the hash of a service access code in the program's configuration.
  void StoreServiceCode(const wxString& code) {
    wxFileConfig config(wxEmptyString, wxEmptyString, ConfigFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config.Write(wxString::FromUTF8(ServiceAccessCode::kConfigKey), ServiceAccessCode::MakeHash(code, true));
    ASSERT_TRUE(config.Flush());
  }

  // Runs to its end with the pty mapped as COM9 (when given) and the further
  // environment assignments; stdout and stderr into files; the exit status.
  int Run(const std::string& arguments, const std::string& pty = std::string(),
          const std::string& environment = std::string()) {
    std::string env = "cd '" + Work().utf8_string() + "' && env HOME='" + scratch_.Path().utf8_string() +
                      "' XDG_CONFIG_HOME='" + Config().utf8_string() + "' LANG=C.UTF-8";
    if (!pty.empty()) env += " QV_SERIAL_PORTS='COM9=" + pty + "'";
    if (!environment.empty()) env += " " + environment;
    const std::string command =
        env + " '" ZELMORPC_PROGRAM "' " + arguments + " > '" + Out() + "' 2> '" + Err() + "'; echo $?";
    int status = 0;
    const std::string printed = qvtest::RunCommand(command, &status);
    return std::stoi(printed);
  }

  std::string Out() const { return scratch_.File(wxT("out.txt")).utf8_string(); }
  std::string Err() const { return scratch_.File(wxT("err.txt")).utf8_string(); }
  std::string Printed() const { return ReadFile(Out()) + ReadFile(Err()); }
  // The log file of the run (the only "Log-*.txt" in the working folder).
  std::string Log() const {
    wxArrayString files;
    wxDir::GetAllFiles(Work(), &files, wxT("Log-*.txt"), wxDIR_FILES);
    return files.size() == 1 ? ReadFile(files[0]) : std::string();
  }
  std::vector<std::string> LogLines() const { return SplitLines(Log()); }

 private:
  ScratchFolder scratch_;
};

}  // namespace batchtest
