qv_bench(parameters_grid_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/parameters/grid_bench.cpp LINKS parameters)
