# Every window of the program opened as the program opens it, in English and
# German, checked for parts a user cannot see whole; with QV_SCREENSHOT_DIR
# set, also saved as pictures (scripts/screenshots.sh).
#
# The gallery of windows takes minutes (about seven on a loaded machine), so
# it is a test of its own, "gallery_windows", labelled "gallery" alone:
# scripts/test.sh leaves it out, scripts/screenshots.sh runs it, and
#   ctest --test-dir build/release -L gallery
# runs it by hand. "gallery_test" runs the rest of the program (the real
# drags onto the side bar) with every other test.
qv_test(gallery_test DIR gallery LINKS zelmorpc_windows driveemu_harness qvtestsupport GUI NOMAIN
        ARGS --gtest_filter=-Languages/GalleryTest.*)
if(TARGET gallery_test)
  target_compile_definitions(gallery_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  # The dialogs' test listens to the toolkit's messages.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GLIB2 REQUIRED IMPORTED_TARGET glib-2.0)
  target_link_libraries(gallery_test PRIVATE PkgConfig::GLIB2)
  add_dependencies(gallery_test spfqz spfqz_copies drivesupport drivesupport_copies driveemu)
  add_test(NAME gallery_windows COMMAND ${PROJECT_SOURCE_DIR}/tests/support/ondisplay.sh
           $<TARGET_FILE:gallery_test> --gtest_brief=1 --gtest_filter=Languages/GalleryTest.*)
  set_tests_properties(gallery_windows PROPERTIES LABELS "gallery;gui" TIMEOUT 1800
                       ENVIRONMENT "QV_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endif()
