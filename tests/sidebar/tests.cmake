# The main window's side bar and task bar as real windows under Xvfb: the
# side bar's stored lists, moves and drag-and-drop feedback driven by
# synthesised events, its value log against the drive emulator over TCP
# (the file read back by Python's csv), the task bar's groups over a table
# of documents, levels and vendors with real clicks, and both panes in a
# main window on the simulated drive.
qv_test(sidebar_test DIR sidebar LINKS controls driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET sidebar_test)
  target_compile_definitions(sidebar_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(sidebar_test spfqz spfqz_copies driveemu)
endif()
