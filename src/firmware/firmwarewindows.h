#pragma once
// Registers the firmware and device-setting windows with the application:
// the serial update (file check and dialog), the Ethernet update, and the
// PROFINET name, Bluetooth name and Bluetooth PIN dialogs.

namespace app {
struct WindowFactories;
}

void RegisterFirmwareWindows(app::WindowFactories& factories);
