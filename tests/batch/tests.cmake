# The batch run as real program runs under Xvfb against the drive emulator on
# a pseudo-terminal mapped as COM9 (downloads, exports, end-of-line file,
# error reset, firmware step, order import, the exit codes and the log) and
# against our drive-support library (second-family downloads), its
# decisions and the order import's tables as tables, and its log pane as a
# real window. The main and the window-manager helper are the app tests'.
qv_test(batch_test DIR batch LINKS app quendal driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET batch_test)
  target_sources(batch_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/app/xwindows.cpp)
  find_package(X11 REQUIRED)
  target_link_libraries(batch_test PRIVATE X11::X11)
  add_dependencies(batch_test zelmorpc spfqz driveemu drivesupport drivesupport_copies)
  target_compile_definitions(batch_test PRIVATE ZELMORPC_PROGRAM="$<TARGET_FILE:zelmorpc>"
                                                QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
