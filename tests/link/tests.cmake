# Device addresses, the connection base and the connect error message. The
# wxWidgets environment (an application object for posted reports) is the
# threads tests' one.
qv_test(link_test DIR link LINKS link LABELS tsan)
if(TARGET link_test)
  target_sources(link_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp)
endif()
