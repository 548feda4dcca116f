# The protocol library loaded with dlopen against the emulator process.
qv_test(spfqz_test DIR spfqz LINKS driveemu_harness LABELS tsan)
add_dependencies(spfqz_test spfqz spfqz_copies driveemu)
# The byte link is tested on its own too: the library exports only its C
# functions, so its transport is built in.
target_sources(spfqz_test PRIVATE ${PROJECT_SOURCE_DIR}/libs/spf/qz/transport.cpp
                                  ${PROJECT_SOURCE_DIR}/libs/spf/qz/tcptransport.cpp)
target_include_directories(spfqz_test PRIVATE ${PROJECT_SOURCE_DIR}/libs/spf)
target_link_libraries(spfqz_test PRIVATE qvplatform)
add_test(NAME spfqz_exports
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/spfqz/exports_check.py $<TARGET_FILE_DIR:spfqz>)
set_tests_properties(spfqz_exports PROPERTIES LABELS "unit" TIMEOUT 60)
