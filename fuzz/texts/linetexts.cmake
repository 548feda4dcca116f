# One-line texts: a line of the developer's tool table and the drive's
# "h:m:s" operating-counter text.
qv_fuzz(linetexts_fuzz CORPUS linetexts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linetexts_fuzz.cpp
  LINKS app model)
