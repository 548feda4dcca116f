# The drive emulator's control channel: command lines against the
# demonstration drive of the shipped data file.
qv_fuzz(emulatorcontrol_fuzz CORPUS emulatorcontrol
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/emulatorcontrol_fuzz.cpp
  LINKS driveemu_core)
target_compile_definitions(emulatorcontrol_fuzz PRIVATE
  QV_DEMO_DRIVE_DATA="${PROJECT_SOURCE_DIR}/tools/driveemu/data/demodrive.tsv")
