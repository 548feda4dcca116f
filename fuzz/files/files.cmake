# The readers that take a file path (CSV files, description, device-text and
# language tables, XML and encoded files); the first byte selects one.
qv_fuzz(files_fuzz CORPUS files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_fuzz.cpp
  LINKS model)
