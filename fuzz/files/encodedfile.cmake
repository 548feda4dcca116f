# Encoded parameter files come from outside: any bytes must read to a result
# code, within the reader's bounds.
qv_fuzz(encodedfile_fuzz CORPUS encodedfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encodedfile_fuzz.cpp
  LINKS qvx)
