#include "quendaltestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quendaltest {

Recorder::Recorder() {
  Take(quendalEVT_CONNECT_INFO);
  Take(quendalEVT_DISCONNECT_INFO);
  Take(quendalEVT_SEND_SETPOINT_REPLY);
  Take(quendalEVT_SEND_REMOTE_ON_OFF_REPLY);
  Take(quendalEVT_RESTORE_DEFAULT_PARAM_SET_REPLY);
  Take(quendalEVT_RESET_DRIVE_REPLY);
  Take(quendalEVT_VALUE);
  Take(quendalEVT_VALUE_LIST);
  Take(quendalEVT_PARAMETER_SET);
  Take(quendalEVT_OSCILLOSCOPE);
}

namespace {

// The library reads its drives when a copy is initialised: set before any test.
class DrivesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("QV_DRIVESUPPORT_DRIVES", kDrives, 1); }
};

[[maybe_unused]] ::testing::Environment* const kDrivesEnvironment =
    ::testing::AddGlobalTestEnvironment(new DrivesEnvironment);

}  // namespace

}  // namespace quendaltest
