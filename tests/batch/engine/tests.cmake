# The batch run's engine alone, without a main window, against the drive
# emulator on a pseudo-terminal: what a run logs, writes and ends with. A
# process of its own, as the run's log is the process's. The main is the app
# tests'.
qv_test(batchengine_test DIR batch/engine LINKS app parameters driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET batchengine_test)
  target_sources(batchengine_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app/main.cpp)
  add_dependencies(batchengine_test driveemu)
  target_compile_definitions(batchengine_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
