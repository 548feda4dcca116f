#pragma once
// The emulator's demonstration drive loaded once from its shipped data file
// (QV_DEMO_DRIVE_DATA), with the login text "login"; targets copy it per input.
#include <cstdlib>
#include <string>

#include "demodrivemodel.h"

namespace fuzzsupport {

constexpr char kDemoLogin[] = "login";

inline const driveemu::DemoDriveModel& ShippedDrive() {
  static const driveemu::DemoDriveModel* const drive = [] {
    auto* model = new driveemu::DemoDriveModel(kDemoLogin);
    std::string error;
    if (!model->Load(QV_DEMO_DRIVE_DATA, &error)) std::abort();
    return model;
  }();
  return *drive;
}

}  // namespace fuzzsupport
