/*
 * Runs the emulator as a child process and talks to it over two pipes on its standard input and
 * output. Startup reads the child's output until it reports ready, picking up the terminal and TCP
 * port on the way; afterwards the same pipes carry control requests and answers, one line each.
 * The terminal is offered through a symlink in a private folder. Ending the child removes the
 * link, reaps the process and closes the pipes. A separate class loads a shared library and looks
 * up its functions by name.
 */
#include "emulatorprocess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"

namespace driveemu {

std::string BinPath(const std::string& name) { return qv::platform::ProgramFolder() + "/" + name; }

// Stop removes the link first, because rmdir only deletes an empty folder.
EmulatorProcess::~EmulatorProcess() {
  Stop();
  if (!linkFolder_.empty()) ::rmdir(linkFolder_.c_str());
}

// The folder is made once and reused by later starts, so the path stays the same while the device
// behind it may change. An empty TMPDIR counts as unset.
bool EmulatorProcess::LinkPty(const std::string& device, std::string* error) {
  if (linkFolder_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/driveemu-XXXXXX";
    // mkdtemp replaces the X characters in place, so folder then holds the real name.
    if (::mkdtemp(folder.data()) == nullptr) {
      *error = "cannot make a folder for the terminal's link: " + std::string(std::strerror(errno));
      return false;
    }
    linkFolder_ = folder;
  }
  const std::string link = linkFolder_ + "/tty";
  ::unlink(link.c_str());
  if (::symlink(device.c_str(), link.c_str()) != 0) {
    *error = "cannot link the terminal: " + std::string(std::strerror(errno));
    return false;
  }
  ptyPath_ = link;
  return true;
}

void EmulatorProcess::UnlinkPty() {
  if (!ptyPath_.empty()) ::unlink(ptyPath_.c_str());
}

bool EmulatorProcess::Start(const std::vector<std::string>& options, std::string* error) {
  const std::string program = BinPath("driveemu");
  std::vector<std::string> args{program};
  args.insert(args.end(), options.begin(), options.end());
  // These pointers refer to the strings in args, which must stay unchanged until the exec.
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);

  int out[2];
  int in[2];
  // Close-on-exec drops the original pipe ends in the new program; the copies made by dup2 do not
  // inherit the flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (::pipe2(in, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  // Taken before the fork so that the child can tell whether its parent has already died. In that
  // case the death signal requested by prctl would not come, and the child exits.
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    *error = std::strerror(errno);
    for (int fd : {out[0], out[1], in[0], in[1]}) ::close(fd);
    return false;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) {
      ::_exit(127);
    }
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(in[0], STDIN_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // The parent gives up the child's ends. If it kept the write end of the output pipe, reads would
  // not see end of file when the child dies.
  pid_ = pid;
  ::close(out[1]);
  ::close(in[0]);
  controlIn_ = in[1];

  std::string text;
  // Ten seconds for the whole startup, not for each read.
  const int64_t deadline = qv::platform::MonotonicNanoseconds() + 10000000000LL;
  bool ready = false;
  std::string device;
  while (!ready) {
    const int64_t left = (deadline - qv::platform::MonotonicNanoseconds()) / 1000000;
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
      break;
    }
    char chunk[256];
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) {
      break;
    }
    text.append(chunk, static_cast<size_t>(n));
    size_t start = 0;
    // Handles complete lines only. After "pty /dev/pts/3\nrea" the device is known and "rea" stays
    // in text until the rest arrives.
    for (size_t eol; (eol = text.find('\n', start)) != std::string::npos; start = eol + 1) {
      const std::string line = text.substr(start, eol - start);
      if (line.rfind("pty ", 0) == 0) {
        device = line.substr(4);
      } else if (line.rfind("tcp ", 0) == 0) {
        // The port is what follows the last colon: "tcp host:5000" gives 5000.
        tcpPort_ = static_cast<uint16_t>(std::atoi(line.substr(line.rfind(':') + 1).c_str()));
      } else if (line == "ready") {
        ready = true;
      }
    }
    text.erase(0, start);
  }
  // What followed "ready" belongs to the control channel.
  controlOut_ = out[0];
  controlPending_ = text;
  // Both pipe ends are stored in members by now, so Kill closes them as it reaps the child.
  if (!ready) {
    *error = "emulator did not report ready";
    Kill();
    return false;
  }
  // Without a "pty" line there is no terminal and no link is made.
  if (!device.empty() && !LinkPty(device, error)) {
    Kill();
    return false;
  }
  return true;
}

