# Texts of the environment: the TCP port (protocol library and program),
# the configuration folder and the language variables.
qv_fuzz(environment_fuzz CORPUS environment
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/environment_fuzz.cpp ${PROJECT_SOURCE_DIR}/libs/spf/qz/transport.cpp
  LINKS link spfframe qvplatform)
target_include_directories(environment_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/libs/spf)
