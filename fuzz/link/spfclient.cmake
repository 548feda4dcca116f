# The protocol library's answer handling (Client::Exchange and the length
# checks of its calls) against a scripted drive; the library's sources are
# built in, as the shared library exports only its C functions.
qv_fuzz(spfclient_fuzz CORPUS spfclient
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/spfclient_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/libs/spf/qz/spfclient.cpp
    ${PROJECT_SOURCE_DIR}/libs/spf/qz/transport.cpp
    ${PROJECT_SOURCE_DIR}/libs/spf/qz/serialtransport.cpp
    ${PROJECT_SOURCE_DIR}/libs/spf/qz/tcptransport.cpp
  LINKS spfframe qvplatform)
target_include_directories(spfclient_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/libs/spf)
