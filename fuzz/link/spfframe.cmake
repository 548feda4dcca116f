qv_fuzz(spfframe_fuzz CORPUS spfframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/spfframe_fuzz.cpp
  LINKS spfframe)
