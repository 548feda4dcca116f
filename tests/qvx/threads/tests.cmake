add_subdirectory(qvx/testlib)
qv_test(qvx_threads_test DIR qvx/threads LINKS qvx LABELS tsan)
add_dependencies(qvx_threads_test qvtestcounter)
