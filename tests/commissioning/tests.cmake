# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.

# The simulation pane as a real window: its columns on a document of the
# test, its buttons clicked with the mouse against the simulated drive.
qv_test(simulation_test DIR commissioning/simulation LINKS commissioning controls qvtestsupport GUI NOMAIN)
if(TARGET simulation_test)
  target_compile_definitions(simulation_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  add_dependencies(simulation_test spfqz spfqz_copies)
  set_tests_properties(simulation_test PROPERTIES RUN_SERIAL TRUE)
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
  set_tests_properties(amortisation_test PROPERTIES RUN_SERIAL TRUE)
endif()
