# The Bluetooth name, Bluetooth PIN and PROFINET name dialogs on screen
# against the drive emulator over TCP, under Xvfb.
qv_test(firmware_settings_test DIR firmware/settings LINKS firmware driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET firmware_settings_test)
  target_compile_definitions(firmware_settings_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(firmware_settings_test spfqz spfqz_copies driveemu)
endif()
