# The document/view bases and the menu helpers under a real GUI application
# object (the one of qvx_gui_test), run under Xvfb.
qv_test(qvx_docview_test DIR qvxgui/docview LINKS qvx qvtestsupport GUI NOMAIN)
target_sources(qvx_docview_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvxgui/main.cpp)
# The version the build hands the program, to check that it arrives.
target_compile_definitions(qvx_docview_test PRIVATE QV_EXPECTED_VERSION="${PROJECT_VERSION}")
