# S-record firmware files: the one-pass check that decides what reaches a
# drive, and the flash records built from what it kept.
qv_fuzz(srecord_fuzz CORPUS srecord
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/srecord_fuzz.cpp ${PROJECT_SOURCE_DIR}/src/firmware/srecordfile.cpp
  LINKS linktypes qvx)
target_include_directories(srecord_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
