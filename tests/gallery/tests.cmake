# Every window of the program opened as the program opens it, in English and
# German, checked for parts a user cannot see whole; with QV_SCREENSHOT_DIR
# set, also saved as pictures (scripts/screenshots.sh).
qv_test(gallery_test DIR gallery LINKS zelmorpc_windows driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET gallery_test)
  target_compile_definitions(gallery_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(gallery_test spfqz spfqz_copies drivesupport drivesupport_copies driveemu)
endif()
