# The container's ZIP reader and writer on arbitrary archive bytes (run with
# -dict=fuzz/dict/zip.dict).
qv_fuzz(zipentry_fuzz CORPUS zipentry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zipentry_fuzz.cpp
  LINKS qv)
