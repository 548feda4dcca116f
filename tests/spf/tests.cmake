# Framing core of the protocol library, and the framing checked from Python
# against the emulator with an independent CRC and codec.
qv_test(spf_test DIR spf LINKS spfframe)
add_test(NAME spf_framing_python
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/spf/framing_check.py $<TARGET_FILE:driveemu>)
set_tests_properties(spf_framing_python PROPERTIES LABELS "unit" TIMEOUT 120)
