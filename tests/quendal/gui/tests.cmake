# The second family's device document as real windows under Xvfb, against
# our drive-support library: each drive kind from its address to state 10,
# the grid, a write, a setpoint, a saved file read back by Python's zipfile,
# and another drive on the address after a reconnect.
qv_test(quendal_gui_test DIR quendal/gui LINKS quendal quendal_transfers parameters driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET quendal_gui_test)
  target_compile_definitions(quendal_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  target_sources(quendal_gui_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/quendal/quendaltestsupport.cpp)
  add_dependencies(quendal_gui_test drivesupport drivesupport_copies)
endif()
