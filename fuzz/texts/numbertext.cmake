qv_fuzz(numbertext_fuzz CORPUS numbertext
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/numbertext_fuzz.cpp
  LINKS qv)
