# The application frame: command-line tables, the named tools with their
# icons, and the access-level dialog and about box as real windows under
# Xvfb, driven by real events.
qv_test(app_test DIR app LINKS app qvtestsupport GUI NOMAIN)
target_compile_definitions(app_test PRIVATE QV_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
# The program itself is started as a process by program_test.cpp, and by
# journeys_test.cpp against the drive emulator (whose harness starts it).
add_dependencies(app_test zelmorpc driveemu spfqz)
target_link_libraries(app_test PRIVATE driveemu_harness)
find_package(X11 REQUIRED)
target_link_libraries(app_test PRIVATE X11::X11)
target_compile_definitions(app_test PRIVATE ZELMORPC_PROGRAM="$<TARGET_FILE:zelmorpc>")
