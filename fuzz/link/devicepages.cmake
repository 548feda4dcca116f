# The drive's memory pages read through a connection (lookup table, pulse
# map, Bluetooth PIN record, PROFINET name) from a scripted library whose page
# memory holds the input.
qv_fuzz(devicepages_fuzz CORPUS devicepages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devicepages_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/link/spf/scriptedlibrary.cpp
  LINKS link)
target_include_directories(devicepages_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/link/spf)
