# Every text the program declares has a row in its text table, in every
# language: the program itself is started headless and must report no
# missing, duplicate or malformed text-table entries.
if(TARGET zelmorpc)
  add_test(NAME text_rows COMMAND ${PROJECT_SOURCE_DIR}/tests/support/ondisplay.sh bash ${PROJECT_SOURCE_DIR}/scripts/check-text-rows.sh $<TARGET_FILE:zelmorpc>)
  set_tests_properties(text_rows PROPERTIES LABELS gui TIMEOUT 600)
endif()
