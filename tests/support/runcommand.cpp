/*
 * Runs a shell command through popen and gathers its standard output until end of file, before
 * pclose waits for the exit status.
 */
#include "support/runcommand.h"

#include <cstdio>

namespace qvtest {

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  *status = ::pclose(pipe);
  return out;
}

}  // namespace qvtest
