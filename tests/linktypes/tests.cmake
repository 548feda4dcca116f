# Wire data types of the device link: records, status codes, texts, ids.
# The wxWidgets environment (an application object for posted reports) is
# the threads tests' one.
qv_test(linktypes_test DIR linktypes LINKS linktypes LABELS tsan)
if(TARGET linktypes_test)
  target_sources(linktypes_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
endif()
