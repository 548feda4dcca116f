# The oscilloscope model, its file format and settings, and the device-side
# diagram drawn into memory bitmaps (the GUI application object of the qvx
# window tests, under Xvfb).
qv_test(scope_test DIR scope LINKS scope qvtestsupport GUI NOMAIN)
if(TARGET scope_test)
  target_sources(scope_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvxgui/main.cpp)
endif()
