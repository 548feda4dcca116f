# The parameter grid, the parameter menu and the differing-values dialog as
# real windows under Xvfb: column sets and cell looks on documents built in
# the test, edits typed into the popup editors and written to the drive
# emulator, sorting, copies, clipboard and the export read back by Python's
# csv module.
qv_test(parametergrid_gui_test DIR parameters/grid LINKS parameters driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET parametergrid_gui_test)
  target_compile_definitions(parametergrid_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(parametergrid_gui_test spfqz spfqz_copies driveemu)
  # The popup editors take the keyboard focus of the display.
  set_tests_properties(parametergrid_gui_test PROPERTIES RUN_SERIAL TRUE)
endif()
