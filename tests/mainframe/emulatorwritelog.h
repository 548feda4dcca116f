#pragma once
// The drive emulator's write log for the main-window tests, and the tables
// they look for in it.

#include "support/emulatorwritelog.h"

namespace mftest {

constexpr unsigned kParameterTable = 9;
constexpr unsigned kOperatorPanelTable = 90;

using qvtest::LoggedWrite;
using qvtest::ReadWriteLog;

}  // namespace mftest
