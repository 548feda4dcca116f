# The developer window's lookup-table image, merged images, image names and
# table texts (the records and their texts, without the windows).
qv_fuzz(lutimage_fuzz CORPUS lutimage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lutimage_fuzz.cpp
    ${PROJECT_SOURCE_DIR}/src/commissioning/developer/lutrecords.cpp
    ${PROJECT_SOURCE_DIR}/src/commissioning/developer/developertexts.cpp
  LINKS documents)
