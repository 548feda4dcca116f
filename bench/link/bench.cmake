# The SPF connection against the drive emulator's demonstration drive: the
# protocol library loaded from the bin folder, the emulator as a child process.
qv_bench(link_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link/spfconnection_bench.cpp
  LINKS link driveemu_harness spfframe)
add_dependencies(link_bench spfqz spfqz_copies driveemu)

# The communication thread: post-to-run latency, and PC-side sampling at 20 ms
# against the simulated drive and the emulator (38400-baud pseudo-terminal and
# TCP), also while the status windows poll.
qv_bench(link_comthread_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link/comthread_bench.cpp
  LINKS link driveemu_harness spfframe)
add_dependencies(link_comthread_bench spfqz spfqz_copies driveemu)