// Sends one line and returns the next answer line without its newline. An empty string stands for
// a closed channel, a failed transfer or no answer within ten seconds.
std::string EmulatorProcess::Control(const std::string& line) {
  if (controlIn_ < 0 || controlOut_ < 0) return std::string();
  const std::string request = line + "\n";
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::write(controlIn_, request.data() + sent, request.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::string();
    sent += static_cast<size_t>(n);
  }
  const int64_t deadline = qv::platform::MonotonicNanoseconds() + 10000000000LL;
  for (;;) {
    // Buffered text is searched before reading, since one read may bring more than one line.
    const size_t eol = controlPending_.find('\n');
    if (eol != std::string::npos) {
      const std::string answer = controlPending_.substr(0, eol);
      controlPending_.erase(0, eol + 1);
      return answer;
    }
    const int64_t left = (deadline - qv::platform::MonotonicNanoseconds()) / 1000000;
    pollfd p{controlOut_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return std::string();
    char chunk[256];
    const ssize_t n = ::read(controlOut_, chunk, sizeof chunk);
    if (n <= 0) return std::string();
    controlPending_.append(chunk, static_cast<size_t>(n));
  }
}

// Resetting to -1 makes a second call harmless, and clearing the buffer keeps old output from a
// later start.
void EmulatorProcess::CloseControl() {
  for (int* fd : {&controlIn_, &controlOut_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  controlPending_.clear();
}

// Needs a running child: with pid_ at -1, waitpid would wait for any child. Returns the exit code,
// or -1 when a signal ended the process.
int EmulatorProcess::Wait() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  CloseControl();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits without a time limit. A frozen child acts on SIGTERM only once continued, whereas Kill
// also ends a frozen one.
int EmulatorProcess::Stop() {
  UnlinkPty();
  if (pid_ < 0) {
    return -1;
  }
  ::kill(pid_, SIGTERM);
  return Wait();
}

void EmulatorProcess::Kill() {
  UnlinkPty();
  if (pid_ >= 0) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

// Freezing returns only when the child has really stopped; WUNTRACED makes waitpid report that.
void EmulatorProcess::Freeze(bool frozen) {
  if (pid_ < 0) return;
  ::kill(pid_, frozen ? SIGSTOP : SIGCONT);
  if (!frozen) return;
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(pid_, &status, WUNTRACED)) < 0 && errno == EINTR) {
  }
  if (done == pid_ && !WIFSTOPPED(status)) {
    // It ended meanwhile, and is reaped.
    pid_ = -1;
    CloseControl();
  }
}

SpfLibrary::~SpfLibrary() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
  }
}

namespace {
template <typename Fn>
bool Resolve(void* handle, const char* name, Fn* fn, std::string* error) {
  *fn = reinterpret_cast<Fn>(::dlsym(handle, name));
  if (*fn == nullptr) {
    *error = std::string("missing function ") + name;
  }
  return *fn != nullptr;
}
}  // namespace

// RTLD_NOW makes unresolved symbols fail here instead of at a first call. The lookups stop at the
// first missing function, which error then names; the library stays open until the destructor.
bool SpfLibrary::Load(const std::string& path, std::string* error) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    *error = ::dlerror();
    return false;
  }
  return Resolve(handle_, "SetCOMPort", &SetCOMPort, error) &&
         Resolve(handle_, "SetCOMPortEx", &SetCOMPortEx, error) &&
         Resolve(handle_, "SetTCPPort", &SetTCPPort, error) &&
         Resolve(handle_, "SetTCPPortEx", &SetTCPPortEx, error) &&
         Resolve(handle_, "SetContrDataFormat", &SetContrDataFormat, error) &&
         Resolve(handle_, "SetBusAdr", &SetBusAdr, error) && Resolve(handle_, "Online", &Online, error) &&
         Resolve(handle_, "Offline", &Offline, error) && Resolve(handle_, "Login", &Login, error) &&
         Resolve(handle_, "RD_Table", &RD_Table, error) && Resolve(handle_, "WR_Table", &WR_Table, error) &&
         Resolve(handle_, "RD_Page", &RD_Page, error) && Resolve(handle_, "WR_Page", &WR_Page, error) &&
         Resolve(handle_, "WR_RD_Table", &WR_RD_Table, error);
}

}  // namespace driveemu
