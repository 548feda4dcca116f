# Commissioning, simulation and developer tools. Each tool has its own test
# folder below this one.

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
  set_tests_properties(selfcom_wizard_test PROPERTIES RUN_SERIAL TRUE)
endif()
