# The SPF connection against the drive emulator's demonstration drive: the
# protocol library loaded from the bin folder, the emulator as a child process.
qv_bench(link_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link/spfconnection_bench.cpp
  LINKS link driveemu_harness spfframe)
add_dependencies(link_bench spfqz spfqz_copies driveemu)
