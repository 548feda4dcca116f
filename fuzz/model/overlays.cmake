# A custom parameter file laid over a device document, and the device name,
# type code and factory-settings file the document derives from it.
qv_fuzz(overlays_fuzz CORPUS overlays
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlays_fuzz.cpp
  LINKS documents)
