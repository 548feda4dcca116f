# The device-side oscilloscope's recording read back from the drive's
# blocks and rebuilt into the panel's model.
qv_fuzz(internalscope_fuzz CORPUS internalscope
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/internalscope_fuzz.cpp
  LINKS scope)
