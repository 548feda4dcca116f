# The second family's link against our drive-support library and its copies
# beside the test program: the binding, the connection and port registry,
# the id rules and kind-1 templates, the commands, requests and replies, and
# the communication thread (real threads: run under ThreadSanitizer too).
# The wxWidgets environment (an application object for posted replies) is
# the threads tests' one.
qv_test(quendal_test DIR quendal LINKS quendal LABELS tsan)
if(TARGET quendal_test)
  target_sources(quendal_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
  add_dependencies(quendal_test drivesupport drivesupport_partial drivesupport_copies)
endif()
# Our drive-support library exports the 22 functions and its test functions,
# nothing else, and its copies are real files (checked with binutils' nm).
get_property(drivesupport_exports GLOBAL PROPERTY DRIVESUPPORT_EXPORTS)
add_test(NAME drivesupport_exports
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/spfqz/exports_check.py $<TARGET_FILE_DIR:drivesupport>
    DriveSupportWrapper ${drivesupport_exports})
set_tests_properties(drivesupport_exports PROPERTIES LABELS "unit" TIMEOUT 60)
