# The transfer dialogs as real windows under Xvfb, against the drive emulator
# over TCP and the pseudo-terminal, and against our drive-support library.
qv_test(parameters_gui_test DIR parameters/gui LINKS parameters quendal_transfers driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET parameters_gui_test)
  target_compile_definitions(parameters_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  # The second family's dialogs run against our drive-support library.
  target_sources(parameters_gui_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/quendal/quendaltestsupport.cpp)
  add_dependencies(parameters_gui_test spfqz spfqz_copies driveemu drivesupport drivesupport_copies)
endif()
