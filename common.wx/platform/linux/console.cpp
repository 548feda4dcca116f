#include "platform/console.h"

#include <locale.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/linux/writeall.h"

namespace qv::platform {

namespace {

bool IsRedirectedOrTerminal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return ::isatty(fd) || S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode);
}

bool IsOpen(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0;
}

// The environment's LC_CTYPE, made once; the program's own setlocale calls
// do not change it.
locale_t EnvironmentCType() {
  static const locale_t ctype = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0))
      l = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return ctype;
}

}  // namespace

bool HasConsole() {
  return IsOpen(STDOUT_FILENO) && IsOpen(STDERR_FILENO) &&
         (IsRedirectedOrTerminal(STDOUT_FILENO) || IsRedirectedOrTerminal(STDERR_FILENO));
}

std::string ToConsoleEncoding(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  const locale_t ctype = EnvironmentCType();
  // wcrtomb follows the calling thread's locale: switch this thread only.
  const locale_t previous =
      ctype != static_cast<locale_t>(0) ? ::uselocale(ctype) : static_cast<locale_t>(0);
  mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (wchar_t c : text) {
    const size_t n = ::wcrtomb(bytes, c, &state);
    if (n == static_cast<size_t>(-1)) {
      out += '?';
      state = mbstate_t{};
    } else {
      out.append(bytes, n);
    }
  }
  if (previous != static_cast<locale_t>(0)) ::uselocale(previous);
  return out;
}

bool WriteConsole(ConsoleStream stream, std::string_view bytes) {
  const int fd = stream == ConsoleStream::kError ? STDERR_FILENO : STDOUT_FILENO;
  // A reader that went away must not end the program: SIGPIPE is blocked on
  // this thread for the write, and one it raised is taken back before the
  // mask is restored.
  sigset_t pipeSet, previous;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &previous);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;

  int error = 0;
  const bool ok = linux_impl::WriteAll(fd, bytes.data(), bytes.size(), &error);
  const bool brokenPipe = !ok && error == EPIPE;
  if (brokenPipe && !wasPending) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace qv::platform
