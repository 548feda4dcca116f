# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.
# The developer window: its records, table texts and binary images (checked
# with stat, od and cmp), the panel on a document filled by the test, and the
# frame and pane against the drive emulator over TCP.
qv_test(commissioning_developer_test DIR commissioning/developer LINKS commissioning driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET commissioning_developer_test)
  target_compile_definitions(commissioning_developer_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(commissioning_developer_test driveemu spfqz spfqz_copies)
endif()
