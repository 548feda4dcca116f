# Number and text formatting and the property map. The main of the qvx tests
# initialises wxWidgets; the comma locale and xmllint runs come from
# tests/support.
qv_test(qvx_values_test DIR qvx/values LINKS qvx qvtestsupport NOMAIN)
target_sources(qvx_values_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)
