# The device status windows as real windows under Xvfb: the contents on
# documents filled by the test, then on the drive emulator over TCP, with
# the control items the program puts in their rows.
qv_test(status_test DIR status LINKS status controls driveemu_harness qvtestsupport qvtestdesktop GUI NOMAIN)
if(TARGET status_test)
  target_compile_definitions(status_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  target_include_directories(status_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/documents)
  add_dependencies(status_test driveemu spfqz spfqz_copies)
endif()
