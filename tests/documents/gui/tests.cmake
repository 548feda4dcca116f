# The document's fields in a real frame's status bar, under Xvfb.
qv_test(documents_gui_test DIR documents/gui LINKS documents qvtestsupport GUI NOMAIN)
if(TARGET documents_gui_test)
  target_compile_definitions(documents_gui_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endif()
