# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.

# The simulation pane as a real window: its columns on a document of the
# test, its buttons clicked with the mouse against the simulated drive, and
# what it shows of the simulated drive and of the drive emulator.
qv_test(simulation_test DIR commissioning/simulation LINKS commissioning controls driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET simulation_test)
  target_compile_definitions(simulation_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(simulation_test spfqz spfqz_copies driveemu)
endif()

# The amortisation calculator as a real dialog: its lists from fixture
# folders and from the shipped "custom1", its messages, its help page, and a
# case opened in a main window on the simulated drive (with the control
# items, which the library itself cannot link); xmllint checks the shipped
# files.
qv_test(amortisation_test DIR commissioning/amortisation LINKS commissioning controls qvtestsupport GUI NOMAIN)
if(TARGET amortisation_test)
  target_compile_definitions(amortisation_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(amortisation_test spfqz spfqz_copies)
endif()

# The developer window: its records, table texts and binary images (checked
# with stat, od and cmp), the panel on a document filled by the test, and the
# frame and pane against the drive emulator over TCP.
qv_test(commissioning_developer_test DIR commissioning/developer LINKS commissioning driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET commissioning_developer_test)
  target_compile_definitions(commissioning_developer_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(commissioning_developer_test driveemu spfqz spfqz_copies)
endif()

# The self-commissioning wizard's course against a fake drive on a fake
# clock, and what its pages decide to show.
qv_test(selfcom_controller_test DIR commissioning/selfcommissioning/controller LINKS commissioning)
# The wizard's pages and the wizard run end to end against the drive
# emulator over TCP and against our drive-support library, under Xvfb.
qv_test(selfcom_wizard_test DIR commissioning/selfcommissioning/wizard
  LINKS commissioning parameters controls quendal_transfers driveemu_harness qvtestsupport GUI NOMAIN)
if(TARGET selfcom_wizard_test)
  target_compile_definitions(selfcom_wizard_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  target_sources(selfcom_wizard_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/quendal/quendaltestsupport.cpp)
  add_dependencies(selfcom_wizard_test spfqz spfqz_copies driveemu drivesupport drivesupport_copies)
endif()
