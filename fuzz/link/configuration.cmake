# Configuration texts from the environment: the drives of our drive-support
# library (inline and as a file) and the serial port map.
qv_fuzz(configuration_fuzz CORPUS configuration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/configuration_fuzz.cpp ${PROJECT_SOURCE_DIR}/libs/drivesupport/ds/drives.cpp
  LINKS drivesupport_abi qvplatform)
target_include_directories(configuration_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/libs/drivesupport)
