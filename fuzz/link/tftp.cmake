# TFTP datagrams from a server (and from strangers) answering our client's
# write and read requests, through an injected datagram port.
qv_fuzz(tftp_fuzz CORPUS tftp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tftp_fuzz.cpp ${PROJECT_SOURCE_DIR}/src/firmware/tftp.cpp
  LINKS qvx)
target_include_directories(tftp_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
