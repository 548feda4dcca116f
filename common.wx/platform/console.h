#pragma once
// The console of a command-line run: whether there is one, and writing lines
// to standard output and standard error in the environment's encoding.

#include <string>
#include <string_view>

namespace qv::platform {

// True when the program runs from a command line: standard output and
// standard error are both open and at least one of them is a terminal, a
// pipe or a regular file (redirected output). A start from the desktop has
// them on /dev/null or on the session's journal socket, which count as none.
bool HasConsole();

// The text in the character encoding of the environment's locale (LC_ALL,
// LC_CTYPE, LANG; "C" when they name no usable locale), whatever locale the
// program itself has set. A character the encoding cannot represent becomes
// '?'.
std::string ToConsoleEncoding(std::wstring_view text);

enum class ConsoleStream { kOutput, kError };

// Writes the bytes whole to standard output or standard error, retrying
// partial writes. Write errors are ignored (false): a closed pipe neither
// raises SIGPIPE nor stops the program.
bool WriteConsole(ConsoleStream stream, std::string_view bytes);

}  // namespace qv::platform
