# The main window as a real window under Xvfb, driven by real events: its
# geometry, the layouts of the document states against the simulated drive
# and the drive emulator over TCP, the state poll, the rebuild after a new
# access level, and the menus and tool bar over a table of documents; a
# second-family drive through our drive-support library.
qv_test(mainframe_test DIR mainframe LINKS app parameters scope firmware quendal quendal_transfers driveemu_harness
  qvtestsupport GUI NOMAIN)
if(TARGET mainframe_test)
  target_compile_definitions(mainframe_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(mainframe_test spfqz spfqz_copies driveemu drivesupport drivesupport_copies)
endif()
