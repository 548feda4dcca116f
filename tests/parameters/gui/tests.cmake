# The transfer dialogs as real windows under Xvfb, against the drive emulator
# over TCP and the pseudo-terminal.
qv_test(parameters_gui_test DIR parameters/gui LINKS parameters driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET parameters_gui_test)
  target_compile_definitions(parameters_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(parameters_gui_test spfqz spfqz_copies driveemu)
endif()
