qv_fuzz(numbertext_fuzz CORPUS numbertext
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/numbertext_fuzz.cpp
  LINKS qv)
