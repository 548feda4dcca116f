# The oscilloscope model, its file format and settings, the diagram drawn
# into memory bitmaps, the PC-side time-base rules and data export, and both
# oscilloscopes' panels and frames as real windows, the live ones against the
# simulated drive and the drive emulator (the GUI application object of the
# qvx window tests, under Xvfb).
qv_test(scope_test DIR scope LINKS scope documents driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET scope_test)
  target_sources(scope_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvxgui/main.cpp)
  target_compile_definitions(scope_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(scope_test spfqz spfqz_copies driveemu)
endif()
