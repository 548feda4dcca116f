# The XML parser on arbitrary file bytes: every encoding path, the tree
# lookups and writing the tree back.
qv_fuzz(xmlparser_fuzz CORPUS xml
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/xmlparser_fuzz.cpp
  LINKS qvx)
