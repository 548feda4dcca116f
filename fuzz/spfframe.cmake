qv_fuzz(spfframe_fuzz CORPUS spfframe
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/spfframe_fuzz.cpp
  LINKS spfframe)
