# The protocol library against the drive emulator (both loaded and run as
# the program will: dlopen and a child process).
qv_bench(spf_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/spf/spf_bench.cpp LINKS driveemu_harness spfframe)
add_dependencies(spf_bench spfqz spfqz_copies driveemu)
