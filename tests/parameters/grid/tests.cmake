# The parameter grid, the parameter menu and the differing-values dialog as
# real windows under Xvfb: column sets and cell looks on documents built in
# the test, edits typed into the popup editors and written to the drive
# emulator, sorting, copies, clipboard and the export read back by Python's
# csv module; the drag formats, also across two processes; drag and drop;
# the configuration import; the parameter dialog with real control items.
qv_test(parametergrid_gui_test DIR parameters/grid LINKS parameters controls driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET parametergrid_gui_test)
  target_compile_definitions(parametergrid_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(parametergrid_gui_test spfqz spfqz_copies driveemu)
endif()

# The other program instance of the clipboard tests.
add_executable(parameters_clipboard_peer parameters/grid/peer/clipboardpeer.cpp)
qv_warnings(parameters_clipboard_peer)
target_link_libraries(parameters_clipboard_peer PRIVATE parameters)
if(TARGET parametergrid_gui_test)
  add_dependencies(parametergrid_gui_test parameters_clipboard_peer)
  target_compile_definitions(parametergrid_gui_test PRIVATE
                             QV_CLIPBOARD_PEER="$<TARGET_FILE:parameters_clipboard_peer>")
endif()
