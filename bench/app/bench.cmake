# Start of the program to its main window mapped, beside a bare wxWidgets
# frame program started the same way (needs a display; skipped without one).
if(TARGET zelmorpc)
  add_executable(bareframe ${CMAKE_CURRENT_SOURCE_DIR}/app/bareframe.cpp)
  qv_warnings(bareframe)
  target_link_libraries(bareframe PRIVATE qvwx)
  find_package(X11 REQUIRED)
  qv_bench(app_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/startup_bench.cpp LINKS X11::X11)
  add_dependencies(app_bench zelmorpc bareframe)
  target_compile_definitions(app_bench PRIVATE ZELMORPC_PROGRAM="$<TARGET_FILE:zelmorpc>"
                                               BARE_FRAME_PROGRAM="$<TARGET_FILE:bareframe>")
endif()

# A batch download to the drive emulator over its 38400-baud pty, beside the
# wire time of the bytes the line carried (needs a display).
if(TARGET zelmorpc)
  qv_bench(batch_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/batch_bench.cpp LINKS driveemu_harness)
  add_dependencies(batch_bench zelmorpc driveemu spfqz)
  target_compile_definitions(batch_bench PRIVATE ZELMORPC_PROGRAM="$<TARGET_FILE:zelmorpc>")
endif()
