# Spline point texts come from description files and formulas: any text must
# read or fail cleanly, and every evaluation must end.
qv_fuzz(spline_fuzz CORPUS spline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/spline_fuzz.cpp
  LINKS qv)
