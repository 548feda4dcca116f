#pragma once
// The program as a real process for the tests that start it: a run in a
// fresh home (HOME and XDG_CONFIG_HOME below a scratch folder, the working
// folder "work" beside them), to its end or as a child of the test with the
// arguments and environment a test gives.

#include "apptestsupport.h"
#include "support/runcommand.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

inline std::string ReadFile(const wxString& path) {
  std::ifstream in(path.utf8_string(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramRun {
 public:
  ProgramRun() {
    wxFileName::Mkdir(Work(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(Config(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  }
  // A child still running is killed.
  ~ProgramRun() { Kill(); }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  wxString Work() const { return scratch_.File(wxT("work")); }
  wxString Config() const { return scratch_.File(wxT("config")); }
  wxString ConfigFile() const { return Config() + wxT("/Inverter/Inverter.conf"); }

  // Runs to its end; stdout and stderr into files; the exit status.
  int Run(const std::string& arguments, bool display) {
    const std::string command = Environment(display) + " '" ZELMORPC_PROGRAM "' " + arguments + " > '" +
                                Out() + "' 2> '" + Err() + "'; echo $?";
    int status = 0;
    const std::string printed = qvtest::RunCommand(command, &status);
    return std::stoi(printed);
  }

  // Starts as a child of the test (with the display), with the arguments
  // and the further environment variables given; the process id.
  int Start(const std::vector<std::string>& arguments = {},
            const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string work = Work().utf8_string(), home = scratch_.Path().utf8_string();
    const std::string config = Config().utf8_string(), out = Out();
    std::vector<char*> argv{const_cast<char*>(ZELMORPC_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(work.c_str()) != 0) ::_exit(127);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      ::setenv("LANG", "C.UTF-8", 1);
      for (const auto& variable : environment) ::setenv(variable.first.c_str(), variable.second.c_str(), 1);
      if (std::freopen(out.c_str(), "w", stdout) == nullptr) ::_exit(127);
      if (::dup2(::fileno(stdout), 2) < 0) ::_exit(127);
      ::execv(ZELMORPC_PROGRAM, argv.data());
      ::_exit(127);
    }
    child_ = pid;
    return pid;
  }

  // Ends the child started last, if it still runs.
  void Kill() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  // The child's exit is collected by someone else (WaitForExit).
  void Forget() { child_ = -1; }

  std::string Out() const { return scratch_.File(wxT("out.txt")).utf8_string(); }
  std::string Err() const { return scratch_.File(wxT("err.txt")).utf8_string(); }
  std::string Printed() const { return ReadFile(Out()) + ReadFile(Err()); }

 private:
  std::string Environment(bool display) const {
    return "cd '" + Work().utf8_string() + "' && env " + (display ? "" : "-u DISPLAY -u WAYLAND_DISPLAY ") +
           "HOME='" + scratch_.Path().utf8_string() + "' XDG_CONFIG_HOME='" + Config().utf8_string() +
           "' LANG=C.UTF-8";
  }

  apptest::ScratchFolder scratch_;
  pid_t child_ = -1;
};

}  // namespace apptest
