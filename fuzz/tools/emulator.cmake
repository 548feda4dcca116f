# The drive emulator's options and its server's request handling (the
# stream decoder and Server::Handle) with the demonstration drive.
qv_fuzz(emulator_fuzz CORPUS emulator
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/emulator_fuzz.cpp
  LINKS driveemu_core)
target_compile_definitions(emulator_fuzz PRIVATE
  QV_DEMO_DRIVE_DATA="${PROJECT_SOURCE_DIR}/tools/driveemu/data/demodrive.tsv")
