# The drag and clipboard records of parameters from other program instances.
qv_fuzz(dragrecords_fuzz CORPUS dragrecords
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dragrecords_fuzz.cpp
  LINKS parameters)
