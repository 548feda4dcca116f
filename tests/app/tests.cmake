# The application frame: command-line tables, the named tools with their
# icons, and the access-level dialog and about box as real windows under
# Xvfb, driven by real events.
qv_test(app_test DIR app LINKS app driveemu_harness qvtestsupport qvtestdesktop GUI NOMAIN)
target_compile_definitions(app_test PRIVATE QV_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
# The program itself is started as a process by program_test.cpp, and by
# journeys_test.cpp against the drive emulator (whose harness starts it), and
# by firstrun_test.cpp on the simulated drive and on the drive emulator.
add_dependencies(app_test zelmorpc driveemu spfqz spfqz_copies)
find_package(X11 REQUIRED)
target_link_libraries(app_test PRIVATE X11::X11)
target_compile_definitions(app_test PRIVATE ZELMORPC_PROGRAM="$<TARGET_FILE:zelmorpc>")
