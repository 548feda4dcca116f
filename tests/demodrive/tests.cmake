# The program's CSV and language-table readers read the shipped tables.
qv_test(demodrive_test DIR demodrive LINKS qvx)

# The demo drive's description tables and emulator data are generated from
# tools/demodrive/drivedata.py; they must match it, and they must load clean.
add_test(NAME demodrive_tables_current
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/demodrive/generate.py --check)
add_test(NAME demodrive_tables_load_clean
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_tables.py ${CMAKE_SOURCE_DIR})
set_tests_properties(demodrive_tables_current demodrive_tables_load_clean PROPERTIES LABELS unit)
