qv_test(qvx_test DIR qvx LINKS qvx qvtestsupport NOMAIN LABELS tsan)

# The shipped language tables are built from their sources; they must match.
add_test(NAME text_tables_current COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/gen-text-tables.py --check)
set_tests_properties(text_tables_current PROPERTIES LABELS unit)
