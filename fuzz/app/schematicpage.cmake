# A schematic page file read into a panel with every item kind, on a
# document of the shipped parameter file. The panel and its items are
# windows: the replay runs on an X display of its own.
qv_fuzz(schematicpage_fuzz CORPUS schematicpage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/schematicpage_fuzz.cpp
  LINKS controls GUI)
target_compile_definitions(schematicpage_fuzz PRIVATE QV_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
