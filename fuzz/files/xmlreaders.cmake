# The readers of property maps and parameter vectors on arbitrary XML files;
# the first byte selects the reader. Seeds: the XML corpus.
qv_fuzz(xmlreaders_fuzz CORPUS xmlreaders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/xmlreaders_fuzz.cpp
  LINKS model)
