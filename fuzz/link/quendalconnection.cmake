# The second family's connection against our drive-support library (loaded
# from beside the target), its drive changed through the test functions.
qv_fuzz(quendalconnection_fuzz CORPUS quendalconnection
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/quendalconnection_fuzz.cpp
  LINKS quendal)
add_dependencies(quendalconnection_fuzz drivesupport)
