#pragma once
// Running outside programs (xmllint, python3) from tests, and the notation in
// which the helper scripts exchange texts.

#include <string>

namespace qvtest {

// Runs a shell command; its standard output, and its exit status (as
// pclose reports it, 0 for success) in *status.
std::string RunCommand(const std::string& command, int* status);

// The UTF-8 bytes of a text as lower-case hexadecimal.
std::string HexUtf8(const std::string& utf8);

}  // namespace qvtest
