# Oscilloscope recordings in files: both roots, the raw data and the channel
# descriptions, each written back and read again.
qv_fuzz(scopefile_fuzz CORPUS scopefile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scopefile_fuzz.cpp
  LINKS qvx)
