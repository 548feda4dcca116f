# The main family's parameter vector with its device records, and the
# parameter templates with their description tables (fixtures in data/ and
# written per test; the shipped tables of resources/ and developer/).
qv_test(templates_test DIR model/templates LINKS model NOMAIN)
target_sources(templates_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qvx/main.cpp)
target_compile_definitions(templates_test PRIVATE QV_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
