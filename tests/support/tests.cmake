# Helpers shared by test programs of several folders: the decimal-comma
# locale, running outside programs, the drive emulator's write log and the
# window tests' host frame and screenshots. Include as "support/....h".
add_library(qvtestsupport STATIC support/commalocale.cpp support/runcommand.cpp)
qv_warnings(qvtestsupport)
qv_test_code(qvtestsupport)
target_include_directories(qvtestsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qvtestsupport PUBLIC GTest::gtest)

# A window manager on a test's display, and tests run alone under one.
find_package(X11 REQUIRED)
add_library(qvtestdesktop STATIC support/windowmanager.cpp)
qv_warnings(qvtestdesktop)
qv_test_code(qvtestdesktop)
target_link_libraries(qvtestdesktop PUBLIC qvtestsupport PRIVATE X11::X11)
