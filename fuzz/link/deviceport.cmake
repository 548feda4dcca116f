# Device address texts from the command line, the configuration and batch
# files: parse, print and parse again.
qv_fuzz(deviceport_fuzz CORPUS deviceport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/deviceport_fuzz.cpp
  LINKS link)
