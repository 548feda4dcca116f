# The window settings of the configuration file: a frame's geometry and
# the column widths of a grid and a report list. The windows need a
# display: the replay runs on one of its own.
qv_fuzz(windowsettings_fuzz CORPUS windowsettings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/windowsettings_fuzz.cpp
  LINKS widgets GUI)
