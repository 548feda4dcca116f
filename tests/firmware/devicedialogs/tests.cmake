# The Bluetooth name, Bluetooth PIN and PROFINET name dialogs and the Ethernet update on screen
# against the drive emulator over TCP (the update with tftpd-hpa as the drive's server), under Xvfb.
qv_test(firmware_devicedialogs_test DIR firmware/devicedialogs LINKS firmware driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET firmware_devicedialogs_test)
  target_compile_definitions(firmware_devicedialogs_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(firmware_devicedialogs_test spfqz spfqz_copies driveemu)
endif()
