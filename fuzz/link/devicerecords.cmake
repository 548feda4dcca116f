# The decoders of the drive's records (description, page, identification and
# value records, the oscilloscope setup); the first byte selects one.
qv_fuzz(devicerecords_fuzz CORPUS devicerecords
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devicerecords_fuzz.cpp
  LINKS model)
