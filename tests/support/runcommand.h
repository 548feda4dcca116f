#pragma once
// Running outside programs (xmllint, python3) from tests.

#include <string>

namespace qvtest {

// Runs a shell command; its standard output, and its exit status (as
// pclose reports it, 0 for success) in *status.
std::string RunCommand(const std::string& command, int* status);

}  // namespace qvtest
