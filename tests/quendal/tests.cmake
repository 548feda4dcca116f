# The second family's link against our drive-support library and its copies
# beside the test program: the binding, the connection and port registry,
# the id rules and kind-1 templates, the commands, requests and replies, and
# the communication thread (real threads: run under ThreadSanitizer too).
# The wxWidgets environment (an application object for posted replies) is
# the threads tests' one.
qv_test(quendal_test DIR quendal LINKS quendal LABELS tsan)
if(TARGET quendal_test)
  target_sources(quendal_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
  # The shipped description tables of the family's demonstration drives.
  target_compile_definitions(quendal_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(quendal_test drivesupport drivesupport_partial drivesupport_copies)
endif()
# Our drive-support library exports the 22 functions and its test functions,
# nothing else, and its copies are real files (checked with binutils' nm).
get_property(drivesupport_exports GLOBAL PROPERTY DRIVESUPPORT_EXPORTS)
add_test(NAME drivesupport_exports
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/spfqz/exports_check.py $<TARGET_FILE_DIR:drivesupport>
    DriveSupportWrapper ${drivesupport_exports})
set_tests_properties(drivesupport_exports PROPERTIES LABELS "unit" TIMEOUT 60)

# The emulated drives' tables and the family's description tables come from
# one source: the checked-in files are what the generator writes.
add_test(NAME quendal_tables_generated
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/drivesupport/generate.py --check)
set_tests_properties(quendal_tables_generated PROPERTIES LABELS "unit" TIMEOUT 60)
