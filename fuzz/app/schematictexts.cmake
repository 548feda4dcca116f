# The texts a schematic page gives its panel and items, without a window:
# caption bindings, parameter ids, picture factors, page and picture names
# and the automatic scale.
qv_fuzz(schematictexts_fuzz CORPUS schematictexts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schematictexts_fuzz.cpp
  LINKS controls)
