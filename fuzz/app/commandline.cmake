# The program's command line and the update option's version text.
qv_fuzz(commandline_fuzz CORPUS commandline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commandline_fuzz.cpp ${PROJECT_SOURCE_DIR}/src/app/startup/commandline.cpp
  LINKS link)
