#pragma once
// Test and benchmark helpers: the drive emulator run as a child process, and
// one loaded copy of the protocol library with its 14 functions.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spf/spfqz.h"

namespace driveemu {

// The emulator program (driveemu beside the running executable) as a child
// process; it ends with its parent.
class EmulatorProcess {
 public:
  EmulatorProcess() = default;
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // Starts it with these options and waits (at most 10 s) until it reports
  // its links; false with a reason when it does not come up.
  bool Start(const std::vector<std::string>& options, std::string* error);
  // SIGTERM and wait: its exit status, or -1 when it ended by a signal.
  int Stop();
  // SIGKILL and wait: the drive vanishes at once.
  void Kill();
  // SIGSTOP or SIGCONT: a drive that answers nothing for a while, then
  // carries on where it stood. Returns once the drive stands (a signal
  // alone is delivered some time later, while the drive may still answer).
  void Freeze(bool frozen);

  // The pseudo-terminal, by a link of this process's own that goes before the
  // emulator is stopped. The kernel gives a freed terminal's number to the
  // next terminal opened anywhere; a program that still retries the old
  // path then finds nothing there instead of another test's terminal.
  const std::string& PtyPath() const { return ptyPath_; }
  uint16_t TcpPort() const { return tcpPort_; }
  // The emulator's process id while it runs, else -1.
  pid_t Pid() const { return pid_; }

  // One line to the emulator's control channel (started with --control) and
  // its answer ("ok ..." or "error ..."); empty when none came within 10 s.
  std::string Control(const std::string& line);

 private:
  int Wait();
  void CloseControl();
  bool LinkPty(const std::string& device, std::string* error);
  void UnlinkPty();

  pid_t pid_ = -1;
  int controlIn_ = -1;   // the emulator's standard input
  int controlOut_ = -1;  // its standard output after "ready"
  std::string controlPending_;
  std::string ptyPath_;
  std::string linkFolder_;
  uint16_t tcpPort_ = 0;
};

// One copy of Spf_QZ.so opened with dlopen (its own instance as long as no
// other handle holds the same file).
class SpfLibrary {
 public:
  SpfLibrary() = default;
  ~SpfLibrary();
  SpfLibrary(const SpfLibrary&) = delete;
  SpfLibrary& operator=(const SpfLibrary&) = delete;

  // Loads the file and resolves all 14 functions; false with a reason when
  // the file or a function is missing.
  bool Load(const std::string& path, std::string* error);

  SpfSetCOMPortFn SetCOMPort = nullptr;
  SpfSetCOMPortExFn SetCOMPortEx = nullptr;
  SpfSetTCPPortFn SetTCPPort = nullptr;
  SpfSetTCPPortExFn SetTCPPortEx = nullptr;
  SpfSetContrDataFormatFn SetContrDataFormat = nullptr;
  SpfSetBusAdrFn SetBusAdr = nullptr;
  SpfOnlineFn Online = nullptr;
  SpfOfflineFn Offline = nullptr;
  SpfLoginFn Login = nullptr;
  SpfRdTableFn RD_Table = nullptr;
  SpfWrTableFn WR_Table = nullptr;
  SpfRdPageFn RD_Page = nullptr;
  SpfWrPageFn WR_Page = nullptr;
  SpfWrRdTableFn WR_RD_Table = nullptr;

 private:
  void* handle_ = nullptr;
};

// Path of a file in the folder of the running executable (the bin folder).
std::string BinPath(const std::string& name);

}  // namespace driveemu
