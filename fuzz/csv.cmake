qv_fuzz(csv_fuzz CORPUS csv SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/csv_fuzz.cpp LINKS qvx)
