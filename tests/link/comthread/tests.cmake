# The main family's communication thread: its loop, connecting, the report of
# a lost connection and both oscilloscopes, against a scripted protocol
# library; then the drive emulator and the simulated drive on two threads at
# once (run under ThreadSanitizer as well).
qv_test(link_comthread_test DIR link/comthread LINKS link driveemu_harness LABELS tsan)
if(TARGET link_comthread_test)
  target_sources(link_comthread_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/link/spf/scriptedlibrary.cpp)
  target_include_directories(link_comthread_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/link/spf)
  add_dependencies(link_comthread_test spfqz spfqz_copies driveemu)
endif()
