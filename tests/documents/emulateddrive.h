#pragma once
// The drive emulator on one link for a test: started on TCP (any free port)
// or a pseudo-terminal at 1 Mbaud, with the environment that makes the
// link's address reach it. Needs driveemu_harness.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "emulatorprocess.h"

namespace doctest {

enum class Link { kTcp, kPty, kSimulator };

constexpr int kComPort = 9;

class Drive {
 public:
  bool Start(Link link, std::vector<std::string> options = {}) {
    link_ = link;
    if (link == Link::kSimulator) return true;
    if (link == Link::kPty) {
      options.push_back("--pty");
      options.push_back("--baud=1000000");
    } else {
      options.push_back("--tcp=127.0.0.1:0");
    }
    std::string error;
    if (!emulator_.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    if (link == Link::kPty) {
      ::setenv("QV_SERIAL_PORTS", ("COM" + std::to_string(kComPort) + "=" + emulator_.PtyPath()).c_str(), 1);
    } else {
      ::setenv("QV_SPF_TCP_PORT", std::to_string(emulator_.TcpPort()).c_str(), 1);
    }
    return true;
  }
  wxString Address() const {
    switch (link_) {
      case Link::kPty:
        return wxString::Format(wxT("serial.spf:COM%d|1000000"), kComPort);
      case Link::kTcp:
        return wxT("tcp.spf:?127.0.0.1");
      default:
        return wxT("simulator.spf:");
    }
  }
  void Kill() { emulator_.Kill(); }

 private:
  Link link_ = Link::kTcp;
  driveemu::EmulatorProcess emulator_;
};

}  // namespace doctest
