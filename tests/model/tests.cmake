# Parameter model: objects and vectors, filters and collectors, calculator
# variables, the XML form and the family vector. The main of the qvx tests
# initialises wxWidgets; the comma locale and xmllint runs come from
# tests/support.
qv_test(model_test DIR model LINKS model qvtestsupport NOMAIN)
target_sources(model_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)
