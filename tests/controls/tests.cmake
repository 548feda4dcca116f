# The control panels under Xvfb: the placement, bar, setpoint and error-list
# rules as tables, the factory's type rule, every item kind in real windows
# driven by real events (pixels checked in memory DCs), manual control of
# the drive emulator from the control frame and the control pane with its
# safety warning, the value, graph, timer and tool items (fake clocks for
# ages and time axes), and schematic pages read into panels, dialogs and the
# main window, every shipped page on the simulated drive.
qv_test(controls_test DIR controls LINKS controls quendal driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET controls_test)
  target_compile_definitions(controls_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(controls_test spfqz spfqz_copies driveemu drivesupport drivesupport_copies)
endif()
