# The import tables: the order import's rows and lines, and the
# administration frames' configuration lists read into a document.
qv_fuzz(importrows_fuzz CORPUS importrows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/importrows_fuzz.cpp
  LINKS parameters app)
