# An encoded file's entry content packed by our ZIP writer, read, written
# and read again: the text behind the deflate stream.
qv_fuzz(encodedtext_fuzz CORPUS encodedtext
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/encodedtext_fuzz.cpp
  LINKS qvx)
