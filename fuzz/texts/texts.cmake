# Number, date, byte and id texts and value tables; the first byte selects
# the parser.
qv_fuzz(texts_fuzz CORPUS texts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/texts_fuzz.cpp
  LINKS model)
