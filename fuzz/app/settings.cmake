# The user's configuration file: the oscilloscope panels' last run, the
# access level and the login text.
qv_fuzz(settings_fuzz CORPUS settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp
  LINKS app scope link firmware)
