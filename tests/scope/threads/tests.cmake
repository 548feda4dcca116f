# Where the communication thread and the GUI thread meet over the drive's own
# oscilloscope: the records of the store and the notifier's reports (also
# run under ThreadSanitizer).
qv_test(scope_threads_test DIR scope/threads LINKS scope documents NOMAIN LABELS tsan)
if(TARGET scope_threads_test)
  # The console main of the text-system tests.
  target_sources(scope_threads_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)
  target_compile_definitions(scope_threads_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
