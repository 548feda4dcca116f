# Parameter and oscilloscope files opened by their documents, saved and
# opened again.
qv_fuzz(documentfiles_fuzz CORPUS documentfiles
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documentfiles_fuzz.cpp
  LINKS documents quendal)
