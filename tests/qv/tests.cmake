qv_test(qv_test DIR qv LINKS qv qvtestsupport LABELS tsan)

# Our double printer and parser against Python's format(x, '.16g') and float().
add_executable(qv_numbertext_tool qv/tools/numbertext_tool.cpp)
qv_warnings(qv_numbertext_tool)
target_link_libraries(qv_numbertext_tool PRIVATE qv)
add_test(NAME qv_numbertext_python
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/qv/tools/check_numbertext.py $<TARGET_FILE:qv_numbertext_tool>)
set_tests_properties(qv_numbertext_python PROPERTIES LABELS unit TIMEOUT 600)
