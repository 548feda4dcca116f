# The parameter grid: filling, first paint, refresh, notifications, export.
qv_bench(parameters_grid_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/parameters/grid_bench.cpp LINKS parameters)

# The read-all dialog against the demonstration drive over loopback TCP and
# the emulator's pseudo-terminal at 38400 baud: its time against the thread
# reading the same ids without the dialog, and against the wire time of the
# parameter records. A GUI program (run under Xvfb) with its own main.
add_executable(parameters_bench ${CMAKE_CURRENT_SOURCE_DIR}/parameters/parameters_bench.cpp)
qv_warnings(parameters_bench)
target_link_libraries(parameters_bench PRIVATE parameters driveemu_harness spfframe benchmark::benchmark)
target_include_directories(parameters_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_compile_definitions(parameters_bench PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
add_dependencies(parameters_bench spfqz spfqz_copies driveemu)
