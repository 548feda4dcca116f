# The second family's answers as its document takes them: value records,
# drive information, status and variables records, parameter lists and the
# drive id of the first connect, with the shipped descriptions.
qv_fuzz(quendalreplies_fuzz CORPUS quendalreplies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/quendalreplies_fuzz.cpp
  LINKS quendal)
target_compile_definitions(quendalreplies_fuzz PRIVATE QV_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
target_include_directories(quendalreplies_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/quendal)
