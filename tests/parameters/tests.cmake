# The transfer engine's state machine with a scripted thread on a fake clock,
# and the bulk blocks written to drives (checked against Python's struct).
qv_test(parameters_test DIR parameters LINKS parameters)
if(TARGET parameters_test)
  target_compile_definitions(parameters_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
