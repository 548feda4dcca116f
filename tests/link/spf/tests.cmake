# The SPF connection, its protocol-library binding, request catalogue and
# memory pages: against a scripted library, a library lacking a function, and
# the drive emulator over a pseudo-terminal and TCP. The wxWidgets
# environment (an application object for posted reports) is the threads
# tests' one.
add_subdirectory(link/spf/testlib)
qv_test(link_spf_test DIR link/spf LINKS link driveemu_harness LABELS tsan)
if(TARGET link_spf_test)
  target_sources(link_spf_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
  add_dependencies(link_spf_test spftestpartial spfqz spfqz_copies driveemu)
endif()
