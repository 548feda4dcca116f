# The main family's commands, request functions and reply events, run on a
# communication thread object whose connection talks to the scripted
# protocol library of the SPF tests; the reply router. The wxWidgets
# environment (an application object for posted replies) is the threads
# tests' one.
qv_test(link_threads_test DIR link/threads LINKS link LABELS tsan)
if(TARGET link_threads_test)
  target_sources(link_threads_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/threads/wxenvironment.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/link/spf/scriptedlibrary.cpp)
endif()
