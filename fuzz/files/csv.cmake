qv_fuzz(csv_fuzz CORPUS csv SOURCES ${CMAKE_CURRENT_LIST_DIR}/csv_fuzz.cpp LINKS qvx)
