# The program log: in process, and as command-line runs of a small program
# whose console goes to files (runner/). The wx initialisation of qvx_test is
# shared.
qv_test(qvx_log_test DIR qvx/log LINKS qvx NOMAIN LABELS tsan)
target_sources(qvx_log_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)

add_executable(qvx_log_runner qvx/log/runner/logrun.cpp)
qv_warnings(qvx_log_runner)
target_link_libraries(qvx_log_runner PRIVATE qvx)
add_dependencies(qvx_log_test qvx_log_runner)
target_compile_definitions(qvx_log_test PRIVATE QV_LOG_RUNNER="$<TARGET_FILE:qvx_log_runner>")
