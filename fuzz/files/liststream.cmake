# The parameter list of a device file read while the file is parsed, against
# the list read from the parsed tree. Seeds: UTF-16LE device-file texts.
qv_fuzz(liststream_fuzz CORPUS liststream
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/liststream_fuzz.cpp
  LINKS model)
