# The main of the qvx tests initialises wxWidgets; Python runs come from
# tests/support.
qv_test(qvx_container_test DIR qvx/container LINKS qvx qvtestsupport NOMAIN)
target_sources(qvx_container_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)
