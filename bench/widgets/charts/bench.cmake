qv_bench(widgets_charts_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/widgets/charts/charts_bench.cpp LINKS widgets)
