# The device document: reading all parameters of the demonstration drive
# through a document over loopback TCP and the emulator's pseudo-terminal
# (ids per second, and the time against the wire time of the records), and a
# burst of listener notifications; saving and reopening a 1024-parameter
# device file, and a 100 000 x 8 oscilloscope file beside Python's zipfile.
qv_bench(documents_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/documents/documents_bench.cpp
  LINKS documents driveemu_harness spfframe)
target_compile_definitions(documents_bench PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
add_dependencies(documents_bench spfqz spfqz_copies driveemu)
