# The drive emulator's demonstration drive: a client's requests after the
# login on the drive of the shipped data file, or a data file of its own.
qv_fuzz(driveemu_fuzz CORPUS driveemu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/driveemu_fuzz.cpp
  LINKS driveemu_core)
target_compile_definitions(driveemu_fuzz PRIVATE
  QV_DEMO_DRIVE_DATA="${PROJECT_SOURCE_DIR}/tools/driveemu/data/demodrive.tsv")
