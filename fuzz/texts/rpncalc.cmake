# Formulas stored as text: every text compiles or fails with a position, and
# every program runs and prints within bounds.
qv_fuzz(rpncalc_fuzz CORPUS rpncalc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rpncalc_fuzz.cpp
  LINKS qv)
